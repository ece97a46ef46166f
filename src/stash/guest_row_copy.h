#pragma once
// A guest keeping its files has its personal pages in its .d2x on this server and its shared row in its own
// folder's shared file on its machine: two writes at two moments (the .d2x at the save, the client's file
// when the last kind-1 chunk arrives). So the .d2x carries, beside the personal pages, the row image sent
// with that save and the digests of every image the client's file may hold since the guest joined (the one
// it uploaded, then each one sent). The character's next load judges the file by them: the image sent or a
// newer one (the client wrote it), an older one of the list (the client ended before its write: the copy is
// the row), a change made to an older image: the row unavailable, the copy kept, the file untouched.
// docs/save-design.md, "A guest that keeps its files".
#include <windows.h>

#include <vector>

#include "host/game_types.h"
#include "stash/stash_types.h"

// The block, just before the pair identity: "GC", the digest count, the digests, the image's size, the
// image, the block's own size (from "GC" to this word's end); the header's reserved word says it is there.
constexpr DWORD GuestCopyHeaderAt = 6;
constexpr BYTE GuestCopyFlag = 2;
constexpr DWORD GuestCopyDigestsMost = 32;  // older images beyond these are judged a change on the client

// What the extended file carried, read once it loaded whole (a file without the block carries nothing);
// ExtendedFileBroken for a block that is not one this code wrote.
DWORD ReadGuestRowCopy(UnitAny* ptChar, const BYTE* data, DWORD size);
void ForgetGuestRowCopyOf(const StashPlayerData* data);

// The shared row's image as the character's load should see it (the guest's upload or the folder's file): kept,
// the copy put in its place, or false (logged) when the two went two ways: the row is then not to be used.
bool SettleUploadedRow(UnitAny* ptChar, BYTE*& image, DWORD& size);
// An image sent to the client: its file may hold it from now on.
void NoteRowImageSent(UnitAny* ptChar, const BYTE* image, DWORD size);

// The block for the extended image: the image about to be sent when the row is the client's (rowImage), else
// the copy carried unchanged; nothing when there is neither.
bool HasGuestRowCopyBlock(UnitAny* ptChar, bool rowIsClients);
bool PutGuestRowCopyBlock(UnitAny* ptChar, const BYTE* rowImage, DWORD rowSize, BYTE*& buffer, DWORD& room,
                          DWORD& position);

extern const char GuestRowChangedText[];
