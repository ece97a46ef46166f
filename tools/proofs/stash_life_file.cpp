// The extended save file and Game.exe's item lists, read the way their documentation says.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "listed_items.h"
#include "stash_life.h"

// Turns the extended save file and the shared stash file into plain structures and back, and
// flattens their items, like the ones Game.exe lists, into maps keyed by serial that a proof can
// compare with ==. Parsing goes through one Reader, whose offset moves block by block in file
// order and whose first failure stops all later reads. Building goes through the Put helpers,
// which must mirror the Reader field by field and bit by bit. A parse result means something only
// when its ok is true. Failures is the one count shared with the proofs.
std::uint64_t Failures = 0;

void Fail(const std::string& what)
{
    // Every failure is counted but only the first 25 are printed, so the total stays right when
    // one fault repeats thousands of times.
    if (++Failures <= 25) std::printf("FAIL: %s\n", what.c_str());
}

namespace {

// A cursor over bytes it does not own, so they must outlive it. Once bad is set, the byte reads
// answer 0 or empty and leave at alone, so callers can read several fields in a row and test bad
// once.
struct Reader {
    const Bytes& b;
    std::size_t at = 0;
    bool bad = false;
    std::string why;
    Reader(const Bytes& bytes, std::size_t from = 0) : b(bytes), at(from) {}
    // Only checks and never moves at. With 10 bytes, 4 may be read at 6 but not at 7. The test of
    // bad first keeps the earliest reason in why.
    bool Need(std::size_t n, const char* what)
    {
        if (!bad && at + n > b.size()) {
            bad = true;
            why = std::string("ends inside ") + what;
        }
        return !bad;
    }
    std::uint32_t U32(const char* what)
    {
        if (!Need(4, what)) return 0;
        std::uint32_t v;
        // Copied rather than cast because fields follow names of odd length and may be unaligned;
        // the bytes are taken in the machine's order, low byte first on x86.
        std::memcpy(&v, b.data() + at, 4);
        at += 4;
        return v;
    }
    std::uint16_t U16(const char* what)
    {
        if (!Need(2, what)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        return v;
    }
    bool Tag(const char* tag)
    {
        const std::size_t n = std::strlen(tag);
        if (!Need(n, tag)) return false;
        // A mismatch leaves at on the spot, so the message gives the offset where the tag was
        // expected.
        if (std::memcmp(b.data() + at, tag, n) != 0) {
            bad = true;
            why = std::string("no tag ") + tag + " at " + std::to_string(at);
            return false;
        }
        at += n;
        return true;
    }
    // Bits least significant first, never past the file: once past it, the reader is bad.
    std::uint32_t Bits(std::size_t& bit, unsigned n)
    {
        std::uint32_t v = 0;
        for (unsigned k = 0; k < n; ++k, ++bit) {
            // The caller's bit is an offset from the start of the file and at does not move here.
            // The 0 answered past the end looks like a real value, so callers must test bad before
            // they use it.
            if (bit / 8 >= b.size()) {
                bad = true;
                why = "an item runs past the file";
                return 0;
            }
            v |= static_cast<std::uint32_t>(b[bit / 8] >> (bit % 8) & 1) << k;
        }
        return v;
    }
    // Reads "JM", a 16-bit count and that many records. at moves only past a record that was
    // accepted, so an error names the start of the faulty one, and the list returned holds those
    // before it.
    std::vector<SavedItem> Items()
    {
        std::vector<SavedItem> items;
        if (!Tag("JM")) return items;
        const std::uint16_t count = U16("item count");
        for (std::uint16_t k = 0; k < count && !bad; ++k) {
            std::size_t bit = at * 8;
            const std::uint32_t jm = Bits(bit, 16), flags = Bits(bit, 32), version = Bits(bit, 10);
            // The shift binds before the or, giving 0x4D4A: 'J' in the low byte, as the two
            // letters come when read low bit first.
            if (bad || jm != ('J' | 'M' << 8) || flags != 0x00800010 || version != 101) {
                bad = true;
                why = "no item record at " + std::to_string(at);
                break;
            }
            SavedItem item;
            const std::uint32_t location = Bits(bit, 3);
            Bits(bit, 4);
            item.x = static_cast<std::uint8_t>(Bits(bit, 4));
            item.y = static_cast<std::uint8_t>(Bits(bit, 4));
            const std::uint32_t storage = Bits(bit, 3);
            // Storage is the page plus one, so 5 is page 4, and 0 is left to mean worn.
            item.page = static_cast<std::uint8_t>(storage ? storage - 1 : 0xFF);
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t d = Bits(bit, 8);
                // The first digit weighs most: "01e" gives 0, then 1, then 1 * 36 + 14 = 50.
                item.cls = item.cls * 36 + (d >= 'a' ? d - 'a' + 10 : d - '0');
            }
            const std::uint32_t blank = Bits(bit, 8), sockets = Bits(bit, 3);
            item.serial = Bits(bit, 32);
            Bits(bit, 7);
            item.quality = static_cast<std::uint8_t>(Bits(bit, 4));
            // A set presence bit means that more bits follow. They are dropped, but must be
            // consumed or every later field would be read from the wrong place.
            if (Bits(bit, 1)) Bits(bit, 3);   // picture
            if (Bits(bit, 1)) Bits(bit, 11);  // class-specific bits
            if (location > 4 || blank != ' ' || sockets) {
                bad = true;
                why = "an item the stand-in does not write at " + std::to_string(at);
                break;
            }
            // the quality's own fields: low and superior 3, magic 22, set and unique 12, rare and crafted
            // 16 and six affix flags (each with 11 bits when set)
            const std::uint8_t q = item.quality;
            if (q == 1 || q == 3) Bits(bit, 3);
            if (q == 4) Bits(bit, 22);
            if (q == 5 || q == 7) Bits(bit, 12);
            if (q == 6 || q == 8) {
                Bits(bit, 16);
                for (int a = 0; a < 6; ++a)
                    if (Bits(bit, 1)) Bits(bit, 11);
            }
            if (Bits(bit, 1)) {
                bad = true;
                why = "realm data at " + std::to_string(at);
                break;
            }
            // The && matters: the five bits exist only for a set item, and reading them for
            // another quality would shift the stats.
            if (q == 5 && Bits(bit, 5)) {
                bad = true;
                why = "set lists at " + std::to_string(at);
                break;
            }
            // properties to 0x1FF: the public 1.13c widths of strength, energy, dexterity, vitality, maxhp,
            // maxmana and the four resists; every other id a 16-bit index and a 32-bit value
            for (std::uint32_t stat = Bits(bit, 9); !bad && stat != 0x1FF; stat = Bits(bit, 9)) {
                // Each case must consume exactly its stat's width, since the next 9-bit id starts
                // right behind it. The ids PutItems writes, from 100 up, take the default.
                switch (stat) {
                case 0: case 9: case 39: case 41: case 43: case 45: Bits(bit, 8); break;
                case 1: case 2: case 3: Bits(bit, 7); break;
                case 7: Bits(bit, 9); break;
                default: Bits(bit, 16); Bits(bit, 32); break;
                }
                // Only the number of stats is kept, and SavedItem's comparison leaves it out.
                ++item.stats;
            }
            // Past the end Bits answers 0, which is a stat id and not 0x1FF, so it is bad that
            // ends the loop above; the half-read item must not be kept.
            if (bad) break;
            items.push_back(item);
            // Records start on whole bytes, so the offset rounds up: a record of 166 bits takes 21
            // bytes.
            at = (bit + 7) / 8;
        }
        return items;
    }
    SavedPage Page()
    {
        SavedPage page;
        if (!Tag("ST")) return page;
        page.flags = U32("page flags");
        while (Need(1, "page name") && b[at] != 0) page.name += static_cast<char>(b[at++]);
        // Steps over the name's closing 0. After a failure this moves at too, which does no harm
        // because nothing is read any more.
        ++at;
        page.items = Items();
        return page;
    }
    std::vector<SavedItem> Block(const char* tag)
    {
        if (!Tag(tag)) return {};
        U32("block word");
        return Items();
    }
};

// onCursor: the items were their owner's cursor item (location 4), as the cursor block's are.
void PutItems(Bytes& out, const std::vector<SavedItem>& items, bool onCursor = false)
{
    out.push_back('J');
    out.push_back('M');
    // The count has 16 bits, low byte first: 300 items give 0x2C, 0x01. A list may hold 65,535 at
    // most.
    out.push_back(static_cast<std::uint8_t>(items.size()));
    out.push_back(static_cast<std::uint8_t>(items.size() >> 8));
    for (const SavedItem& i : items) {
        Bytes record;
        std::size_t bit = 0;
        // Appends the low n bits of v, lowest first, and drops the rest, so a column or row must
        // be below 16. A byte is added as zeros when its first bit comes, which also pads the
        // record's end.
        auto put = [&](std::uint32_t v, unsigned n) {
            for (unsigned k = 0; k < n; ++k, ++bit) {
                if (bit / 8 == record.size()) record.push_back(0);
                if (v >> k & 1) record[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
            }
        };
        // "JM", identified and the bit always set, version 101, stored (or worn, or on the cursor: location 4),
        // no body location, column, row, storage, the class in three base-36 digits and a blank, no sockets,
        // the serial as the id, level 1, the quality and its fields, no picture, class bits or realm data; the
        // stats; 0x1FF
        put('J' | 'M' << 8, 16);
        put(0x00800010, 32);
        put(101, 10);
        put(onCursor ? 4 : i.page == 0xFF ? 1 : 0, 3);
        put(0, 4);
        put(i.x, 4);
        put(i.y, 4);
        // Three bits hold pages 0 to 6; page 7 would become 8, lose its top bit and read back as
        // worn.
        put(i.page == 0xFF ? 0 : i.page + 1u, 3);
        // The remainder must be taken before div shrinks. Class 50: 50 / 1296 = 0, 50 / 36 = 1, 14
        // / 1 = 14, written "01e". div reaches 0 only after the third digit, when k ends the loop.
        // Classes must be below 36 * 36 * 36 = 46,656.
        for (std::uint32_t c = i.cls, k = 0, div = 36 * 36; k < 3; ++k, c %= div, div /= 36) {
            const std::uint32_t d = c / div;
            put(d < 10 ? '0' + d : 'a' + d - 10, 8);
        }
        put(' ', 8);
        put(0, 3);
        put(i.serial, 32);
        put(1, 7);
        put(i.quality, 4);
        put(0, 2);
        // The 22 bits of a rare item are its 16 and six clear affix flags, so no 11-bit affixes
        // follow. For a normal item n is 0 and nothing is written.
        put(0, i.quality == 3 ? 3 : i.quality == 6 ? 22 : 0);
        put(0, 1);
        for (std::uint8_t k = 0; k < i.stats; ++k) {
            put(100u + k, 9);
            put(0, 16);
            put(10u + k, 32);
        }
        put(0x1FF, 9);
        // An item of quality 2 without stats has 166 bits, 21 bytes here; one stat adds 9 + 16 +
        // 32 = 57, making 223 bits in 28 bytes.
        out.insert(out.end(), record.begin(), record.end());
    }
}

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Writes what Reader::Page reads back, for both kinds of file. A name must not contain a 0 byte,
// since the reader would end it there.
void PutRow(Bytes& out, const std::vector<SavedPage>& row)
{
    PutU32(out, static_cast<std::uint32_t>(row.size()));
    for (const SavedPage& p : row) {
        out.push_back('S');
        out.push_back('T');
        PutU32(out, p.flags);
        out.insert(out.end(), p.name.begin(), p.name.end());
        out.push_back(0);
        PutItems(out, p.items);
    }
}

void PutBlock(Bytes& out, const char* tag, const std::vector<SavedItem>& items)
{
    out.push_back(static_cast<std::uint8_t>(tag[0]));
    out.push_back(static_cast<std::uint8_t>(tag[1]));
    PutU32(out, 0);
    // The tag alone decides the location: only the "JJ" block's items are written as held on the
    // cursor.
    PutItems(out, items, tag[0] == 'J' && tag[1] == 'J');
}

}  // namespace

Bytes WithoutOwnGameFile(Bytes file)
{
    // Counted from the end: the trailer is 20 bytes (four offsets and "CSTE") and the pair record
    // before it 18, so "PR" is at n - 38. The 8 bytes cleared are the first size and digest; the
    // replaced file's stay. The length test, with 14 bytes of header, comes first so that no index
    // falls before the start. A file without the record comes back unchanged.
    const std::size_t n = file.size();
    if (n >= 14 + 18 + 20 && std::memcmp(file.data() + n - 4, "CSTE", 4) == 0 && file[n - 38] == 'P' && file[n - 37] == 'R')
        std::memset(file.data() + n - 36, 0, 8);
    return file;
}

ExtendedFile ParseExtendedFile(const Bytes& file)
{
    ExtendedFile f;
    Reader r(file);
    if (!r.Tag("CSTM") || !r.Tag("01")) {
        f.why = r.why;
        return f;
    }
    // This word begins at byte 6, so the tests of file[6] further down look at its lowest bits.
    f.reserved = r.U32("reserved");
    const std::uint32_t pages = r.U32("page count");
    // A count larger than the file can hold stops at the first page that fails, and that partial
    // page is still in the row.
    for (std::uint32_t k = 0; k < pages && !r.bad; ++k) f.personal.push_back(r.Page());
    // Each block's start is noted before it is read, to be held against the trailer's offsets at
    // the end.
    const std::size_t nn = r.at;
    f.inventory = r.Block("NN");
    const std::size_t mm = r.at;
    f.hireling = r.Block("MM");
    const std::size_t jj = r.at;
    f.cursor = r.Block("JJ");
    // A file that ends right after the cursor block is complete; anything more must end in a
    // trailer.
    if (!r.bad && r.at < file.size()) {
        // the trailer that finds every block, behind the shared row's block when there is one
        const std::size_t sr = r.at;
        // A second reader, so that looking at the last 20 bytes leaves r at the end of the cursor
        // block.
        Reader t(file, file.size() >= 20 ? file.size() - 20 : 0);
        std::uint32_t at[4] = {};
        for (std::uint32_t& v : at) v = t.U32("trailer");
        // The size test keeps the trailer from overlapping the blocks already read, and makes the
        // indexing of file[r.at] below stay inside the file.
        if (file.size() < r.at + 20 || !t.Tag("CSTE")) {
            r.bad = true;
            r.why = "bytes after the cursor block but no trailer";
        } else if (at[3] != 0) {
            if (r.Tag("SR")) {
                const std::uint32_t shared = r.U32("shared page count");
                for (std::uint32_t k = 0; k < shared && !r.bad; ++k) f.shared.push_back(r.Page());
            }
        }
        // a guest's row copy, when the header's reserved word says so
        if (!r.bad && (file[6] & 2) && r.Tag("GC")) {
            const std::uint32_t digests = r.U32("copy digest count");
            for (std::uint32_t k = 0; k < digests && !r.bad; ++k) f.guestDigests.push_back(r.U32("copy digest"));
            const std::uint32_t size = r.U32("copy size");
            // The size comes from the file, so it is checked before the iterators are formed.
            if (r.Need(size, "copy")) {
                f.guestCopy.assign(file.begin() + r.at, file.begin() + r.at + size);
                r.at += size;
            }
            // The value is not used, but the word must be passed for the pair record to be found
            // at its exact distance from the trailer.
            r.U32("copy block size");
        }
        // the pair record, just before the trailer: the game files this one belongs to and replaces; before
        // it, when the header's reserved word says so, the character it was saved for
        if (!r.bad && (file[6] & 1) && r.at + 20 + 18 == file.size() - 20 && file[r.at] == 'P' && file[r.at + 1] == 'I')
            r.at += 20;
        // 2 + 4 * 4 = 18 bytes that must end where the trailer begins. Without the record, pair
        // stays all 0.
        if (!r.bad && r.at + 18 == file.size() - 20 && file[r.at] == 'P' && file[r.at + 1] == 'R') {
            r.Tag("PR");
            for (std::uint32_t& v : f.pair) v = r.U32("pair record");
        }
        // The walk must meet each block where the trailer says and stop exactly at the trailer, so
        // leftover or unknown bytes fail here.
        if (!r.bad && (at[0] != nn || at[1] != mm || at[2] != jj || (at[3] != 0 && at[3] != sr) ||
                       r.at != file.size() - 20)) {
            r.bad = true;
            r.why = "the trailer does not find the blocks";
        }
    }
    f.ok = !r.bad;
    f.why = r.why;
    return f;
}

SharedFile ParseSharedFile(const Bytes& file)
{
    SharedFile f;
    Reader r(file);
    if (!r.Tag("CSTS") || !r.Tag("01") || !r.Need(4, "kind")) {
        f.why = r.why;
        return f;
    }
    f.kind = file[6];
    // Passes the kind and the three bytes behind it, whose values are not checked.
    r.at += 4;
    const std::uint32_t pages = r.U32("page count");
    for (std::uint32_t k = 0; k < pages && !r.bad; ++k) f.pages.push_back(r.Page());
    if (!r.bad && r.at != file.size()) {
        r.bad = true;
        r.why = "bytes after the pages";
    }
    f.ok = !r.bad;
    f.why = r.why;
    return f;
}

Bytes BuildSharedFile(std::uint8_t kind, const std::vector<SavedPage>& pages)
{
    Bytes out = {'C', 'S', 'T', 'S', '0', '1', kind, 0, 0, 0};
    PutRow(out, pages);
    return out;
}

// The guest's copy and the pair record are not written, so parsing a file and building it again
// drops them.
Bytes BuildExtendedFile(const ExtendedFile& c)
{
    Bytes out = {'C', 'S', 'T', 'M', '0', '1'};
    PutU32(out, c.reserved);
    PutRow(out, c.personal);
    const std::uint32_t nn = static_cast<std::uint32_t>(out.size());
    PutBlock(out, "NN", c.inventory);
    const std::uint32_t mm = static_cast<std::uint32_t>(out.size());
    PutBlock(out, "MM", c.hireling);
    const std::uint32_t jj = static_cast<std::uint32_t>(out.size());
    PutBlock(out, "JJ", c.cursor);
    bool sharedContent = !c.hireling.empty();
    // A name or flags alone are enough to keep the row; one of only blank pages is left out and
    // parses back as no shared pages. With just a hireling's items, the row is written with a
    // count of 0.
    for (const SavedPage& p : c.shared) sharedContent = sharedContent || !p.items.empty() || !p.name.empty() || p.flags;
    if (sharedContent) {
        const std::uint32_t sr = static_cast<std::uint32_t>(out.size());
        out.push_back('S');
        out.push_back('R');
        PutRow(out, c.shared);
        for (std::uint32_t v : {nn, mm, jj, sr}) PutU32(out, v);
        for (char ch : std::string("CSTE")) out.push_back(static_cast<std::uint8_t>(ch));
    }
    return out;
}

// The place comes from the block or the page's index in its row, not from the item's own page
// field: 702 at column 5, row 7 of the first personal page is "P0 5 7".
Placement PlacementOf(const ExtendedFile& f)
{
    Placement p;
    auto put = [&](const std::vector<SavedItem>& items, const std::string& where) {
        for (const SavedItem& i : items) {
            std::string text = where + " " + std::to_string(i.x) + " " + std::to_string(i.y);
            // Both places stay in the text, so it can match no single expected place.
            if (!p.emplace(i.serial, text).second) p[i.serial] += " AND " + text;  // held twice: a fault
        }
    };
    for (std::size_t k = 0; k < f.personal.size(); ++k) put(f.personal[k].items, "P" + std::to_string(k));
    for (std::size_t k = 0; k < f.shared.size(); ++k) put(f.shared[k].items, "S" + std::to_string(k));
    put(f.inventory, "inv");
    put(f.hireling, "hire");
    put(f.cursor, "cursor");
    return p;
}

namespace {
// A plain text search, not a JSON parser: it takes the first match, knows no escapes and answers
// an empty string when the name is absent. From {"serial":702,"x":5} it takes 702.
std::string Field(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    std::size_t end = at;
    if (line[at] == '"') {
        end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(at, end - at);
}
}  // namespace

std::map<std::uint32_t, std::string> ListedItems(const std::string& recordFile)
{
    std::map<std::uint32_t, std::string> listed;
    for (const std::string& line : ListedItemLines(recordFile)) {
        // std::stoul throws on an empty string, so each line must carry a serial.
        const std::uint32_t serial = static_cast<std::uint32_t>(std::stoul(Field(line, "serial")));
        std::string text = Field(line, "items") + " " + Field(line, "where") + " " + Field(line, "page") + " " +
                           Field(line, "x") + " " + Field(line, "y");
        if (!listed.emplace(serial, text).second) listed[serial] += " AND " + text;
    }
    return listed;
}

// A file that cannot be opened gives empty bytes, just as an empty one does; the crash proof takes
// that to mean there is no shared file. Binary mode keeps Windows from changing line ends.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const Bytes& bytes)
{
    // Replaces what was there. If the open fails, the write does nothing and the answer is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// True for a folder as well; any failure to read the attributes counts as absent.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
