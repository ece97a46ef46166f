#pragma once
// The stash's world for its tests, proofs and benchmarks: characters, hirelings and items with their
// inventories, and the game's memory pools, all the stand-in game's own (standin_world.cpp; standin/README.md):
// the plug-in's D2Common, D2Game and Fog bindings of the stand-in modules loaded in this process, the
// stand-in's item records, its item saver and loader (D2SaveItem, D2LoadInventory, "Items in a save") and
// its rule for a loaded item whose place is taken (standin_set_load_place), units made and freed through
// its control module.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/game_types.h"

namespace world {

constexpr BYTE CursorPage = 0xFE;
constexpr BYTE InventoryPage = 0;
constexpr BYTE StashPage = 4;

struct Place {
    BYTE page;
    BYTE x;
    BYTE y;
};

// Binds the plug-in's pointers to the stand-in's modules and empties the world.
void Bind();
// Frees every character and empties the world.
void Reset();
// Frees every character with what it holds; the game pool's live blocks are then as after Reset unless
// something leaked.
void FreeCharacters();

GameStruct* Game();
UnitAny* NewCharacter(const char* name);
UnitAny* NewHireling(UnitAny* character);
void KillHireling(UnitAny* character);  // the hireling and its items go
void HirelingDies(UnitAny* character);  // dead, its items kept with it by the game (for its revival)
// A new item unit; placed in the unit's inventory at place when placed is true (false when refused).
UnitAny* NewItem(std::uint32_t serial, WORD classId = 0);
bool Put(UnitAny* unit, UnitAny* item, Place place);
void PutOnCursor(UnitAny* unit, UnitAny* item);
// Frees a character with everything it holds: inventory, cursor, page lists, hireling.
void FreeCharacter(UnitAny* character);
void FreeItem(UnitAny* item);

std::uint32_t Serial(UnitAny* item);
Place PlaceOf(UnitAny* item);
bool Placed(UnitAny* item);
BYTE NodePage(UnitAny* item);
void SetNodePage(UnitAny* item, BYTE page);
std::pair<int, int> Size(WORD classId);  // width, height in cells

// Grids and sizes as in the stand-in: 10 x 4 for the inventory (0) and page 2, 3 x 4 for the cube (3), 6 x 8
// for the stash (4); no other page has a grid. Classes 10 to 15 are larger than one cell.
std::pair<int, int> Grid(BYTE page);

// Pools: blocks live per pool (the game pool, Fog's own memory), and misuse seen (a free of a block that
// is not live).
long LiveBlocks();
long LiveFogBlocks();
long BadFrees();
long BadWrites();  // game-pool blocks freed with bytes past their end written
// The next allocations of the game pool fail after n more succeed (-1: never).
void FailPoolAfter(long n);
// D2Game::D2SaveGame (every player of the game saved, its files written) runs for the next `real` calls
// only (-1, after Reset: always); every call is counted.
void LimitGameSaves(long real);
long GameSavesAsked();

// Messages sent to a client: (subtype, word 0x18, 0x1C, 0x20, text at 0x10).
struct Sent {
    BYTE subtype;
    DWORD w18, w1C, w20;
    std::string text;
};
std::vector<Sent>& SentMessages();

// The folder D2FogGetSavePath answers, with its trailing backslash.
void SetSaveFolder(const std::string& folder);
const std::string& SaveFolder();

// The item coder alone, as D2SaveItem and D2LoadInventory use it.
int EncodeItem(UnitAny* item, BYTE* buffer, DWORD size);

}  // namespace world
