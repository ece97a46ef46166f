/*
 * Builds the command lists and the folder for runs of the game on saved characters; both launch
 * lists name the same save folder, so runs with and without the plug-in work on the same files.
 */
#include "stash_game.h"

#include <filesystem>

#include "game_folder.h"

Args operator+(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Args StashGame::plugin() const { return {"--plugin", StashPlugin, "--set", "save-folder", save, "--set", "game-flag", "1"}; }

Args StashGame::withoutPlugin(const std::string& playerName) const
{
    return {"--no-plugin", "--set", "save-folder", save, "--set", "game-player", "--set", "player-name", playerName};
}

StashGame MakeStashGame(const std::string& name)
{
    GameFolderOptions options;
    options.pluginFile = StashPlugin;
    StashGame g;
    g.dir = MakeGameFolder(name, options);
    g.save = g.dir + "\\Save\\";
    // Removing comes first because create_directories keeps a folder that exists, along with what
    // it holds.
    std::filesystem::remove_all(g.save);
    std::filesystem::create_directories(g.save);
    return g;
}

Args InvItem(const char* owner, std::uint32_t cls, std::uint32_t serial, int page, int x, int y, int quality)
{
    return {"--set", "inv-item", owner, std::to_string(cls), std::to_string(serial), std::to_string(page),
            std::to_string(x), std::to_string(y), std::to_string(quality), "0"};
}
