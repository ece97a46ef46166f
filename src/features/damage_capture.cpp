/*
 * Turns a hit's damage record into a report for the clients of the unit's game. CaptureDamage
 * drops hits that don't count, packs colour and unit type into one DWORD and passes it to
 * BroadcastDamage, which walks the game's client list. ShowDamageNumbers is tested at installation
 * and again at each hit, so switching it on later captures nothing unless the installer runs
 * again.
 */
#include "features/damage_capture.h"

#include "features/custom_packets.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "features/damage_capture_sites.h"
#include "patch/site_changes.h"

namespace {

// UnitAny, GameStruct and NetClient fields the capture reads.
constexpr DWORD UnitTypeOffset = 0x00;
constexpr DWORD UnitIdOffset = 0x0C;
constexpr DWORD UnitGameOffset = 0x80;
constexpr DWORD GameFirstClientOffset = 0x88;
constexpr DWORD ClientNextOffset = 0x4A8;

constexpr DWORD DamageReportSubtype = 0x20;

struct KindColour {
    DWORD offset;
    BYTE colour;
};

// Physical first; the others in the order in which they may take over.
constexpr KindColour DamageKinds[] = {
    {damage_record::Physical, 0}, {damage_record::Magic, 8},     {damage_record::Fire, 1},
    {damage_record::Cold, 3},     {damage_record::Lightning, 9}, {damage_record::Poison, 2},
};

DWORD UnitTypeCode(const UnitAny* unit)
{
    // Types above 1 collapse to 0xFF, so the code fits the one byte that dmgmisc gives it.
    const DWORD type = RecordField<DWORD>(unit, UnitTypeOffset);
    return type <= 1 ? type : 0xFF;
}

}  // namespace

BYTE DamageColour(const BYTE* record)
{
    // Physical 512, fire 512 and cold 768 give colour 3: fire only ties, cold exceeds.
    LONG best = RecordField<LONG>(record, DamageKinds[0].offset);
    BYTE colour = DamageKinds[0].colour;
    for (const KindColour& kind : DamageKinds) {
        const LONG amount = RecordField<LONG>(record, kind.offset);
        if (amount > best) {
            best = amount;
            colour = kind.colour;
        }
    }
    return colour;
}

extern "C" void __cdecl CaptureDamage(const BYTE* record, DWORD ebx, UnitAny* unit, DWORD)
{
    if (!ShowDamageNumbers || record == nullptr || unit == nullptr || ebx == 0)
        return;
    const LONG total = RecordField<LONG>(record, damage_record::Total);
    if (total <= 0)
        return;
    // The colour stays below 256, so the sum keeps the two bytes apart: fire (1) on a monster (1)
    // gives 257, which AddDamageEntry splits again.
    const DWORD dmgmisc = DamageColour(record) + UnitTypeCode(unit) * 256;
    BroadcastDamage(RecordField<GameStruct*>(unit, UnitGameOffset), DamageReportSubtype,
                    RecordField<DWORD>(unit, UnitIdOffset), static_cast<DWORD>(total), dmgmisc);
}

void BroadcastDamage(GameStruct* game, DWORD subtype, DWORD param1, DWORD param2, DWORD param3)
{
    if (game == nullptr)
        return;
    for (NetClient* client = RecordField<NetClient*>(game, GameFirstClientOffset); client != nullptr;
         client = RecordField<NetClient*>(client, ClientNextOffset)) {
        // Built anew for each client, since it carries the DWORD at the start of that client's own
        // record.
        const CustomPacket packet =
            MakeCustomPacket(static_cast<BYTE>(subtype), RecordField<DWORD>(client, 0), param1, param2, param3);
        D2Game::D2SendPacketToClient(client, &packet, sizeof packet);
    }
}

void InstallDamageCapture()
{
    if (!ShowDamageNumbers)
        return;
    const DWORD targets[] = {DAMAGE_CAPTURE_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(damage_capture_sites::Changes, targets);
}
