#include "features/orb_text.h"

#include <climits>

#include "features/game_text.h"
#include "host/installers.h"
#include "host/modules.h"
#include "patch/game_version.h"
#include "features/patch_records.h"

std::uint8_t OrbTextMode = 2;
const char* const ValueFormat = "%d";
const char* const PercentFormat = "%d%%";

namespace {

constexpr std::size_t TextCapacity = 64;
constexpr int TextColour = 4;

// The game's records, read at the offsets it keeps them at.
constexpr std::size_t UnitInventory = 96;      // UnitAny: the unit's inventory
constexpr std::size_t InventoryFirstItem = 12; // inventory: its first item
constexpr std::size_t UnitData = 20;           // UnitAny: an item's data record
constexpr std::size_t UnitPosition = 44;       // UnitAny: an item's position record
constexpr std::size_t ItemNextItem = 100;      // item data: the next item of the same inventory
constexpr std::size_t ItemLocation = 69;       // item data (byte): 0xFF on the body or in the belt
constexpr std::size_t ItemNode = 105;          // item data (byte): storage node, 2 the belt
constexpr std::size_t PositionSlot = 12;       // position record: the belt slot

constexpr std::uint8_t OnBodyOrBelt = 0xFF;
constexpr std::uint8_t BeltNode = 2;
constexpr int BeltSlots = 16;
constexpr int BeltColumns = 4;

constexpr int CountFont = 8;
constexpr int CountLeft = 32;    // right of the screen's centre
constexpr int CountStep = 31;
constexpr int CountRise = 10;    // above the screen's bottom

// The value text ending at valueX and the percentage ending at percentX, WindowHeight - 3 and - 25.
void DrawGlobeTexts(int current, int maximum, int valueX, int percentX)
{
    wchar_t value[TextCapacity];
    wchar_t percent[TextCapacity];
    FormatNarrowAsWide(value, TextCapacity, ValueFormat, current, maximum);
    FormatNarrowAsWide(percent, TextCapacity, PercentFormat, GlobePercent(current, maximum));
    int height = static_cast<int>(*D2Client::WindowHeight);
    DrawTextShifted(value, valueX, height - 3, TextColour, 0, 0);
    DrawTextShifted(percent, percentX, height - 25, TextColour, 0, 0);
}

}  // namespace

int GlobePercent(int current, int maximum)
{
    if (maximum == 0)
        return 0;
    long long percent = static_cast<long long>(current) * 100 / maximum;
    return percent > INT_MAX ? INT_MAX : percent < INT_MIN ? INT_MIN : static_cast<int>(percent);
}

int CountColour(int count)
{
    return count == 0 ? 1 : 0;
}

std::array<int, 4> CountBeltColumns(UnitAny* unit)
{
    std::array<int, 4> counts{};
    const void* inventory = unit ? RecordField<const void*>(unit, UnitInventory) : nullptr;
    const void* item = inventory ? RecordField<const void*>(inventory, InventoryFirstItem) : nullptr;
    while (item) {
        const void* data = RecordField<const void*>(item, UnitData);
        if (!data)
            break;  // no data record, no link to the next item
        const void* position = RecordField<const void*>(item, UnitPosition);
        if (position && RecordField<std::uint8_t>(data, ItemLocation) == OnBodyOrBelt &&
            RecordField<std::uint8_t>(data, ItemNode) == BeltNode) {
            std::uint32_t slot = RecordField<std::uint32_t>(position, PositionSlot);
            if (slot < static_cast<std::uint32_t>(BeltSlots))
                ++counts[slot % BeltColumns];
        }
        item = RecordField<const void*>(data, ItemNextItem);
    }
    return counts;
}

extern "C" DWORD __stdcall DrawLifeText(DWORD returnAddress, int current, int maximum)
{
    DrawGlobeTexts(current, maximum, 66, 47);
    UnitAny* player = D2Client::GetPlayerUnit();
    if (!player)
        return returnAddress;

    std::array<int, 4> counts = CountBeltColumns(player);
    int centre = static_cast<int>(D2Client::ptScreenSize->x) / 2;
    int y = static_cast<int>(D2Client::ptScreenSize->y) - CountRise;
    for (int column = 0; column < BeltColumns; ++column)
        DrawFormattedText(centre + CountLeft + CountStep * column, y, static_cast<int>(TextAlign::Left), CountFont,
                          CountColour(counts[column]), "%d", counts[column]);
    return returnAddress;
}

extern "C" DWORD __stdcall DrawManaText(DWORD returnAddress, int current, int maximum)
{
    int width = static_cast<int>(*D2Client::WindowWidth);
    DrawGlobeTexts(current, maximum, width - 30, width - 2);
    return returnAddress;
}

void InstallLifeTextRecord()
{
    // The stubs are written for the 1.13c sites. The record's 1.13d column names the place where the
    // value and level records already put their calls, which this one would overwrite.
    if (GetGameVersionIndex() != 0)
        return;
    LifeTextRecord->Apply();
}
