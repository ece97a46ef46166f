/*
 * Routes a received message by its subtype byte through a handler table and returns whether a row
 * matched. The handlers unpack the words they need from the raw bytes and pass them to the stash
 * or the damage list. The installer leads the client and server sites to their stubs.
 */
#include "features/custom_packet_dispatch.h"

#include "features/custom_packet_sites.h"
#include "features/custom_packets.h"
#include "features/damage_list.h"
#include "host/installers.h"
#include "patch/site_changes.h"
#include "stash/stash_commands.h"
#include "stash/stash_updates.h"

namespace {

void OnStashPage(const BYTE* message)
{
    // The flags go on whole, and their StashSwapped bit also picks the page change: set gives
    // SwapContents, clear gives MakeCurrent.
    const DWORD flags = CustomPacketWord(message, CustomPacketParam2Offset);
    ApplyStashUpdate(CustomPacketWord(message, CustomPacketParam1Offset), flags,
                     CustomPacketWord(message, CustomPacketParam3Offset),
                     (flags & StashSwapped) != 0 ? PageChange::SwapContents : PageChange::MakeCurrent);
}

// Its table row still matters: without it subtype 25 would return 0 instead of 1.
void OnStashEnter(const BYTE*) {}  // nothing on the client

void OnDamage(const BYTE* message)
{
    OnDamageMessage(CustomPacketWord(message, CustomPacketParam1Offset),
                    CustomPacketWord(message, CustomPacketParam2Offset),
                    CustomPacketWord(message, CustomPacketParam3Offset));
}

struct SubtypeHandler {
    CustomPacketSubtype subtype;
    void (*handle)(const BYTE* message);
};

constexpr SubtypeHandler Handlers[] = {
    {StashPageSubtype, OnStashPage},
    {StashEnterSubtype, OnStashEnter},
    {StashNameSubtype, ApplyStashName},
    {DamageSubtype, OnDamage},
};

}  // namespace

extern "C" DWORD __cdecl DispatchCustomPacket(const BYTE* message)
{
    for (const SubtypeHandler& handler : Handlers) {
        if (message[CustomPacketSubtypeOffset] == handler.subtype) {
            handler.handle(message);
            return 1;
        }
    }
    return 0;
}

void InstallCustomPackets()
{
    const DWORD targets[] = {CUSTOM_PACKET_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(custom_packet_sites::Changes, targets);
}
