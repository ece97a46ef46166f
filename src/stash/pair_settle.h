#pragma once
// The settling of a character's two files before its load (docs/save-design.md).
#include <windows.h>

#include "host/game_types.h"

// Before the character's extended file is read: an unfinished save (its temporary file whole) is rolled
// forward when the game's file was written since it began, and left when not; then an extended file that
// names another game file is loaded with it when that file is the same character saved without the stash
// (its name and class, its level not lower, no item of the extended file in it), else set aside under
// another name; either way logged and the player told. Answers false when a path cannot be composed, an
// unfinished save cannot be read or rolled forward, or a foreign file cannot be set aside: the character's
// load then fails, every file kept.
bool SettlePairBeforeLoad(UnitAny* ptChar);
// True for the character whose game file SettlePairBeforeLoad found saved without the stash, until its load
// ends: an item on the cursor there is that game's own, and the extended file's cursor item another one.
bool GameFileSavedWithoutStash(UnitAny* ptChar);
// The end of that load: the player is told the stash's items are back when it loaded them.
void EndPairSettle(UnitAny* ptChar, bool loaded);
// Its first half, by the character's name alone (the shared stash's journal settles the character whose
// save it was before it decides): a whole temporary file rolled forward or left. False (logged) when the
// temporary file cannot be read, or holds a save that happened and cannot take its place.
bool SettleUnfinishedSave(const char* name);
// The character's extended file on disk as DigestExtendedImage tells it; unknown when it cannot be read.
struct GameFileDigest;
GameFileDigest DigestExtendedFile(const char* name);

// The notices to a player whose extended file was set aside (another character's; saved at a higher level;
// its items in a restored game file; a file that names no character), or loaded with a game file saved
// without the stash, in the game's own code page; the count of files set aside.
extern const char SetAsideNotice[];
extern const char SetAsideLowerLevelNotice[];
extern const char SetAsideRestoredNotice[];
extern const char SetAsideUnknownNotice[];
extern const char PlayedWithoutStashNotice[];
DWORD SetAsideCount();
