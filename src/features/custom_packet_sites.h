#pragma once
// Sites of InstallCustomPackets, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define CUSTOM_PACKET_SITE_TARGETS(X) X(CustomPacketStub) X(StashCommandStub)

namespace custom_packet_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { CUSTOM_PACKET_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {CUSTOM_PACKET_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallCustomPackets (dormant): the client's jump at D2Client+0xAE895 for the message 0x9D is led to
// the custom-message stub, and the server's handler of message 0x3A calls the stash's command stub at
// D2Game+0xCC983 (shr esi, 8 / push edi / mov edi, eax become push edi / call). Both fields are written
// whatever they hold.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0xAE896, UncheckedCall, 0,    0,    CustomPacketStub},
    {D2Game,   0xCC983, Byte,          0xC1, 0x57},  // shr esi, 8 -> push edi
    {D2Game,   0xCC984, Byte,          0xEE, 0xE8},  // -> call
    {D2Game,   0xCC985, UncheckedCall, 0,    0,    StashCommandStub},
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace custom_packet_sites
