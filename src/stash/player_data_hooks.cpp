/*
 * Runs the extended file's part of a character's load and patches the game's code to reach it.
 * Both load entries share one routine, which checks the character, notes its client, settles its
 * two files and only then reads the extended one. The installers each apply one table of site
 * changes over the same address lists.
 */
#include "stash/player_data_hooks.h"

#include "host/modules.h"
#include "patch/site_changes.h"
#include "stash/pair_settle.h"
#include "stash/player_data_sites.h"
#include "stash/item_list_writer.h"
#include "stash/late_save_guard.h"
#include "stash/character_files.h"
#include "stash/save_file.h"
#include "stash/save_transfer.h"
#include "stash/stash_types.h"
#include "stash/upload_receipt.h"

namespace {

constexpr char LoadSource[] = "m_MultiPages_LoadPlayerData";

// Both load sites: the game's checks of the character, then its file, when the game saves characters.
DWORD LoadExtendedData(UnitAny* ptChar, bool needsGame)
{
    // D2Assert takes the condition that must not hold, the reverse of the C assert.
    Fog::D2Assert(ptChar == nullptr, "ptChar == NULL", LoadSource, __LINE__);
    Fog::D2Assert(RecordField<DWORD>(ptChar, unit_record::Type) != unit_type::Player, " ptChar->nUnitType != UNIT_PLAYER",
                  LoadSource, __LINE__);
    Fog::D2Assert(RecordField<void*>(ptChar, unit_record::Data) == nullptr, "ptPlayerData==NULL", LoadSource, __LINE__);
    // The game loads the character for its client: the client's upload is to go when the character does.
    const void* playerData = RecordField<const void*>(ptChar, unit_record::Data);
    if (const void* client = RecordField<const void*>(playerData, player_data::NetClient))
        NoteCharacterClient(playerData, RecordField<DWORD>(client, net_client::Number));
    GameStruct* game = CharGame(ptChar);
    // Only entry A insists on a game; through entry B a null game reaches the next test and
    // answers 0.
    if (needsGame)
        Fog::D2Assert(game == nullptr, "ptGame==NULL", LoadSource, __LINE__);
    if (!game || RecordField<DWORD>(game, game_record::KeepsCharacters) == 0)
        return 0;  // this game keeps no characters: nothing to load
    if (!SettlePairBeforeLoad(ptChar))
        return ExtendedFileNotSettled;
    const DWORD result = ReadAndLoadExtendedSaveFile(ptChar);
    // Called after a failed read too: what the settling found about the game file stands until
    // this call, and the read above depends on it for the cursor item.
    EndPairSettle(ptChar, result == 0);
    return result;
}

}  // namespace

extern "C" DWORD __cdecl LoadExtendedDataA(UnitAny* ptChar) { return LoadExtendedData(ptChar, true); }
extern "C" DWORD __cdecl LoadExtendedDataB(UnitAny* ptChar) { return LoadExtendedData(ptChar, false); }

void InstallPlayerDataLoadHooks()
{
    // The macro list that gives these addresses also gives the tables' Target enumerators, so an
    // enumerator is its address's index here.
    const DWORD targets[] = {PLAYER_DATA_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {PLAYER_DATA_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(player_data_sites::LoadChanges, targets, routines);
}

void InstallPlayerDataSaveHooks()
{
    const DWORD targets[] = {PLAYER_DATA_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {PLAYER_DATA_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(player_data_sites::SaveChanges, targets, routines);
    SaveFileDownloadId = SaveFileDownloadBase + 1;  // set, not added: the installer may run again
}

void InstallLateSaveGuard()
{
    const DWORD targets[] = {PLAYER_DATA_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {PLAYER_DATA_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    // Comes before the site change, so the first save through the stub finds the guard active.
    ActivateLateSaveGuard();
    ApplySiteChanges(player_data_sites::LateSaveGuardChanges, targets, routines);
}
