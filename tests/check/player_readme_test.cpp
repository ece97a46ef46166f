// README-player.txt's table of message boxes holds every box of the plug-in, title and text, and the
// plug-in shows no box that the table does not know of.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Box {
    const char* title;
    const char* text;
};

// Every box of the plug-in; "<DLL name>" for the title that names the game module.
const Box Boxes[] = {
    {"<DLL name>", "Failed to hook library"},
    {"<DLL name>", "Failed to Unhook library"},
    {"Memory Warning",
     "Error: Read access missing to patch memory at %08X.\n\nPlease install a clean version of Diablo II.\n\n"},
    {"Memory Warning",
     "Error: Write access missing to patch memory at %08X.\n\nPlease install a clean version of Diablo II.\n\n"},
    {"Memory Warning", "Error: BYTE %02X wanted but %02X found to change memory at %08X\n\n"},
    {"Memory Warning", "Error: DWORD %08X wanted but %08X found to change memory at %08X\n\n"},
    {"Failed to Detect Game Version", "Game version not detected or is unsupported!"},
    {"Diablo II Error", "CellFile asset failed to load."},
    {"Assert Error", "D2String\n102\nFailed In Open File"},
    {"Memory Warning", "Error: D2Client.dll not found!"},
    {"Assert Error", "D2LaunchInfo\n193\nsgnNumChildren < MAX_CHILDREN"},
};

std::string Collapsed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first column of the box table, one entry per table row: "Memory Warning: "Error: ...""
std::vector<std::string> BoxColumn(const std::vector<std::string>& lines)
{
    std::vector<std::string> cells;
    std::string cell;
    for (const std::string& line : lines) {
        if (line.rfind("+--", 0) == 0) {
            if (!cell.empty())
                cells.push_back(Collapsed(cell));
            cell.clear();
        } else if (line.rfind("| ", 0) == 0) {
            cell += " " + line.substr(2, line.find('|', 2) - 2);
        }
    }
    return cells;
}

std::size_t BoxCallsIn(const std::filesystem::path& folder)
{
    std::size_t calls = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".cpp")
            continue;
        for (const std::string& line : Lines(entry.path())) {
            if (line.find("MessageBoxA(") != std::string::npos || line.find("MessageBoxW(") != std::string::npos)
                ++calls;
        }
    }
    return calls;
}

}  // namespace

TEST(PlayerReadme, TheBoxTableHoldsEveryBoxOfThePlugin)
{
    const std::vector<std::string> cells =
        BoxColumn(Lines(std::filesystem::path(VELMORA_SOURCE_DIR) / "tools/package/README-player.txt"));
    ASSERT_EQ(cells.size(), std::size(Boxes) + 1) << "the header and one row per box";
    for (const Box& box : Boxes) {
        const std::string wanted = std::string(box.title) + ": \"" + Collapsed(box.text) + "\"";
        EXPECT_NE(std::find(cells.begin(), cells.end(), wanted), cells.end()) << wanted;
    }
}

TEST(PlayerReadme, ThePluginShowsNoOtherBox)
{
    // The places that show a box: the two of the code sections, the cursor's warning, the version
    // check, the sprite loader, the assertion report and the client byte table's missing D2Client.
    EXPECT_EQ(BoxCallsIn(std::filesystem::path(VELMORA_SOURCE_DIR) / "src"), 7u)
        << "a new message box: add it to README-player.txt's table and to this test";
}
