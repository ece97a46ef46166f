#pragma once
// A client's own shared file when it plays on a server: at the upload point the client takes its folder's
// lock for its character's kind (the status byte of its own .d2s), finishes a save its journal names, and
// uploads the file as file kind 1 before the extended file. The server uses it as that character's shared row
// when the character is a guest (the host's own character keeps the folder's file) and sends the row back as
// file kind 1 at each save; the client writes it, whole and then moved into place, to its own folder's file
// of the kind it holds, and only while it holds that lock. The message names no file: the path is always
// the client's folder and the kind it uploaded. The lock stays with the client until its next upload or the
// process ends (the system closes it, a crash included).
#include <windows.h>

// Client, at the upload point: the lock taken for the character's kind, then its shared file to upload, in
// game memory (Fog::D2FogMemAlloc, the caller frees it); null when the kind cannot be read, another game
// holds the lock, or the file cannot be read.
BYTE* TakeClientSharedFile(const char* name, DWORD& size);
// Client: its own character's player data released (its game over). The mark this client wrote for it
// (stash/shared_row_guest_mark.h) goes when every image the server sent is written, and stays when one was
// still arriving.
void ClientCharacterLeaves(const char* name, bool imagePending);
// Client: a whole downloaded shared file (file kind 1). Written when the client holds the lock of the
// image's kind and the image is a shared file of that kind within the bound; otherwise refused (logged),
// nothing written. True when written.
bool StoreDownloadedSharedFile(const BYTE* image, DWORD size);
// Does the client of this process hold the kind's lock? A character of this process's own game then
// shares it (single player, the host of an open game).
bool ClientSharedLockHeld(BYTE kind);
// What the player is to read when the upload could not bring the folder's shared file (another game holds
// it, or it cannot be opened), once: null when nothing is to be told. The stash window tells it when the
// player reaches for the shared row in a game whose server is elsewhere (this process has no shared row of
// its own to refuse, which would tell the same).
const wchar_t* TakeClientSharedNotice();
extern const wchar_t ClientSharedInUseText[];
extern const wchar_t ClientSharedFailedText[];
// The lock given back (a test starts afresh).
void ReleaseClientSharedFile();
// The status byte of a .d2s and where it is: bit 2 hardcore, bit 5 expansion.
constexpr DWORD CharacterFileStatusAt = 36;
