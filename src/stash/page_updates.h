#pragma once
// The page operations that the character's client sees, each told to it as it happens: the page model
// (stash/pages.h) says what changed, and this turns it into the stash's update messages.
#include "stash/pages.h"

// Subtype 24 for the page shown (its flags marked swapped after a swap), then, unless it came by a swap,
// subtype 26 with its name. Nothing for no page.
void TellClient(UnitAny* ptChar, PageShown shown);

void GoToStash(UnitAny* ptChar, Stash* target);                             // ShowPage
void UpdateClient(UnitAny* ptChar);                                         // CurrentPageShown
void SetPageFlags(UnitAny* ptChar, DWORD level);                            // MarkPage
void SwapPages(UnitAny* ptChar, Stash* current, Stash* target);             // SwapPageContents
void SwapWithPageNumber(UnitAny* ptChar, DWORD number, SwapRow row);        // SwapContentsWithPageNumber
