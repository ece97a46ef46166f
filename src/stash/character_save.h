#pragma once
// One save of a character, all or nothing. The game's save of a character (its call of
// D2Game::D2SavePlayerServer at D2Game+0x543B2) is bracketed: at its start the extended image is built
// once and written once; inside it the game's write of its own file (the save-path call at +0x53F34)
// and its sending of the save image to the client (+0x53EAB) go on only when that write succeeded, and
// the sending takes the image already built. A failed write tells the player (one chat line) and the
// load log, and the whole save of that character is left undone: the next save tries again.
// docs/save-design.md describes the order of the steps and what a crash at each leaves.
#include <windows.h>

#include "host/game_types.h"

// The start and the end of the game's save of the character.
extern "C" void __cdecl BeginCharacterSave(UnitAny* ptChar);
extern "C" void __cdecl EndCharacterSave(UnitAny* ptChar);

// At the save-path call: true when the game may write its own file. Outside a bracket the extended file
// is written here, once.
bool CharacterSaveMayWriteGameFile(UnitAny* ptChar);
// At the sending of the save image: true when the game may send it. *image and *size take the image the
// save built (the caller owns it then, process-wide memory of the transfers), null when none was built
// in this save.
bool CharacterSaveMaySendImage(UnitAny* ptChar, BYTE** image, DWORD* size);

// Server, at D2Game+0x53EAB: the character's image becomes its client's transfer (the one its save built,
// else built now). 0 when the game must not send its own save image either: the save's extended file was
// not written.
extern "C" DWORD __cdecl PrepareSaveTransfer(UnitAny* ptChar);

// A player data released while its save is open (never on the game's own path): its record goes.
void ForgetCharacterSaveOf(const void* playerData);

// What the stash tells the player whose save failed (the chat line) and the count of such notices, for
// the tests.
extern const char SaveFailedNotice[];
DWORD SaveFailedNotices();
