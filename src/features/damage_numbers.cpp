#include "features/damage_numbers.h"

#include <cwchar>

#include "features/damage_list.h"
#include "host/modules.h"
#include "host/switches.h"

namespace {

constexpr std::size_t DamageTextCapacity = 260;
constexpr int DamageFont = 1;
constexpr DWORD PanelClearsNumbers = 26;

// The unit's path record; a unit without one has no place on the map.
void* PathOf(UnitAny* unit)
{
    return *reinterpret_cast<void**>(reinterpret_cast<BYTE*>(unit) + 0x2C);
}

int MapCoordinate(DWORD fixedPoint)
{
    return static_cast<int>(fixedPoint) >> 16;  // 16.16 fixed point, arithmetic shift
}

// Open panels push the player's place sideways; the first open panel of the table decides.
enum class PanelEffect { ThreeQuarters, Clear, Quarter };
struct PanelRule {
    int panel;
    PanelEffect effect;
};
constexpr PanelRule PanelRules[] = {
    {2, PanelEffect::ThreeQuarters},
    {PanelClearsNumbers, PanelEffect::Clear},
    {1, PanelEffect::Quarter},
    {20, PanelEffect::ThreeQuarters},
    {15, PanelEffect::ThreeQuarters},
    {4, PanelEffect::Quarter},
};

// Removes the first expired entry (expiry below the tick read for it); true when one was removed.
bool ExpireOneEntry()
{
    for (auto entry = DamageList.begin(); entry != DamageList.end(); ++entry) {
        if (entry->expiry < GetTickCount()) {
            DamageList.erase(entry);
            return true;
        }
    }
    return false;
}

}  // namespace

DWORD DamageNumberRise(DWORD expiry, DWORD now)
{
    return now > expiry ? 0 : (expiry - now) / 10;
}

extern "C" void DamageDrawingStep()
{
    if (ShowDamageNumbers)
        DrawDamageNumbers();
}

namespace {

// The wide formatted print, for the values the shortcut below leaves to it.
void PrintDamageNumber(wchar_t* text, std::size_t capacity, DWORD shown)
{
    if (shown >= 1000000)
        std::swprintf(text, capacity, L"%.1fM", shown / 1000000.0);
    else if (shown >= 1000)
        std::swprintf(text, capacity, L"%.1fK", shown / 1000.0);
    else
        std::swprintf(text, capacity, L"%d", static_cast<int>(shown));
}

// The longest text: "1000.0K" (999999 rounds up), "16.8M" at most (24 bits shown).
constexpr std::size_t LongestDamageText = 7;

// Writes value's decimal digits and a NUL at text; returns where the NUL is.
wchar_t* WriteDigits(wchar_t* text, DWORD value)
{
    wchar_t digits[8];
    wchar_t* first = digits + 8;
    do {
        *--first = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (first != digits + 8)
        *text++ = *first++;
    *text = L'\0';
    return text;
}

// What "%.1f" and the unit's letter write for shown / (10 * PerTenth): the shown value in tenths of the
// unit, rounded to nearest. The double the formatted print gets lies far closer to the decimal quotient
// than the 1/100 (K) or 1/100000 (M) of a tenth that separates any other remainder from half a tenth; at
// exactly half a tenth it lies a hair above, below or on the half, so those values are left to the
// formatted print (false).
template <DWORD PerTenth>
bool WriteTenths(wchar_t* text, DWORD shown, wchar_t unit)
{
    DWORD rest = shown % PerTenth;
    if (rest == PerTenth / 2)
        return false;
    DWORD tenths = shown / PerTenth + (rest > PerTenth / 2 ? 1 : 0);
    text = WriteDigits(text, tenths / 10);
    text[0] = L'.';
    text[1] = static_cast<wchar_t>(L'0' + tenths % 10);
    text[2] = unit;
    text[3] = L'\0';
    return true;
}

}  // namespace

void FormatDamageNumber(wchar_t* text, std::size_t capacity, DWORD amount)
{
    // The wide formatted print costs most of the pass, so the digits are written here, exactly as it
    // writes them; it stays for the values at half a tenth and for buffers too small to be sure of.
    DWORD shown = amount >> 8;
    bool written = false;
    if (capacity > LongestDamageText) {
        if (shown >= 1000000)
            written = WriteTenths<100000>(text, shown, L'M');
        else if (shown >= 1000)
            written = WriteTenths<100>(text, shown, L'K');
        else
            written = WriteDigits(text, shown) != nullptr;
    }
    if (!written)
        PrintDamageNumber(text, capacity, shown);
}

namespace {

// What every number of one frame is placed against; none of it changes while a frame draws.
struct FrameView {
    bool clears;         // a panel that clears the numbers is open
    int playerX, playerY;  // the player's place on the screen
    int centreX, centreY;  // where a number over the player's place is drawn, the open panels counted
};

FrameView ViewOfFrame(UnitAny* player)
{
    FrameView view{};
    view.playerX = MapCoordinate(D2Common::D2GetUnitPosX(player));
    view.playerY = MapCoordinate(D2Common::D2GetUnitPosY(player));
    D2Common::D2MapToAbsScreen(&view.playerX, &view.playerY);
    view.centreX = static_cast<int>(D2Client::ptScreenSize->x) / 2;
    view.centreY = static_cast<int>(D2Client::ptScreenSize->y) / 2 - 24;
    for (const PanelRule& rule : PanelRules) {
        if (!D2Client::D2GetUIToggle(rule.panel))
            continue;
        if (rule.effect == PanelEffect::Clear)
            view.clears = true;
        else
            view.centreX = rule.effect == PanelEffect::Quarter ? view.centreX / 2 : view.centreX / 2 * 3;
        break;
    }
    return view;
}

}  // namespace

void DrawDamageNumbers()
{
    UnitAny* player = *D2Client::ptPlayerClient;
    if (player == nullptr) {
        ClearDamageList();
        return;
    }
    // The trim runs in a frame that expires an entry too: under a steady stream of reports the front
    // entry has always expired, and a pass that ended at the expiry would never trim, so the list would
    // grow for as long as the stream lasts and no number would be drawn.
    const bool expired = ExpireOneEntry();
    while (DamageList.size() > DamageListShown)
        DamageList.pop_back();
    if (expired)
        return;  // nothing is drawn in a frame that expires an entry
    if (PathOf(player) == nullptr)
        return;  // a player with no place on the map has nothing to place the numbers against

    // Read at the first number that is drawn, so that a frame with none asks the game nothing more
    // and leaves the list as it is even under a panel that clears it.
    bool viewRead = false;
    FrameView view{};
    for (const DamageEntry& entry : DamageList) {
        UnitAny* unit = D2Client::D2GetClientUnitFromGUID(entry.unitId, entry.unitType);
        if (unit == nullptr || PathOf(unit) == nullptr)
            continue;
        if (!viewRead) {
            view = ViewOfFrame(player);
            viewRead = true;
            if (view.clears) {
                ClearDamageList();
                return;
            }
            D2Win::D2SetFontSize(DamageFont);
        }

        int targetX = MapCoordinate(D2Common::D2GetUnitPosX(unit));
        int targetY = MapCoordinate(D2Common::D2GetUnitPosY(unit));
        D2Common::D2MapToAbsScreen(&targetX, &targetY);
        const int dx = targetX - view.playerX;
        const int dy = targetY - view.playerY;

        int rise = static_cast<int>(DamageNumberRise(entry.expiry, GetTickCount()));
        // Not zero-filled: the text always ends in its own NUL, and the game reads no further.
        wchar_t text[DamageTextCapacity];
        FormatDamageNumber(text, DamageTextCapacity, entry.amount);
        D2Win::D2PrintString(text, dx + view.centreX - 10, dy + view.centreY + rise - 85, entry.colour,
                             entry.printFlag);
    }
}
