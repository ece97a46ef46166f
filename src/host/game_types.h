#pragma once
// The game's own records, as far as Velmora reads them. Most are opaque: Velmora only passes their
// pointers between game routines; the few fields it reads are read at fixed offsets by the code that
// needs them (see docs/bindings.md).
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct UnitAny;          // a unit: player, monster, object, item, ...
struct NetClient;        // a server-side client
struct GameStruct;       // a server-side game
struct CellFile;         // a loaded sprite file
struct StatsList;        // a unit's stat list
struct sWinMessage;      // a window message record of Storm
struct saveBitField;     // a bit stream of the save code
struct ItemBIN;          // an item class's text record
struct Room;             // a room of a level (server or client)
struct Inventory;        // a unit's inventory
struct InventoryGrid;    // a grid of the inventory interface
struct DataTables;       // the block of the game's data tables
struct CharStatsBIN;     // a character class's text record
struct ItemStatCostBIN;  // a stat's text record
struct LevelTxt;         // a level's text record
struct SkillsBIN;        // a skill's text record
struct ItemTypeBIN;      // an item type's text record

// The field of type T at a fixed byte offset of a game record.
template <class T>
T RecordField(const void* record, std::size_t offset)
{
    return *reinterpret_cast<const T*>(static_cast<const BYTE*>(record) + offset);
}

// A point or size of two 32-bit fields, as the game keeps its screen size and map offsets.
struct D2Point {
    DWORD x;
    DWORD y;
};

// The game's 68-byte image draw descriptor. Velmora fills only the frame and the cell file; every other
// byte stays zero.
struct sDrawImageInfo {
    DWORD frame;         // 0: the frame (cell) of the file to draw next
    BYTE reserved1[48];  // 4
    CellFile* cellFile;  // 52: the loaded cell file, null while not loaded
    BYTE reserved2[12];  // 56
};
static_assert(sizeof(sDrawImageInfo) == 68);
