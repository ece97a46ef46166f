/*
 * Keeps a record for each character whose shared row was given a place, keyed by the address of
 * its stash data, and answers from it where the row lives and whether it can be used.
 * KeepSharedRowRecord stores a record, the lookups find it through GetStashData, and
 * CloseSharedRowOf frees its image, gives back its locks and erases it. A character without a
 * record counts as having the row in its own file, and so as reachable.
 */
#include "stash/shared_row_state.h"

#include <map>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/client_shared_file.h"
#include "stash/shared_file.h"

const char SharedRowInUseText[] =
    "El cofre compartido est\xE1 abierto en otra partida de esta carpeta. Tus objetos est\xE1n a salvo: "
    "cierra esa partida y vuelve a entrar con este personaje para usarlo.";
const char SharedRowFailedText[] =
    "No se pudo abrir el cofre compartido (el detalle est\xE1 en patchload_wr.log). Tus objetos est\xE1n a "
    "salvo; vuelve a entrar con este personaje para intentarlo de nuevo.";

namespace {

constexpr char Source[] = "m_MultiPages_SharedRow";
constexpr BYTE ChatLineType = 1;
constexpr DWORD TextEveryTicks = 2000;  // a client asking again and again gets one line every two seconds

std::map<const void*, SharedRowRecord>& Records()
{
    static std::map<const void*, SharedRowRecord> records;
    return records;
}

}  // namespace

SharedRowRecord* SharedRowRecordOf(UnitAny* ptChar)
{
    auto found = Records().find(GetStashData(ptChar));
    return found == Records().end() ? nullptr : &found->second;
}

SharedRowRecord& KeepSharedRowRecord(const StashPlayerData* data, const SharedRowRecord& record)
{
    // Assignment overwrites a record already under this key without freeing its image or lock, so
    // an earlier one that holds either must be closed first.
    return Records()[data] = record;
}

bool AnySharedRowRecord() { return !Records().empty(); }

bool SharedRowHeldHere(BYTE kind)
{
    for (const auto& entry : Records())
        if (entry.second.place == SharedRowPlace::FolderFile && entry.second.kind == kind)
            return true;
    return false;
}

SharedRowPlace SharedRowPlaceOf(UnitAny* ptChar)
{
    const SharedRowRecord* record = SharedRowRecordOf(ptChar);
    return record ? record->place : SharedRowPlace::OwnFile;
}

// Clearing the pointer makes a second call harmless, as when the record is closed after its image
// was freed.
void FreeSharedRowImage(SharedRowRecord& record)
{
    if (record.image)
        Fog::D2FogMemDeAlloc(record.image, Source, __LINE__, 0);
    record.image = nullptr;
    record.size = 0;
}

void CloseSharedRow(UnitAny* ptChar) { CloseSharedRowOf(GetStashData(ptChar)); }

void CloseSharedRowOf(const StashPlayerData* data)
{
    auto found = Records().find(data);
    if (found == Records().end())
        return;
    // The image and locks go before the erase, which destroys the record that names them.
    FreeSharedRowImage(found->second);
    GiveBackSharedLock(found->second.lock);
    if (found->second.clientLock)
        ReleaseClientSharedFile();  // the character leaves: the folder's file is free for another game
    Records().erase(found);
}

bool SharedRowReachable(UnitAny* ptChar)
{
    SharedRowRecord* record = SharedRowRecordOf(ptChar);
    if (!record || record->place != SharedRowPlace::Unavailable)
        return true;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: told at 0xFFFFFF00 and asked at
    // 0x700 gives 0x800, 2048 ms, so the line is sent again. The told flag lets the first refusal
    // through whatever the tick count is.
    if (!record->told || now - record->toldAt >= TextEveryTicks) {
        record->told = true;
        record->toldAt = now;
        const BYTE* playerData = RecordField<const BYTE*>(ptChar, unit_record::Data);
        NetClient* client = playerData ? RecordField<NetClient*>(playerData, player_data::NetClient) : nullptr;
        if (client && D2Game::D2SendPacketToClient)
            D2String::SendClientMessage(client, ChatLineType, "", record->why ? record->why : SharedRowFailedText);
    }
    return false;
}
