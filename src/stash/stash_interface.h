#pragma once
// The stash window's face of the multi-page stash, on the client: four page buttons beside the game's
// stash window with their tooltips, a label naming the current page, clicks turned into stash commands,
// and the client's walk over the items of every page. Shown and working only for a character the
// players list lets in (IsDownloadedPlayer).
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

// The buttons held down, one bit each (StashButtons' bits); set by a press, cleared at every release and
// when the stash window's routine patched at D2Client+0x8CC3A ends.
extern "C" DWORD PressedButtons;

struct StashButton {
    DWORD bit;
    int dx, dy;             // x = window start x + dx, bottom line y = screen height + negative window y - dy
    DWORD releasedFrame, pressedFrame;
    BYTE command, shiftCommand;
    DWORD tooltipMode;      // D2PrintPopup's last argument
};
extern const StashButton StashButtons[4];  // previous page, next page, previous index, next index
constexpr int PageLabelDx = 40, PageLabelDy = 497;
constexpr DWORD StashButtonSize = 32;

// Where an element of offsets (dx, dy) is drawn on the present screen.
struct ScreenPoint {
    DWORD x, y;
};
ScreenPoint StashElementPosition(int dx, int dy);
// The first button whose 32 x 32 square holds the point, or null.
const StashButton* StashButtonAt(DWORD mx, DWORD my);

// The button's tooltip text and the label text with its colour, as drawn (kept for the tests).
void StashTooltipText(const StashButton& button, wchar_t (&text)[200]);
// False when there is no label to draw (no local player, or one the players list keeps out).
bool StashPageLabel(wchar_t (&text)[256], int& colour);

extern "C" DWORD __stdcall DrawStashButtons();
void DrawPageLabel();
extern "C" DWORD __cdecl StashButtonDown(sWinMessage* message);
extern "C" DWORD __cdecl StashButtonUp(sWinMessage* message);
extern "C" UnitAny* __stdcall FirstItemOnClient(Inventory* inventory);
extern "C" UnitAny* __stdcall NextItemOnClient(UnitAny* item);

// The stubs of the two click sites and of the routine's end (stash_interface_stubs.S).
extern "C" void StashButtonDownStub();
extern "C" void StashButtonUpStub();
extern "C" void StashWindowEndStub();

// The client patches of the interface (stash/stash_interface_sites.h). A step of
// InstallMultiPageStash.
void InstallStashInterface();
