// The shared file on disk: its names, its lock, its reading and the journaled save with the character's
// extended file.
#include "stash/shared_file.h"

#include <cstring>
#include <initializer_list>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_kind.h"
#include "stash/fnv_digest.h"
#include "stash/pair_settle.h"
#include "stash/row_load_bound.h"
#include "stash/save_pair.h"
#include "stash/whole_files.h"

namespace {

constexpr char Source[] = "m_MultiPages_SharedFile";
// "01": a journal of the earlier order, whose save was committed once it was there (its files roll forward).
// "02": the save of one character, committed when the character's extended file is that save's.
constexpr char JournalTag[4] = {'C', 'S', 'T', 'J'};
constexpr char CommittedJournal[2] = {'0', '1'};
constexpr char CharacterJournal[2] = {'0', '2'};
constexpr DWORD JournalTagSize = 6;
constexpr DWORD MoveInPlace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

const char* Extension(SharedFilePart part)
{
    switch (part) {
    case SharedFilePart::Temporary: return ".d2~";
    case SharedFilePart::Lock: return ".lock";
    case SharedFilePart::Journal: return ".d2j";
    case SharedFilePart::JournalTemporary: return ".d2j~";
    case SharedFilePart::GuestMark: return ".enpartida";
    case SharedFilePart::GuestMarkTemporary: return ".enpartida~";
    case SharedFilePart::File: break;
    }
    return ".d2x";
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Written whole and flushed; false (logged, the file deleted) otherwise.
bool WriteTemporary(const char* what, const char* path, const BYTE* bytes, DWORD size)
{
    DWORD error = 0;
    switch (WriteDurably(path, bytes, size, WriteFile, error)) {
    case DurableWrite::Written:
        return true;
    case DurableWrite::NotCreated:
        D2String::LogMsg("Could not create %s %s (error %lu)", what, path, error);
        return false;
    case DurableWrite::NotWritten:
        break;
    }
    D2String::LogMsg("Could not write %s %s (error %lu)", what, path, error);
    DeleteFileA(path);
    return false;
}

// The file name within the folder: what follows the directory text.
const char* FileNameOf(const char* path, std::size_t directoryLength) { return path + directoryLength; }

struct JournalEntry {
    char temporary[SavePathSize];
    char final[SavePathSize];
};

void Put32(BYTE* at, DWORD value) { std::memcpy(at, &value, 4); }
DWORD Get32(const BYTE* at)
{
    DWORD value;
    std::memcpy(&value, at, 4);
    return value;
}

// What a load needs to tell whether the character's save happened: the game's file it replaces, and the
// character's extended file before and after it (DigestExtendedImage), each a size and a digest.
struct SaveMarks {
    GameFileDigest gameBefore;
    GameFileDigest extendedBefore;
    GameFileDigest extendedAfter;
};
constexpr DWORD SaveMarksSize = 24;

void PutMarks(BYTE* at, const SaveMarks& marks)
{
    const GameFileDigest* all[] = {&marks.gameBefore, &marks.extendedBefore, &marks.extendedAfter};
    for (const GameFileDigest* digest : all) {
        Put32(at, digest->size);
        Put32(at + 4, digest->sum);
        at += 8;
    }
}

SaveMarks GetMarks(const BYTE* at)
{
    SaveMarks marks;
    GameFileDigest* all[] = {&marks.gameBefore, &marks.extendedBefore, &marks.extendedAfter};
    for (GameFileDigest* digest : all) {
        *digest = {Get32(at), Get32(at + 4)};
        at += 8;
    }
    return marks;
}

// The save happened when the game's file changed since it began, or the extended file (the character's two
// files settled first) is this save's and not the one before it.
bool SaveHappened(const char* name, const SaveMarks& marks)
{
    SettleUnfinishedSave(name);
    const GameFileDigest game = DigestGameFile(name);
    if (game.Known() && marks.gameBefore.Known() && !(game == marks.gameBefore))
        return true;
    const GameFileDigest extended = DigestExtendedFile(name);
    return extended == marks.extendedAfter && !(extended == marks.extendedBefore);
}

// "CSTJ02", the character's name (its length, then its bytes), the save's marks, a count, then per file the
// lengths and names (within the folder) of its temporary and final files.
DWORD BuildJournal(BYTE* out, const char* name, const SaveMarks& marks, const JournalEntry* entries, DWORD count,
                   std::size_t directoryLength)
{
    DWORD at = 0;
    std::memcpy(out, JournalTag, sizeof JournalTag);
    std::memcpy(out + sizeof JournalTag, CharacterJournal, sizeof CharacterJournal);
    at += JournalTagSize;
    const std::size_t nameLength = std::strlen(name);
    out[at++] = static_cast<BYTE>(nameLength);
    std::memcpy(out + at, name, nameLength);
    at += static_cast<DWORD>(nameLength);
    PutMarks(out + at, marks);
    at += SaveMarksSize;
    out[at++] = static_cast<BYTE>(count);
    for (DWORD i = 0; i < count; ++i) {
        for (const char* path : {entries[i].temporary, entries[i].final}) {
            const char* file = FileNameOf(path, directoryLength);
            const std::size_t length = std::strlen(file);
            out[at++] = static_cast<BYTE>(length);
            std::memcpy(out + at, file, length);
            at += static_cast<DWORD>(length);
        }
    }
    return at;
}

// A name of the folder (a character's, or one of the journal's files): no separator, drive, or end in it.
bool PlainName(const BYTE* bytes, DWORD length)
{
    return length > 0 && !std::memchr(bytes, '\\', length) && !std::memchr(bytes, '/', length) &&
           !std::memchr(bytes, ':', length) && !std::memchr(bytes, 0, length);
}

}  // namespace

bool ComposeSharedPath(BYTE kind, SharedFilePart part, char (&path)[SavePathSize])
{
    path[0] = '\0';
    char directory[SavePathSize];
    const char* words = KindWords(kind);
    const char* extension = Extension(part);
    if (!SaveDirectory(directory) ||
        std::strlen(directory) + std::strlen("#shared ") + std::strlen(words) + std::strlen(extension) >= SavePathSize) {
        D2String::LogMsg("Shared stash file: the path does not fit in %u bytes", static_cast<unsigned>(SavePathSize));
        return false;
    }
    std::strcpy(path, directory);
    std::strcat(path, "#shared ");
    std::strcat(path, words);
    std::strcat(path, extension);
    return true;
}

SharedLock TakeSharedLock(BYTE kind, HANDLE& handle)
{
    handle = INVALID_HANDLE_VALUE;
    char path[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::Lock, path))
        return SharedLock::Failed;
    // No sharing: a second open, from this process or another, fails until this handle closes, and the
    // system closes it when the process ends, a crash included.
    handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        return SharedLock::Held;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return SharedLock::InUse;
    D2String::LogMsg("Shared stash lock %s cannot be opened (error %lu)", path, error);
    return SharedLock::Failed;
}

void GiveBackSharedLock(HANDLE handle)
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

bool ReplaySharedJournal(BYTE kind)
{
    char journal[SavePathSize];
    char directory[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::Journal, journal) || !SaveDirectory(directory))
        return false;
    HANDLE file = CreateFileA(journal, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;  // no save left half done
    BYTE bytes[SharedJournalMaxSize];
    DWORD size = 0;
    const bool read = ReadFile(file, bytes, sizeof bytes, &size, nullptr);
    CloseHandle(file);
    const std::size_t directoryLength = std::strlen(directory);
    bool good = read && size > JournalTagSize && std::memcmp(bytes, JournalTag, sizeof JournalTag) == 0;
    const bool ofCharacter = good && std::memcmp(bytes + sizeof JournalTag, CharacterJournal, 2) == 0;
    good = good && (ofCharacter || std::memcmp(bytes + sizeof JournalTag, CommittedJournal, 2) == 0);
    DWORD at = JournalTagSize;
    char name[SavePathSize] = {};
    SaveMarks marks;
    if (good && ofCharacter) {
        const DWORD length = bytes[at++];
        good = length < sizeof name && at + length + SaveMarksSize < size && PlainName(bytes + at, length);
        if (good) {
            std::memcpy(name, bytes + at, length);
            at += length;
            marks = GetMarks(bytes + at);
            at += SaveMarksSize;
        }
    }
    const DWORD count = good && at < size ? bytes[at++] : 0;
    JournalEntry entries[4];
    good = good && count >= 1 && count <= 4;
    for (DWORD i = 0; good && i < count; ++i) {
        for (char* path : {entries[i].temporary, entries[i].final}) {
            const DWORD length = at < size ? bytes[at++] : 0;
            good = length <= size - at && directoryLength + length < SavePathSize && PlainName(bytes + at, length);
            if (!good)
                break;
            std::memcpy(path, directory, directoryLength);
            std::memcpy(path + directoryLength, bytes + at, length);
            path[directoryLength + length] = '\0';
            at += length;
        }
    }
    if (!good || at != size) {
        D2String::LogMsg("Shared stash journal %s cannot be read: it is kept, nothing is written", journal);
        return false;
    }
    // A save that did not happen is undone: its temporary files are never moved.
    const bool forward = !ofCharacter || SaveHappened(name, marks);
    for (DWORD i = 0; i < count; ++i) {
        if (!forward) {
            DeleteFileA(entries[i].temporary);
        } else if (Exists(entries[i].temporary) && !MoveFileExA(entries[i].temporary, entries[i].final, MoveInPlace)) {
            D2String::LogMsg("Shared stash journal %s: %s cannot take its place (error %lu)", journal,
                             entries[i].final, GetLastError());
            return false;
        }
    }
    if (!DeleteFileA(journal) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        D2String::LogMsg("Shared stash journal %s cannot be removed (error %lu)", journal, GetLastError());
        return false;
    }
    if (ofCharacter)
        D2String::LogMsg("Unfinished save of %.15s with the shared stash: %s", name,
                         forward ? "its shared stash file follows its extended file" : "the previous shared stash file stays");
    return true;
}

BYTE* ReadSharedFile(BYTE kind, DWORD& size)
{
    size = 0;
    char path[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::File, path))
        return nullptr;
    const WholeFile file = ReadWholeFile(path, FILE_SHARE_READ, SharedFileHeaderSize, SharedFileMaxSize, Source);
    switch (file.result) {
    case WholeRead::Missing: {
        BYTE* image = static_cast<BYTE*>(Fog::D2FogMemAlloc(SharedFileHeaderSize, Source, __LINE__, 0));
        if (!image)
            return nullptr;
        std::memset(image, 0, SharedFileHeaderSize);
        std::memcpy(image, SharedFileTag, 4);
        image[4] = '0';
        image[5] = '1';
        image[SharedFileKindAt] = kind;
        size = SharedFileHeaderSize;
        return image;
    }
    case WholeRead::NotOpened:
        D2String::LogMsg("Shared stash file %s cannot be opened (error %lu)", path, file.error);
        return nullptr;
    case WholeRead::Read:
    case WholeRead::NotWhole:
        break;
    }
    BYTE* image = file.image;
    const bool ours = image && std::memcmp(image, SharedFileTag, 4) == 0 && image[4] == '0' && image[5] == '1' &&
                      image[SharedFileKindAt] == kind;
    if (!ours) {
        D2String::LogMsg("Shared stash file %s is not a whole shared file of %s characters: it is kept, not read",
                         path, KindWords(kind));
        if (image)
            Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
        return nullptr;
    }
    size = file.size;
    return image;
}

bool PrepareSharedSave(BYTE kind, const char* name, const BYTE* extended, DWORD extendedSize, const BYTE* shared,
                       DWORD sharedSize)
{
    char directory[SavePathSize];
    char journal[SavePathSize];
    char journalTemporary[SavePathSize];
    JournalEntry entry;
    if (!SaveDirectory(directory) || !ComposeSharedPath(kind, SharedFilePart::Journal, journal) ||
        !ComposeSharedPath(kind, SharedFilePart::JournalTemporary, journalTemporary) ||
        !ComposeSharedPath(kind, SharedFilePart::Temporary, entry.temporary) ||
        !ComposeSharedPath(kind, SharedFilePart::File, entry.final) || std::strlen(name) > 15)
        return false;
    // A file past the bound would be one no load reads: the old files stay, the row's items in the game.
    if (sharedSize > SharedFileMaxSize) {
        D2String::LogMsg("Save of %.15s refused: the shared stash would take %lu bytes, past the %lu a load reads; "
                         "the old files stay",
                         name, static_cast<unsigned long>(sharedSize), static_cast<unsigned long>(SharedFileMaxSize));
        return false;
    }
    // Nor one whose row passes what a load makes: the folder's row takes in the shared pages of
    // characters' older files, so a row joined of two long ones could.
    DWORD pages = 0;
    if (shared && sharedSize >= SharedFileHeaderSize)
        std::memcpy(&pages, shared + SharedFileCountAt, sizeof pages);
    if (pages > SharedRowLoadBound) {
        D2String::LogMsg("Save of %.15s refused: the shared stash would hold %lu pages, past the %lu a load makes; "
                         "the old files stay",
                         name, static_cast<unsigned long>(pages), static_cast<unsigned long>(SharedRowLoadBound));
        return false;
    }
    // A save left half done is settled first: its temporary file is about to be written over.
    if (!ReplaySharedJournal(kind))
        return false;
    BYTE record[SharedJournalMaxSize];
    const SaveMarks marks{DigestGameFile(name), DigestExtendedFile(name), DigestExtendedImage(extended, extendedSize)};
    const DWORD recordSize = BuildJournal(record, name, marks, &entry, 1, std::strlen(directory));
    const bool ready = WriteTemporary("the shared stash file", entry.temporary, shared, sharedSize) &&
                       WriteTemporary("the shared stash journal", journalTemporary, record, recordSize);
    if (!ready || !MoveFileExA(journalTemporary, journal, MoveInPlace)) {
        D2String::LogMsg("Save of %.15s refused (error %lu): the shared stash file could not be written; the old files stay",
                         name, GetLastError());
        DeleteFileA(journalTemporary);
        DeleteFileA(entry.temporary);
        return false;
    }
    return true;
}

bool FinishSharedSave(BYTE kind)
{
    char journal[SavePathSize];
    char temporary[SavePathSize];
    char final[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::Journal, journal) ||
        !ComposeSharedPath(kind, SharedFilePart::Temporary, temporary) ||
        !ComposeSharedPath(kind, SharedFilePart::File, final))
        return false;
    if (!MoveFileExA(temporary, final, MoveInPlace)) {
        D2String::LogMsg("Shared stash file %s could not take its place (error %lu); the next load or save does it", final,
                         GetLastError());
        return false;
    }
    if (!DeleteFileA(journal))
        D2String::LogMsg("Shared stash journal %s cannot be removed (error %lu)", journal, GetLastError());
    return true;
}

void AbandonSharedSave(BYTE kind)
{
    char journal[SavePathSize];
    char temporary[SavePathSize];
    // the journal first: a temporary file without one is never moved
    if (ComposeSharedPath(kind, SharedFilePart::Journal, journal))
        DeleteFileA(journal);
    if (ComposeSharedPath(kind, SharedFilePart::Temporary, temporary))
        DeleteFileA(temporary);
}

bool IsSharedFileImage(BYTE kind, const BYTE* image, DWORD size)
{
    if (!image || size < SharedFileHeaderSize || size > SharedFileMaxSize)
        return false;
    if (std::memcmp(image, SharedFileTag, 4) != 0 || image[4] != '0' || image[5] != '1' || image[SharedFileKindAt] != kind)
        return false;
    return Get32(image + SharedFileCountAt) <= (size - SharedFileHeaderSize) / SharedFileSmallestPage;
}

bool ReplaceSharedFile(BYTE kind, const BYTE* image, DWORD size)
{
    char temporary[SavePathSize], file[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::Temporary, temporary) ||
        !ComposeSharedPath(kind, SharedFilePart::File, file))
        return false;
    if (!WriteTemporary("the shared stash's temporary file", temporary, image, size))
        return false;
    if (!MoveFileExA(temporary, file, MoveInPlace)) {
        D2String::LogMsg("Could not move %s over %s (error %lu): the shared file stays as it was", temporary, file,
                         GetLastError());
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

DWORD SharedRowDigest(const BYTE* image, DWORD size)
{
    return Fnv1aDigest(image, size, SharedFileChangesAt, SharedFileCountAt);  // the change count left out
}
