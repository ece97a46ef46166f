// The extended save file and Game.exe's item lists, read the way their documentation says.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "stash_life.h"

std::uint64_t Failures = 0;

void Fail(const std::string& what)
{
    if (++Failures <= 25) std::printf("FAIL: %s\n", what.c_str());
}

namespace {

struct Reader {
    const Bytes& b;
    std::size_t at = 0;
    bool bad = false;
    std::string why;
    Reader(const Bytes& bytes, std::size_t from = 0) : b(bytes), at(from) {}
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
        if (std::memcmp(b.data() + at, tag, n) != 0) {
            bad = true;
            why = std::string("no tag ") + tag + " at " + std::to_string(at);
            return false;
        }
        at += n;
        return true;
    }
    std::vector<SavedItem> Items()
    {
        std::vector<SavedItem> items;
        if (!Tag("JM")) return items;
        const std::uint16_t count = U16("item count");
        for (std::uint16_t k = 0; k < count && !bad; ++k) {
            if (!Need(19, "item") || b[at] != 'I') {
                bad = true;
                why = "no item record at " + std::to_string(at);
                break;
            }
            const std::uint16_t length = static_cast<std::uint16_t>(b[at + 1] | (b[at + 2] << 8));
            if (length < 19 || !Need(length, "item")) {
                bad = true;
                why = "item length " + std::to_string(length);
                break;
            }
            SavedItem item;
            std::memcpy(&item.serial, b.data() + at + 3, 4);
            std::memcpy(&item.cls, b.data() + at + 7, 4);
            item.quality = b[at + 11];
            item.page = b[at + 12];
            item.node = b[at + 13];
            item.x = b[at + 14];
            item.y = b[at + 15];
            items.push_back(item);
            at += length;
        }
        return items;
    }
    SavedPage Page()
    {
        SavedPage page;
        if (!Tag("ST")) return page;
        page.flags = U32("page flags");
        while (Need(1, "page name") && b[at] != 0) page.name += static_cast<char>(b[at++]);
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

// onCursor: the items were their owner's cursor item (the record's flags bit 1), as the cursor block's are.
void PutItems(Bytes& out, const std::vector<SavedItem>& items, bool onCursor = false)
{
    out.push_back('J');
    out.push_back('M');
    out.push_back(static_cast<std::uint8_t>(items.size()));
    out.push_back(static_cast<std::uint8_t>(items.size() >> 8));
    for (const SavedItem& i : items) {
        // 'I', the length (19 and 8 a stat), serial, class, quality, page, node page, column, row, flags, body location 0
        // (no unique index: never quality 7 here), a stat count of 0
        const std::uint16_t length = static_cast<std::uint16_t>(19 + 8 * i.stats);
        Bytes record = {'I', static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
        for (int k = 0; k < 4; ++k) record.push_back(static_cast<std::uint8_t>(i.serial >> (8 * k)));
        for (int k = 0; k < 4; ++k) record.push_back(static_cast<std::uint8_t>(i.cls >> (8 * k)));
        const std::uint8_t flags = onCursor ? 2 : 0;
        for (std::uint8_t v : {i.quality, i.page, i.node, i.x, i.y, flags, std::uint8_t{0}, i.stats})
            record.push_back(v);
        for (std::uint8_t k = 0; k < i.stats; ++k)
            for (std::uint8_t v : {k, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0},
                                   static_cast<std::uint8_t>(10 + k), std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
                record.push_back(v);
        out.insert(out.end(), record.begin(), record.end());
    }
}

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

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
    PutItems(out, items, tag[0] == 'J' && tag[1] == 'J');
}

}  // namespace

Bytes WithoutOwnGameFile(Bytes file)
{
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
    f.reserved = r.U32("reserved");
    const std::uint32_t pages = r.U32("page count");
    for (std::uint32_t k = 0; k < pages && !r.bad; ++k) f.personal.push_back(r.Page());
    const std::size_t nn = r.at;
    f.inventory = r.Block("NN");
    const std::size_t mm = r.at;
    f.hireling = r.Block("MM");
    const std::size_t jj = r.at;
    f.cursor = r.Block("JJ");
    if (!r.bad && r.at < file.size()) {
        // the trailer that finds every block, behind the shared row's block when there is one
        const std::size_t sr = r.at;
        Reader t(file, file.size() >= 20 ? file.size() - 20 : 0);
        std::uint32_t at[4] = {};
        for (std::uint32_t& v : at) v = t.U32("trailer");
        if (file.size() < r.at + 20 || !t.Tag("CSTE")) {
            r.bad = true;
            r.why = "bytes after the cursor block but no trailer";
        } else if (at[3] != 0) {
            if (r.Tag("SR")) {
                const std::uint32_t shared = r.U32("shared page count");
                for (std::uint32_t k = 0; k < shared && !r.bad; ++k) f.shared.push_back(r.Page());
            }
        }
        // the pair record, just before the trailer: the game files this one belongs to and replaces
        if (!r.bad && r.at + 18 == file.size() - 20 && file[r.at] == 'P' && file[r.at + 1] == 'R') {
            r.Tag("PR");
            for (std::uint32_t& v : f.pair) v = r.U32("pair record");
        }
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

Placement PlacementOf(const ExtendedFile& f)
{
    Placement p;
    auto put = [&](const std::vector<SavedItem>& items, const std::string& where) {
        for (const SavedItem& i : items) {
            std::string text = where + " " + std::to_string(i.x) + " " + std::to_string(i.y);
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
    std::ifstream in(recordFile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("{\"items\":", 0) != 0) continue;
        const std::uint32_t serial = static_cast<std::uint32_t>(std::stoul(Field(line, "serial")));
        std::string text = Field(line, "items") + " " + Field(line, "where") + " " + Field(line, "page") + " " +
                           Field(line, "x") + " " + Field(line, "y");
        if (!listed.emplace(serial, text).second) listed[serial] += " AND " + text;
    }
    return listed;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
