#include "features/item_restrictions.h"

#include <cwchar>

#include "host/modules.h"
#include "host/switches.h"
#include "messages/text_cut.h"
#include "features/item_restriction_sites.h"
#include "patch/site_changes.h"

namespace {

constexpr int CharmType = 13;
constexpr DWORD UnitTypeItem = 4;
constexpr BYTE InventoryPage = 0;
constexpr int InventoryNodePage = 1;
constexpr DWORD LineColour = 1;
constexpr std::size_t LineCapacity = 160;

constexpr DWORD FirstWorkingCharmRow = 6;  // the placement rule
constexpr DWORD FirstUnwarnedRow = 5;      // the hover-text warning
constexpr DWORD UniqueCharm381 = 381;      // works only in column 0 of row 9
constexpr DWORD UniqueCharm400 = 400;      // works only in column 0 of rows 7 and 9 on

constexpr wchar_t MisplacedCharmText[] = L"Este item no funciona en este lugar";
constexpr wchar_t RequirementsText[] = L"El \u00EDtem no cumple con los requisitos";

struct ItemPosition {
    BYTE unknown[12];
    DWORD column;  // 12
    DWORD row;     // 16
};

DWORD UnitType(const UnitAny* unit) { return RecordField<DWORD>(unit, 0); }
const BYTE* ItemData(const UnitAny* unit) { return RecordField<const BYTE*>(unit, 20); }
const ItemPosition* Position(const UnitAny* unit) { return RecordField<const ItemPosition*>(unit, 44); }
DWORD UniqueIndex(const BYTE* itemData) { return *reinterpret_cast<const DWORD*>(itemData + 40); }

bool IsCharm(UnitAny* item)
{
    return D2Common::D2CheckItemType(item, CharmType) != 0;
}

// Appends as much of line as fits in the game's buffer, always leaving it terminated, and cut, as the
// chat lines are, never inside a colour escape. A text that already fills the buffer gets nothing.
void AppendWithinBuffer(wchar_t* text, const wchar_t* line)
{
    std::size_t length = wcsnlen(text, HoverTextCapacity);
    if (length >= HoverTextCapacity)
        return;
    std::size_t keep = wcslen(line);
    if (length + keep >= HoverTextCapacity)
        keep = SafeCutLength(line, HoverTextCapacity - 1 - length);
    wmemcpy(text + length, line, keep);
    text[length + keep] = L'\0';
}

// One warning: the message and a line break, coloured by the game in place, then appended.
void AppendWarning(wchar_t* text, const wchar_t* message)
{
    wchar_t line[LineCapacity];
    std::swprintf(line, LineCapacity, L"%ls\n", message);
    D2Client::D2SetColorPopup(line, LineColour);
    AppendWithinBuffer(text, line);
}

}  // namespace

void InstallItemRestrictionText()
{
    const DWORD targets[] = {ITEM_RESTRICTION_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(item_restriction_sites::Changes, targets);
}

extern "C" int __stdcall AppendItemRestrictionText(wchar_t* text, UnitAny* item)
{
    // ShowItemRestrictions off: the game's text is left as it is.
    if (!ShowItemRestrictions || Position(item) == nullptr || D2Common::D2GetItemPage(item) != InventoryPage)
        return 0;
    if (Position(item)->row < FirstUnwarnedRow && IsCharm(item))
        AppendWarning(text, MisplacedCharmText);
    int a = 0, b = 0, c = 0;
    if (CheckItemUseRequirements(item, nullptr, 0, &a, &b, &c))
        AppendWarning(text, RequirementsText);
    return 0;
}

int __stdcall CheckItemUseRequirements(UnitAny* item, UnitAny* unit, int flag, int* a, int* b, int* c)
{
    if (IsCharm(item))
        return CheckCharmPlacement(item, unit);
    return D2Common::D2CheckItemRequirements(item, unit, flag, a, b, c);
}

int CheckCharmPlacement(UnitAny* item, UnitAny* unit)
{
    if (item == nullptr || unit == nullptr)
        return 0;
    if (D2Common::D2GetItemPage(item) != InventoryPage || !IsCharm(item) || UnitType(item) != UnitTypeItem ||
        ItemData(item) == nullptr || D2Common::D2GetItemNodePage(item) != InventoryNodePage)
        return 0;
    if (Position(item) == nullptr)
        return 0;  // no cell to judge, and nothing to read the row from

    DWORD row = Position(item)->row;
    DWORD column = Position(item)->column;
    DWORD index = UniqueIndex(ItemData(item));
    bool allowed = false;
    if (index == UniqueCharm381)
        allowed = row == 9 && column == 0;
    else if (index == UniqueCharm400)
        allowed = row >= 7 && row != 8 && column == 0;
    else
        allowed = row >= FirstWorkingCharmRow;
    if (!allowed)
        return 0;
    return D2Common::D2CheckItemRequirements(item, unit, 0, nullptr, nullptr, nullptr);
}
