#pragma once
// The stash's lifecycle proofs through Game.exe processes: the extended save file read and written as its
// documentation lays it out (docs/stash-file.md, standin/README.md's item records in the 1.13c layout), independently of the
// plug-in's codec, and the items a Game.exe process lists after a load.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One item as a save holds it: the 1.13c bit-packed record the stand-in's item saver writes (an extended
// item, its serial the 32-bit id, its class the code in base 36; standin/README.md, "Items in a save").
struct SavedItem {
    std::uint32_t serial = 0, cls = 0;
    std::uint8_t quality = 2, page = 0, x = 0, y = 0;  // page 0xFF: worn (the record's storage 0)
    std::uint8_t stats = 0;  // written as that many stats (id 100 + k, index 0, value 10 + k); not read back
    bool operator==(const SavedItem& o) const
    {
        return serial == o.serial && cls == o.cls && quality == o.quality && page == o.page && x == o.x && y == o.y;
    }
};

struct SavedPage {
    std::uint32_t flags = 0;
    std::string name;
    std::vector<SavedItem> items;
};

// What an extended save file holds; ok false (and why) when it is not laid out as documented.
struct ExtendedFile {
    bool ok = false;
    std::string why;
    std::uint32_t reserved = 0;
    std::vector<SavedPage> personal, shared;
    std::vector<SavedItem> inventory, hireling, cursor;
    std::uint32_t pair[4] = {};  // the pair record: own game file's size and digest, the replaced one's (0: none)
    // A guest's row as the server last sent it to the guest's client, and the digests of what that client's
    // shared file may hold ("GC" block; no live place: its items are in the client's file too)
    Bytes guestCopy;
    std::vector<std::uint32_t> guestDigests;
};

ExtendedFile ParseExtendedFile(const Bytes& file);

// A save folder's shared stash file ("#shared <kind words>.d2x"): "CSTS", "01", the kind byte, 3 bytes 0, the
// page count and the pages.
struct SharedFile {
    bool ok = false;
    std::string why;
    std::uint8_t kind = 0;
    std::vector<SavedPage> pages;
};
SharedFile ParseSharedFile(const Bytes& file);
Bytes BuildSharedFile(std::uint8_t kind, const std::vector<SavedPage>& pages);
// The file with its pair record's own game file cleared: the image a save sends its client is the file
// before the save names the game file it wrote.
Bytes WithoutOwnGameFile(Bytes file);
// The file as documented: the shared row's block and the trailer only when the shared row or the hireling
// holds something.
Bytes BuildExtendedFile(const ExtendedFile& content);

// Where an item is: "inv", "hire", "cursor", or "P<page>"/"S<page>" for a page of the personal or shared row.
using Placement = std::map<std::uint32_t, std::string>;  // serial -> "where x y"
Placement PlacementOf(const ExtendedFile& file);

// The items Game.exe listed (--run list_items): serial -> "unit where page x y".
std::map<std::uint32_t, std::string> ListedItems(const std::string& recordFile);

Bytes ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// Counts and failures, printed at the end.
void Fail(const std::string& what);
extern std::uint64_t Failures;
