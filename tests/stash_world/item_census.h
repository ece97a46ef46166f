#pragma once
// Where every item of a character is, by serial number: for checking that nothing is lost or doubled.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/game_types.h"

namespace world {

enum class Holder { Inventory, StashPage, Cursor, Hireling };

struct Where {
    Holder holder;
    DWORD row;     // StashPage: 0 personal, 1 shared
    DWORD pageId;  // StashPage: the page's number
    BYTE page;     // the item's own page byte
    BYTE x;
    BYTE y;
    bool operator==(const Where& other) const
    {
        return holder == other.holder && row == other.row && pageId == other.pageId && page == other.page &&
               x == other.x && y == other.y;
    }
};

std::string Describe(const Where& where);

// Every item of the character, its hireling included, in the order the game's lists and the pages hold
// them: the current page's and the inventory's, the other pages', the hireling's, the cursor's. A serial a
// hostile file doubled is there once for each item.
std::vector<std::pair<std::uint32_t, Where>> EveryItem(UnitAny* character);

// Every item of the character by serial, the first of EveryItem's for a doubled one. duplicates counts
// serials seen more than once.
std::map<std::uint32_t, Where> Census(UnitAny* character, long* duplicates = nullptr);

}  // namespace world
