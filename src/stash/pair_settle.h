#pragma once
// The settling of a character's two files before its load (docs/save-design.md).
#include <windows.h>

#include "host/game_types.h"

// Before the character's extended file is read: an unfinished save (its temporary file whole) is rolled
// forward when the game's file was written since it began, and left when not; then an extended file that
// names another game file is set aside under another name, logged, and the player told. Answers false when
// a path cannot be composed or a foreign file cannot be set aside: the character's load then fails.
bool SettlePairBeforeLoad(UnitAny* ptChar);
// Its first half, by the character's name alone (the shared stash's journal settles the character whose
// save it was before it decides): a whole temporary file rolled forward or left.
void SettleUnfinishedSave(const char* name);
// The character's extended file on disk as DigestExtendedImage tells it; unknown when it cannot be read.
struct GameFileDigest;
GameFileDigest DigestExtendedFile(const char* name);

// The notice to a player whose extended file was set aside, in the game's own code page; the count of such.
extern const char SetAsideNotice[];
DWORD SetAsideCount();
