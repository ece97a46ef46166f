#pragma once
// Who the two files of a pair were saved for, and whether they hold the same items. A game file that was
// rewritten since the stash's last save (its digest no longer the pair record's) is either the same
// character saved by a game without the stash, which saw none of the extended file's items, or another
// character's file: these tell the two apart (docs/save-design.md, "A game file written without the
// stash").
#include <windows.h>

#include <vector>

#include "host/game_types.h"

// The character as its game file shows it: its name, its class and its level (a level never goes down).
struct CharacterIdentity {
    char name[16] = {};
    BYTE characterClass = 0;
    BYTE level = 0;
    bool levelKnown = true;  // false for a game file of the stand-in's older layout, which has none
};

// Written just before the pair record ("PI", the name, the class, the level); the header's reserved word
// says it is there, so bytes an older file holds before its pair record are never taken for one.
constexpr DWORD PairIdentitySize = 20;
constexpr DWORD PairIdentityHeaderAt = 6;  // the header's reserved word, bit 0
constexpr BYTE PairIdentityFlag = 1;

// The character's identity as the game holds it, which its game file will show.
CharacterIdentity CharacterIdentityOf(UnitAny* ptChar);
void EncodePairIdentity(const CharacterIdentity& identity, BYTE out[PairIdentitySize]);
// The identity an extended image was saved with; false when it has none (a file of an earlier version).
bool ReadPairIdentity(const BYTE* data, DWORD size, CharacterIdentity& identity);
// The identity a game file shows; false when its layout is not one the game writes.
bool GameFileIdentity(const std::vector<BYTE>& gameFile, CharacterIdentity& identity);

// True when an item record of the game file is also in the extended file: the same base code and the same
// 32-bit id, which every extended item record carries (a simple item carries none and is not compared).
bool FilesShareAnItem(const std::vector<BYTE>& gameFile, const std::vector<BYTE>& extendedFile);
