#pragma once
// Stash commands: the client's page requests, sent as the argument word of the game's three-byte client
// message 0x3A (low byte the command code, high byte its argument), carried out on the game server by
// HandleStashCommand, which the server's stub calls.
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

// The client message that carries the commands, and the two bytes of its argument word.
constexpr BYTE StashCommandMessage = 0x3A;
constexpr DWORD CommandCodeMask = 0xFF;   // the word's low byte: the command code
constexpr unsigned CommandArgumentShift = 8;  // its next byte: the argument

enum StashCommandCode : BYTE {
    CmdPreviousPage = 25,
    CmdNextPage = 26,
    CmdFirstSelfPage = 27,    // the personal row's first page
    CmdFirstSharedPage = 28,  // the shared row's first page, when the shared row is reachable
    CmdPreviousIndex = 29,
    CmdNextIndex = 30,
    CmdFirstPage = 31,
    CmdLastNonEmptyPage = 32,
    CmdPreviousMainIndex = 33,
    CmdNextMainIndex = 34,
    CodeNotAStashCommand = 35,  // inside the stash's range, but the game's own
    CmdSaveGame = 36,
    CmdRenameCharacter = 40,
    CmdRenamePage = 41,
    CmdIndexPage = 42,
    CmdMainIndexPage = 43,
    CmdPlainPage = 44,
    CmdInsertPage = 45,
    CmdDeletePage = 46,
    CmdSwapByte3 = 47,
    CmdSwapByte2 = 48,
    CmdSwapByte1 = 49,
    CmdSwapSameRow = 50,
    CmdSwapOtherRow = 51,
};

// The server's stub called from D2Game+0xCC984 in the handler of the client's message 0x3A, with
// ebx = the character and esi = the command word. A stash command is handled and the game's handler
// returns 0; any other word goes on through the displaced instructions into the game's own handling.
extern "C" void StashCommandStub();

// 1 when the word is a stash command it handled, 0 otherwise.
extern "C" DWORD __cdecl HandleStashCommand(UnitAny* character, DWORD word);

// Client: D2Client::D2SendToServer3(0x3A, word).
void SendStashCommand(WORD word);

// The commands act only once the stash's game hooks are in place (its installer says so): before that
// every word is the game's own, and no character has pages to work.
void SetMultiPageStashInstalled(bool installed);
bool IsMultiPageStashInstalled();

// A text of commands 40 and 41 holds this many characters; later ones are dropped until the closing 0.
constexpr std::size_t StashTextLength = 15;

// Half-sent texts and page numbers are kept per character while they are under way; at most this many
// characters at once (a new one past it starts the table afresh, with a load-log line).
constexpr std::size_t StashCommandStateLimit = 1024;
std::size_t HalfSentCommandsInUse();
void ForgetAllHalfSentCommands();
// The character's half-sent text and page number dropped, by the character or by its player data record:
// the release of that record does it, so that a character leaving mid-command leaves nothing behind.
void ForgetHalfSentCommandOfCharacter(UnitAny* ptChar);
void ForgetHalfSentCommandOfPlayerData(const void* playerData);
