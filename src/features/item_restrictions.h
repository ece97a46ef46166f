#pragma once
// Charm placement and the warning lines in an item's hover text: a charm works only in the lower rows of
// the inventory (two unique charms only in fixed cells), and the hover text says so.
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

// Room of the game's hover-text buffer, in wide characters with the terminator. The item-description
// routines build the text in a stack buffer sized for the game's longest descriptions; the appended lines
// count on 0x400 characters (2048 bytes) of it and never write past them, whatever the game put there.
constexpr std::size_t HoverTextCapacity = 0x400;

// Leads the two item-description sites (the "push 0x100" at D2Client+0x941C0 and +0x92FE3) to their
// entry stubs, which append the lines.
void InstallItemRestrictionText();

// The game's text under construction gains up to two coloured lines: a misplaced charm, then a failed
// requirement check. Returns 0; the game does not use it.
extern "C" int __stdcall AppendItemRestrictionText(wchar_t* text, UnitAny* item);

// The game's requirement check, with charms answered by CheckCharmPlacement.
int __stdcall CheckItemUseRequirements(UnitAny* item, UnitAny* unit, int flag, int* a, int* b, int* c);
// The game's requirement check for a charm in an allowed place of the inventory, 0 anywhere else.
int CheckCharmPlacement(UnitAny* item, UnitAny* unit);

// Entry stubs of the two item-description sites (item_text_stubs.S).
extern "C" void ItemTextStubA();
extern "C" void ItemTextStubB();
