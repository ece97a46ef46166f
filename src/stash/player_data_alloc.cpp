// The player data with room for the stash's extension, and its release with every page.
#include <cstring>

#include "host/modules.h"
#include "stash/character_save.h"
#include "stash/client_shared_file.h"
#include "stash/extended_records.h"
#include "stash/guest_row_copy.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/save_transfer.h"
#include "stash/shared_row_state.h"
#include "stash/stash_commands.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_types.h"
#include "stash/upload_receipt.h"

namespace {

StashPlayerData* ExtensionOf(void* playerData)
{
    return reinterpret_cast<StashPlayerData*>(static_cast<BYTE*>(playerData) + player_data::Stash);
}

}  // namespace

void* __fastcall AllocPlayerData(void* pool, DWORD size, const char* file, DWORD line, DWORD flags)
{
    void* record = Fog::D2AllocMem(pool, size + sizeof(StashPlayerData), file, line, flags);
    if (record) {
        std::memset(ExtensionOf(record), 0, sizeof(StashPlayerData));
        NoteExtendedRecord(record);
    }
    return record;
}

void __fastcall FreePlayerData(void* pool, void* memory, const char* file, DWORD line, DWORD flags)
{
    if (memory) {
        // The items on the pages' lists are the game's, taken over by its release walk through
        // NextItemAcrossPages before the record goes; the pages and names are the stash's. A record made
        // before the stash came (or released twice) is the game's alone: nothing past its end is touched,
        // and the rest below only forgets what is kept under its address.
        if (HasExtendedRecord(memory)) {
            ForgetExtendedRecord(memory);
            ReleaseStashPages(ExtensionOf(memory));
        }
        ForgetKeptHirelingItemsOf(ExtensionOf(memory));
        ForgetGuestRowCopyOf(ExtensionOf(memory));
        ForgetHalfSentCommandOfPlayerData(memory);
        ForgetSaveTransfersOf(memory);
        CloseSharedRowOf(ExtensionOf(memory));  // the shared file free for the next game
        ForgetCharacterClient(memory);  // its client's unfinished upload is never completed
        if (!RecordField<const void*>(memory, player_data::NetClient))  // the client's own: its game is over
            ClientCharacterLeaves(static_cast<const char*>(memory), ClientSaveImagePending());
        ForgetCharacterSaveOf(memory);
    }
    Fog::D2FreeMem(pool, memory, file, line, flags);
}
