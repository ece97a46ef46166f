// The checker's list of bindings against the plug-in's rows (src/host/bindings), which it compiles in: each
// game module's part of the list is that module class's rows, all of them, in their order, and no
// binding is tagged with a module the plug-in binds nothing of. tests/host compares the rows with the
// variables the plug-in fills, tests/check/windows the checker's module files with the plug-in's.
#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "binding_rows.h"

using namespace gamecheck;

namespace {

struct ClassRows {
    std::string_view className;
    std::span<const BindingRow> rows;
};

// The plug-in's module classes and their rows, by the classes' names.
const ClassRows PluginRows[] = {
    {"D2Client", D2ClientRows},     {"D2Common", D2CommonRows}, {"D2Game", D2GameRows},   {"D2Gfx", D2GfxRows},
    {"D2Win", D2WinRows},           {"D2Lang", D2LangRows},     {"D2Net", D2NetRows},     {"Fog", FogRows},
    {"Storm", StormRows},           {"D2Cmp", D2CmpRows},       {"D2DDraw", D2DDrawRows}, {"D2Direct3D", D2Direct3DRows},
    {"D2Gdi", D2GdiRows},           {"D2Glide", D2GlideRows},
};

std::span<const BindingRow> RowsOfClass(std::string_view className)
{
    for (const ClassRows& entry : PluginRows) {
        if (entry.className == className)
            return entry.rows;
    }
    return {};
}

}  // namespace

TEST(BindingRows, EachModuleHasItsClassRowsInOrder)
{
    std::size_t total = 0;
    for (const GameModuleInfo& info : GameModules) {
        std::vector<const GameBinding*> listed;
        for (const GameBinding& binding : GameBindings) {
            if (binding.module == info.module)
                listed.push_back(&binding);
        }
        const std::span<const BindingRow> rows = RowsOfClass(info.className);
        ASSERT_EQ(listed.size(), rows.size()) << info.className;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(listed[i]->name, rows[i].name) << info.className << " row " << i;
            EXPECT_EQ(listed[i]->value, rows[i].value) << info.className << "::" << rows[i].name;
            EXPECT_EQ(listed[i]->kind, rows[i].kind) << info.className << "::" << rows[i].name;
            EXPECT_EQ(listed[i]->status, rows[i].status) << info.className << "::" << rows[i].name;
        }
        total += listed.size();
    }
    EXPECT_EQ(total, GameBindings.size()) << "bindings of a module the checker does not know";
    std::size_t plugin = 0;
    for (const ClassRows& entry : PluginRows)
        plugin += entry.rows.size();
    EXPECT_EQ(total, plugin) << "rows of a class that is no game module of the checker";
    EXPECT_GT(total, 200u);
}
