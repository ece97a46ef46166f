#include "stash/player_data_hooks.h"

#include "host/modules.h"
#include "patch/site_changes.h"
#include "stash/item_list_writer.h"
#include "stash/save_file.h"
#include "stash/save_transfer.h"
#include "stash/stash_types.h"
#include "stash/upload_receipt.h"

namespace {

constexpr char LoadSource[] = "m_MultiPages_LoadPlayerData";

DWORD PlayerDataSiteAddress(SiteSymbol symbol)
{
    switch (symbol) {
    case SiteSymbol::LoadExtendedDataStubA: return reinterpret_cast<DWORD>(&LoadExtendedDataStubA);
    case SiteSymbol::LoadExtendedDataStubB: return reinterpret_cast<DWORD>(&LoadExtendedDataStubB);
    case SiteSymbol::ReceiveSaveFileChunkStub: return reinterpret_cast<DWORD>(&ReceiveSaveFileChunkStub);
    case SiteSymbol::UploadExtendedFileStub: return reinterpret_cast<DWORD>(&UploadExtendedFileStub);
    case SiteSymbol::SaveExtendedDataAtPathStub: return reinterpret_cast<DWORD>(&SaveExtendedDataAtPathStub);
    case SiteSymbol::PrepareSaveTransferStub: return reinterpret_cast<DWORD>(&PrepareSaveTransferStub);
    case SiteSymbol::SendSaveChunkStub: return reinterpret_cast<DWORD>(&SendSaveChunkStub);
    case SiteSymbol::SavePlayerServerStub: return reinterpret_cast<DWORD>(&SavePlayerServerStub);
    case SiteSymbol::SaveItemListCursorOnly: return reinterpret_cast<DWORD>(&SaveItemListCursorOnly);
    case SiteSymbol::ReceiveSaveChunkStub: return reinterpret_cast<DWORD>(&ReceiveSaveChunkStub);
    case SiteSymbol::Fog_D2FogGetSavePath: return reinterpret_cast<DWORD>(Fog::D2FogGetSavePath);
    default: return 0;
    }
}

// Both load sites: the game's checks of the character, then its file, when the game saves characters.
DWORD LoadExtendedData(UnitAny* ptChar, bool needsGame)
{
    Fog::D2Assert(ptChar == nullptr, "ptChar == NULL", LoadSource, __LINE__);
    Fog::D2Assert(RecordField<DWORD>(ptChar, rec::UnitType) != rec::PlayerUnit, " ptChar->nUnitType != UNIT_PLAYER",
                  LoadSource, __LINE__);
    Fog::D2Assert(RecordField<void*>(ptChar, rec::UnitData) == nullptr, "ptPlayerData==NULL", LoadSource, __LINE__);
    GameStruct* game = CharGame(ptChar);
    if (needsGame)
        Fog::D2Assert(game == nullptr, "ptGame==NULL", LoadSource, __LINE__);
    if (!game || RecordField<DWORD>(game, rec::GameFlag) == 0)
        return 0;  // this game keeps no characters: nothing to load
    return ReadAndLoadExtendedSaveFile(ptChar);
}

}  // namespace

extern "C" DWORD __cdecl LoadExtendedDataA(UnitAny* ptChar) { return LoadExtendedData(ptChar, true); }
extern "C" DWORD __cdecl LoadExtendedDataB(UnitAny* ptChar) { return LoadExtendedData(ptChar, false); }

void InstallPlayerDataLoadHooks() { ApplySiteChanges(sites::PlayerDataLoadSites, PlayerDataSiteAddress); }

void InstallPlayerDataSaveHooks()
{
    ApplySiteChanges(sites::PlayerDataSaveSites, PlayerDataSiteAddress);
    SaveFileDownloadId = SaveFileDownloadBase + 1;  // set, not added: the installer may run again
}
