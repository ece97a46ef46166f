#include "features/damage_list.h"

#include "host/switches.h"

namespace {

// Room for more reports than one frame's burst brings; the list grows past it only once, if ever.
constexpr std::size_t DamageListReserve = 64;

// The unit types that take damage; a report of any other (0xFF from the capture, anything from a hostile
// server) is dropped here, before the drawing pass would look its unit up every frame.
constexpr BYTE PlayerUnitType = 0;
constexpr BYTE MonsterUnitType = 1;

std::vector<DamageEntry> ReservedDamageList()
{
    std::vector<DamageEntry> list;
    list.reserve(DamageListReserve);
    return list;
}

}  // namespace

std::vector<DamageEntry> DamageList = ReservedDamageList();

void OnDamageMessage(DWORD unitId, DWORD amount, DWORD dmgmisc)
{
    if (!ShowDamageNumbers)
        return;
    AddDamageEntry(unitId, dmgmisc, amount);
}

void AddDamageEntry(DWORD unitId, DWORD dmgmisc, DWORD amount)
{
    BYTE unitType = static_cast<BYTE>(dmgmisc >> 8);
    if (unitType != PlayerUnitType && unitType != MonsterUnitType)
        return;
    DamageList.push_back(DamageEntry{
        .unitType = unitType,
        .unitId = unitId,
        .amount = amount,
        .colour = static_cast<BYTE>(dmgmisc),
        .printFlag = 0,
        .expiry = GetTickCount() + DamageNumberLifetime,
    });
}

void ClearDamageList()
{
    DamageList.clear();
}
