// The mark of a character whose shared row went to an open game on another machine.
#include "stash/shared_row_guest_mark.h"

#include <cstdio>
#include <cstring>

#include "messages/d2string.h"
#include "stash/save_paths.h"
#include "stash/shared_file.h"

namespace {

constexpr const char* MarkUnreadable = "?";

// Compares at most 15 bytes, case included, so a longer name still matches the 15 bytes
// PutGuestMark kept of it.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, GuestMarkNameMost) == 0; }

}  // namespace

bool ReadGuestMark(BYTE kind, char (&name)[GuestMarkNameMost + 1])
{
    name[0] = '\0';
    char path[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::GuestMark, path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The open can also fail on a file that exists, for instance one held without read
        // sharing. Only a path without attributes counts as no mark; otherwise the caller gets
        // "?".
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            return false;
        std::strcpy(name, MarkUnreadable);
        return true;
    }
    DWORD read = 0;
    // Asks for 16 bytes, one more than the longest name: a file that is too long then shows as
    // read == 16 and is refused instead of passing as its first 15 bytes.
    const bool ok = ReadFile(file, name, GuestMarkNameMost + 1, &read, nullptr) && read > 0 && read <= GuestMarkNameMost;
    CloseHandle(file);
    name[ok ? read : 0] = '\0';
    // One control byte, such as a trailing line feed, voids the whole name. Without the unsigned
    // cast, accented bytes from 0x80 up would be negative where char is signed and count as
    // control bytes.
    for (DWORD i = 0; ok && i < read; ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20)
            name[0] = '\0';
    if (!name[0])
        std::strcpy(name, MarkUnreadable);
    return true;
}

bool PutGuestMark(BYTE kind, const char* name)
{
    char path[SavePathSize], temporary[SavePathSize];
    // A null or empty name gives 0 and is refused before any file is touched.
    const DWORD length = name ? static_cast<DWORD>(strnlen(name, GuestMarkNameMost)) : 0;
    if (!length || !ComposeSharedPath(kind, SharedFilePart::GuestMark, path) ||
        !ComposeSharedPath(kind, SharedFilePart::GuestMarkTemporary, temporary))
        return false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // Flushed before the move, so that the final name does not come to stand for data still
    // unwritten.
    bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, name, length, &written, nullptr) && written == length &&
              FlushFileBuffers(file);
    // The handle shares nothing, so the move below would fail while it is open.
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // The old mark is replaced only here; a failure in any earlier step leaves it as it was.
    ok = ok && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        D2String::LogMsg("Shared stash: the mark of %.15s playing elsewhere cannot be written (error %lu)", name,
                         GetLastError());
    return ok;
}

void RemoveGuestMarkOf(BYTE kind, const char* name)
{
    char marked[GuestMarkNameMost + 1];
    if (!name || !ReadGuestMark(kind, marked) || !SameName(marked, name))
        return;
    char path[SavePathSize];
    if (ComposeSharedPath(kind, SharedFilePart::GuestMark, path) && !DeleteFileA(path))
        D2String::LogMsg("Shared stash: the mark of %.15s cannot be removed (error %lu)", name, GetLastError());
}

bool GuestMarkBars(BYTE kind, const char* name, char (&marked)[GuestMarkNameMost + 1])
{
    // A mark that cannot be read is none this code wrote (it writes whole marks only): it bars nothing.
    return ReadGuestMark(kind, marked) && std::strcmp(marked, MarkUnreadable) != 0 && !(name && SameName(marked, name));
}

namespace {

constexpr const char* MarkTextBefore = "El cofre compartido espera a que ";
constexpr const char* MarkTextAfter =
    " entre una vez en una partida: su \xFAltima partida abierta no lleg\xF3 a guardarlo en esta carpeta. "
    "Tus objetos est\xE1n a salvo y el cofre no se toca; entra con ese personaje y despu\xE9s vuelve con este.";
char Text[320];
wchar_t WideText[320];

}  // namespace


static void ComposeText(char (&text)[320], const char* marked)
{
    std::snprintf(text, sizeof text, "%s%.15s%s", MarkTextBefore, marked, MarkTextAfter);
}

const char* GuestMarkText(const char* marked)
{
    ComposeText(Text, marked);
    return Text;
}

const wchar_t* GuestMarkWideText(const char* marked)
{
    char text[320];
    ComposeText(text, marked);
    DWORD i = 0;
    // Stops one short of the array to leave room for the terminator. The cast makes byte 0xF3 the
    // character 0x00F3, not a sign-extended 0xFFF3.
    for (; text[i] && i + 1 < sizeof WideText / sizeof WideText[0]; ++i)
        WideText[i] = static_cast<unsigned char>(text[i]);  // Latin-1 text: each byte is its code point
    WideText[i] = L'\0';
    return WideText;
}
