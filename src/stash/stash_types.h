#pragma once
// The stash's records: one page (Stash) and the stash's extension of the game's player data
// (StashPlayerData, 28 bytes at player data + 0x16C), with the build-time settings of the pages and the
// offsets of the game records the stash reads.
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

struct Stash {
    DWORD id;              // number within its row, from 0, never repeated within a character
    DWORD flags;           // StashShared, StashIndex, StashMainIndex
    char* name;            // owned copy, null for no name
    UnitAny* ptListItem;   // first item while the page is not current, chained through the item's next link
    Stash* previousStash;
    Stash* nextStash;
};

struct StashPlayerData {
    DWORD extFlags;        // ExtLoaded, ExtShowShared
    DWORD reserved;        // always 0; the parameter of update message 25
    DWORD nextSelfId;
    DWORD nextSharedId;
    Stash* currentStash;
    Stash* selfStash;
    Stash* sharedStash;
};
static_assert(sizeof(StashPlayerData) == 28);

constexpr DWORD StashShared = 1;       // flags bit 0: the page belongs to the shared row
constexpr DWORD StashIndex = 2;        // flags bit 1: an index page
constexpr DWORD StashMainIndex = 4;    // flags bit 2: a main index page (only with bit 1)
constexpr DWORD StashSwapped = 8;      // flags bit 3: only in update messages

constexpr DWORD ExtLoaded = 1;         // extFlags bit 0: the extended data was loaded and will be saved
constexpr DWORD ExtShowShared = 4;     // extFlags bit 2: the stash window shows the shared row

constexpr BYTE StashItemPage = 4;      // the item page of the game's stash grid

// Build-time settings (stash_settings.cpp).
extern DWORD maxSelfPages;       // 99: a personal page numbered this or more has no next page
extern DWORD nbPagesPerIndex;    // 10
extern DWORD nbPagesPerIndex2;   // 100
extern DWORD ShowSharedOnEntry;  // 0

// Offsets of the game's records that the stash reads.
namespace rec {
constexpr std::size_t UnitType = 0x00;
constexpr std::size_t UnitClass = 0x04;
constexpr std::size_t UnitId = 0x0C;
constexpr std::size_t UnitData = 0x14;
constexpr std::size_t UnitPath = 0x2C;
constexpr std::size_t PathX = 0x0C;
constexpr std::size_t PathY = 0x10;
constexpr std::size_t UnitInventory = 0x60;
constexpr std::size_t UnitGame = 0x80;
constexpr std::size_t ItemOwnerInventory = 0x5C;
constexpr std::size_t ItemNext = 0x64;
constexpr std::size_t ItemNodePage = 0x69;
constexpr std::size_t PlayerStash = 0x16C;
constexpr std::size_t PlayerNetClient = 0x9C;
constexpr std::size_t GamePool = 0x1C;
constexpr std::size_t GameFlag = 0x70;
constexpr DWORD PlayerUnit = 0;
constexpr DWORD ItemUnit = 4;
}  // namespace rec

// The player's stash extension, or null for a null unit, a unit that is no player, or no player data.
StashPlayerData* GetStashData(UnitAny* ptChar);
Inventory* CharInventory(UnitAny* ptChar);
GameStruct* CharGame(UnitAny* ptChar);
void* CharPool(UnitAny* ptChar);   // the memory pool of the character's game, null without a game
const char* CharName(UnitAny* ptChar);  // the text at the start of the player data, null without one

// An item's next link (item data + 0x64), which chains inventories and page lists alike.
UnitAny* NextLinked(UnitAny* item);
void SetNextLinked(UnitAny* item, UnitAny* next);
