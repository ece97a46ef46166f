// The server's side of the stash commands. A client's command words are hostile input: codes outside the
// table are the game's, a half-sent text or page number belongs to its own character only, and nothing a
// command asks for makes a row grow past its cap.
#include "stash/stash_commands.h"

#include <cstring>
#include <map>

#include "features/custom_packets.h"
#include "host/game_records.h"
#include "host/modules.h"
#include "stash/page_cap.h"
#include "stash/page_updates.h"
#include "stash/pages.h"
#include "stash/shared_row_state.h"
#include "stash/save_command_pace.h"

namespace {


bool Installed = false;

// What one character has sent of a text or a page number so far.
struct CommandState {
    DWORD unitId = 0;
    GameStruct* game = nullptr;
    char text[StashTextLength + 1] = {};
    DWORD index = 0;
    DWORD pending = 0;
    bool Idle() const { return index == 0 && pending == 0; }
};

// Keyed by the character's player data record, whose release (FreePlayerData) forgets the entry.
std::map<const void*, CommandState> States;

const void* StateKey(UnitAny* ptChar) { return RecordField<const void*>(ptChar, unit_record::Data); }

// The character's state; a record left by another unit at the same address is started afresh.
CommandState& StateOf(UnitAny* ptChar)
{
    const DWORD unitId = RecordField<DWORD>(ptChar, unit_record::Id);
    GameStruct* game = CharGame(ptChar);
    auto found = States.find(StateKey(ptChar));
    if (found == States.end()) {
        if (States.size() >= StashCommandStateLimit) {
            LogStashRefusal(ptChar, "stash: %u characters with half-sent commands, all of them dropped",
                            static_cast<unsigned>(States.size()));
            States.clear();
        }
        found = States.emplace(StateKey(ptChar), CommandState{}).first;
    }
    CommandState& state = found->second;
    if (state.unitId != unitId || state.game != game) {
        state = CommandState{};
        state.unitId = unitId;
        state.game = game;
    }
    return state;
}

void ForgetIfIdle(UnitAny* ptChar)
{
    auto found = States.find(StateKey(ptChar));
    if (found != States.end() && found->second.Idle())
        States.erase(found);
}

// Appends one character of a text; true when the text ended (argument 0), the state then idle again.
bool AppendText(CommandState& state, BYTE argument)
{
    if (state.index == 0)
        std::memset(state.text, 0, sizeof state.text);
    if (argument == 0) {
        state.index = 0;
        return true;
    }
    if (state.index < StashTextLength)
        state.text[state.index++] = static_cast<char>(argument);
    else
        state.index = StashTextLength;  // full: the rest is dropped until the closing 0
    return false;
}

const char* NameOf(UnitAny* ptChar)
{
    const char* name = CharName(ptChar);
    return name ? name : "";
}

// The row's page count without a walk of it: every page took its number from the row's counter and none
// is removed alone (the shared row may hold millions).
DWORD RowCount(StashPlayerData* data, DWORD shared) { return shared ? data->nextSharedId : data->nextSelfId; }

// A page of a row as a walk that may run past the row's end sees it: an existing page, or one that the
// walk would have to create (numbered as NewStash would number it).
struct WalkPage {
    Stash* page;
    DWORD id;
    DWORD shared;
};

bool IsLastSelf(const WalkPage& at) { return !at.shared && at.id >= maxSelfPages; }

// How many pages NextIndex (bit StashIndex) or NextMainIndex (bit StashMainIndex) would create: the same
// steps as the navigation, on the existing pages and on the ones it would add.
DWORD PagesForwardIndexWouldCreate(StashPlayerData* data, DWORD bit, DWORD step)
{
    Stash* current = data->currentStash;
    const DWORD shared = current->flags & StashShared;
    DWORD nextNumber = shared ? data->nextSharedId : data->nextSelfId;
    DWORD created = 0;
    auto next = [&](const WalkPage& at) {
        if (at.page && at.page->nextStash)
            return WalkPage{at.page->nextStash, at.page->nextStash->id, shared};
        ++created;
        return WalkPage{nullptr, nextNumber++, shared};
    };
    WalkPage at{current, current->id, shared};
    if (!IsLastSelf(at))
        at = next(at);
    if (at.page)
        for (Stash* page = at.page; page; page = page->nextStash)
            if (page->flags & bit)
                return created;
    for (DWORD guard = 0; step && (at.id + 1) % step != 0 && !IsLastSelf(at) && guard <= RowPageCap(shared);
         ++guard)
        at = next(at);
    return created;
}

// Whether the command would make a row pass the cap; such a command is handled without effect.
bool WouldPassCap(StashPlayerData* data, BYTE code, DWORD number)
{
    Stash* current = data->currentStash;
    const DWORD shared = current->flags & StashShared;
    const DWORD have = RowCount(data, shared);
    const DWORD cap = RowPageCap(shared);
    switch (code) {
    case CmdNextPage:
        return !current->nextStash && !IsLastSelf({current, current->id, shared}) && have >= cap;
    case CmdInsertPage:
        return have >= cap;
    case CmdNextIndex:
        return have + PagesForwardIndexWouldCreate(data, StashIndex, nbPagesPerIndex) > cap;
    case CmdNextMainIndex:
        return have + PagesForwardIndexWouldCreate(data, StashMainIndex, nbPagesPerIndex2) > cap;
    case CmdSwapSameRow:
    case CmdSwapOtherRow: {
        const DWORD row = shared ^ (code == CmdSwapOtherRow ? StashShared : 0);
        return number >= RowCount(data, row) && number >= RowPageCap(row);
    }
    default:
        return false;
    }
}

bool IsStashCode(BYTE code)
{
    return code >= CmdPreviousPage && code <= CmdSwapOtherRow && code != CodeNotAStashCommand;
}

}  // namespace

void SetMultiPageStashInstalled(bool installed) { Installed = installed; }
bool IsMultiPageStashInstalled() { return Installed; }

std::size_t HalfSentCommandsInUse() { return States.size(); }
void ForgetAllHalfSentCommands()
{
    States.clear();
    ForgetSaveCommandPaces();
}
void ForgetHalfSentCommandOfCharacter(UnitAny* ptChar)
{
    if (ptChar)
        States.erase(StateKey(ptChar));
}
void ForgetHalfSentCommandOfPlayerData(const void* playerData)
{
    States.erase(playerData);
    ForgetSaveCommandPaceOf(playerData);
}

void SendStashCommand(WORD word)
{
    if (D2Client::D2SendToServer3)
        D2Client::D2SendToServer3(StashCommandMessage, word);
}

extern "C" DWORD __cdecl HandleStashCommand(UnitAny* ptChar, DWORD word)
{
    const BYTE code = static_cast<BYTE>(word & CommandCodeMask);
    const BYTE argument = static_cast<BYTE>((word >> CommandArgumentShift) & CommandCodeMask);
    if (!IsStashCode(code) || !Installed)
        return 0;
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return 1;  // no pages to work: the command is the stash's, and does nothing

    DWORD swapNumber = 0;
    if (code == CmdSwapSameRow || code == CmdSwapOtherRow) {
        CommandState& state = StateOf(ptChar);
        swapNumber = state.pending | argument;
        state.pending = 0;
        ForgetIfIdle(ptChar);
    }
    // A shared row that another game holds stays out of reach: nothing may land on pages no save writes.
    const bool towardShared =
        code == CmdFirstSharedPage || (code == CmdSwapOtherRow && !(data->currentStash->flags & StashShared));
    if (towardShared && !SharedRowReachable(ptChar))
        return 1;
    if (WouldPassCap(data, code, swapNumber)) {
        LogStashRefusal(ptChar, "stash: command %u (page %u) of character %.15s would pass %u pages in a row, ignored",
                        code, static_cast<unsigned>(swapNumber), NameOf(ptChar),
                        static_cast<unsigned>(RowPageCap(data->currentStash->flags & StashShared)));
        return 1;
    }

    switch (code) {
    case CmdPreviousPage: PreviousPage(ptChar); break;
    case CmdNextPage: NextPage(ptChar); break;
    case CmdFirstSelfPage: FirstSelfPage(ptChar); break;
    case CmdFirstSharedPage:
        if (!data->sharedStash)
            NewStash(ptChar, StashShared);  // a row never used has no page yet: its first is made
        FirstSharedPage(ptChar);
        break;
    case CmdPreviousIndex: PreviousIndex(ptChar); break;
    case CmdNextIndex: NextIndex(ptChar); break;
    case CmdFirstPage: FirstPage(ptChar); break;
    case CmdLastNonEmptyPage: LastNonEmptyPage(ptChar); break;
    case CmdPreviousMainIndex: PreviousMainIndex(ptChar); break;
    case CmdNextMainIndex: NextMainIndex(ptChar); break;
    case CmdSaveGame: {
        // A client may ask for saves at any rate: each is every player's image built and written on the
        // server's thread. Those asked for too soon are answered as done.
        const void* playerData = RecordField<void*>(ptChar, unit_record::Data);
        const DWORD start = GetTickCount();
        if (!D2Game::D2SaveGame || !CharGame(ptChar) || !SaveCommandAllowed(playerData, start))
            break;
        D2Game::D2SaveGame(CharGame(ptChar));
        SaveCommandRan(playerData, start, GetTickCount());
        break;
    }
    case CmdRenameCharacter:
        // The name keys the character's save files: another character's name would take over its files,
        // and the old files would keep every item. Nothing of this system sends it.
        if (argument == 0)
            LogStashRefusal(ptChar, "stash: character %.15s asked to be renamed, ignored", NameOf(ptChar));
        break;
    case CmdRenamePage: {
        CommandState& state = StateOf(ptChar);
        if (AppendText(state, argument)) {
            char text[StashTextLength + 1];
            std::memcpy(text, state.text, sizeof text);
            ForgetIfIdle(ptChar);
            RenamePage(ptChar, text);
        }
        break;
    }
    case CmdIndexPage: SetPageFlags(ptChar, 1); break;
    case CmdMainIndexPage: SetPageFlags(ptChar, 2); break;
    case CmdPlainPage: SetPageFlags(ptChar, 0); break;
    case CmdInsertPage:
        InsertPage(ptChar);
        NextPage(ptChar);
        break;
    case CmdDeletePage: DeletePage(ptChar, StashSide::Server); break;
    case CmdSwapByte3: StateOf(ptChar).pending = static_cast<DWORD>(argument) << 24; ForgetIfIdle(ptChar); break;
    case CmdSwapByte2: StateOf(ptChar).pending |= static_cast<DWORD>(argument) << 16; ForgetIfIdle(ptChar); break;
    case CmdSwapByte1: StateOf(ptChar).pending |= static_cast<DWORD>(argument) << 8; ForgetIfIdle(ptChar); break;
    case CmdSwapSameRow: SwapWithPageNumber(ptChar, swapNumber, SwapRow::Same); break;
    case CmdSwapOtherRow: SwapWithPageNumber(ptChar, swapNumber, SwapRow::Other); break;
    default: break;  // 37, 38, 39: the stash's, without an action
    }
    return 1;
}
