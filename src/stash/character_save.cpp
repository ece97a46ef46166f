// A character's save as one step: one build of the extended image, one durable write, and the game's
// own file and image only after that write succeeded.
#include "stash/character_save.h"

#include <cstdio>
#include <map>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/save_file.h"
#include "stash/save_transfer.h"
#include "stash/stash_types.h"

// In the game's own code page, as its chat shows it.
const char SaveFailedNotice[] =
    "No se pudo guardar el alijo de %.15s: el personaje no se ha guardado. Libera espacio en el disco o "
    "revisa los permisos de la carpeta de partidas; se intentar\xE1 de nuevo en el pr\xF3ximo guardado.";

namespace {

constexpr BYTE SystemChat = 4;
// Made part of the folder the game writes its file into when the save is refused: no file name may hold
// it, so the game's own open fails and writes nothing, on its own failure path.
constexpr char RefusedFolderMark = '|';

struct OpenSave {
    bool written = false;  // the extended file of this save is on disk
    BYTE* image = nullptr;  // the image built, for the client, until the sending takes it
    DWORD size = 0;
};

std::map<const void*, OpenSave>& Open()
{
    static std::map<const void*, OpenSave> open;
    return open;
}

DWORD Notices = 0;

const void* KeyOf(UnitAny* ptChar) { return ptChar ? RecordField<void*>(ptChar, rec::UnitData) : nullptr; }

void Drop(OpenSave& save)
{
    ReleaseSaveImage(save.image, save.size);
    save.image = nullptr;
    save.size = 0;
}

void TellSaveFailed(UnitAny* ptChar)
{
    ++Notices;
    const char* name = CharName(ptChar);
    D2String::LogMsg("Save of %.15s refused: its extended file could not be written; neither the character "
                     "file nor the client's image was written", name ? name : "");
    BYTE* playerData = RecordField<BYTE*>(ptChar, rec::UnitData);
    NetClient* client = playerData ? RecordField<NetClient*>(playerData, rec::PlayerNetClient) : nullptr;
    if (!client || !D2Game::D2SendPacketToClient)
        return;
    char text[300];
    std::snprintf(text, sizeof text, SaveFailedNotice, name ? name : "");
    D2String::SendClientMessage(client, SystemChat, "", text);
}

// Builds the image once and writes it; the image stays for the client.
void SaveOnce(UnitAny* ptChar, OpenSave& save)
{
    save.image = BuildSaveImage(ptChar, save.size);
    save.written = save.image && WriteExtendedSaveFile(CharName(ptChar), save.image, save.size);
    if (!save.written)
        TellSaveFailed(ptChar);
}

bool SavesExtendedData(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    return data && (data->extFlags & ExtLoaded);
}

}  // namespace

extern "C" void __cdecl BeginCharacterSave(UnitAny* ptChar)
{
    const void* key = KeyOf(ptChar);
    if (!key || !SavesExtendedData(ptChar))
        return;  // data that was never loaded is never written over, and stops nothing
    OpenSave& save = Open()[key];
    Drop(save);
    SaveOnce(ptChar, save);
}

extern "C" void __cdecl EndCharacterSave(UnitAny* ptChar)
{
    auto found = Open().find(KeyOf(ptChar));
    if (found == Open().end())
        return;
    Drop(found->second);
    Open().erase(found);
}

bool CharacterSaveMayWriteGameFile(UnitAny* ptChar)
{
    if (!SavesExtendedData(ptChar))
        return true;
    auto found = Open().find(KeyOf(ptChar));
    if (found != Open().end())
        return found->second.written;
    // A write of the game's file outside its save routine: the extended file goes first, here.
    OpenSave once;
    SaveOnce(ptChar, once);
    Drop(once);
    return once.written;
}

bool CharacterSaveMaySendImage(UnitAny* ptChar, BYTE** image, DWORD* size)
{
    *image = nullptr;
    *size = 0;
    auto found = Open().find(KeyOf(ptChar));
    if (found == Open().end())
        return true;
    if (!found->second.written)
        return false;
    *image = found->second.image;
    *size = found->second.size;
    found->second.image = nullptr;
    found->second.size = 0;
    return true;
}

void ForgetCharacterSaveOf(const void* playerData)
{
    auto found = Open().find(playerData);
    if (found == Open().end())
        return;
    Drop(found->second);
    Open().erase(found);
}

DWORD SaveFailedNotices() { return Notices; }

// The path site: the folder answered, then the refusal mark after it when the save is refused.
extern "C" DWORD __cdecl SaveExtendedDataAtPath(UnitAny* ptChar, char* path, DWORD folderLength)
{
    Fog::D2Assert(ptChar == nullptr, "ptChar==NULL", "m_MultiPages_SavePlayerData", __LINE__);
    if (CharacterSaveMayWriteGameFile(ptChar) || !path || folderLength + 1 >= MAX_PATH)
        return folderLength;
    path[folderLength] = RefusedFolderMark;
    path[folderLength + 1] = '\0';
    return folderLength + 1;
}
