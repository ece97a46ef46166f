#pragma once
// The stash's update messages to a character's own client: subtypes 24 and 25 carry three words, 26 a
// page name, each as the plug-in's CustomPacket (features/custom_packets.h).
#include "host/game_types.h"

constexpr BYTE StashPageUpdate = 24;
constexpr BYTE StashEnterUpdate = 25;
constexpr BYTE StashNameUpdate = 26;

void SendStashUpdate(UnitAny* ptChar, BYTE subtype, DWORD word18, DWORD word1C, DWORD word20);
// A text of 20 characters or more sends nothing; a null text sends an empty name.
void SendStashName(UnitAny* ptChar, BYTE subtype, const char* text);
