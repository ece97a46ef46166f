// The checker's copy of the bindings against the plug-in's own tables in src/host: every row of every
// module's SetFunctions, in order, with the same value, kind and status (the adapters, which bind the
// plug-in's own routines, left out). tests/check/windows compares the values with the plug-in's bound
// variables as well.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "binding_rows.h"

using namespace gamecheck;

namespace {

struct SourceRow {
    std::string name;
    std::uint32_t value;
    BindingKind kind;
    BindingStatus status;
};

// The module class's source file: src/host/<lower-case class>.cpp.
std::string SourceOf(GameModule module)
{
    std::string file(InfoOf(module).className);
    for (char& c : file)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return std::string(VELMORA_SOURCE_DIR) + "/src/host/" + file + ".cpp";
}

// One table row, "{&D2GetUnitStat, 10973, ByOrdinal, Given},", split at its ", "; none for other lines.
std::optional<SourceRow> ParseRow(const std::string& line)
{
    const std::size_t open = line.find("{&");
    const std::size_t close = line.find('}', open);
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    std::vector<std::string> fields;
    const std::string inside = line.substr(open + 2, close - open - 2);
    for (std::size_t at = 0;;) {
        const std::size_t comma = inside.find(", ", at);
        fields.push_back(inside.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 2;
    }
    if (fields.size() != 4 || (fields[2] != "ByOrdinal" && fields[2] != "ByOffset"))
        return std::nullopt;  // an adapter row
    const BindingStatus status = fields[3] == "Given"      ? BindingStatus::Given
                                 : fields[3] == "Verified" ? BindingStatus::Verified
                                                           : BindingStatus::Unverified;
    EXPECT_TRUE(fields[3] == "Given" || fields[3] == "Verified" || fields[3] == "Unverified") << line;
    return SourceRow{fields[0], static_cast<std::uint32_t>(std::stoul(fields[1], nullptr, 0)),
                     fields[2] == "ByOrdinal" ? BindingKind::Ordinal : BindingKind::Offset, status};
}

std::vector<SourceRow> RowsOfSource(GameModule module)
{
    std::ifstream in(SourceOf(module));
    std::vector<SourceRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (const std::optional<SourceRow> row = ParseRow(line))
            rows.push_back(*row);
    }
    return rows;
}

}  // namespace

TEST(BindingRows, TheCopyIsThePluginsTableModuleByModule)
{
    std::size_t total = 0;
    for (const GameModuleInfo& info : GameModules) {
        std::vector<const BindingRow*> copy;
        for (const BindingRow& row : BindingRows) {
            if (row.module == info.module)
                copy.push_back(&row);
        }
        const std::vector<SourceRow> source = RowsOfSource(info.module);
        ASSERT_EQ(copy.size(), source.size()) << info.className << " (" << SourceOf(info.module) << ")";
        for (std::size_t i = 0; i < copy.size(); ++i) {
            EXPECT_EQ(copy[i]->name, source[i].name) << info.className << " row " << i;
            EXPECT_EQ(copy[i]->value, source[i].value) << info.className << "::" << source[i].name;
            EXPECT_EQ(copy[i]->kind, source[i].kind) << info.className << "::" << source[i].name;
            EXPECT_EQ(copy[i]->status, source[i].status) << info.className << "::" << source[i].name;
        }
        total += copy.size();
    }
    EXPECT_EQ(total, BindingRows.size()) << "rows of a module the checker does not know";
    EXPECT_GT(total, 200u);
}
