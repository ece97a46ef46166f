#pragma once
// The stash's update messages to a character's own client: subtypes 24 and 25 carry three words, 26 a
// page name, each as the plug-in's CustomPacket (features/custom_packets.h).
#include "features/custom_packets.h"
#include "host/game_types.h"

constexpr BYTE StashPageUpdate = StashPageSubtype;
constexpr BYTE StashEnterUpdate = StashEnterSubtype;
constexpr BYTE StashNameUpdate = StashNameSubtype;

// The message's three words (CustomPacket's param1, param2, param3).
void SendStashUpdate(UnitAny* ptChar, BYTE subtype, DWORD param1, DWORD param2, DWORD param3);
// A text of 20 characters or more sends nothing; a null text sends an empty name.
void SendStashName(UnitAny* ptChar, BYTE subtype, const char* text);
