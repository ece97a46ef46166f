#pragma once
// The client's side of the stash's update messages: its mirror of the pages, built only from what the
// server tells it. Reached from DispatchCustomPacket; both do nothing while the stash is not installed
// (the custom messages may be installed without it).
#include <windows.h>

#include "stash/pages.h"

// Subtype 24: the page of that number in the row of flags bit 0 becomes current (or, with bit 3, takes
// the current page's contents); missing pages of that row are created up to it. Ignored without a local
// player or its extension, and when the number lies past the row's cap.
void ApplyStashUpdate(DWORD number, DWORD flags, DWORD extFlags, PageChange change);

// Subtype 26: the client's current page takes the message's name (at most 19 characters of its 20 text
// bytes). Ignored without a current page.
void ApplyStashName(const BYTE* message);
