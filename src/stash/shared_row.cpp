// The folder's shared row in a character: taken at its load, migrated from its own file, saved with it.
#include "stash/shared_row.h"

#include <cstdlib>
#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_kind.h"
#include "stash/client_shared_file.h"
#include "stash/guest_row_copy.h"
#include "stash/page_encoding.h"
#include "stash/pages.h"
#include "stash/save_paths.h"
#include "stash/shared_file.h"
#include "stash/shared_row_guest_mark.h"
#include "stash/upload_receipt.h"

namespace {

constexpr char Source[] = "m_MultiPages_SharedRow";
constexpr DWORD SharedBuildBufferSize = 0x40000;

const char* NameOf(UnitAny* ptChar)
{
    const char* name = CharName(ptChar);
    return name ? name : "";
}

// The folder's shared file is the player's own: a character that comes into a game that already has a
// client (a guest of an open game, whose files are on its own machine) must never reach the host's.
bool AloneInItsGame(UnitAny* ptChar)
{
    GameStruct* game = CharGame(ptChar);
    if (!game)
        return false;
    const BYTE* first = RecordField<const BYTE*>(game, game_record::FirstClient);
    return first && !RecordField<const BYTE*>(first, net_client::Next);
}

// The list reversed: the page switch takes items out last first, so a page that goes and comes back keeps
// its items in their order only if its list is turned round in between.
UnitAny* Reversed(UnitAny* list)
{
    UnitAny* reversed = nullptr;
    while (list) {
        UnitAny* next = NextLinked(list);
        SetNextLinked(list, reversed);
        reversed = list;
        list = next;
    }
    return reversed;
}

DWORD ChangesOf(const BYTE* image)
{
    DWORD changes = 0;
    std::memcpy(&changes, image + SharedFileChangesAt, 3);
    return changes;
}

// The row's mark for the generations of saves (velmora-stash restore): the count goes up whenever the row's
// bytes change, so a generation whose mark still matches knows that no item went through the row since.
void RememberImage(SharedRowRecord& row, const BYTE* image, DWORD size)
{
    row.changes = ChangesOf(image);
    row.rowDigest = SharedRowDigest(image, size);
}

void Renumber(StashPlayerData* data)
{
    DWORD id = 0;
    for (Stash* page = data->sharedStash; page; page = page->nextStash)
        page->id = id++;
    data->nextSharedId = id;
}

// A guest whose client uploaded its own shared file of the character's kind: that file is its row, and goes
// back to the client at each save. Without one the row stays in the character's own file.
// The number of the character's client (CharacterKindOf has found it there).
DWORD ClientNumberOf(UnitAny* ptChar)
{
    const BYTE* playerData = RecordField<const BYTE*>(ptChar, unit_record::Data);
    const BYTE* client = RecordField<const BYTE*>(playerData, player_data::NetClient);
    return RecordField<DWORD>(client, net_client::Number);
}

DWORD OpenUploadedSharedRow(UnitAny* ptChar, const StashPlayerData* data, BYTE kind)
{
    ReceivedSaveFiles* upload = FindReceivedSaveFiles(ClientNumberOf(ptChar));
    if (!upload || !upload->complete || !upload->sharedData || upload->sharedReceived != upload->sharedSize)
        return 0;
    SharedRowRecord row;
    row.kind = kind;
    if (IsSharedFileImage(kind, upload->sharedData, upload->sharedSize)) {
        row.image = static_cast<BYTE*>(Fog::D2FogMemAlloc(upload->sharedSize, Source, __LINE__, 0));
        if (row.image) {
            std::memcpy(row.image, upload->sharedData, upload->sharedSize);
            row.size = upload->sharedSize;
            row.place = SharedRowPlace::ClientFile;
            RememberImage(row, row.image, row.size);
        }
    } else {
        D2String::LogMsg("Shared stash uploaded for %.15s is not a shared file of %s characters: not used",
                         NameOf(ptChar), KindWords(kind));
    }
    FreeReceivedSaveFiles(upload);
    if (row.place == SharedRowPlace::ClientFile)
        KeepSharedRowRecord(data, row);
    return 0;
}

}  // namespace

DWORD OpenSharedRow(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    BYTE kind = 0;
    if (!data || (data->extFlags & ExtLoaded) || SharedRowRecordOf(ptChar) || RealmServerLoaded() ||
        !CharacterKindOf(ptChar, kind))
        return 0;  // the row stays in the character's own file
    if (!AloneInItsGame(ptChar))
        return OpenUploadedSharedRow(ptChar, data, kind);
    SharedRowRecord row;
    row.kind = kind;
    row.place = SharedRowPlace::Unavailable;
    // The client of this process may hold the lock already (it took it to upload): the game is its own.
    SharedLock lock = SharedLock::InUse;
    if (ClientSharedLockHeld(kind)) {
        row.clientLock = !SharedRowHeldHere(kind);
        lock = row.clientLock ? SharedLock::Held : SharedLock::InUse;
    } else if (!SharedRowHeldHere(kind)) {
        lock = TakeSharedLock(kind, row.lock);
    }
    // The client's upload of the folder's file is of no use here: the row is the folder's.
    ForgetReceivedSaveFilesOf(ClientNumberOf(ptChar));
    if (lock == SharedLock::Held) {
        if (!ReplaySharedJournal(kind)) {
            // A committed save that cannot be finished: the files on disk are not of one moment yet.
            GiveBackSharedLock(row.lock);
            D2String::LogMsg("Shared stash of %s characters: a save cannot be finished; %.15s is not loaded",
                             KindWords(kind), NameOf(ptChar));
            return SharedSaveUnfinished;
        }
        char marked[GuestMarkNameMost + 1];
        if (GuestMarkBars(kind, NameOf(ptChar), marked)) {
            // Another character's open game may have saved a row this file does not hold yet.
            if (!row.clientLock)
                GiveBackSharedLock(row.lock);
            row.lock = INVALID_HANDLE_VALUE;
            row.clientLock = false;
            row.why = GuestMarkText(marked);
            D2String::LogMsg("Shared stash of %s characters unavailable to %.15s: it waits for %.15s to enter a game",
                             KindWords(kind), NameOf(ptChar), marked);
            KeepSharedRowRecord(data, row);
            return 0;
        }
        row.image = ReadSharedFile(kind, row.size);
        if (row.image) {
            row.place = SharedRowPlace::FolderFile;
            RememberImage(row, row.image, row.size);
        } else {
            GiveBackSharedLock(row.lock);
            row.lock = INVALID_HANDLE_VALUE;
            row.why = SharedRowFailedText;
        }
    } else {
        row.why = lock == SharedLock::InUse ? SharedRowInUseText : SharedRowFailedText;
    }
    if (row.place == SharedRowPlace::Unavailable)
        D2String::LogMsg("Shared stash of %s characters unavailable to %.15s (%s)", KindWords(kind), NameOf(ptChar),
                         lock == SharedLock::InUse ? "held by another game" : "cannot be opened or read");
    KeepSharedRowRecord(data, row);
    return 0;
}

DWORD LoadSharedRow(UnitAny* ptChar)
{
    SharedRowRecord* row = SharedRowRecordOf(ptChar);
    StashPlayerData* data = GetStashData(ptChar);
    if (!row || !data || (row->place != SharedRowPlace::FolderFile && row->place != SharedRowPlace::ClientFile) ||
        !row->image)
        return 0;
    if (row->place == SharedRowPlace::ClientFile && data->sharedStash && !IsEmptyFrom(ptChar, data->sharedStash)) {
        // Shared pages this server keeps for the guest stay its row: they cannot join a file on another
        // machine in one save.
        D2String::LogMsg("Shared stash of %.15s: its own shared pages on this server stay its row; the uploaded "
                         "file is not used", NameOf(ptChar));
        FreeSharedRowImage(*row);
        row->place = SharedRowPlace::OwnFile;
        return 0;
    }
    // The character's last save as a guest may have left its extended file a step ahead of this file.
    if (!SettleUploadedRow(ptChar, row->image, row->size)) {
        if (row->place == SharedRowPlace::FolderFile)
            RemoveGuestMarkOf(row->kind, NameOf(ptChar));  // judged: its copy keeps its items, the file is the others'
        FreeSharedRowImage(*row);
        row->place = SharedRowPlace::Unavailable;
        row->why = GuestRowChangedText;
        return 0;
    }
    RememberImage(*row, row->image, row->size);
    if (row->place == SharedRowPlace::FolderFile)
        RemoveGuestMarkOf(row->kind, NameOf(ptChar));  // settled: this game's saves write the folder's row
    // The pages the character's own file carried step aside while the folder's row is read, then follow it.
    Stash* own = data->sharedStash;
    data->sharedStash = nullptr;
    data->nextSharedId = 0;
    Stash* personal = data->currentStash;
    DWORD position = SharedFileCountAt;
    DWORD count = 0;
    ReadDword(row->image, row->size, position, count);
    DWORD result = loadStashList(ptChar, row->image, row->size, position, 1);
    if (!result && position != row->size)
        result = StashReadPastEnd;  // bytes past the announced pages: not a file this code wrote
    if (personal && data->currentStash != personal) {
        Stash* lastLoaded = data->currentStash;
        personal->ptListItem = Reversed(personal->ptListItem);
        SelectStash(ptChar, personal, PageChange::MakeCurrent, StashSide::Server);
        // Taken out last first as well: turned round, its items keep the file's order, so a save that
        // changed nothing on the row writes the same bytes.
        if (lastLoaded)
            lastLoaded->ptListItem = Reversed(lastLoaded->ptListItem);
    }
    FreeSharedRowImage(*row);
    if (own) {
        Stash* last = LastStash(data->sharedStash);
        if (count == 0 && last == data->sharedStash && !last->ptListItem && !last->name && last != data->currentStash) {
            std::free(last);  // a new shared file: the character's own pages are the row
            data->sharedStash = own;
        } else {
            own->previousStash = last;
            last->nextStash = own;
        }
        D2String::LogMsg("Shared stash: the shared pages of %.15s join the folder's row of %s characters",
                         NameOf(ptChar), KindWords(row->kind));
    }
    Renumber(data);
    if (result)
        D2String::LogMsg("Shared stash file of %s characters not loaded (result %lu): %.15s is not loaded",
                         KindWords(row->kind), static_cast<unsigned long>(result), NameOf(ptChar));
    return result;
}

bool SharedRowInExtendedFile(UnitAny* ptChar)
{
    const SharedRowPlace place = SharedRowPlaceOf(ptChar);
    return place != SharedRowPlace::FolderFile && place != SharedRowPlace::ClientFile;
}

BYTE* BuildSharedRowImage(UnitAny* ptChar, DWORD& size)
{
    size = 0;
    SharedRowRecord* row = SharedRowRecordOf(ptChar);
    StashPlayerData* data = GetStashData(ptChar);
    if (!row || !data)
        return nullptr;
    void* pool = CharPool(ptChar);
    DWORD room = SharedBuildBufferSize;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, room, Source, __LINE__, 0));
    if (!buffer) {
        D2String::LogMsg("Error : Memory allocation Shared SaveFile");
        return nullptr;
    }
    BYTE header[SharedFileCountAt] = {};
    std::memcpy(header, SharedFileTag, 4);
    header[4] = '0';
    header[5] = '1';
    header[SharedFileKindAt] = row->kind;
    DWORD position = 0;
    bool built = PutBytes(ptChar, buffer, room, position, header, sizeof header);
    // A row without items, names or index pages is written as no pages: its load then switches no page.
    if (built && data->sharedStash && !IsEmptyFrom(ptChar, data->sharedStash)) {
        built = saveStashList(ptChar, data->sharedStash, buffer, room, position) != StashEncodeFailed;
    } else if (built) {
        const DWORD none = 0;
        built = PutBytes(ptChar, buffer, room, position, &none, 4);
    }
    if (!built) {
        FreeSharedRowImageBuild(ptChar, buffer);
        return nullptr;
    }
    size = position;
    const DWORD digest = SharedRowDigest(buffer, size);
    const DWORD changes = digest == row->rowDigest ? row->changes : (row->changes + 1) & SharedFileChangesMask;
    std::memcpy(buffer + SharedFileChangesAt, &changes, 3);
    row->changes = changes;
    row->rowDigest = digest;
    return buffer;
}

void FreeSharedRowImageBuild(UnitAny* ptChar, BYTE* image)
{
    if (image)
        Fog::D2FreeMem(CharPool(ptChar), image, Source, __LINE__, 0);
}

bool PrepareSharedRowSave(UnitAny* ptChar, const BYTE* extended, DWORD extendedSize)
{
    SharedRowRecord* row = SharedRowRecordOf(ptChar);
    if (!row || row->place != SharedRowPlace::FolderFile)
        return false;
    DWORD size = 0;
    BYTE* image = BuildSharedRowImage(ptChar, size);
    const bool saved = image && PrepareSharedSave(row->kind, CharName(ptChar), extended, extendedSize, image, size);
    if (!image)
        D2String::LogMsg("Shared stash of %.15s not written; the save is refused, the old files stay", NameOf(ptChar));
    FreeSharedRowImageBuild(ptChar, image);
    return saved;
}

bool SharedRowGoesToClient(UnitAny* ptChar) { return SharedRowPlaceOf(ptChar) == SharedRowPlace::ClientFile; }

bool SavesSharedRow(UnitAny* ptChar) { return SharedRowPlaceOf(ptChar) == SharedRowPlace::FolderFile; }

bool FinishSharedRowSave(UnitAny* ptChar)
{
    SharedRowRecord* row = SharedRowRecordOf(ptChar);
    return row && row->place == SharedRowPlace::FolderFile && FinishSharedSave(row->kind);
}

void AbandonSharedRowSave(UnitAny* ptChar)
{
    SharedRowRecord* row = SharedRowRecordOf(ptChar);
    if (row && row->place == SharedRowPlace::FolderFile)
        AbandonSharedSave(row->kind);
}
