// The client's side of a guest's shared row: its folder's lock, the upload of its file, the write of the
// row the server sends back.
#include "stash/client_shared_file.h"

#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_kind.h"
#include "stash/save_paths.h"
#include "stash/shared_file.h"
#include "stash/shared_row_guest_mark.h"
#include "stash/whole_files.h"

namespace {

constexpr DWORD CharacterFileSignature = 0xAA55AA55;
constexpr char Source[] = "m_MultiPages_SharedFile";  // ReadSharedFile's

struct HeldFile {
    bool held = false;
    BYTE kind = 0;
    HANDLE lock = INVALID_HANDLE_VALUE;
    char marked[GuestMarkNameMost + 1] = {};  // the character whose mark this client wrote
};
HeldFile Held;  // the client's message thread is its only user
const wchar_t* Notice = nullptr;

// The kind bits of the character's own .d2s in the client's folder; false when it cannot be read.
bool KindOfCharacterFile(const char* name, BYTE& kind)
{
    char path[SavePathSize];
    if (!name || !ComposeSavePath(name, SaveFileUse::Character, path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BYTE head[CharacterFileStatusAt + 1] = {};
    DWORD read = 0;
    const bool whole = ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head;
    CloseHandle(file);
    DWORD signature = 0;
    std::memcpy(&signature, head, sizeof signature);
    if (!whole || signature != CharacterFileSignature)
        return false;
    kind = head[CharacterFileStatusAt] & KindBits;
    return true;
}

}  // namespace

const wchar_t ClientSharedInUseText[] =
    L"El cofre compartido de tu carpeta est\u00E1 abierto en otra partida: en esta partida ves el que guarda el "
    L"servidor para este personaje. Tus objetos est\u00E1n a salvo; cierra la otra partida y vuelve a entrar para "
    L"usarlo.";
const wchar_t ClientSharedFailedText[] =
    L"No se pudo abrir el cofre compartido de tu carpeta (el detalle est\u00E1 en patchload_wr.log): en esta "
    L"partida ves el que guarda el servidor para este personaje. Tus objetos est\u00E1n a salvo.";

const wchar_t* TakeClientSharedNotice()
{
    const wchar_t* notice = Notice;
    Notice = nullptr;
    return notice;
}

bool ClientSharedLockHeld(BYTE kind) { return Held.held && Held.kind == kind; }

void ReleaseClientSharedFile()
{
    GiveBackSharedLock(Held.lock);
    Held = {};
}

BYTE* TakeClientSharedFile(const char* name, DWORD& size)
{
    size = 0;
    BYTE kind = 0;
    if (!KindOfCharacterFile(name, kind))
        return nullptr;  // no file of its own here: nothing to share
    if (!ClientSharedLockHeld(kind)) {
        ReleaseClientSharedFile();  // another kind's, of the character played before
        HANDLE lock = INVALID_HANDLE_VALUE;
        const SharedLock taken = TakeSharedLock(kind, lock);
        if (taken != SharedLock::Held) {
            Notice = taken == SharedLock::InUse ? ClientSharedInUseText : ClientSharedFailedText;
            D2String::LogMsg("Shared stash of %s characters not uploaded for %.15s (%s)", KindWords(kind), name,
                             taken == SharedLock::InUse ? "held by another game" : "the lock cannot be opened");
            return nullptr;
        }
        if (!ReplaySharedJournal(kind)) {
            Notice = ClientSharedFailedText;
            GiveBackSharedLock(lock);
            D2String::LogMsg("Shared stash of %s characters not uploaded for %.15s: a save cannot be finished",
                             KindWords(kind), name);
            return nullptr;
        }
        Held = {true, kind, lock, {}};
    }
    char marked[GuestMarkNameMost + 1];
    if (GuestMarkBars(kind, name, marked)) {
        // Another character's last open game may not have reached this file yet: its row waits for it.
        Notice = GuestMarkWideText(marked);
        D2String::LogMsg("Shared stash of %s characters not uploaded for %.15s: it waits for %.15s to enter a game",
                         KindWords(kind), name, marked);
        ReleaseClientSharedFile();
        return nullptr;
    }
    Notice = nullptr;
    BYTE* image = ReadSharedFile(kind, size);
    if (!image) {
        Notice = ClientSharedFailedText;
        return nullptr;
    }
    // Written before the upload: from the server's first save on, this file may be a save behind.
    if (!PutGuestMark(kind, name)) {
        Notice = ClientSharedFailedText;
        Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
        ReleaseClientSharedFile();
        size = 0;
        return nullptr;
    }
    std::strncpy(Held.marked, name, GuestMarkNameMost);
    return image;
}

void ClientCharacterLeaves(const char* name, bool imagePending)
{
    if (!Held.held || !Held.marked[0] || !name || std::strncmp(Held.marked, name, GuestMarkNameMost) != 0)
        return;
    if (imagePending) {
        D2String::LogMsg("Shared stash: %.15s left with a shared image not yet written; its mark stays", name);
        return;
    }
    RemoveGuestMarkOf(Held.kind, name);  // every image its game sent is in the file
    Held.marked[0] = '\0';
}

bool StoreDownloadedSharedFile(const BYTE* image, DWORD size)
{
    if (!Held.held) {
        D2String::LogMsg("Shared stash file from the server not written: this game holds no shared file's lock");
        return false;
    }
    if (!IsSharedFileImage(Held.kind, image, size)) {
        D2String::LogMsg("Shared stash file from the server not written: not a shared file of %s characters",
                         KindWords(Held.kind));
        return false;
    }
    return ReplaceSharedFile(Held.kind, image, size);
}
