/*
 * Both handlers reduce their source to an int and share PrintNumber, which formats it, switches
 * the font, prints and switches back.
 */
#include "features/level_text.h"

#include <cwchar>

#include "host/game_records.h"
#include "host/modules.h"

namespace {

constexpr DWORD StatLevel = 12;
constexpr DWORD NumberFont = 1;
constexpr int NumberColour = 0;
constexpr int NumberY = 57;
constexpr std::size_t NumberCapacity = 16;

void PrintNumber(int x, int value)
{
    wchar_t text[NumberCapacity];
    std::swprintf(text, NumberCapacity, L"%d", value);
    // The font answered here is set again after printing; without that, the text drawn next could
    // come out in font 1.
    DWORD previousFont = D2Win::D2SetTextFont(NumberFont);
    D2Win::D2PrintString(text, x + 5, NumberY, NumberColour, 0);
    D2Win::D2SetTextFont(previousFont);
}

}  // namespace

extern "C" void __fastcall DrawUnitLevelText(int x, UnitAny* unit)
{
    PrintNumber(x, static_cast<int>(D2Common::D2GetUnitStat(unit, StatLevel, 0)));
}

extern "C" void __fastcall DrawRecordValueText(int x, const void* record)
{
    WORD value = RecordField<WORD>(record, value_text_record::Value);
    PrintNumber(x, value);
}
