// Before a character's extended file is read: its two files settled to one save.
#include "stash/pair_settle.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_notice.h"
#include "stash/pair_identity.h"
#include "stash/save_file.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/stash_types.h"

// In the game's own code page, as its chat shows it; one for each reason a file is set aside, each true
// for its case, and one for a character that was played without the stash.
const char SetAsideNotice[] =
    "El alijo guardado junto a %.15s no pertenece a este personaje (es de otro personaje o de uno borrado): "
    "se ha apartado sin tocarlo. El personaje empieza con sus propios objetos; si el alijo era tuyo, avisa "
    "al administrador del servidor.";
const char SetAsideLowerLevelNotice[] =
    "El alijo guardado junto a %.15s se guard\xF3 con el personaje a un nivel mayor: es de uno borrado con el "
    "mismo nombre, o el archivo del personaje es una copia anterior. Se ha apartado sin tocarlo y el "
    "personaje empieza con sus propios objetos; si el alijo era tuyo, avisa al administrador del servidor.";
const char SetAsideRestoredNotice[] =
    "El archivo de %.15s es una copia anterior: sus objetos ya est\xE1n en el alijo guardado junto a \xE9l, y "
    "cargar los dos los duplicar\xED" "a. El alijo se ha apartado sin tocarlo y el personaje empieza con los "
    "objetos de la copia; si quieres recuperar el alijo, avisa al administrador del servidor.";
const char SetAsideUnknownNotice[] =
    "El alijo guardado junto a %.15s no corresponde al archivo del personaje (puede ser de otro personaje o "
    "de uno borrado, o el archivo se restaur\xF3 o se jug\xF3 sin el alijo): se ha apartado sin tocarlo. El "
    "personaje empieza con sus propios objetos; si el alijo era tuyo, avisa al administrador del servidor.";
const char PlayedWithoutStashNotice[] =
    "Los objetos del alijo de %.15s han vuelto: el personaje se jug\xF3 sin el alijo desde su \xFAltimo "
    "guardado, y conserva tambi\xE9n lo que consigui\xF3 entonces.";

namespace {

constexpr int SetAsideNames = 100;

DWORD SetAsideFiles = 0;
const void* SavedWithoutStash = nullptr;  // the player data of the character settled last, when so

// The extended file moved to the first free set-aside name; false (logged) when none could take it.
bool SetAside(const char* name, const char* path)
{
    char aside[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::SetAside, aside))
        return false;
    const std::size_t base = std::strlen(aside);
    for (int n = 1; n <= SetAsideNames; ++n) {
        if (n > 1 && std::snprintf(aside + base, SavePathSize - base, "%d", n) <= 0)
            return false;
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) {
            ++SetAsideFiles;
            D2String::LogMsg("Extended save file %s does not belong to the character file beside it: set aside as %s",
                             path, aside);
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    D2String::LogMsg("Extended save file %s does not belong to the character file beside it and could not be set "
                     "aside (error %lu)", path, GetLastError());
    return false;
}

enum class PairVerdict {
    SameCharacterWithoutStash,  // load both
    AnotherCharacter,           // another name or class
    LowerLevel,                 // saved at a higher level: a deleted one re-created, or an older game file
    RestoredItems,              // the game file holds items of the extended file: a restored copy
    Unknown,                    // a file of an earlier version names no character
};

// An extended file whose pair record names another game file than the one beside it.
PairVerdict JudgePair(const char* name, const std::vector<BYTE>& extended)
{
    CharacterIdentity saved;
    CharacterIdentity now;
    std::vector<BYTE> gameFile;
    if (!ReadPairIdentity(extended.data(), static_cast<DWORD>(extended.size()), saved) ||
        !ReadGameFile(name, gameFile) || !GameFileIdentity(gameFile, now))
        return PairVerdict::Unknown;
    if (lstrcmpiA(saved.name, now.name) != 0 || saved.characterClass != now.characterClass)
        return PairVerdict::AnotherCharacter;
    if (now.levelKnown && now.level < saved.level)
        return PairVerdict::LowerLevel;
    if (FilesShareAnItem(gameFile, extended))
        return PairVerdict::RestoredItems;
    return PairVerdict::SameCharacterWithoutStash;
}

// A bracketed save's game file still in the pending folder it is written into (docs/save-design.md).
bool PendingGameFileThere(const char* name)
{
    char directory[SavePathSize];
    char pending[SavePathSize];
    if (RealmServerLoaded() || !SaveDirectory(directory) ||
        std::snprintf(pending, sizeof pending, "%s%s%.15s.d2s", directory, PendingGameFolder, name) >= static_cast<int>(SavePathSize))
        return false;
    return GetFileAttributesA(pending) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

DWORD SetAsideCount() { return SetAsideFiles; }

GameFileDigest DigestExtendedFile(const char* name)
{
    char path[SavePathSize];
    std::vector<BYTE> bytes;
    if (!ComposeSavePath(name, SaveFileUse::Extended, path) || !ReadWholeFile(path, bytes, ExtendedFileMaxSize))
        return {};
    return DigestExtendedImage(bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool SettleUnfinishedSave(const char* name)
{
    char temporary[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        return true;
    // A temporary file another program holds (a virus scanner, a backup tool) may be the last save: not
    // knowing, nothing is decided until it can be read.
    HANDLE probe = CreateFileA(temporary, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        D2String::LogMsg("Unfinished save of %.15s: %s cannot be read (error %lu); the character is not loaded until "
                         "it can be (close the program that holds it)", name, temporary, error);
        return false;
    }
    CloseHandle(probe);
    const GameFileDigest game = DigestGameFile(name);
    // An unfinished save: its image whole in the temporary file, not yet the extended file.
    std::vector<BYTE> waiting;
    PairRecord pending;
    if (ReadWholeFile(temporary, waiting, ExtendedFileMaxSize) &&
        ExtendedImageIsWhole(waiting.data(), static_cast<DWORD>(waiting.size())) &&
        ReadPairRecord(waiting.data(), static_cast<DWORD>(waiting.size()), pending)) {
        if (game.Known() && pending.replaces.Known() && game == pending.replaces) {
            // The game's file is still the one that save began from: it never wrote its own, so the previous
            // pair is the last whole save. The temporary file stays until the next save writes over it.
            D2String::LogMsg("Unfinished save of %.15s: the character file was not written, the previous save is "
                             "loaded", name);
        } else if (game.Known() && !(pending.own.Known() && game == pending.own) && PendingGameFileThere(name)) {
            // Neither file of that save: a game without the stash wrote the character file since, and that
            // save's own file still waits where the game wrote it, so it never took its place.
            D2String::LogMsg("Unfinished save of %.15s: its character file never took its place, the previous "
                             "save is loaded", name);
        } else if (CommitExtendedTemporary(name, game)) {
            D2String::LogMsg("Unfinished save of %.15s: the character file was written, its stash follows it", name);
        } else {
            // The save happened and its stash is only in the temporary file: the extended file beside the game's
            // is the one before, which must be neither loaded nor set aside.
            D2String::LogMsg("Unfinished save of %.15s: the character file was written but its stash cannot take "
                             "its place yet; the character is not loaded until it can be (close any program that "
                             "holds %s or the .d2x beside it, and make sure the .d2x is not read-only)", name,
                             temporary);
            return false;
        }
    }
    return true;
}

bool GameFileSavedWithoutStash(UnitAny* ptChar)
{
    const void* key = ptChar ? RecordField<const void*>(ptChar, unit_record::Data) : nullptr;
    return key && key == SavedWithoutStash;
}

void EndPairSettle(UnitAny* ptChar, bool loaded)
{
    if (loaded && GameFileSavedWithoutStash(ptChar))
        TellCharacter(ptChar, PlayedWithoutStashNotice);
    SavedWithoutStash = nullptr;
}

bool SettlePairBeforeLoad(UnitAny* ptChar)
{
    SavedWithoutStash = nullptr;
    const char* name = CharName(ptChar);
    char final[SavePathSize];
    char temporary[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Extended, final) || !ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        return false;
    if (!SettleUnfinishedSave(name))
        return false;
    const GameFileDigest game = DigestGameFile(name);

    std::vector<BYTE> present;
    PairRecord record;
    if (!game.Known() || !ReadWholeFile(final, present, ExtendedFileMaxSize) ||
        !ReadPairRecord(present.data(), static_cast<DWORD>(present.size()), record) || !record.own.Known() ||
        record.own == game)
        return true;
    const PairVerdict verdict = JudgePair(name, present);
    if (verdict == PairVerdict::SameCharacterWithoutStash) {
        // The game that wrote this file saw none of the extended file's items: both are loaded, once each,
        // and the next save makes a pair of them again.
        D2String::LogMsg("Character file of %.15s was saved without the stash since its last save with it: its "
                         "extended file is loaded with it", name);
        SavedWithoutStash = RecordField<const void*>(ptChar, unit_record::Data);
        return true;
    }
    // Another character's file, one left by a deleted character of the same name, or one whose items a
    // restored game file holds again: never merged. When it cannot be set aside the character's load fails
    // rather than take its items.
    if (!SetAside(name, final))
        return false;
    TellCharacter(ptChar, verdict == PairVerdict::AnotherCharacter ? SetAsideNotice
                 : verdict == PairVerdict::LowerLevel     ? SetAsideLowerLevelNotice
                 : verdict == PairVerdict::RestoredItems  ? SetAsideRestoredNotice
                                                          : SetAsideUnknownNotice);
    return true;
}
