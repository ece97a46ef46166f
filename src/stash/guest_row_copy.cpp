// The server's copy of a guest's shared row, carried in the guest's extended file.
#include "stash/guest_row_copy.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/fnv_digest.h"
#include "stash/page_encoding.h"
#include "stash/pair_identity.h"
#include "stash/save_file.h"
#include "stash/save_pair.h"
#include "stash/shared_file.h"

const char GuestRowChangedText[] =
    "El cofre compartido de tu carpeta cambi\xF3 en otra partida despu\xE9s de que este personaje se guardara "
    "en una partida abierta sin llegar a recibirlo: no est\xE1 disponible para \xE9l. Tus objetos est\xE1n a "
    "salvo: su copia se guarda con el personaje y el cofre no se toca.";

namespace {

constexpr char Source[] = "m_MultiPages_GuestRowCopy";
constexpr WORD GuestCopyTag = Tag('G', 'C');
constexpr DWORD BlockFixedSize = 2 + 4 + 4 + 4;  // tag, digest count, image size, block size

struct GuestCopy {
    bool carried = false;       // a copy read from the file, not yet judged against an upload
    bool session = false;       // the file was judged at this load: images sent count from here
    std::vector<DWORD> known;   // what the client's file may hold: the upload, then each image sent
    std::vector<BYTE> image;    // the copy carried
};
std::map<const void*, GuestCopy>& Copies()
{
    static std::map<const void*, GuestCopy> copies;
    return copies;
}

const char* NameOf(UnitAny* ptChar)
{
    const char* name = CharName(ptChar);
    return name ? name : "";
}

DWORD WordAt(const BYTE* at)
{
    DWORD word;
    std::memcpy(&word, at, 4);
    return word;
}

// FNV-1a of the whole image, its change count included: an image the server sent and one a game made on
// the client's machine since never have the same bytes, as every change there counts one up from the
// image it read.
DWORD ImageDigest(const BYTE* image, DWORD size) { return Fnv1aDigest(image, size); }

DWORD ChangesOf(const BYTE* image)
{
    DWORD changes = 0;
    std::memcpy(&changes, image + SharedFileChangesAt, 3);
    return changes;
}

}  // namespace

DWORD ReadGuestRowCopy(UnitAny* ptChar, const BYTE* data, DWORD size)
{
    StashPlayerData* stash = GetStashData(ptChar);
    if (!stash || size < 10 || !(data[GuestCopyHeaderAt] & GuestCopyFlag))
        return 0;
    // From the end: the trailer, the pair record, the identity, then this block's size word.
    const DWORD end = PairRecordOffset(size) - PairIdentitySize;
    if (size < 10 + BlockFixedSize + PairIdentitySize + PairRecordSize || end < 10 + BlockFixedSize ||
        end > size)
        return ExtendedFileBroken;
    const DWORD blockSize = WordAt(data + end - 4);
    if (blockSize < BlockFixedSize || blockSize > end - 10)
        return ExtendedFileBroken;
    const DWORD start = end - blockSize;
    WORD tag = 0;
    std::memcpy(&tag, data + start, 2);
    const DWORD count = WordAt(data + start + 2);
    if (tag != GuestCopyTag || count > GuestCopyDigestsMost || BlockFixedSize + 4 * count > blockSize)
        return ExtendedFileBroken;
    const DWORD imageAt = start + 6 + 4 * count + 4;
    const DWORD imageSize = WordAt(data + imageAt - 4);
    if (imageSize != blockSize - BlockFixedSize - 4 * count || imageSize < SharedFileHeaderSize ||
        !IsSharedFileImage(data[imageAt + SharedFileKindAt], data + imageAt, imageSize))
        return ExtendedFileBroken;
    GuestCopy& copy = Copies()[stash];
    copy = {};
    copy.carried = true;
    for (DWORD k = 0; k < count; ++k)
        copy.known.push_back(WordAt(data + start + 6 + 4 * k));
    copy.image.assign(data + imageAt, data + imageAt + imageSize);
    return 0;
}

void ForgetGuestRowCopyOf(const StashPlayerData* data) { Copies().erase(data); }

bool SettleUploadedRow(UnitAny* ptChar, BYTE*& image, DWORD& size)
{
    GuestCopy& copy = Copies()[GetStashData(ptChar)];
    const DWORD found = ImageDigest(image, size);
    if (copy.carried && found != ImageDigest(copy.image.data(), static_cast<DWORD>(copy.image.size()))) {
        const bool behind = std::find(copy.known.begin(), copy.known.end(), found) != copy.known.end();
        // Not the copy nor an image sent before it: a game changed the file since. With a change count above
        // the copy's, it read the copy's own image (the client wrote it): the file is newer than the copy. At
        // most the copy's, it read an older image: the copy and the file went two ways.
        if (!behind && ChangesOf(image) <= ChangesOf(copy.image.data())) {
            D2String::LogMsg("Shared stash of %.15s: the shared file changed since an older image than the last "
                             "save of this character; the row is unavailable, the copy kept", NameOf(ptChar));
            return false;
        }
        if (behind) {
            // The client ended before it wrote the last image sent: the server's copy is the row.
            BYTE* kept =
                static_cast<BYTE*>(Fog::D2FogMemAlloc(static_cast<DWORD>(copy.image.size()), Source, __LINE__, 0));
            if (!kept) {
                D2String::LogMsg("Shared stash of %.15s: no memory for its copy; the row is unavailable",
                                 NameOf(ptChar));
                return false;
            }
            std::memcpy(kept, copy.image.data(), copy.image.size());
            Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
            image = kept;
            size = static_cast<DWORD>(copy.image.size());
            D2String::LogMsg("Shared stash of %.15s: the shared file is behind the last save of this character; "
                             "its copy is the row", NameOf(ptChar));
        }
    }
    copy = {};
    copy.session = true;
    copy.known.push_back(found);
    return true;
}

void NoteRowImageSent(UnitAny* ptChar, const BYTE* image, DWORD size)
{
    GuestCopy& copy = Copies()[GetStashData(ptChar)];
    if (!copy.session)
        return;
    const DWORD digest = ImageDigest(image, size);
    if (copy.known.empty() || copy.known.back() != digest)
        copy.known.push_back(digest);
    if (copy.known.size() > GuestCopyDigestsMost)
        copy.known.erase(copy.known.begin());
}

bool HasGuestRowCopyBlock(UnitAny* ptChar, bool rowIsClients)
{
    const auto found = Copies().find(GetStashData(ptChar));
    return rowIsClients || (found != Copies().end() && found->second.carried);
}

bool PutGuestRowCopyBlock(UnitAny* ptChar, const BYTE* rowImage, DWORD rowSize, BYTE*& buffer, DWORD& room,
                          DWORD& position)
{
    const GuestCopy& copy = Copies()[GetStashData(ptChar)];
    const BYTE* image = rowImage ? rowImage : copy.image.data();
    const DWORD imageSize = rowImage ? rowSize : static_cast<DWORD>(copy.image.size());
    if (!rowImage && !copy.carried)
        return true;
    const DWORD count = static_cast<DWORD>(copy.known.size());
    const DWORD blockSize = BlockFixedSize + 4 * count + imageSize;
    const BYTE tag[2] = {static_cast<BYTE>(GuestCopyTag), static_cast<BYTE>(GuestCopyTag >> 8)};
    if (!PutBytes(ptChar, buffer, room, position, tag, 2) || !PutBytes(ptChar, buffer, room, position, &count, 4) ||
        (count && !PutBytes(ptChar, buffer, room, position, copy.known.data(), 4 * count)) ||
        !PutBytes(ptChar, buffer, room, position, &imageSize, 4) ||
        !PutBytes(ptChar, buffer, room, position, image, imageSize) ||
        !PutBytes(ptChar, buffer, room, position, &blockSize, 4))
        return false;
    buffer[GuestCopyHeaderAt] |= GuestCopyFlag;
    return true;
}
