// README-player.md, the package's guide for players: its table of message boxes holds every box of the
// plug-in, title and text, and the plug-in shows no box that the table does not know of; its table of
// texts holds every Spanish text the player can see; its table of files names each edition.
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
    bool inTable = false;  // the lines of other tables, before the box table's first rule, are not its cells
    for (const std::string& line : lines) {
        if (line.rfind("+--", 0) == 0) {
            inTable = true;
            if (!cell.empty())
                cells.push_back(Collapsed(cell));
            cell.clear();
        } else if (inTable && line.rfind("| ", 0) == 0) {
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
        BoxColumn(Lines(std::filesystem::path(VELMORA_SOURCE_DIR) / "tools/package/README-player.md"));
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
        << "a new message box: add it to README-player.md's table and to this test";
}

namespace {

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A wide literal of the source as UTF-8: \u00XX escapes decoded, other bytes (UTF-8 already) kept.
std::string Utf8Of(const std::string& literal)
{
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal.compare(i, 2, "\\u") == 0 && i + 6 <= literal.size()) {
            const unsigned code = static_cast<unsigned>(std::stoul(literal.substr(i + 2, 4), nullptr, 16));
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            i += 5;
        } else {
            out += literal[i];
        }
    }
    return out;
}

// Every wide text of the file that holds a letter: what the plug-in prints for the player there.
std::vector<std::string> WideTexts(const std::filesystem::path& file)
{
    std::vector<std::string> texts;
    const std::string source = ReadText(file);
    for (std::size_t at = source.find("L\""); at != std::string::npos; at = source.find("L\"", at + 2)) {
        const std::size_t end = source.find('"', at + 2);
        const std::string text = Utf8Of(source.substr(at + 2, end - at - 2));
        const bool hasLetter = std::any_of(text.begin(), text.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        const bool format = text.find_first_not_of("%.0123456789dfuKMls\\n") == std::string::npos;
        if (hasLetter && !format)
            texts.push_back(text);
        at = end;
    }
    return texts;
}

}  // namespace

TEST(PlayerReadme, TheTextTableHoldsEveryTextThePlayerSees)
{
    const std::filesystem::path source(VELMORA_SOURCE_DIR);
    const std::string readme = ReadText(source / "tools/package/README-player.md");
    std::size_t texts = 0;
    for (const char* file : {"src/stash/stash_interface.cpp", "src/features/item_restrictions.cpp",
                             "src/dormant/rune_stacking.h", "src/dormant/dumps.h"}) {
        for (const std::string& text : WideTexts(source / file)) {
            ++texts;
            EXPECT_NE(readme.find("\"" + text + "\""), std::string::npos) << file << ": " << text;
        }
    }
    EXPECT_GE(texts, 13u) << "the stash's seven, the two item warnings and rune stacking's and the dumps' four";
    EXPECT_NE(readme.find("they are in Spanish"), std::string::npos) << "the readme says the texts are Spanish";
}

TEST(PlayerReadme, TheFileTableNamesEachEditionAndTheLoadLogItsStartUpLines)
{
    const std::string readme = ReadText(std::filesystem::path(VELMORA_SOURCE_DIR) / "tools/package/README-player.md");
    for (const char* row : {"| `Velmora.dll` |", "| `VelmoraStash.dll` |", "| `velmora-launch.exe` |",
                            "| `velmora-check.exe` |", "| `velmora-stash.exe` |", "| `README-server.md` |", "| `stash-window.png` |"})
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    EXPECT_EQ(readme.find("VelmoraDormant.dll` |"), std::string::npos) << "not a file of the package";
    for (const char* line : {"\"Start-up: the game module ", "\"Sprite: the game could not load ",
                             "velmora-stash unpack NAME", "![The stash window"})
        EXPECT_NE(readme.find(line), std::string::npos) << line;
}
