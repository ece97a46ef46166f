// A character's save as one step: one build of the extended image, one durable write, and the game's
// own file and image only after that write succeeded.
#include "stash/character_save.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_notice.h"
#include "stash/late_save_guard.h"
#include "stash/save_file.h"
#include "stash/save_generations.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/save_transfer.h"
#include "stash/shared_row.h"
#include "stash/stash_types.h"

// In the game's own code page, as its chat shows it.
const char SaveFailedNotice[] =
    "No se pudo guardar el alijo de %.15s: el personaje no se ha guardado. Libera espacio en el disco o "
    "revisa los permisos de la carpeta de partidas; se intentar\xE1 de nuevo en el pr\xF3ximo guardado.";

namespace {

constexpr DWORD CharNameLength = 15;
// Made part of the folder the game writes its file into when the save is refused: no file name may hold
// it, so the game's own open fails and writes nothing, on its own failure path.
constexpr char RefusedFolderMark = '|';


struct OpenSave {
    bool written = false;  // the extended image of this save is whole on disk (its temporary file)
    bool gameFile = false;  // the game went on to write its own file
    BYTE* image = nullptr;  // the image built, for the client, until the sending takes it
    DWORD size = 0;
    char gameFolder[MAX_PATH] = {};  // the game's folder when its file goes through PendingGameFolder
};

std::map<const void*, OpenSave>& Open()
{
    static std::map<const void*, OpenSave> open;
    return open;
}

DWORD Notices = 0;

const void* KeyOf(UnitAny* ptChar) { return ptChar ? RecordField<void*>(ptChar, unit_record::Data) : nullptr; }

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
    TellCharacter(ptChar, SaveFailedNotice);
}

// Windows does not move a file over a read-only one: the save's last step would fail after the game's file
// took its place, the extended file left a save behind. Such a save is refused before anything is written.
bool ExtendedFileReplaceable(const char* name)
{
    char final[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Extended, final))
        return true;  // the temporary file's write fails on its own
    const DWORD attributes = GetFileAttributesA(final);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    D2String::LogMsg("Extended save file %s is read-only: it cannot take the save", final);
    return false;
}

// The game's file of this save, in the pending folder: made empty before the temporary file is written, so
// that until it takes its place a load knows that it has not (the game writes it there, or writes in place
// and it goes first). Nothing with the realm's server module, whose files are elsewhere.
bool PendingGameFilePath(const char* name, char (&path)[SavePathSize])
{
    char directory[SavePathSize];
    return !RealmServerLoaded() && SaveDirectory(directory) &&
           std::snprintf(path, sizeof path, "%s%s%.15s.d2s", directory, PendingGameFolder, name) <
               static_cast<int>(sizeof path);
}

void MarkPendingGameFile(const char* name)
{
    char path[SavePathSize];
    if (!PendingGameFilePath(name, path))
        return;
    char folder[SavePathSize];
    std::snprintf(folder, sizeof folder, "%s", path);
    *(std::strrchr(folder, '\\') + 1) = '\0';
    CreateDirectoryA(folder, nullptr);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void UnmarkPendingGameFile(const char* name)
{
    char path[SavePathSize];
    if (PendingGameFilePath(name, path))
        DeleteFileA(path);
}

// Builds the image once, names in it the game file it replaces, and writes it whole to the temporary
// file; the image stays for the client.
void SaveOnce(UnitAny* ptChar, OpenSave& save, const GameFileDigest& replaces)
{
    const char* name = CharName(ptChar);
    save.image = BuildSaveImage(ptChar, save.size);
    PairRecord record;
    if (save.image && ReadPairRecord(save.image, save.size, record)) {
        record.replaces = replaces;
        WritePairRecord(save.image, save.size, record);
    }
    // Marked before the temporary file can be whole, so that no whole one is ever without its mark.
    MarkPendingGameFile(name);
    save.written = save.image && ExtendedFileReplaceable(name) && WriteExtendedTemporary(name, save.image, save.size);
    // The folder's shared row is part of the same save: its temporary file and the journal naming this
    // image are whole before the game writes its file, or nothing of the save is written.
    if (save.written && SavesSharedRow(ptChar) && !PrepareSharedRowSave(ptChar, save.image, save.size)) {
        char temporary[SavePathSize];
        if (ComposeSavePath(name, SaveFileUse::Temporary, temporary))
            DeleteFileA(temporary);
        save.written = false;
    }
    if (!save.written) {
        UnmarkPendingGameFile(name);
        TellSaveFailed(ptChar);
    }
}

// The game's file written in the pending folder takes its place; false (logged) when the game wrote none
// there or it cannot be moved: the save did not happen, its extended file must not follow.
bool PlaceGameFile(UnitAny* ptChar, const OpenSave& save)
{
    if (!save.gameFolder[0])
        return true;
    const char* name = CharName(ptChar);
    char written[MAX_PATH];
    char final[MAX_PATH];
    if (std::snprintf(written, sizeof written, "%s%s%.15s.d2s", save.gameFolder, PendingGameFolder, name) >= MAX_PATH ||
        std::snprintf(final, sizeof final, "%s%.15s.d2s", save.gameFolder, name) >= MAX_PATH)
        return false;
    if (MoveFileExA(written, final, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    D2String::LogMsg("Save of %.15s: the character file %s could not take its place (error %lu)", name, written,
                     GetLastError());
    return false;
}

// The save's extended file takes its place, naming the game file written meanwhile.
void Commit(UnitAny* ptChar, const OpenSave& save)
{
    const char* name = CharName(ptChar);
    if (!PlaceGameFile(ptChar, save)) {
        // The files stay as the last whole save left them; the waiting image is passed over at the load.
        AbandonSharedRowSave(ptChar);
        TellSaveFailed(ptChar);
        return;
    }
    // From here the save happened: the extended file, then the shared file, follow the game's file. A move
    // that fails here is finished by the next load (the pair record, the shared stash's journal).
    if (CommitExtendedTemporary(name, save.gameFile ? DigestGameFile(name) : GameFileDigest{}))
        FinishSharedRowSave(ptChar);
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
    // The pair on disk is still the last save's, whole: kept as a generation before this one replaces it.
    // Its game file is read once, for the generation and for the digest this save names as replaced.
    std::vector<BYTE> gameFile;
    const bool read = ReadGameFile(CharName(ptChar), gameFile);
    KeepSaveGeneration(ptChar, read ? &gameFile : nullptr);
    SaveOnce(ptChar, save, read ? DigestGameFileBytes(gameFile) : GameFileDigest{});
}

extern "C" void __cdecl EndCharacterSave(UnitAny* ptChar)
{
    auto found = Open().find(KeyOf(ptChar));
    if (found == Open().end())
        return;
    if (found->second.written)
        Commit(ptChar, found->second);
    Drop(found->second);
    Open().erase(found);
}

bool CharacterSaveMayWriteGameFile(UnitAny* ptChar)
{
    if (!SavesExtendedData(ptChar))
        return true;
    auto found = Open().find(KeyOf(ptChar));
    if (found != Open().end()) {
        found->second.gameFile = found->second.written;
        return found->second.written;
    }
    // A write of the game's file outside its save routine: the extended file goes first, whole, here.
    OpenSave once;
    SaveOnce(ptChar, once, DigestGameFile(CharName(ptChar)));
    if (once.written)
        Commit(ptChar, OpenSave{});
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

extern "C" DWORD __cdecl PrepareSaveTransfer(UnitAny* ptChar)
{
    BYTE* image = nullptr;
    DWORD length = 0;
    if (!CharacterSaveMaySendImage(ptChar, &image, &length))
        return 0;
    StartSaveTransfer(ptChar, image, length);
    return 1;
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

namespace {

// A bracketed save's game file goes through the pending folder when the game's folder text ends in a
// separator and the path still fits; the folder answered, lengthened when it does.
DWORD ThroughPendingFolder(UnitAny* ptChar, char* path, DWORD folderLength)
{
    auto found = Open().find(KeyOf(ptChar));
    const DWORD extra = sizeof PendingGameFolder - 1;
    // Written in place, the game's file takes its place as it is written: the pending mark goes first.
    if (found == Open().end() || !found->second.written || folderLength == 0 ||
        (path[folderLength - 1] != '\\' && path[folderLength - 1] != '/') ||
        folderLength + extra + CharNameLength + sizeof ".d2s" >= MAX_PATH) {
        UnmarkPendingGameFile(CharName(ptChar));
        return folderLength;
    }
    char folder[MAX_PATH];
    std::memcpy(folder, path, folderLength);
    std::memcpy(folder + folderLength, PendingGameFolder, extra + 1);
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        UnmarkPendingGameFile(CharName(ptChar));
        return folderLength;  // the game writes in place, as without the stash
    }
    std::memcpy(found->second.gameFolder, path, folderLength);
    found->second.gameFolder[folderLength] = '\0';
    std::memcpy(path + folderLength, PendingGameFolder, extra + 1);
    return folderLength + extra;
}

}  // namespace

// The path site: the folder answered (through the pending folder in a bracketed save), or the refusal
// mark after it when the save is refused.
extern "C" DWORD __cdecl SaveExtendedDataAtPath(UnitAny* ptChar, char* path, DWORD folderLength)
{
    Fog::D2Assert(ptChar == nullptr, "ptChar==NULL", "m_MultiPages_SavePlayerData", __LINE__);
    if (!path || folderLength + 1 >= MAX_PATH)
        return folderLength;
    // Installed too late, or a character whose player data was made before the stash came: that data has
    // no stash part, so none is read; the game alone must not write over a file the extended file names.
    const bool withoutStash = LateSaveGuardActive() || !GetStashData(ptChar);
    if (withoutStash ? !LateSaveGuardRefuses(ptChar) : CharacterSaveMayWriteGameFile(ptChar))
        return ThroughPendingFolder(ptChar, path, folderLength);
    path[folderLength] = RefusedFolderMark;
    path[folderLength + 1] = '\0';
    return folderLength + 1;
}
