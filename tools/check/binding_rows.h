#pragma once
// The plug-in's bindings, module by module in the order of each module's SetFunctions: every export
// ordinal and module offset, and what the value rests on. The rows are the plug-in's own
// (src/host/bindings), compiled in as they are; this header only tags each row with its module. The
// adapter variables, which hold the plug-in's own routines, have no rows: nothing of them is in the game.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game_modules.h"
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

namespace gamecheck {

struct ModuleRows {
    GameModule module;
    std::span<const BindingRow> rows;
};

// Every module with bindings, in the order of GameModules (D2Launch has none).
inline constexpr ModuleRows BoundModules[] = {
    {GameModule::D2Client, D2ClientRows},     {GameModule::D2Common, D2CommonRows},
    {GameModule::D2Game, D2GameRows},         {GameModule::D2Gfx, D2GfxRows},
    {GameModule::D2Win, D2WinRows},           {GameModule::D2Lang, D2LangRows},
    {GameModule::D2Net, D2NetRows},           {GameModule::Fog, FogRows},
    {GameModule::Storm, StormRows},           {GameModule::D2Cmp, D2CmpRows},
    {GameModule::D2DDraw, D2DDrawRows},       {GameModule::D2Direct3D, D2Direct3DRows},
    {GameModule::D2Gdi, D2GdiRows},           {GameModule::D2Glide, D2GlideRows},
};

// One row of the plug-in's, with its module.
struct GameBinding {
    GameModule module{};
    std::string_view name;  // the variable, without its class
    std::uint32_t value = 0;
    BindKind kind = ByOrdinal;
    ValueStatus status = Given;
};

namespace binding_rows {

constexpr std::size_t Count()
{
    std::size_t count = 0;
    for (const ModuleRows& module : BoundModules)
        count += module.rows.size();
    return count;
}

inline constexpr std::array<GameBinding, Count()> All = [] {
    std::array<GameBinding, Count()> all{};
    std::size_t i = 0;
    for (const ModuleRows& module : BoundModules) {
        for (const BindingRow& row : module.rows)
            all[i++] = {module.module, row.name, row.value, row.kind, row.status};
    }
    return all;
}();

}  // namespace binding_rows

inline constexpr std::span<const GameBinding> GameBindings = binding_rows::All;

}  // namespace gamecheck
