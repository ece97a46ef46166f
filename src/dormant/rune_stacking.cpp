#include "dormant/rune_stacking.h"

#include <cstdio>

#include "dormant/item_code.h"
#include "host/modules.h"
#include "messages/d2string.h"

namespace {

constexpr DWORD QuantityStat = 70;
constexpr int AddedColour = 2;
constexpr int NewStackColour = 1;
constexpr int FullColour = 1;
constexpr int StackFullColour = 1;

// The character's save keeps an item's quantity in 9 bits.
constexpr DWORD SavedQuantityMaximum = 511;

constexpr std::size_t UnitClassOffset = 0x04;
constexpr std::size_t UnitDataOffset = 0x14;
constexpr std::size_t UnitInventoryOffset = 0x60;
constexpr std::size_t PlayerClientOffset = 0x9C;
constexpr std::size_t InventoryFirstItemOffset = 0x0C;
constexpr std::size_t ItemLocationOffset = 0x45;
constexpr std::size_t ItemNextOffset = 0x64;

constexpr int RuneCount = 33;

std::string RuneNumber(int n)
{
    // Room for two digits and the terminator, which is enough up to 33; 5 gives "r05".
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return std::string("r") + digits;
}

std::unordered_map<std::string, std::string> MakeRuneToStack()
{
    std::unordered_map<std::string, std::string> map;
    for (int n = 1; n <= RuneCount; ++n)
        map.emplace(RuneNumber(n) + " ", RuneNumber(n) + "s");
    return map;
}

std::unordered_map<std::string, std::string> MakeStackToRune()
{
    std::unordered_map<std::string, std::string> map;
    for (int n = 1; n <= RuneCount; ++n)
        map.emplace(RuneNumber(n) + "s", RuneNumber(n));
    return map;
}

NetClient* ClientOf(const UnitAny* player)
{
    const void* data = RecordField<const void*>(player, UnitDataOffset);
    return data != nullptr ? RecordField<NetClient*>(data, PlayerClientOffset) : nullptr;
}

// One item of the code for the player; a full inventory gives none, and the player hears why.
UnitAny* SpawnFor(GameStruct* game, UnitAny* player, DWORD codeValue)
{
    UnitAny* item = D2Game::D2SpawnItem(game, player, codeValue, 1, 1, 1);
    if (item == nullptr)
        PrintGameText(FullColour, InventoryFullText);
    return item;
}

// The most runes a stack of the class may hold: the item table's maximum stack, never above what the
// save keeps (a table that sets none leaves the save's limit).
DWORD StackLimit(const ItemBIN* stackRecord)
{
    const DWORD table = stackRecord != nullptr ? ItemMaxStack(stackRecord) : 0;
    return table != 0 && table < SavedQuantityMaximum ? table : SavedQuantityMaximum;
}

// Sets the stat on the item, then passes the same number to the client update. Both calls belong
// together, or the player's client is not told of the new quantity.
void SetQuantity(UnitAny* player, UnitAny* item, DWORD quantity)
{
    D2Common::D2SetUnitStat2(item, QuantityStat, quantity, 0);
    D2Game::D2UpdateClientItemStat(ClientOf(player), item, 1, QuantityStat, static_cast<int>(quantity));
}

}  // namespace

// Both maps are filled during static initialisation, so static initialisers in other source files
// must not rely on them.
const std::unordered_map<std::string, std::string> RuneToStack = MakeRuneToStack();
const std::unordered_map<std::string, std::string> StackToRune = MakeStackToRune();

UnitAny* FindStackItem(GameStruct*, UnitAny* player, DWORD codeValue)
{
    if (player == nullptr)
        return nullptr;
    const void* inventory = RecordField<const void*>(player, UnitInventoryOffset);
    if (inventory == nullptr)
        return nullptr;
    for (UnitAny* item = RecordField<UnitAny*>(inventory, InventoryFirstItemOffset); item != nullptr;) {
        const BYTE* data = RecordField<const BYTE*>(item, UnitDataOffset);
        // The link to the next item lies in this record, so without it the walk cannot go on and
        // the search ends with null.
        if (data == nullptr)
            return nullptr;
        // Items with another location byte are not compared, but the walk still passes through
        // them to reach the rest of the chain.
        if (data[ItemLocationOffset] == 0) {
            const ItemBIN* record = D2Common::D2GetItemTxt(RecordField<DWORD>(item, UnitClassOffset));
            if (record != nullptr && ItemCodeValue(ItemCodeText(record).c_str()) == codeValue)
                return item;
        }
        item = RecordField<UnitAny*>(data, ItemNextOffset);
    }
    return nullptr;
}

// Every spawn comes before any change, so a full inventory leaves the runes as they were (result 0: the
// used item stays).
DWORD __fastcall UseRuneItem(GameStruct* game, UnitAny* player, UnitAny* item, UnitAny*, DWORD, DWORD, DWORD)
{
    if (game == nullptr || player == nullptr || item == nullptr)
        return 0;
    const ItemBIN* record = D2Common::D2GetItemTxt(RecordField<DWORD>(item, UnitClassOffset));
    if (record == nullptr)
        return 0;
    const std::string code = ItemCodeText(record);
    const DWORD quantity = D2Common::D2GetUnitStat(item, QuantityStat, 0);

    // A rune out of a stack.
    if (const auto rune = StackToRune.find(code); rune != StackToRune.end()) {
        if (SpawnFor(game, player, ItemCodeValue(rune->second.c_str())) == nullptr)
            return 0;
        if (quantity <= 1)
            return 1;  // the stack's last rune: the game spends the stack
        SetQuantity(player, item, quantity - 1);
        D2Common::D2RefreshInventory(player, 1);
        return 0;  // no stack code is a rune code
    }

    // A rune into its stack.
    const auto stack = RuneToStack.find(code);
    if (stack == RuneToStack.end())
        return 0;
    const DWORD stackCode = ItemCodeValue(stack->second.c_str());
    if (UnitAny* found = FindStackItem(game, player, stackCode)) {
        // A full stack (or one already past its limit) takes no rune: the rune stays, nothing wraps.
        const DWORD held = D2Common::D2GetUnitStat(found, QuantityStat, 0);
        if (held >= StackLimit(D2Common::D2GetItemTxt(RecordField<DWORD>(found, UnitClassOffset)))) {
            PrintGameText(StackFullColour, StackFullText);
            return 0;
        }
        PrintGameText(AddedColour, AddedToStackText);
        SetQuantity(player, found, held + 1);
    } else {
        UnitAny* made = SpawnFor(game, player, stackCode);
        if (made == nullptr)
            return 0;
        PrintGameText(NewStackColour, NewStackText);
        SetQuantity(player, made, 1);  // the rune just used, whatever quantity the game gives a new item
    }
    D2Common::D2RefreshInventory(player, 1);
    return 1;
}
