// The pair record at the end of an extended file and the digest of a game file.
#include "stash/save_pair.h"

#include <cstring>

#include "stash/fnv_digest.h"
#include "stash/save_paths.h"

namespace {

constexpr char PairTag[2] = {'P', 'R'};
constexpr DWORD TrailerBytes = 20;
constexpr DWORD HeaderBytes = 14;  // tag, version, reserved word, page count
constexpr DWORD GameFileMost = 0x100000;  // a game file is a few kilobytes; a larger one is not read

void Put32(BYTE* at, DWORD value) { std::memcpy(at, &value, 4); }
DWORD Get32(const BYTE* at)
{
    DWORD value;
    std::memcpy(&value, at, 4);
    return value;
}

DWORD Digest(const BYTE* data, DWORD size) { return Fnv1aDigest(data, size); }

}  // namespace

bool ReadWholeFile(const char* path, std::vector<BYTE>& bytes, DWORD most)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER length{};
    bool whole = GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart <= most;
    if (whole) {
        bytes.resize(static_cast<std::size_t>(length.QuadPart));
        DWORD done = 0;
        while (done < bytes.size()) {
            DWORD got = 0;
            if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size()) - done, &got, nullptr) || !got)
                break;
            done += got;
        }
        whole = done == bytes.size();
    }
    CloseHandle(file);
    return whole;
}



DWORD PairRecordOffset(DWORD imageSize) { return imageSize - TrailerBytes - PairRecordSize; }

bool ReadPairRecord(const BYTE* data, DWORD size, PairRecord& record)
{
    if (size < HeaderBytes + TrailerBytes + PairRecordSize || std::memcmp(data + size - 4, "CSTE", 4) != 0)
        return false;
    const BYTE* at = data + PairRecordOffset(size);
    if (std::memcmp(at, PairTag, 2) != 0)
        return false;
    record.own = {Get32(at + 2), Get32(at + 6)};
    record.replaces = {Get32(at + 10), Get32(at + 14)};
    return true;
}

bool WritePairRecord(BYTE* data, DWORD size, const PairRecord& record)
{
    PairRecord present;
    if (!ReadPairRecord(data, size, present))
        return false;
    BYTE* at = data + PairRecordOffset(size);
    Put32(at + 2, record.own.size);
    Put32(at + 6, record.own.sum);
    Put32(at + 10, record.replaces.size);
    Put32(at + 14, record.replaces.sum);
    return true;
}

bool ReadGameFile(const char* name, std::vector<BYTE>& bytes)
{
    bytes.clear();
    char path[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Character, path))
        return false;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    return ReadWholeFile(path, bytes, GameFileMost);
}

GameFileDigest DigestGameFileBytes(const std::vector<BYTE>& bytes)
{
    // With the realm's server module the game's file is the realm's, written elsewhere and later: what lies
    // in the stash's folder says nothing of the save.
    if (bytes.empty() || RealmServerLoaded())
        return {};
    return {static_cast<DWORD>(bytes.size()), Digest(bytes.data(), static_cast<DWORD>(bytes.size()))};
}

GameFileDigest DigestGameFile(const char* name)
{
    if (RealmServerLoaded())
        return {};
    std::vector<BYTE> bytes;
    return ReadGameFile(name, bytes) ? DigestGameFileBytes(bytes) : GameFileDigest{};
}

GameFileDigest DigestExtendedImage(const BYTE* data, DWORD size)
{
    if (!data || !size)
        return {};
    PairRecord record;
    if (!ReadPairRecord(data, size, record))
        return {size, Digest(data, size)};
    // the bytes before the record's first half, eight zero bytes, the rest
    const DWORD own = PairRecordOffset(size) + 2;
    return {size, Fnv1aDigest(data, size, own, own + 8)};
}
