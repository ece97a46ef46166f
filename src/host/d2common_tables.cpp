// The three D2Common table adapters: records of the game's data-table block, read directly instead of
// through a game routine.
#include "host/adapters.h"
#include "host/d2common.h"

namespace {

struct TableField {
    DWORD countOffset;
    DWORD recordsOffset;
    DWORD recordSize;
};

constexpr TableField ItemTypes{0xBFC, 0xBF8, 0xE4};
constexpr TableField Levels{0xC5C, 0xC58, 0x220};
constexpr TableField Skills{0xBA0, 0xB98, 0x23C};

// Null for an index outside the table: the count bounds it above and a negative index (an index that
// went through a signed field) below. Null too while the game has not loaded its tables (no block yet).
void* TableRecord(const TableField& table, DWORD index)
{
    if (D2Common::SgptDataTables == nullptr || *D2Common::SgptDataTables == nullptr)
        return nullptr;
    const BYTE* block = reinterpret_cast<const BYTE*>(*D2Common::SgptDataTables);
    int count = *reinterpret_cast<const int*>(block + table.countOffset);
    int signedIndex = static_cast<int>(index);
    if (signedIndex < 0 || signedIndex >= count)
        return nullptr;
    BYTE* records = *reinterpret_cast<BYTE* const*>(block + table.recordsOffset);
    return records + static_cast<DWORD>(signedIndex) * table.recordSize;
}

}  // namespace

LevelTxt* __fastcall TableAdapter_D2GetLevelTxt(DWORD index)
{
    return static_cast<LevelTxt*>(TableRecord(Levels, index));
}

SkillsBIN* __fastcall TableAdapter_D2GetSkillsTxt(DWORD index)
{
    return static_cast<SkillsBIN*>(TableRecord(Skills, index));
}

ItemTypeBIN* __fastcall TableAdapter_D2GetItemTypeBin(DWORD index)
{
    return static_cast<ItemTypeBIN*>(TableRecord(ItemTypes, index));
}
