/*
 * Reads live game records to list a unit's skills on standard output and a player's item codes in
 * the chat, and adds a potion refusal and a spawn by code text. The routines share no mutable
 * state and do not call one another, so they need no order among themselves.
 */
#include "dormant/dumps.h"

#include <cstdio>

#include "dormant/item_code.h"
#include "host/game_records.h"
#include "host/modules.h"
#include "messages/d2string.h"

namespace {


constexpr int ListingColour = 1;
constexpr int RefuseColour = 13;
constexpr DWORD AnyOwner = 0xFFFFFFFF;

}  // namespace

void __stdcall DumpSkills(UnitAny* unit)
{
    if (unit == nullptr)
        return;
    const DWORD charClass = RecordField<DWORD>(unit, unit_record::Class);
    const DWORD count = D2Common::D2GetClassSkillCount(charClass);
    for (DWORD i = 0; i < count; ++i) {
        // i is a position in the class's skill list, not a skill id, so it is translated before
        // the unit is asked for the skill.
        const DWORD id = D2Common::D2GetClassSkillID(charClass, i);
        void* skill = D2Common::D2GetSkill(unit, id, AnyOwner);
        if (skill != nullptr)
            std::printf("Skill ID: %d, Level: %d\n", static_cast<int>(id), D2Common::D2GetSkillLevel(unit, skill, 0));
    }
    // Standard output may be buffered; the flush hands the lines over now.
    std::fflush(stdout);
}

void __stdcall DumpInventory(DWORD, UnitAny* player)
{
    const void* inventory = player != nullptr ? RecordField<const void*>(player, unit_record::Inventory) : nullptr;
    if (inventory == nullptr) {
        PrintGameMessage(ListingColour, "No inventory found.");
        return;
    }
    UnitAny* item = RecordField<UnitAny*>(inventory, inventory_record::FirstItem);
    if (item == nullptr) {
        PrintGameMessage(ListingColour, "Inventory is empty.");
        return;
    }
    while (item != nullptr) {
        const BYTE* data = RecordField<const BYTE*>(item, unit_record::Data);
        if (data != nullptr && data[item_data::Page] == 0) {
            const ItemBIN* record = D2Common::D2GetItemTxt(RecordField<DWORD>(item, unit_record::Class));
            if (record != nullptr) {
                char line[256];
                // At most 11 + 4 characters and the NUL, 16 of the 256 bytes, so the line is never
                // cut.
                std::snprintf(line, sizeof line, "Item Code: %s", ItemCodeText(record).c_str());
                PrintGameMessage(ListingColour, "%s", line);
            } else {
                PrintGameMessage(ListingColour, "ItemBIN not found for item.");
            }
        } else {
            PrintGameMessage(ListingColour, "Invalid item data.");
        }
        // The link to the next item is kept in the item's data, so without data the chain cannot
        // be followed further.
        if (data == nullptr)
            return;
        item = RecordField<UnitAny*>(data, item_data::Next);
    }
}

DWORD __fastcall RefusePotionUse(void*, void*, DWORD, DWORD)
{
    PrintGameText(RefuseColour, RefusePotionText);
    return 0;
}

UnitAny* __stdcall SpawnItemByCode(GameStruct* game, UnitAny* player, const char* code, DWORD a, DWORD b, DWORD c)
{
    // "r05" goes on as 0x20353072, its fourth byte being the blank.
    return D2Game::D2SpawnItem(game, player, ItemCodeValue(code), a, b, c);
}
