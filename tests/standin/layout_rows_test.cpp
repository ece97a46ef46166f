// The stand-in modules' own layout (standin/modules/<module>/: the .s files place each routine and
// variable at its offset and name it in the comment below, the .def files export routines at their
// ordinals) against the plug-in's binding rows (src/host/bindings), which were written apart: every row
// must be where the stand-in holds it. The binding tests resolve the rows against the loaded modules, which
// answers something at any offset inside an image; only this reads what the stand-in put there.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/bindings/d2client_rows.h"
#include "host/bindings/d2cmp_rows.h"
#include "host/bindings/d2common_rows.h"
#include "host/bindings/d2ddraw_rows.h"
#include "host/bindings/d2direct3d_rows.h"
#include "host/bindings/d2game_rows.h"
#include "host/bindings/d2gdi_rows.h"
#include "host/bindings/d2gfx_rows.h"
#include "host/bindings/d2glide_rows.h"
#include "host/bindings/d2lang_rows.h"
#include "host/bindings/d2net_rows.h"
#include "host/bindings/d2win_rows.h"
#include "host/bindings/fog_rows.h"
#include "host/bindings/storm_rows.h"

namespace {

struct ModuleLayout {
    const char* className;
    const char* layout;  // the .s file, below standin/modules
    const char* exports; // the .def file
    std::span<const BindingRow> rows;
};

const ModuleLayout Modules[] = {
    {"D2Client", "d2client/D2Client.s", "d2client/D2Client.def", D2ClientRows},
    {"D2Common", "d2common/D2Common.s", "d2common/D2Common.def", D2CommonRows},
    {"D2Game", "d2game/D2Game.s", "d2game/D2Game.def", D2GameRows},
    {"D2Gfx", "d2gfx/D2gfx.s", "d2gfx/D2gfx.def", D2GfxRows},
    {"D2Win", "d2win/D2Win.s", "d2win/D2Win.def", D2WinRows},
    {"D2Lang", "d2lang/D2Lang.s", "d2lang/D2Lang.def", D2LangRows},
    {"D2Net", "d2net/D2Net.s", "d2net/D2Net.def", D2NetRows},
    {"Fog", "fog/Fog.s", "fog/Fog.def", FogRows},
    {"Storm", "storm/Storm.s", "storm/Storm.def", StormRows},
    {"D2Cmp", "d2cmp/D2Cmp.s", "d2cmp/D2Cmp.def", D2CmpRows},
    {"D2DDraw", "d2ddraw/D2DDraw.s", "d2ddraw/D2DDraw.def", D2DDrawRows},
    {"D2Direct3D", "d2direct3d/D2Direct3D.s", "d2direct3d/D2Direct3D.def", D2Direct3DRows},
    {"D2Gdi", "d2gdi/D2Gdi.s", "d2gdi/D2Gdi.def", D2GdiRows},
    {"D2Glide", "d2glide/D2Glide.s", "d2glide/D2Glide.def", D2GlideRows},
};

std::vector<std::string> Lines(const std::string& file)
{
    std::ifstream in(std::string(VELMORA_SOURCE_DIR "/standin/modules/") + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every (name, offset) the layout file places: `AT offset` or `VAR offset`, then a comment naming
// Class::Name, once or more (one place bound under two names).
std::set<std::pair<std::string, std::uint32_t>> PlacedNames(const ModuleLayout& module)
{
    const std::regex place(R"(^\s*(AT|VAR)\s+(0x[0-9A-Fa-f]+)\s*$)");
    const std::regex named(std::string(module.className) + R"(::(\w+))");
    std::set<std::pair<std::string, std::uint32_t>> placed;
    const std::vector<std::string> lines = Lines(module.layout);
    std::smatch m;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!std::regex_match(lines[i], m, place))
            continue;
        const std::uint32_t offset = static_cast<std::uint32_t>(std::stoul(m[2].str(), nullptr, 16));
        const std::string& comment = lines[i + 1];
        if (comment.find('#') == std::string::npos)
            continue;
        for (std::sregex_iterator it(comment.begin(), comment.end(), named), end; it != end; ++it)
            placed.insert({(*it)[1].str(), offset});
    }
    return placed;
}

// Each exported symbol's ordinal, by the symbol's name in lower case (module prefix, "_", the name).
std::map<std::string, std::uint32_t> Ordinals(const ModuleLayout& module)
{
    const std::regex exported(R"(^\s*(\w+)\s+@(\d+)\b)");
    std::map<std::string, std::uint32_t> ordinals;
    std::smatch m;
    for (const std::string& line : Lines(module.exports)) {
        if (std::regex_search(line, m, exported))
            ordinals[Lower(m[1].str())] = static_cast<std::uint32_t>(std::stoul(m[2].str()));
    }
    return ordinals;
}

TEST(StandinLayout, EveryBindingRowIsWhereTheStandinHoldsIt)
{
    int compared = 0;
    for (const ModuleLayout& module : Modules) {
        SCOPED_TRACE(module.className);
        const auto placed = PlacedNames(module);
        const auto ordinals = Ordinals(module);
        ASSERT_FALSE(placed.empty() && ordinals.empty()) << "no layout read from " << module.layout;
        const std::string prefix = Lower(module.className) + "_";
        for (const BindingRow& row : module.rows) {
            const std::string name(row.name);
            if (row.kind == ByOffset) {
                EXPECT_TRUE(placed.count({name, row.value}))
                    << name << ": the stand-in places nothing of that name at 0x" << std::hex << row.value;
            } else {
                auto at = ordinals.find(prefix + Lower(name));
                bool shared = false;  // a second row that binds another row's routine, at its ordinal
                if (at == ordinals.end()) {
                    for (const BindingRow& other : module.rows) {
                        auto o = ordinals.find(prefix + Lower(std::string(other.name)));
                        shared = shared || (other.kind == ByOrdinal && other.value == row.value &&
                                            o != ordinals.end() && o->second == row.value);
                    }
                }
                EXPECT_TRUE(shared || (at != ordinals.end() && at->second == row.value))
                    << name << ": ordinal " << row.value << ", the stand-in exports it at "
                    << (at == ordinals.end() ? std::string("none") : std::to_string(at->second));
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 216);
}

}  // namespace
