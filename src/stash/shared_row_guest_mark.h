#pragma once
// "#shared <kind>.enpartida" beside the folder's shared file: a character of this folder plays in an open
// game on another machine with this row, so the server may have saved a row the file does not hold yet (its
// client can end before it writes what the server sent). Until that character's client has written the
// last image of its game, or the character loads again and its own copy settles the file, no other
// character uses or writes the row. The mark holds the character's name (at most 15 bytes), nothing else.
#include <windows.h>

constexpr DWORD GuestMarkNameMost = 15;

// The name the kind's mark holds; false when there is none; "?" when it cannot be read as a name.
bool ReadGuestMark(BYTE kind, char (&name)[GuestMarkNameMost + 1]);
// Written whole, then moved into place; false (logged) when it cannot be.
bool PutGuestMark(BYTE kind, const char* name);
// Removed when it names this character; any other is left as it is.
void RemoveGuestMarkOf(BYTE kind, const char* name);
// Is the row barred to this character by another's mark (one that reads as a name)? The name is then in
// `marked`.
bool GuestMarkBars(BYTE kind, const char* name, char (&marked)[GuestMarkNameMost + 1]);

// What the player is told, naming the character to load (composed into storage of this module: the game's
// one thread reads it before the next is composed).
const char* GuestMarkText(const char* marked);
const wchar_t* GuestMarkWideText(const char* marked);
