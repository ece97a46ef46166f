#pragma once
// Encoding of one page and of a row of pages inside the extended save data, and their decoding into a
// character. Buffers are the game's memory from the pool of the character's game; positions are byte
// offsets the functions advance. Every read stays inside the image.
#include "stash/stash_types.h"

constexpr DWORD StashEncodeFailed = 0xFFFFFFFF;  // saveStashList: the write is abandoned
constexpr DWORD EncodeHeadroom = 0x2000;         // room kept free before every page and every item
constexpr DWORD MaxEncodingBuffer = 0x4000000;   // 64 MiB: a buffer never grows past this
constexpr DWORD ItemListTarget = 0x60;           // D2LoadInventory's argument for an item list

constexpr DWORD StashBadTag = 7;       // a block whose tag is not the expected one
constexpr DWORD StashReadPastEnd = 10; // the image ends inside a block
constexpr DWORD StashRowPastBound = 16; // a row announces more pages than a load makes (RowLoadBound)

// Grows buffer (doubling) until at least needed bytes are free after position. False, logged, when the
// game's memory cannot give it; buffer, size and the bytes up to position are then unchanged.
bool GrowEncodingBuffer(UnitAny* ptChar, BYTE*& buffer, DWORD& size, DWORD position,
                        DWORD needed = EncodeHeadroom);
bool PutBytes(UnitAny* ptChar, BYTE*& buffer, DWORD& size, DWORD& position, const void* bytes, DWORD count);
// One item as D2Common::D2SaveItem writes it, the buffer grown first. False, logged, when it cannot be
// written: the caller abandons the write.
bool PutItem(UnitAny* ptChar, UnitAny* item, BYTE*& buffer, DWORD& size, DWORD& position);

bool saveStash(UnitAny* ptChar, Stash* page, BYTE*& buffer, DWORD& size, DWORD& position);
// The number of pages written, or StashEncodeFailed.
DWORD saveStashList(UnitAny* ptChar, Stash* firstPage, BYTE*& buffer, DWORD& size, DWORD& position);

// 0 on success; StashBadTag, StashReadPastEnd or the game's result of an item list it could not read.
DWORD loadStash(UnitAny* ptChar, Stash* page, const BYTE* data, DWORD position, DWORD size,
                DWORD& newPosition);
// 0 when every announced page was read; the first failure otherwise (StashRowPastBound, before any page
// is made, for a row that would pass RowLoadBound). The row has a page afterwards
// either way, and stash items that were on no page become a page at the personal row's end.
DWORD loadStashList(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD& position, DWORD isShared);

// Bounded reads of an image.
bool ReadWord(const BYTE* data, DWORD size, DWORD position, WORD& value);
bool ReadDword(const BYTE* data, DWORD size, DWORD position, DWORD& value);
// The length of the zero-terminated text at position, false when the image ends before its terminator.
bool TextLength(const BYTE* data, DWORD size, DWORD position, DWORD& length);
constexpr WORD Tag(char a, char b) { return static_cast<WORD>(static_cast<BYTE>(a) | static_cast<BYTE>(b) << 8); }
