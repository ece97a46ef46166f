#pragma once
// Beside each generation of a character's saves, the mark of its kind's shared file at that moment:
// "<name>.shared.backupN", the shared file's first SharedMarkSize bytes (its tag, version, kind, change
// count and page count), or no bytes when there was no shared file. A generation restored while the shared
// file still bears its mark cannot bring back an item that went through the shared row since: the change
// count goes up whenever the row's bytes change. velmora-stash restore refuses any other (docs/stash-file.md).
#include <windows.h>

constexpr DWORD SharedMarkSize = 14;

// After the generations moved up: generation 1's mark is the shared file's now, the older ones one up.
void MoveSharedMarksUp(const char* name, BYTE kind, int generations);
// Generation 1 holds the pair on disk already: its mark becomes the shared file's now (the pair and the
// shared file on disk are of one moment at the start of a save).
void RenewNewestSharedMark(const char* name, BYTE kind);
