// velmora-check [--plugin FILE] GAME_FOLDER: checks a Diablo II folder against everything the plug-in file
// expects, reading the files only. Exit code 0 all good, 1 something differs, 2 the folder could not be
// read (or a wrong command line).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "folder_check.h"
#include "report_text.h"

namespace {

constexpr char Usage[] =
    "usage: velmora-check [--plugin Velmora.dll|VelmoraStash.dll|VelmoraDormant.dll] GAME_FOLDER\n"
    "Checks the Diablo II folder GAME_FOLDER against every site, binding and sprite file of the Velmora\n"
    "plug-in, reading the files without loading or running them. By default for every plug-in file the\n"
    "folder holds (none is a difference); with --plugin for that file, which must be there. The sites of\n"
    "the dormant installers a file runs count like live ones.\n"
    "Exit code: 0 all good, 1 something differs, 2 the folder could not be read.\n";

bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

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
    std::optional<gamecheck::PluginBuild> build;
    int at = 1;
    if (argc == 4 && std::strcmp(argv[1], "--plugin") == 0) {
        for (gamecheck::PluginBuild known : gamecheck::PluginBuilds) {
            if (SameName(argv[2], std::string(gamecheck::PluginFileName(known)).c_str()))
                build = known;
        }
        if (!build) {
            std::fprintf(stderr, "velmora-check: --plugin knows Velmora.dll, VelmoraStash.dll and VelmoraDormant.dll, "
                                 "not %s\n", argv[2]);
            return 2;
        }
        at = 3;
    }
    if (argc != at + 1) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // "C:\Games\Diablo II\" reaches a Windows program as C:\Games\Diablo II" (the backslash escapes the
    // closing quote); no folder name holds a quote, so a trailing one is dropped.
    std::string folder = argv[at];
    while (!folder.empty() && folder.back() == '"')
        folder.pop_back();
    try {
        const gamecheck::FolderReport report =
            build ? gamecheck::CheckGameFolder(folder, *build) : gamecheck::CheckGameFolderForItsPlugins(folder);
        const std::string text = "velmora-check " + std::string(VELMORA_VERSION) + "\n" + gamecheck::FormatReport(report);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return gamecheck::ExitCodeOf(report);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-check: %s\n", e.what());
        return 2;
    }
}
