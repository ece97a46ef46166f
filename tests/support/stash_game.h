#pragma once
// Game.exe with the stash edition of the plug-in, for the tests and proofs that play a character's saves:
// command lists, a game folder with an empty save folder, and the commands that make a character or put
// an item somewhere.
#include <cstdint>
#include <string>
#include <vector>

using Args = std::vector<std::string>;
// a's commands, then b's.
Args operator+(Args a, const Args& b);

inline constexpr char StashPlugin[] = "VelmoraStash.dll";

struct StashGame {
    std::string dir;   // the game folder
    std::string save;  // its save folder, ending in a backslash
    // the stash edition, the save folder, a game that keeps characters
    Args plugin() const;
    // the game alone on the save folder, with a player of that name (a character made without the plug-in)
    Args withoutPlugin(const std::string& playerName) const;
};

// A fresh game folder (MakeGameFolder) with the stash edition and an empty save folder Save\: files of an
// earlier run there would be another state of the characters.
StashGame MakeStashGame(const std::string& name);

// The commands that put an item of the class and serial on the owner ("player", "hireling", "unit:40") at
// page, x, y (page 0 the inventory, 4 the stash page).
Args InvItem(const char* owner, std::uint32_t cls, std::uint32_t serial, int page, int x, int y, int quality = 2);
