#pragma once
// The stash's world: characters, hirelings and items with their inventories, and the game's memory pools.
// Two implementations: standin_world.cpp over the stand-in game's real inventories (the tests), and
// game_model.cpp, a model of the same rules bound into the plug-in's pointers of D2Common, D2Game and Fog
// whose units are freed again (the long proofs and the benchmark): units and records at the game's offsets,
// grids that refuse overlaps, an item coder whose records carry each item's serial number, pools that
// count live blocks. The model's item record (D2SaveItem / D2LoadInventory, little-endian):
//   length L (1) | serial (4) | class (2) | quality (1) | page (1) | x (1) | y (1) | filler (L - 12) | check (1)
// L = 12 + serial % 16; check = the XOR of the record's other bytes. Page 0xFE is the cursor.
// D2LoadInventory reads "JM", a 16-bit count and that many records; an item whose place is taken goes, as
// in the stand-in, to the first free place of its page, else it is chained on its page without a place;
// the load goes on.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/game_types.h"

namespace model {

constexpr BYTE CursorPage = 0xFE;
constexpr BYTE InventoryPage = 0;
constexpr BYTE StashPage = 4;

struct Place {
    BYTE page;
    BYTE x;
    BYTE y;
};

// Installs the model's routines in the plug-in's pointers and empties the world.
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
// The next allocations of the game pool fail after n more succeed (-1: never).
void FailPoolAfter(long n);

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

}  // namespace model
