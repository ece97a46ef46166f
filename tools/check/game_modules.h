#pragma once
// The game modules that the plug-in binds, with the file names it asks Windows for.
#include <cstdint>
#include <span>
#include <string_view>

#include "patch/site_change.h"

namespace gamecheck {

enum class GameModule : std::uint8_t {
    D2Client,
    D2Common,
    D2Game,
    D2Gfx,
    D2Win,
    D2Lang,
    D2Net,
    Fog,
    Storm,
    D2Cmp,
    D2Launch,
    D2DDraw,
    D2Direct3D,
    D2Gdi,
    D2Glide,
};

struct GameModuleInfo {
    GameModule module;
    std::string_view className;  // the plug-in's module class ("D2Gfx")
    std::string_view file;       // the file it binds ("D2gfx.dll")
    bool alwaysBound;            // false: bound only when the game has loaded it itself (the renderers)
};

// Every module the start-up sequence binds: a missing one of the always bound ends the game at load,
// with exit code -1 and no message.
inline constexpr GameModuleInfo GameModules[] = {
    {GameModule::D2Client, "D2Client", "D2Client.dll", true},
    {GameModule::D2Common, "D2Common", "D2Common.dll", true},
    {GameModule::D2Game, "D2Game", "D2Game.dll", true},
    {GameModule::D2Gfx, "D2Gfx", "D2gfx.dll", true},
    {GameModule::D2Win, "D2Win", "D2Win.dll", true},
    {GameModule::D2Lang, "D2Lang", "D2Lang.dll", true},
    {GameModule::D2Net, "D2Net", "D2Net.dll", true},
    {GameModule::Fog, "Fog", "Fog.dll", true},
    {GameModule::Storm, "Storm", "Storm.dll", true},
    {GameModule::D2Cmp, "D2Cmp", "D2Cmp.dll", true},
    {GameModule::D2Launch, "D2Launch", "D2Launch.dll", true},
    {GameModule::D2DDraw, "D2DDraw", "D2DDraw.dll", true},
    {GameModule::D2Direct3D, "D2Direct3D", "D2Direct3D.dll", true},
    {GameModule::D2Gdi, "D2Gdi", "D2Gdi.dll", false},
    {GameModule::D2Glide, "D2Glide", "D2Glide.dll", false},
};

constexpr const GameModuleInfo& InfoOf(GameModule module)
{
    return GameModules[static_cast<std::size_t>(module)];
}

constexpr GameModule ModuleOfSite(SiteModule module)
{
    switch (module) {
    case SiteModule::D2Client: return GameModule::D2Client;
    case SiteModule::D2Win: return GameModule::D2Win;
    case SiteModule::D2Game: return GameModule::D2Game;
    case SiteModule::D2Common: return GameModule::D2Common;
    case SiteModule::D2gfx: return GameModule::D2Gfx;
    case SiteModule::D2Launch: return GameModule::D2Launch;
    }
    return GameModule::D2Client;
}

}  // namespace gamecheck
