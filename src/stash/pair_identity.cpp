// The character a pair of files was saved for, and the items both files hold.
#include "stash/pair_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/modules.h"
#include "stash/save_pair.h"
#include "stash/stash_types.h"

namespace {

constexpr char IdentityTag[2] = {'P', 'I'};
constexpr DWORD NameBytes = 16;
constexpr DWORD LevelStat = 12;

// The 1.13c character file (version 96): its signature, and where its name, class and level lie.
constexpr BYTE CharacterFileSignature[4] = {0x55, 0xAA, 0x55, 0xAA};
constexpr DWORD CharacterFileVersion = 96;
constexpr DWORD CharacterFileVersionAt = 4;
constexpr DWORD CharacterFileNameAt = 20;
constexpr DWORD CharacterFileClassAt = 40;
constexpr DWORD CharacterFileLevelAt = 43;
// The stand-in's older layout: "SDCH", its version, the name at 6, the class word at 22; no level.
constexpr char OlderLayoutTag[4] = {'S', 'D', 'C', 'H'};
constexpr DWORD OlderLayoutNameAt = 6;
constexpr DWORD OlderLayoutClassAt = 22;

// An item record, bits least significant first from its "JM": the flags word at 16 (bit 16 an ear, 21 a
// simple item, 23 always set), the version at 48 (10 bits, 101), the base code at 76 (four letters) and,
// in an extended record, the item's 32-bit id at 111.
constexpr DWORD FlagsBit = 16;
constexpr DWORD EarFlag = 16;
constexpr DWORD SimpleFlag = 21;
constexpr DWORD AlwaysSetFlag = 23;
constexpr DWORD VersionBit = 48;
constexpr DWORD VersionBits = 10;
constexpr DWORD ItemVersion = 101;
constexpr DWORD CodeBit = 76;
constexpr DWORD IdBit = 111;
constexpr DWORD RecordBytesRead = (IdBit + 32 + 7) / 8;

DWORD Bits(const BYTE* record, DWORD at, DWORD count)
{
    DWORD value = 0;
    for (DWORD k = 0; k < count; ++k)
        value |= static_cast<DWORD>((record[(at + k) / 8] >> ((at + k) % 8)) & 1) << k;
    return value;
}

// The code and id of every extended item record found in the bytes. Records carry no length, so every
// "JM" is tried; what is not a record fails the fixed bits, and a false one would also have to match a
// record of the other file in 64 bits.
std::vector<std::uint64_t> ItemKeys(const std::vector<BYTE>& bytes)
{
    std::vector<std::uint64_t> keys;
    for (std::size_t at = 0; at + RecordBytesRead <= bytes.size(); ++at) {
        const BYTE* record = bytes.data() + at;
        if (record[0] != 'J' || record[1] != 'M')
            continue;
        const DWORD flags = Bits(record, FlagsBit, 32);
        if (!(flags >> AlwaysSetFlag & 1) || (flags >> SimpleFlag & 1) || (flags >> EarFlag & 1) ||
            Bits(record, VersionBit, VersionBits) != ItemVersion)
            continue;
        keys.push_back(static_cast<std::uint64_t>(Bits(record, CodeBit, 32)) << 32 | Bits(record, IdBit, 32));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

CharacterIdentity CharacterIdentityOf(UnitAny* ptChar)
{
    CharacterIdentity identity;
    if (const char* name = CharName(ptChar))
        std::strncpy(identity.name, name, NameBytes - 1);
    identity.characterClass = static_cast<BYTE>(RecordField<DWORD>(ptChar, unit_record::Class));
    const DWORD level = D2Common::D2GetUnitStat ? D2Common::D2GetUnitStat(ptChar, LevelStat, 0) : 0;
    identity.level = static_cast<BYTE>(std::min<DWORD>(level, 0xFF));
    return identity;
}

void EncodePairIdentity(const CharacterIdentity& identity, BYTE out[PairIdentitySize])
{
    std::memcpy(out, IdentityTag, 2);
    std::memcpy(out + 2, identity.name, NameBytes);
    out[2 + NameBytes] = identity.characterClass;
    out[3 + NameBytes] = identity.level;
}

bool ReadPairIdentity(const BYTE* data, DWORD size, CharacterIdentity& identity)
{
    PairRecord record;
    if (!ReadPairRecord(data, size, record) || !(data[PairIdentityHeaderAt] & PairIdentityFlag) ||
        PairRecordOffset(size) < PairIdentitySize)
        return false;
    const BYTE* at = data + PairRecordOffset(size) - PairIdentitySize;
    if (std::memcmp(at, IdentityTag, 2) != 0)
        return false;
    std::memcpy(identity.name, at + 2, NameBytes);
    identity.name[NameBytes - 1] = 0;
    identity.characterClass = at[2 + NameBytes];
    identity.level = at[3 + NameBytes];
    return true;
}

bool GameFileIdentity(const std::vector<BYTE>& gameFile, CharacterIdentity& identity)
{
    identity = {};
    const BYTE* data = gameFile.data();
    if (gameFile.size() > CharacterFileLevelAt && std::memcmp(data, CharacterFileSignature, 4) == 0) {
        DWORD version = 0;
        std::memcpy(&version, data + CharacterFileVersionAt, 4);
        if (version != CharacterFileVersion)
            return false;
        std::memcpy(identity.name, data + CharacterFileNameAt, NameBytes - 1);
        identity.characterClass = data[CharacterFileClassAt];
        identity.level = data[CharacterFileLevelAt];
        return true;
    }
    if (gameFile.size() > OlderLayoutClassAt && std::memcmp(data, OlderLayoutTag, 4) == 0) {
        std::memcpy(identity.name, data + OlderLayoutNameAt, NameBytes - 1);
        identity.characterClass = data[OlderLayoutClassAt];
        identity.levelKnown = false;
        return true;
    }
    return false;
}

bool FilesShareAnItem(const std::vector<BYTE>& gameFile, const std::vector<BYTE>& extendedFile)
{
    const std::vector<std::uint64_t> game = ItemKeys(gameFile);
    if (game.empty())
        return false;
    const std::vector<std::uint64_t> extended = ItemKeys(extendedFile);
    auto g = game.begin();
    auto e = extended.begin();
    while (g != game.end() && e != extended.end()) {
        if (*g == *e)
            return true;
        *g < *e ? ++g : ++e;
    }
    return false;
}
