#include "item_use_world.h"

#include <algorithm>
#include <cstring>

#include "host/installers.h"
#include "host/modules.h"
#include "standin.h"

namespace {

constexpr std::size_t ItemCodeOffset = 0x80;
constexpr std::size_t ItemSpellOffset = 0x12C;
constexpr std::uint32_t PlainClass = 1;

// Shared by all tests of the process, so that items given in different tests do not repeat an id.
std::uint32_t g_nextId = 0x100;

}  // namespace

void ItemUseTest::SetUpTestSuite()
{
    FeaturesTest::SetUpTestSuite();
    InstallItemUseHandlers();
}

UnitAny* ItemUseTest::Player()
{
    void* player = standin_player();
    if (player == nullptr) {
        player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        standin_set_player(player);
        standin_set_net_client(player, reinterpret_cast<void*>(static_cast<std::uintptr_t>(PlayerClient)));
    }
    return static_cast<UnitAny*>(player);
}

std::uint8_t* ItemUseTest::ItemClass(std::uint32_t classId, const std::string& code, std::uint32_t spell)
{
    auto* record = static_cast<std::uint8_t*>(standin_set_item_txt(classId, 0));
    // At most four bytes are copied, so a longer code cannot run into the next field.
    std::memcpy(record + ItemCodeOffset, code.data(), std::min<std::size_t>(code.size(), 4));
    std::memcpy(record + ItemSpellOffset, &spell, sizeof spell);
    return record;
}

UnitAny* ItemUseTest::GiveItem(std::uint32_t classId, std::int32_t quantity, std::uint32_t column,
                               std::uint32_t row, std::uint32_t page)
{
    standin_item item = {};
    item.page = page;
    item.has_position = 1;
    item.column = column;
    item.row = row;
    void* unit = standin_add_item(classId, g_nextId++, &item);
    // Zero counts as a quantity and is stored; a negative one leaves the stat unset.
    if (quantity >= 0)
        standin_set_stat(unit, 70, 0, quantity);
    standin_give_item(Player(), unit);
    return static_cast<UnitAny*>(unit);
}

void ItemUseTest::FillInventory(std::uint32_t from)
{
    standin_set_item_txt(PlainClass, 0);
    // Cells are numbered row by row: cell 23 becomes column 3, row 2.
    for (std::uint32_t cell = from; cell < 40; ++cell)
        GiveItem(PlainClass, -1, cell % 10, cell / 10);
}

ItemUseTest::Use ItemUseTest::UseItem(UnitAny* item)
{
    // The calls are counted before and after because earlier uses may still be recorded. Anything
    // but one new call gives -2, which is kept apart from the game's -1.
    const std::size_t before = CallsTo("D2Game+0xDFB00").size();
    standin_run("use_item", reinterpret_cast<std::uintptr_t>(item));
    const auto uses = CallsTo("D2Game+0xDFB00");
    if (uses.size() != before + 1)
        return {-2, false};
    return {static_cast<std::int32_t>(uses.back().arg(3)), uses.back().result == 1};
}

bool ItemUseTest::InInventory(const UnitAny* item)
{
    const void* inventory = RecordField<const void*>(Player(), 0x60);
    // The chain starts at 0x0C of the inventory; each item's next link is at 0x64 of the data its
    // field 0x14 points to.
    for (const UnitAny* at = RecordField<const UnitAny*>(inventory, 0x0C); at != nullptr;
         at = RecordField<const UnitAny*>(RecordField<const void*>(at, 0x14), 0x64))
        if (at == item)
            return true;
    return false;
}

std::int32_t ItemUseTest::Quantity(const UnitAny* item)
{
    return standin_stat(const_cast<UnitAny*>(item), 70, 0);
}

std::vector<UnitAny*> ItemUseTest::ItemsOfClass(std::uint32_t classId)
{
    std::vector<UnitAny*> items;
    const void* inventory = RecordField<const void*>(Player(), 0x60);
    for (UnitAny* at = RecordField<UnitAny*>(inventory, 0x0C); at != nullptr;
         at = RecordField<UnitAny*>(RecordField<const void*>(at, 0x14), 0x64))
        if (RecordField<std::uint32_t>(at, 0x04) == classId)
            items.push_back(at);
    return items;
}

std::vector<std::pair<std::u16string, std::uint32_t>> ItemUseTest::ChatLines()
{
    std::vector<std::pair<std::u16string, std::uint32_t>> lines;
    for (const RecordedCall& call : CallsTo("D2Client::D2PrintGameString"))
        lines.emplace_back(call.wide(0), call.arg(1));
    return lines;
}
