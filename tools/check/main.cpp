// velmora-check GAME_FOLDER: checks a Diablo II folder against everything the plug-in expects, reading
// the files only. Exit code 0 all good, 1 something differs, 2 the folder could not be read.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "folder_check.h"
#include "report_text.h"

namespace {

constexpr char Usage[] =
    "usage: velmora-check GAME_FOLDER\n"
    "Checks the Diablo II folder GAME_FOLDER against every site and binding of the Velmora plug-in,\n"
    "reading the files without loading or running them. Exit code: 0 all good, 1 something differs,\n"
    "2 the folder could not be read.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("velmora-check %s\n", VELMORA_VERSION);
        return 0;
    }
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // "C:\Games\Diablo II\" reaches a Windows program as C:\Games\Diablo II" (the backslash escapes the
    // closing quote); no folder name holds a quote, so a trailing one is dropped.
    std::string folder = argv[1];
    while (!folder.empty() && folder.back() == '"')
        folder.pop_back();
    try {
        const gamecheck::FolderReport report = gamecheck::CheckGameFolder(folder);
        const std::string text = "velmora-check " + std::string(VELMORA_VERSION) + "\n" + gamecheck::FormatReport(report);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return gamecheck::ExitCodeOf(report);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-check: %s\n", e.what());
        return 2;
    }
}
