/*
 * Carries out the tool's commands on stash, character and shared stash files and turns the
 * findings into text or JSON and an exit code. RunStashTool sorts the arguments into Options and
 * calls one command. List and check resolve their word through Targets, and Read loads a target
 * into a ReadFile holding parsed contents or a failure text. Salvage, restore and unpack do their
 * refusing checks before they write, and the last two keep the present files as a generation
 * before replacing them. Results go to out, refusals and failures to err.
 */
#include "commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "character_file.h"
#include "file_access.h"
#include "generations.h"
#include "shared_stash_file.h"
#include "stash_file.h"

namespace stash_tool {

namespace {

namespace fs = std::filesystem;

// 8 MiB, the bound given to ReadWholeFile for character files; stash files have a bound of their
// own.
constexpr std::size_t CharacterFileMaxSize = 8u << 20;
// The largest number the 16-bit count of an item list can hold. Salvage and unpack compare the
// lists they have added to against it before building an image, because a larger count would lose
// its upper bits.
constexpr std::size_t MaxListCount = 0xFFFF;
constexpr std::size_t SalvagePageItems = 100;
constexpr std::size_t ProgressFrom = 20;  // characters in a folder from which find shows its progress

// Printed as it stands for --help and when no command is given, so the line breaks and indentation
// here are those of the output. A closing parenthesis directly followed by a double quote would
// end the literal early.
const char HelpText[] = R"(velmora-stash: the stash files of Velmora's multi-page stash, outside the game.

Usage: velmora-stash [--folder SAVEFOLDER] [--json] COMMAND ...
  list NAME|FILE|SHARED   the rows of stash pages (number, name, flags) and every item (code, quality,
                          place) of a character's files (with the shared stash of its kind), of one .d2x
                          or .d2s file, or of a shared stash
  find TEXT FOLDER        every item whose code holds TEXT, in every character's .d2x and .d2s in FOLDER
                          and in the folder's shared stashes
  check NAME|FILE|SHARED  a strict read: every fault with its offset. Exit 0 good, 1 damaged, 2 unreadable
  salvage FILE OUT        writes OUT, a new .d2x with every whole item read from FILE, and reports what
                          it dropped; FILE is never written. FILE a shared stash file: OUT a new shared
                          stash file of the same kind
  history NAME            the character's files now and the generations of its last good saves
  restore NAME GEN        puts generation GEN back (the files now become generation 1); refused while
                          the game uses the files, and when the character's shared stash has changed
                          since that generation
  unpack NAME             for a player who leaves the plug-in: the inventory, cursor and hireling items
                          go back into the game's own lists in the .d2s; the stash pages stay in the .d2x
                          and the shared stash's items in the shared stash (put those you want along in
                          the character's inventory in the game first); the old files are kept as
                          generation 1; refused while a game uses the shared stash of its kind. The
                          two files change as one save: if unpack is cut off, every item is still there
                          once; run it again to finish (NAME.d2~ is then the new .d2x waiting)
A NAME is a character's name, its files in SAVEFOLDER (default: the folder "Save" of the current folder
when there is one, else the current folder); a FILE is a path to one file; a SHARED is the name of one of
the folder's shared stashes: "#shared softcore expansion", "#shared hardcore expansion", "#shared softcore
classic" or "#shared hardcore classic" (in quotes: the names hold blanks). A shared stash is read only
while no game holds it (its lock file "#shared <kind>.lock" is open while a game uses it): close the game
first. After a save of it was cut off ("#shared <kind>.d2j" is there), restore and unpack wait until a game
of that kind has been started once and finished that save.

The extended save file NAME.d2x (all numbers little-endian):
  0  "CSTM"   4  "01"   6  4 reserved bytes   10  the number of personal pages (32 bits)
  the personal pages, each "ST", 32-bit flags (bit 1 index page, bit 2 main index page), the name
    (at most 15 characters) and a 0, "JM", a 16-bit item count and the items
  the item blocks "NN" (inventory), "MM" (hireling), "JJ" (cursor), each the tag, a 32-bit 0, "JM",
    a 16-bit count and the items
  when the shared row holds something or the hireling block holds items: "SR", a 32-bit page count and
    the shared pages, then a 20-byte trailer: the offsets of "NN", "MM", "JJ" and "SR" (0: none), "CSTE"
The character file NAME.d2s, the 1.13c layout: 55 AA 55 AA, version 96 (4), the file's size (8), its
  checksum (12: every byte in order, s = ROL32(s, 1) + byte, these four as 0), the name (20, 16 bytes),
  the status (36, bit 5 expansion), the class (40), the level (43), the hireling's dead flag (177), id
  (179, 0: none) and type (185); at 765 the stats "gf" (9-bit ids and values, least significant bit
  first, ended by 0x1FF: 13 experience, 14 gold), the skills "if" and 30 bytes, the character's item
  list ("JM", a 16-bit count, the items), the corpse ("JM" and 0, or 1, 12 bytes and its items), "jf"
  and, with a hireling, its item list, then "kf" and 0.
  The stand-in's older layout: "SDCH", version 1 or 2, the name (6), the class (22), the hireling's class
  (30, 0xFFFFFFFF: none), experience (38), gold (42), the hireling's flags (46); at 48 (38 in version 1)
  the character's item list and then the hireling's; no checksum.
An item as the game saves it, the 1.13c bit-packed record (bits least significant first): "JM", 32
  flag bits (11 socketed, 16 ear, 21 simple, 24 personalized, 26 runeword), version (10), location (3: 0
  stored, 1 equipped, 2 belt, 4 cursor, 6 in a socket), body location (4), column (4), row (4), storage
  (3: 1 inventory, 4 cube, 5 stash), the code (4 letters of 8 bits), filled sockets (3); a simple item
  ends there. An extended item: its id (32, the stand-in's serial), level (7), quality (4), the
  quality's fields, the properties (9-bit ids, ended by 0x1FF); then the items in its sockets.
The shared stash file "#shared softcore expansion.d2x" (one per kind of character, hardcore or softcore,
  expansion or classic): 0 "CSTS", 4 "01", 6 the kind (bit 2 hardcore, bit 5 expansion), 7 a 24-bit
  count of the row's changes, 10 the page count (32 bits), then the pages as in NAME.d2x; nothing after
  the last page.
Generations: NAME.d2s.backupN and NAME.d2x.backupN, N = 1 (newest) to 5, and NAME.shared.backupN, the first
  14 bytes of the shared stash file of the character's kind at that save ("#shared softcore expansion.d2x"
  and its siblings: "CSTS", "01", the kind, a 24-bit count of the row's changes, the page count); restore
  refuses a generation whose mark the shared file no longer bears.
)";

// words[0] is the command and its arguments follow, which is why the commands compare words.size()
// with one more than the arguments they need. RunStashTool fills folder with the default before a
// command sees it.
struct Options {
    std::string folder;
    bool json = false;
    std::vector<std::string> words;
};

std::string DefaultFolder()
{
    // With the error code, a "Save" that cannot be looked at counts as not there instead of
    // throwing, and the current folder is used.
    std::error_code error;
    return fs::is_directory("Save", error) ? "Save" : ".";
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    // The loop variable is unsigned on purpose: a negative char would be widened with its sign,
    // and %04x would print eight digits instead of four, more than the buffer holds.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// "1 item", "2 items"
std::string Counted(std::size_t n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The cast to unsigned char is needed because tolower is defined only for values of that type and
// EOF, while a plain char from 0x80 up can be negative.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only text is lowered, so end has to be passed in lower case: "HERO.D2X" ends with ".d2x", but
// nothing would match ".D2X". The size test comes first because substr would throw on a start that
// wrapped below zero.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

// The main index bit is tested first, so a page with both bits (flags 6) is shown as "0x6 (main
// index page)" and not named twice. Flags with neither bit give the number alone.
std::string PageFlagsText(std::uint32_t flags)
{
    std::string text = Hex(flags);
    if (flags & 4)
        text += " (main index page)";
    else if (flags & 2)
        text += " (index page)";
    return text;
}

// ---- what a file holds, as text and as JSON ----

std::string ItemLine(const ItemRecord& item)
{
    std::ostringstream line;
    line << ItemCodeText(item) << "  " << QualityName(item.quality) << "  " << PlaceText(item) << "  serial "
         << item.serial;
    return line.str();
}

std::string ItemJson(const ItemRecord& item)
{
    std::ostringstream j;
    // The unsigned() conversions make page, column and row print as numbers; a stream writes a
    // byte-sized integer as a character.
    j << "{\"code\":" << JsonText(ItemCodeText(item)) << ",\"quality\":" << JsonText(QualityName(item.quality))
      << ",\"place\":" << JsonText(PlaceText(item)) << ",\"serial\":" << item.serial
      << ",\"page\":" << unsigned(item.page) << ",\"x\":" << unsigned(item.column) << ",\"y\":" << unsigned(item.row)
      << ",\"offset\":" << item.offset << ",\"length\":" << item.length << "}";
    return j.str();
}

std::string ItemsJson(const ItemList& list)
{
    // The separator goes in front of each element but the first, so an empty list gives "[]" and
    // there is no trailing comma to take away.
    std::string j = "[";
    for (std::size_t k = 0; k < list.items.size(); ++k)
        j += (k ? "," : "") + ItemJson(list.items[k]);
    return j + "]";
}

std::string FaultsJson(const std::vector<Fault>& faults)
{
    std::string j = "[";
    // The conditional is turned into a std::string because the operand after it is a literal as
    // well, and two char pointers cannot be added.
    for (std::size_t k = 0; k < faults.size(); ++k)
        j += std::string(k ? "," : "") + "{\"offset\":" + std::to_string(faults[k].offset) + ",\"fault\":" +
             JsonText(faults[k].text) + "}";
    return j + "]";
}

// Flags are written as a plain decimal number here, while the text output shows them in
// hexadecimal with their meaning.
std::string PagesJson(const std::vector<StashPage>& pages)
{
    std::string j = "[";
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const StashPage& p = pages[k];
        j += std::string(k ? "," : "") + "{\"number\":" + std::to_string(p.number) + ",\"name\":" + JsonText(p.name) +
             ",\"flags\":" + std::to_string(p.flags) + ",\"items\":" + ItemsJson(p.list) + "}";
    }
    return j + "]";
}

// Prints the title and count even for an empty list, so a reader sees that the block was looked
// at. The indent applies to the title; the items stand two blanks further in.
void PrintList(std::ostream& out, const char* title, const ItemList& list, const char* indent = "  ")
{
    out << indent << title << ": " << list.items.size() << (list.items.size() == 1 ? " item" : " items") << "\n";
    for (const ItemRecord& item : list.items)
        out << indent << "  " << ItemLine(item) << "\n";
}

void PrintRow(std::ostream& out, const char* title, const std::vector<StashPage>& pages)
{
    out << "  " << title << ": " << pages.size() << (pages.size() == 1 ? " page" : " pages") << "\n";
    for (const StashPage& p : pages) {
        out << "    page " << p.number << " \"" << p.name << "\" flags " << PageFlagsText(p.flags) << ": "
            << p.list.items.size() << (p.list.items.size() == 1 ? " item" : " items") << "\n";
        for (const ItemRecord& item : p.list.items)
            out << "      " << ItemLine(item) << "\n";
    }
}

void PrintFaults(std::ostream& out, const std::vector<Fault>& faults)
{
    for (const Fault& f : faults)
        out << "  offset " << f.offset << ": " << f.text << "\n";
}

// A salvage's last lines: what it could not keep, and its exit code.
int ReportDropped(std::ostream& out, const std::vector<Fault>& faults)
{
    // Runs after the new file is written. ExitDamaged therefore speaks of the source, whose faults
    // are listed, and the output file exists all the same; where salvage writes nothing it answers
    // ExitUnreadable.
    if (faults.empty()) {
        out << "Dropped: nothing, the file was whole.\n";
        return ExitGood;
    }
    out << "Dropped (what could not be read as whole items):\n";
    PrintFaults(out, faults);
    return ExitDamaged;
}

std::string StashJson(const std::string& path, const StashFile& f)
{
    // All parts appear even when they are empty, so a script finds the same keys for each stash
    // file. "found" holds the items met past a fault, which belong to no row or block.
    return "{\"file\":" + JsonText(path) + ",\"kind\":\"stash\",\"rows\":{\"personal\":" + PagesJson(f.pages) +
           ",\"shared\":" + PagesJson(f.sharedPages) + "},\"inventory\":" + ItemsJson(f.inventory) +
           ",\"hireling\":" + ItemsJson(f.hireling) + ",\"cursor\":" + ItemsJson(f.cursor) +
           ",\"found\":" + ItemsJson(f.found) + ",\"faults\":" + FaultsJson(f.faults) + "}";
}

std::string CharacterJson(const std::string& path, const CharacterFile& c)
{
    // Here "hireling" says whether there is one and its items stand under "hireling_items"; in a
    // stash file's object "hireling" is the item list itself.
    return "{\"file\":" + JsonText(path) + ",\"kind\":\"character\",\"name\":" + JsonText(c.name) +
           ",\"class\":" + std::to_string(c.characterClass) + ",\"experience\":" + std::to_string(c.experience) +
           ",\"gold\":" + std::to_string(c.gold) + ",\"hireling\":" + (c.hasHireling ? "true" : "false") +
           ",\"items\":" + ItemsJson(c.character) + ",\"hireling_items\":" + ItemsJson(c.hireling) +
           ",\"faults\":" + FaultsJson(c.faults) + "}";
}

// ---- finding and reading a character's files ----

enum class FileKind { Stash, Character, Shared };

// Built with brace lists in several places, so the order of the fields matters. A sharedKind of -1
// makes Read skip the lock, the unsettled save and the waiting character, since those are looked
// up by kind.
struct Target {
    std::string path;
    FileKind kind;
    bool optional = false;  // a character without a .d2x has one empty page: no fault
    int sharedKind = -1;    // a shared stash file's kind, by its name
    bool impliedShared = false;  // the shared row of a NAME's kind: its absence or its lock is no failure
};

std::string FolderOf(const std::string& path)
{
    // A bare file name has an empty parent path; "." stands for it, so that the lock and the other
    // files beside a shared stash are looked for in the current folder.
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

constexpr char SharedPrefix[] = "#shared ";

// rfind from position 0 can match only at the very start, which makes this a prefix test without a
// search through the rest.
bool IsSharedWord(const std::string& word) { return word.rfind(SharedPrefix, 0) == 0; }

// Tells a FILE from a NAME: a separator or colon, one of the two endings in any case, or a file of
// exactly this name that can be reached from the current folder. The last test means that a
// character called Hero is taken as a file when a file "Hero" lies there.
bool LooksLikePath(const std::string& word)
{
    return word.find_first_of("/\\:") != std::string::npos || EndsWith(word, ".d2x") || EndsWith(word, ".d2s") ||
           FileExists(word);
}

// The files a NAME or a FILE stands for; false (said to err) when it stands for none.
bool Targets(const Options& o, const std::string& word, std::vector<Target>& targets, std::ostream& err)
{
    // Stays -1 when nothing tells the kind, and goes into the target like that.
    int kind = -1;
    // "#shared softcore expansion", the shared stash file of SAVEFOLDER as the folder shows its name
    if (IsSharedWord(word) && word.find_first_of("/\\:") == std::string::npos && !EndsWith(word, ".d2x")) {
        // The word is the name without its ending, so ".d2x" is added before the kind is read from
        // it. A word that starts as a shared name but is none of the four is refused here and not
        // tried as a character's name.
        const std::string path = (fs::path(o.folder) / (word + ".d2x")).string();
        if (!SharedStashKindOfName(path, kind)) {
            err << "\"" << word << "\" is no shared stash: the four are \"#shared softcore expansion\", \"#shared "
                << "hardcore expansion\", \"#shared softcore classic\" and \"#shared hardcore classic\".\n";
            return false;
        }
        targets.push_back({path, FileKind::Shared, false, kind});
        return true;
    }
    if (LooksLikePath(word)) {
        std::vector<std::uint8_t> head;
        // The whole file is read although just its first four bytes are looked at. Only a missing
        // file or a folder ends the command here; another failure goes on with whatever the name's
        // ending tells, and Read reports it later.
        const ReadResult r = ReadWholeFile(word, StashFileMaxSize, head);
        if (r == ReadResult::Missing || r == ReadResult::Folder) {
            err << ReadFailureText(r, word, StashFileMaxSize) << "\n";
            return false;
        }
        // The ending or the first bytes are enough, so a copy named "hero.old" that starts with
        // "SDCH" is still read as a character file. The size is tested before any look at the
        // bytes because head may be empty.
        const bool character = EndsWith(word, ".d2s") || (head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, "SDCH")) ||
                               (head.size() >= 4 && head[0] == 0x55 && head[1] == 0xAA && head[2] == 0x55 && head[3] == 0xAA);
        const bool shared = SharedStashKindOfName(word, kind) || (head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, "CSTS"));
        // Character wins over shared, and what is neither is taken as a stash file. Read then
        // finds out whether it really starts as one.
        targets.push_back({word, character ? FileKind::Character : shared ? FileKind::Shared : FileKind::Stash, false, kind});
        return true;
    }
    const CharacterPaths paths{o.folder, word};
    // A NAME gives its .d2s first and its .d2x second. The .d2s has to be there; the .d2x is
    // optional, and the commands report its absence as one empty stash page.
    targets.push_back({paths.character(), FileKind::Character});
    targets.push_back({paths.extended(), FileKind::Stash, true});
    // The shared row the character's stash window shows: its kind's file, when there is one.
    if (KindOfCharacterFile(paths.character(), kind) && FileExists(SharedFileOf(o.folder, kind)))
        targets.push_back({SharedFileOf(o.folder, kind), FileKind::Shared, true, kind, true});
    return true;
}

// What Read found for one target. Only the contents of the target's own kind are filled, and
// callers test failure before using them, because it is set for a file that is held, could not be
// read or is of another format.
struct ReadFile {
    ReadResult result = ReadResult::Read;
    std::string failure;
    StashFile stash;
    CharacterFile character;
    SharedStashFile shared;
    bool foreign = false;
    bool inUse = false;       // a shared file a game holds: not read
    bool unsettled = false;   // a shared file whose last save was cut off: the next game of its kind settles it
    std::string waitsFor;     // the character whose open game may not have reached a shared file yet

    // Gives a reference into this object, so it must not be kept longer than the object itself.
    // Asked for a kind that was not read, it names an empty list.
    const std::vector<Fault>& faults(FileKind kind) const
    {
        return kind == FileKind::Stash ? stash.faults : kind == FileKind::Shared ? shared.faults : character.faults;
    }
};

ReadFile Read(const Target& t)
{
    ReadFile r;
    std::vector<std::uint8_t> bytes;
    // A game that holds a shared file may write it at any moment; the tool reads it only while none does.
    if (t.kind == FileKind::Shared && t.sharedKind >= 0 && SharedStashInUse(FolderOf(t.path), t.sharedKind)) {
        // The result is set along with inUse, so that callers which look only at result or failure
        // treat a held file like an unreadable one, while list and check can tell the two apart.
        r.result = ReadResult::Unreadable;
        r.inUse = true;
        r.failure = SharedInUseText(t.sharedKind);
        return r;
    }
    // Looked up whether or not the read below succeeds. Both this and waitsFor are notes for the
    // reader: they set no failure, and the contents are still read.
    r.unsettled = t.kind == FileKind::Shared && t.sharedKind >= 0 && SharedSaveUnsettled(FolderOf(t.path), t.sharedKind);
    if (t.kind == FileKind::Shared && t.sharedKind >= 0)
        r.waitsFor = SharedStashWaitsFor(FolderOf(t.path), t.sharedKind);
    const std::size_t bound = t.kind == FileKind::Character ? CharacterFileMaxSize : StashFileMaxSize;
    r.result = ReadWholeFile(t.path, bound, bytes);
    if (r.result != ReadResult::Read) {
        r.failure = ReadFailureText(r.result, t.path, bound);
        return r;
    }
    // The three parsers report through flags and faults. A file that does not start as its format
    // becomes a failure here, so list, check and find leave its contents alone; salvage calls the
    // stash parsers directly and can still use whole items found in such a file.
    if (t.kind == FileKind::Stash) {
        r.stash = ReadStashFile(bytes);
        r.foreign = !r.stash.isStashFile;
    } else if (t.kind == FileKind::Shared) {
        r.shared = ReadSharedStashFile(bytes, t.sharedKind);
        r.foreign = !r.shared.isSharedFile;
    } else {
        r.character = ReadCharacterFile(bytes);
        r.foreign = !r.character.isCharacterFile;
    }
    if (r.foreign)
        r.failure = t.path + " is not a " +
                    std::string(t.kind == FileKind::Stash    ? "stash file (.d2x) of Velmora"
                                : t.kind == FileKind::Shared ? "shared stash file of Velmora"
                                                             : "character file (.d2s) of this game") +
                    ": it does not start as one.";
    return r;
}

// Fetches the raw bytes again for the checksum that check computes, because a ReadFile keeps the
// parsed parts and not the image.
std::vector<std::uint8_t> ReadAllBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, CharacterFileMaxSize, bytes);
    return bytes;
}

// A held file gives a shorter object that ends with "available":false and the reason; it has no
// rows, items or faults, so a reader of the JSON has to look at "available" first. "characters" is
// null when the file's name does not tell its kind.
std::string SharedJson(const Target& t, const ReadFile& r)
{
    const std::string head = "{\"file\":" + JsonText(t.path) + ",\"kind\":\"shared\",\"characters\":" +
                             (t.sharedKind >= 0 ? JsonText(KindWords(t.sharedKind)) : "null");
    if (r.inUse)
        return head + ",\"available\":false,\"reason\":" + JsonText(r.failure) + "}";
    const SharedStashFile& f = r.shared;
    return head + ",\"available\":true,\"changes\":" + std::to_string(f.changes) +
           ",\"unsettled_save\":" + (r.unsettled ? "true" : "false") +
           ",\"waits_for\":" + (r.waitsFor.empty() ? std::string("null") : JsonText(r.waitsFor)) + ",\"rows\":{\"shared\":" + PagesJson(f.pages) +
           "},\"found\":" + ItemsJson(f.found) + ",\"faults\":" + FaultsJson(f.faults) + "}";
}

std::string SharedTitle(const Target& t)
{
    return t.sharedKind >= 0 ? "shared stash of " + KindWords(t.sharedKind) + " characters" : "shared stash file";
}

// ---- the commands ----

// The files of the one NAME or FILE that list and check take; false (said to err) without one.
bool NameOrFileTargets(const Options& o, const char* command, std::vector<Target>& targets, std::ostream& err)
{
    // The command itself is words[0], so two words mean exactly one argument.
    if (o.words.size() != 2) {
        err << command << " needs one NAME or FILE (velmora-stash --help).\n";
        return false;
    }
    return Targets(o, o.words[1], targets, err);
}

// The --json answer of a command: its objects as one array, one a line.
void PrintJsonArray(std::ostream& out, const std::vector<std::string>& json)
{
    // The separator is written before each element but the first, so no objects at all still print
    // as a valid empty array.
    out << "[";
    for (std::size_t k = 0; k < json.size(); ++k)
        out << (k ? ",\n" : "") << json[k];
    out << "]\n";
}

int List(const Options& o, std::ostream& out, std::ostream& err)
{
    std::vector<Target> targets;
    if (!NameOrFileTargets(o, "list", targets, err))
        return ExitUnreadable;
    // Holds the worst outcome over all targets. With --json the objects are gathered and printed
    // once after the loop; a file that fails is named on err and leaves no object in the array.
    int exit = ExitGood;
    std::vector<std::string> json;
    for (const Target& t : targets) {
        ReadFile r = Read(t);
        // The missing .d2x of a character is an ordinary state and leaves the exit code as it is.
        // With --json it simply has no object.
        if (r.result == ReadResult::Missing && t.optional && !t.impliedShared) {
            if (!o.json)
                out << t.path << ": none (the character has one empty stash page)\n";
            continue;
        }
        if (r.inUse && t.impliedShared) {  // the character's own files are listed all the same
            if (o.json)
                json.push_back(SharedJson(t, r));
            else
                out << t.path << ": " << r.failure << "\n";
            continue;
        }
        // A shared stash the user named directly and a game holds also ends up here, because Read
        // gave it a failure text: that was the one file asked for, so the command answers
        // ExitUnreadable.
        if (!r.failure.empty()) {
            err << r.failure << "\n";
            exit = ExitUnreadable;
            continue;
        }
        // Damage replaces only ExitGood. With an unreadable .d2s followed by a damaged .d2x, the
        // code stays ExitUnreadable.
        if (!r.faults(t.kind).empty() && exit == ExitGood)
            exit = ExitDamaged;
        if (o.json) {
            json.push_back(t.kind == FileKind::Stash    ? StashJson(t.path, r.stash)
                           : t.kind == FileKind::Shared ? SharedJson(t, r)
                                                        : CharacterJson(t.path, r.character));
            continue;
        }
        if (t.kind == FileKind::Shared) {
            const SharedStashFile& f = r.shared;
            out << t.path << ": " << SharedTitle(t) << ", " << Counted(f.pages.size(), "page") << ", "
                << Counted(f.itemCount(), "item") << ", changed " << f.changes << " times\n";
            PrintRow(out, "shared row", f.pages);
            // Printed when there is something to show, unlike the blocks of a stash file, which
            // get a line even when they are empty.
            if (!f.found.items.empty())
                PrintList(out, "found past a fault", f.found);
            if (r.unsettled)
                out << "  " << SharedUnsettledText(FolderOf(t.path), t.sharedKind) << "\n";
            if (!r.waitsFor.empty())
                out << "  " << SharedWaitsText(FolderOf(t.path), t.sharedKind, r.waitsFor) << "\n";
        } else if (t.kind == FileKind::Stash) {
            const StashFile& f = r.stash;
            out << t.path << ": stash file, " << Counted(f.pages.size() + f.sharedPages.size(), "page") << ", "
                << Counted(f.itemCount(), "item") << "\n";
            PrintRow(out, "personal row", f.pages);
            // The flag decides and not the number of pages, so a row that is present without a
            // page still shows as "0 pages".
            if (f.hasSharedRow)
                PrintRow(out, "shared row", f.sharedPages);
            PrintList(out, "inventory block", f.inventory);
            PrintList(out, "hireling block", f.hireling);
            PrintList(out, "cursor block", f.cursor);
            if (!f.found.items.empty())
                PrintList(out, "found past a fault", f.found);
        } else {
            const CharacterFile& c = r.character;
            // The dead flag is asked only for a character with a hireling; without one the text is
            // "no hireling" whatever the flag holds.
            out << t.path << ": character \"" << c.name << "\", class " << c.characterClass << ", experience "
                << c.experience << ", gold " << c.gold
                << (c.hasHireling ? (c.hirelingDead ? ", its hireling dead" : ", with a hireling") : ", no hireling")
                << "\n";
            PrintList(out, "character's items", c.character);
            PrintList(out, "hireling's items", c.hireling);
        }
        if (!r.faults(t.kind).empty())
            out << "  damaged: " << r.faults(t.kind).size() << " faults (velmora-stash check shows them)\n";
    }
    if (o.json)
        PrintJsonArray(out, json);
    return exit;
}

int Check(const Options& o, std::ostream& out, std::ostream& err)
{
    std::vector<Target> targets;
    if (!NameOrFileTargets(o, "check", targets, err))
        return ExitUnreadable;
    int exit = ExitGood;
    std::vector<std::string> json;
    for (const Target& t : targets) {
        ReadFile r = Read(t);
        std::string verdict;
        // The order of these tests matters: a missing file and a held one also carry a failure
        // text, so both have to be sorted out before the general test for a failure, which would
        // call them unreadable.
        if (r.result == ReadResult::Missing && t.optional) {
            verdict = "none";
        } else if (r.inUse) {
            verdict = "in use";
            // The held shared stash of a character's kind is shown as "in use" but does not fail
            // the check of the character's own files.
            if (!t.impliedShared)
                exit = ExitUnreadable;
        } else if (!r.failure.empty()) {
            verdict = "unreadable";
            exit = ExitUnreadable;
        } else if (!r.faults(t.kind).empty()) {
            verdict = "damaged";
            // max keeps a worse code from an earlier target. It rests on the codes rising from
            // good over damaged to unreadable, the 0, 1 and 2 of the help text; for the same
            // reason ExitUnreadable may be assigned outright.
            exit = std::max(exit, ExitDamaged);
        } else {
            verdict = "good";
        }
        // Stands in for the fault list when there is a failure text, so that a file of another
        // format is explained by that one reason and not by faults of a parse that does not apply.
        // It is a named variable because faults below refers to it.
        const std::vector<Fault> none;
        const std::vector<Fault>& faults = r.failure.empty() ? r.faults(t.kind) : none;
        if (o.json) {
            // Here each target gets an object, a missing .d2x too, with the verdict "none". The
            // verdict needs no escaping, being one of the fixed words above.
            json.push_back("{\"file\":" + JsonText(t.path) + ",\"verdict\":\"" + verdict + "\",\"reason\":" +
                           JsonText(r.failure) + ",\"faults\":" + FaultsJson(faults) + "}");
            continue;
        }
        if (verdict == "none") {
            out << t.path << ": none (the character has one empty stash page)\n";
            continue;
        }
        out << t.path << ": " << verdict;
        if (verdict == "good")
            out << " (" << Counted(t.kind == FileKind::Stash    ? r.stash.itemCount()
                                   : t.kind == FileKind::Shared ? r.shared.itemCount()
                                                                : r.character.character.items.size() + r.character.hireling.items.size(),
                                   "item")
                << ")";
        out << "\n";
        if (!r.failure.empty())
            out << "  " << r.failure << "\n";
        PrintFaults(out, faults);
        // Both notes follow the verdict without changing it or the exit code: the file may be
        // whole as it lies there while a save still has to be settled.
        if (r.unsettled)
            out << "  " << SharedUnsettledText(FolderOf(t.path), t.sharedKind) << "\n";
        if (!r.waitsFor.empty())
            out << "  " << SharedWaitsText(FolderOf(t.path), t.sharedKind, r.waitsFor) << "\n";
        // The checksum is computed from the file's bytes, read again. Only a matching one gets the
        // "right" line, and files of the older layout get a line saying that there is none to
        // compare.
        if (t.kind == FileKind::Character && r.failure.empty()) {
            if (!r.character.publicLayout)
                out << "  checksum: the stand-in's older layout carries none\n";
            else if (r.character.checksum == CharacterFileChecksum(ReadAllBytes(t.path)))
                out << "  checksum: " << Hex(r.character.checksum) << ", right\n";
        }
    }
    if (o.json)
        PrintJsonArray(out, json);
    return exit;
}

// Items found where the pages could not be followed go on new pages "Salvaged", at most SalvagePageItems each.
void PutOnSalvagedPages(const ItemList& found, std::vector<StashPage>& pages)
{
    // Item 0 opens a page, then item 100, item 200 and so on, so 250 items give three new pages of
    // 100, 100 and 50. As the first item opens one, pages.back() is a "Salvaged" page and not the
    // last page read, even if pages was empty.
    for (std::size_t k = 0; k < found.items.size(); ++k) {
        if (k % SalvagePageItems == 0) {
            StashPage page;
            // Taken before the push, so the new page's number follows on from the pages there:
            // after pages 0 to 6 it is 7.
            page.number = static_cast<std::uint32_t>(pages.size());
            page.name = "Salvaged";
            pages.push_back(page);
        }
        pages.back().list.appendItem(found, k);
    }
}

// A shared stash file's whole items into a new shared file of the same kind. Its change count is one more,
// so that no generation's mark of the old file matches the new one.
int SalvageShared(const std::string& from, const std::string& to, const std::vector<std::uint8_t>& bytes, int nameKind,
                  std::ostream& out, std::ostream& err)
{
    // nameKind is -1 when the file's name does not tell its kind.
    const SharedStashFile f = ReadSharedStashFile(bytes, nameKind);
    // The kind byte counts only when the file starts with its tag, has a whole header and sets no
    // bit outside the known ones. The name goes before it in the next line, so a file under its
    // proper name can be salvaged even with a damaged header.
    const bool kindRead = f.isSharedFile && bytes.size() >= SharedHeaderSize && !(f.kind & ~SharedKindBits);
    const int kind = nameKind >= 0 ? nameKind : kindRead ? f.kind : -1;
    // The new file's header has to state a kind, so without one nothing can be written.
    if (kind < 0) {
        err << "The kind of characters of " << from << " cannot be told: give it its name in the save folder (\"#shared "
            << "softcore expansion.d2x\" and alike) and salvage it again; nothing written.\n";
        return ExitUnreadable;
    }
    // A lost tag alone is no reason to give up: it is refused when no whole item was found either.
    if (!f.isSharedFile && f.found.items.empty()) {
        err << from << " is not a shared stash file of Velmora, and no whole item was found in it.\n";
        return ExitUnreadable;
    }
    std::vector<StashPage> pages = f.pages;
    PutOnSalvagedPages(f.found, pages);
    // Numbers the read and the salvaged pages 0, 1, 2 and on in one run, whatever numbers they
    // came with.
    for (std::size_t k = 0; k < pages.size(); ++k)
        pages[k].number = static_cast<std::uint32_t>(k);
    // the count as the bytes hold it, a damaged tag before it or not
    const std::uint32_t changes =
        bytes.size() >= SharedHeaderSize
            ? bytes[SharedChangesAt] | bytes[SharedChangesAt + 1] << 8 | static_cast<std::uint32_t>(bytes[SharedChangesAt + 2]) << 16
            : f.changes;
    std::string reason;
    // The count has 24 bits and wraps within them: bytes 05 01 00 are 261 and the new file gets
    // 262, while FFFFFF is followed by 0. WriteNewFile gets the complete image, so each refusal
    // above leaves nothing behind.
    if (!WriteNewFile(to, BuildSharedStashFile(kind, (changes + 1) & 0xFFFFFF, pages), reason)) {
        err << "Nothing salvaged: " << reason << ".\n";
        return ExitUnreadable;
    }
    out << "Wrote " << to << ": the shared stash of " << KindWords(kind) << " characters with "
        << Counted(f.itemCount(), "whole item") << " from " << from << " (" << from << " is unchanged).\n";
    out << "  pages: " << f.pages.size() << " read";
    if (!f.found.items.empty())
        out << ", " << f.found.items.size() << " items found past a fault on new pages \"Salvaged\"";
    // The swap is left to the player, with all games closed. Since the count went up by one,
    // generations marked with the old file's header no longer match afterwards, and restore
    // refuses them.
    out << "\n  To use it: close every game on this folder, move " << from << " out of the save folder, and give "
        << to << " the name \"#shared " << KindWords(kind) << ".d2x\" there.\n";
    return ReportDropped(out, f.faults);
}

int Salvage(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.words.size() != 3) {
        err << "salvage needs FILE and OUT (velmora-stash --help).\n";
        return ExitUnreadable;
    }
    const std::string& from = o.words[1];
    const std::string& to = o.words[2];
    int sharedKind = -1;
    // The name alone decides this, before a byte is read, because the lock has to be asked about
    // first: a game holding the shared stash may write it at any moment.
    const bool sharedName = SharedStashKindOfName(from, sharedKind);
    if (sharedName && SharedStashInUse(FolderOf(from), sharedKind)) {
        err << SharedInUseText(sharedKind) << " Nothing salvaged.\n";
        return ExitUnreadable;
    }
    std::vector<std::uint8_t> bytes;
    const ReadResult result = ReadWholeFile(from, StashFileMaxSize, bytes);
    if (result != ReadResult::Read) {
        err << ReadFailureText(result, from, StashFileMaxSize) << "\n";
        return ExitUnreadable;
    }
    std::error_code error;
    // The source was read just above and so exists; giving the same path for FILE and OUT is
    // therefore refused here as well.
    if (FileExists(to)) {
        err << to << " exists already: salvage writes a new file and never over another one.\n";
        return ExitUnreadable;
    }
    // Goes by the first bytes and not by the ending, so a character file under another name is
    // turned away too. Its size is tested first because the file may be shorter than four bytes.
    if (bytes.size() >= 4 && (std::equal(bytes.begin(), bytes.begin() + 4, "SDCH") ||
                              (bytes[0] == 0x55 && bytes[1] == 0xAA && bytes[2] == 0x55 && bytes[3] == 0xAA))) {
        err << from << " is a character file (.d2s); salvage reads a stash file (.d2x).\n";
        return ExitUnreadable;
    }
    // Either sign is enough: a file with the right name and a damaged tag goes this way, and so
    // does one with the tag under any other name.
    if (sharedName || (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "CSTS")))
        return SalvageShared(from, to, bytes, sharedKind, out, err);
    StashFile f = ReadStashFile(bytes);
    // A file that does not start as a stash file is still salvaged as long as whole items were
    // found in it.
    if (!f.isStashFile && f.found.items.empty()) {
        err << from << " is not a stash file (.d2x) of Velmora, and no whole item was found in it.\n";
        return ExitUnreadable;
    }
    // Items found where the structure was lost: stash items on pages of their own, the others (the
    // inventory's, the body's, the belt's, the cursor's) in the inventory block.
    std::vector<StashPage> pages = f.pages;
    ItemList inventory = f.inventory;
    // Counts just the found items that went on pages. The index k also counts those sent to the
    // inventory block, so with k the first stash item could miss its new page and land on a page
    // read from the file, or on none at all.
    std::size_t onPages = 0;
    for (std::size_t k = 0; k < f.found.items.size(); ++k) {
        const ItemRecord& item = f.found.items[k];
        // The cursor flag is tested beside the page, so an item with page 4 that is on the cursor
        // goes to the inventory block and not on a page.
        if (item.page != 4 || item.cursor) {
            inventory.appendItem(f.found, k);
            continue;
        }
        // Of 150 found items with 50 for the inventory, the other 100 fill exactly one new page;
        // the next one would open a second.
        if (onPages % SalvagePageItems == 0) {
            StashPage page;
            page.number = static_cast<std::uint32_t>(pages.size());
            page.name = "Salvaged";
            pages.push_back(page);
        }
        pages.back().list.appendItem(f.found, k);
        ++onPages;
    }
    // The inventory is the list that may have grown past a 16-bit count through the found items.
    // The new pages need no test, since they are closed at 100 items.
    for (const ItemList* list : {&inventory, &f.hireling, &f.cursor})
        if (list->items.size() > MaxListCount) {
            err << "Too many items for one list of the file; nothing written.\n";
            return ExitUnreadable;
        }
    // The whole image is made in memory from copies of the parsed lists, and the source file is
    // not opened for writing at any point. The shared pages go along as they were read.
    const std::vector<std::uint8_t> image = BuildStashFile(pages, inventory, f.hireling, f.cursor, f.sharedPages);
    std::string reason;
    if (!WriteNewFile(to, image, reason)) {
        err << "Nothing salvaged: " << reason << ".\n";
        return ExitUnreadable;
    }
    const std::size_t kept = f.itemCount();
    out << "Wrote " << to << ": " << Counted(kept, "whole item") << " from " << from << " (" << from << " is unchanged).\n";
    out << "  pages: " << f.pages.size() << " read";
    if (onPages)
        out << ", " << onPages << " items found past a fault on new pages \"Salvaged\"";
    out << "\n  inventory " << inventory.items.size() << ", hireling " << f.hireling.items.size() << ", cursor "
        << f.cursor.items.size() << ", shared pages " << f.sharedPages.size() << "\n";
    return ReportDropped(out, f.faults);
}

// The files of one character as find meets them in the folder. Either path stays empty when only
// the other file exists, and that half of the search is then passed over.
struct CharacterItems {
    std::string name;
    std::string stashPath, characterPath;
};

int Find(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.words.size() != 3) {
        err << "find needs TEXT and FOLDER (velmora-stash --help).\n";
        return ExitUnreadable;
    }
    // TEXT and the item codes are both lowered, so the search takes no notice of case.
    const std::string text = Lower(o.words[1]);
    const std::string& folder = o.words[2];
    std::error_code error;
    if (!fs::exists(folder, error)) {
        err << "There is no folder " << folder << ".\n";
        return ExitUnreadable;
    }
    if (!fs::is_directory(folder, error)) {
        err << folder << " is a file, not a folder.\n";
        return ExitUnreadable;
    }
    // Keyed by the file name without its ending, which brings a character's .d2s and .d2x together
    // in whatever order the folder lists them, and gives output sorted by name.
    std::map<std::string, CharacterItems> characters;
    std::map<std::string, int> sharedFiles;  // path, kind
    // The walk uses the error-code forms throughout: a folder error ends the loop with the files
    // gathered so far instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path p = it->path();
        // extension() is just the part after the last dot, so "Hero.d2s.backup1" has ".backup1"
        // and is skipped: kept generations are not searched, and their items do not show up twice.
        const std::string ext = Lower(p.extension().string());
        if (ext != ".d2x" && ext != ".d2s")
            continue;
        int kind = 0;
        // Asked before the name is taken as a character's, since a shared stash has the ending
        // .d2x as well.
        if (SharedStashKindOfName(p.string(), kind)) {
            sharedFiles[p.string()] = kind;
            continue;
        }
        if (IsSharedWord(p.filename().string()))
            continue;  // a shared stash's temporary or stray file: no character's
        // The first of the two files creates the entry and the second finds it and fills in the
        // other path.
        CharacterItems& c = characters[p.stem().string()];
        c.name = p.stem().string();
        (ext == ".d2x" ? c.stashPath : c.characterPath) = p.string();
    }
    int exit = ExitGood;
    std::size_t done = 0, matches = 0;
    std::vector<std::string> json;
    for (const auto& [name, c] : characters) {
        ++done;
        // Progress goes to err, so that the matches or the JSON on out stay unmixed. With 25
        // characters it is told after 10, 20 and 25; with fewer than 20 there is none.
        if (characters.size() >= ProgressFrom && (done % 10 == 0 || done == characters.size()))
            err << "Read " << done << " of " << characters.size() << " characters\n";
        // Counts and prints an item if its code contains TEXT. An empty TEXT is found at position
        // 0 of any code and so lists all items.
        auto report = [&](const std::string& file, const std::string& where, const ItemRecord& item) {
            if (Lower(ItemCodeText(item)).find(text) == std::string::npos)
                return;
            ++matches;
            if (o.json)
                json.push_back("{\"character\":" + JsonText(name) + ",\"file\":" + JsonText(file) + ",\"where\":" +
                               JsonText(where) + ",\"item\":" + ItemJson(item) + "}");
            else
                out << name << "  " << where << "  " << ItemLine(item) << "\n";
        };
        // The exact bytes of the items in the .d2x's cursor block. The .d2x has to be searched
        // before the .d2s, so that this set is filled when the character's items are compared with
        // it.
        std::set<std::vector<std::uint8_t>> cursorBytes;
        if (!c.stashPath.empty()) {
            ReadFile r = Read({c.stashPath, FileKind::Stash});
            if (!r.failure.empty()) {
                err << r.failure << "\n";
                // A file that cannot be read marks the whole search as incomplete through the exit
                // code, and the search goes on with the others. Faults in a readable file are told
                // on err and leave the code alone.
                exit = ExitDamaged;
            } else {
                const StashFile& f = r.stash;
                if (!f.faults.empty())
                    err << c.stashPath << " is damaged (velmora-stash check " << c.stashPath << "); its whole items are searched\n";
                // Walks both rows with one loop; comparing the pointer tells which row a page
                // belongs to, for the words "page" or "shared page".
                for (const auto* row : {&f.pages, &f.sharedPages})
                    for (const StashPage& p : *row)
                        for (const ItemRecord& item : p.list.items)
                            report(c.stashPath, std::string(row == &f.pages ? "page " : "shared page ") +
                                                    std::to_string(p.number) + " \"" + p.name + "\"", item);
                for (const ItemRecord& item : f.inventory.items) report(c.stashPath, "inventory", item);
                for (const ItemRecord& item : f.hireling.items) report(c.stashPath, "hireling", item);
                for (std::size_t k = 0; k < f.cursor.items.size(); ++k) {
                    report(c.stashPath, "cursor", f.cursor.items[k]);
                    cursorBytes.insert(f.cursor.bytesOf(k));
                }
                for (const ItemRecord& item : f.found.items) report(c.stashPath, "found past a fault", item);
            }
        }
        if (!c.characterPath.empty()) {
            ReadFile r = Read({c.characterPath, FileKind::Character});
            if (!r.failure.empty()) {
                err << r.failure << "\n";
                exit = ExitDamaged;
            } else {
                // The cursor item the plug-in keeps in both files is shown once.
                for (std::size_t k = 0; k < r.character.character.items.size(); ++k)
                    if (!cursorBytes.count(r.character.character.bytesOf(k)))
                        report(c.characterPath, "character", r.character.character.items[k]);
                // Hireling items are shown without a comparison against the .d2x; the set holds
                // cursor items, which concern the character's own list.
                for (const ItemRecord& item : r.character.hireling.items) report(c.characterPath, "hireling", item);
            }
        }
    }
    // Shared stashes are searched once each, after the characters, and not again for each
    // character that can reach them.
    for (const auto& [path, kind] : sharedFiles) {
        // The kind goes with the path, so that Read asks for the lock: a stash held by a game
        // comes back with a failure and is named as not searched.
        const ReadFile r = Read({path, FileKind::Shared, false, kind});
        if (!r.failure.empty()) {
            err << path << ": " << r.failure << " Its items are not searched.\n";
            exit = ExitDamaged;
            continue;
        }
        const SharedStashFile& f = r.shared;
        if (!f.faults.empty())
            err << path << " is damaged (velmora-stash check \"" << path << "\"); its whole items are searched\n";
        const std::string owner = "shared stash " + KindWords(kind);
        auto report = [&](const std::string& where, const ItemRecord& item) {
            if (Lower(ItemCodeText(item)).find(text) == std::string::npos)
                return;
            ++matches;
            // "character" is null and "shared" names the kind, so a reader of the JSON can tell
            // these matches from those of a character while the other keys stay the same.
            if (o.json)
                json.push_back("{\"character\":null,\"shared\":" + JsonText(KindWords(kind)) + ",\"file\":" + JsonText(path) +
                               ",\"where\":" + JsonText(where) + ",\"item\":" + ItemJson(item) + "}");
            else
                out << owner << "  " << where << "  " << ItemLine(item) << "\n";
        };
        for (const StashPage& p : f.pages)
            for (const ItemRecord& item : p.list.items)
                report("shared page " + std::to_string(p.number) + " \"" + p.name + "\"", item);
        for (const ItemRecord& item : f.found.items) report("found past a fault", item);
    }
    if (o.json) {
        PrintJsonArray(out, json);
    } else {
        // Counts the characters and shared stashes met in the folder, with or without a match, so
        // that "0 items" still shows how much was looked through.
        out << matches << (matches == 1 ? " item" : " items") << " found in " << characters.size()
            << (characters.size() == 1 ? " character" : " characters");
        if (!sharedFiles.empty())
            out << " and " << sharedFiles.size() << (sharedFiles.size() == 1 ? " shared stash" : " shared stashes");
        out << "\n";
    }
    return exit;
}

// A verdict of one generation's pair: "good", "damaged", "incomplete" or "none".
struct PairState {
    // Whether each file of the pair is there at all. The item count is filled for damaged pairs
    // too, from whatever could be read.
    bool character = false, extended = false;
    bool good = false;
    std::size_t items = 0;
    std::string verdict;
};

PairState StateOf(const std::string& characterPath, const std::string& extendedPath)
{
    PairState s;
    ReadFile c = Read({characterPath, FileKind::Character});
    ReadFile x = Read({extendedPath, FileKind::Stash});
    // Compared with Missing alone: a file that is there but cannot be read counts as present, and
    // the pair is then called damaged and not incomplete.
    s.character = c.result != ReadResult::Missing;
    s.extended = x.result != ReadResult::Missing;
    if (!s.character && !s.extended) {
        s.verdict = "none";
        return s;
    }
    if (!s.character || !s.extended) {
        s.verdict = "incomplete";
        return s;
    }
    // Good needs both files readable, of the right format and without a single fault. Restore
    // takes no other verdict.
    s.good = c.failure.empty() && x.failure.empty() && c.character.faults.empty() && x.stash.faults.empty();
    s.items = c.character.character.items.size() + c.character.hireling.items.size() + x.stash.itemCount();
    s.verdict = s.good ? "good" : "damaged";
    return s;
}

bool NeedsName(const Options& o, std::size_t words, const char* usage, std::ostream& err)
{
    // words includes the command itself, so unpack, with one argument, passes 2 and restore 3.
    if (o.words.size() != words) {
        err << usage << " (velmora-stash --help).\n";
        return false;
    }
    // Gives a path a message that points to --folder. What slips past it, such as a path ending in
    // .d2s, is still turned away by the next test.
    if (LooksLikePath(o.words[1]) && !EndsWith(o.words[1], ".d2s") && !EndsWith(o.words[1], ".d2x") &&
        o.words[1].find_first_of("/\\:") != std::string::npos) {
        err << o.words[1] << " is a path; give the character's name and its folder with --folder.\n";
        return false;
    }
    // 15 characters is what the name field of the older character file layout holds before its
    // ending 0. Separators and dots are barred because file names are built from this word:
    // neither ".." nor "Hero.d2s" can be a name.
    if (o.words[1].empty() || o.words[1].size() > 15 || o.words[1].find_first_of("/\\:.") != std::string::npos) {
        err << "\"" << o.words[1] << "\" is no character name (at most 15 characters, no path).\n";
        return false;
    }
    std::error_code error;
    if (!fs::is_directory(o.folder, error)) {
        err << "There is no save folder " << o.folder << ".\n";
        return false;
    }
    return true;
}

// Generation n's mark is the one its kind's shared file bears now (or it has no kind, or there is no shared
// file): no item can have gone through the shared row since it was saved.
bool SharedMarkHolds(const CharacterPaths& paths, int n)
{
    // Answers whether restoring generation n could double or lose items that passed through the
    // shared row.
    int kind = 0;
    if (!KindOfCharacterFile(paths.characterGeneration(n), kind))
        return true;  // the stand-in's older layout: no kind, no shared row
    // Empty after a successful read means there is no shared file. A mark that cannot be read
    // counts as changed, so doubt leads to a refusal and not to a restore.
    std::string now;
    if (!ReadSharedMark(paths.folder, kind, now))
        return false;
    std::vector<std::uint8_t> mark;
    // A missing or unreadable mark does not hold as long as a shared file exists. The marks are
    // compared as whole byte strings, so a different change count or page count is enough to break
    // the match.
    const ReadResult marked = ReadWholeFile(paths.sharedMarkGeneration(n), SharedMarkSize, mark);
    return now.empty() || (marked == ReadResult::Read && std::string(mark.begin(), mark.end()) == now);
}

int History(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!NeedsName(o, 2, "history needs a character's NAME", err))
        return ExitUnreadable;
    const CharacterPaths paths{o.folder, o.words[1]};
    if (!FileExists(paths.character())) {
        err << "There is no character " << paths.name << " in " << o.folder << " (no " << paths.character() << ").\n";
        return ExitUnreadable;
    }
    std::vector<std::string> json;
    // Asked only for n above 0, as the files now have no mark of their own to compare.
    auto sharedChangedSince = [&](int n) { return !SharedMarkHolds(paths, n); };
    if (!o.json)
        out << "Generations of " << paths.name << " in " << o.folder << " (0: the files now):\n";
    // Runs from 0, the files now, up to and including SaveGenerations. An empty slot is skipped
    // and does not end the loop, so a generation behind a gap is still listed.
    for (int n = 0; n <= SaveGenerations; ++n) {
        const std::string c = n ? paths.characterGeneration(n) : paths.character();
        const std::string x = n ? paths.extendedGeneration(n) : paths.extended();
        PairState s = StateOf(c, x);
        if (n && s.verdict == "none")
            continue;
        // The .d2s gives the time; the .d2x stands in when the pair lacks its .d2s.
        const std::string when = LastWriteText(s.character ? c : x);
        if (o.json) {
            json.push_back("{\"generation\":" + std::to_string(n) + ",\"verdict\":\"" + s.verdict + "\",\"items\":" +
                           std::to_string(s.items) + ",\"saved\":" + JsonText(when) + ",\"shared_changed_since\":" +
                           (n && sharedChangedSince(n) ? "true" : "false") + "}");
            continue;
        }
        out << "  " << n << "  " << when << "  " << s.verdict;
        if (s.verdict == "good" || s.verdict == "damaged")
            out << ", " << s.items << " items";
        if (n && sharedChangedSince(n))
            out << " (the shared stash has changed since: restore refuses it)";
        if (n == 0 && !s.extended)
            out << " (no .d2x yet)";
        out << "\n";
    }
    if (o.json)
        PrintJsonArray(out, json);
    // History only reports, so damaged or incomplete generations do not change its exit code; they
    // show in the verdicts.
    return ExitGood;
}

// Refuses (said to err) while the game uses the character's files or writes one.
// A .d2~ there may be a save in progress; once settled (FinishCutOffSave), one that is not held is a save
// that never happened, which the next save writes over.
bool FilesFree(const CharacterPaths& paths, std::ostream& err, bool temporarySettled = false)
{
    // Restore keeps the default, so a .d2~ that merely lies there makes it refuse, as nobody has
    // decided yet which save it belongs to. Unpack calls FinishCutOffSave before and passes true,
    // after which only a .d2~ that is held counts.
    if (FileInUse(paths.character()) || FileInUse(paths.extended()) || FileInUse(paths.temporary()) ||
        (!temporarySettled && FileExists(paths.temporary()))) {
        err << "The game is using " << paths.name << "'s files (or a save of it was cut off: " << paths.temporary()
            << " is there). Leave the game with this character, close it, and try again.\n";
        return false;
    }
    return true;
}

// A generation may come back only while no item can have gone through its kind's shared row since: the
// shared file still bears the generation's mark, no game holds it, and the character is of the same kind.
bool SharedRowSince(const CharacterPaths& paths, int n, std::ostream& err)
{
    int kind = 0, kindNow = 0;
    if (!KindOfCharacterFile(paths.characterGeneration(n), kind))
        return true;  // the stand-in's older layout: no kind, no shared row
    // If the present .d2s is missing or tells no kind, there is nothing to compare and the later
    // checks decide. A softcore generation for a character that is hardcore now is refused here.
    if (KindOfCharacterFile(paths.character(), kindNow) && kindNow != kind) {
        err << "Generation " << n << " of " << paths.name << " is a " << KindWords(kind) << " character and "
            << paths.name << " is " << KindWords(kindNow) << " now: nothing restored.\n";
        return false;
    }
    if (FileInUse(SharedFileOf(paths.folder, kind, ".lock"))) {
        err << "A game is using the shared stash of " << KindWords(kind)
            << " characters. Close every game on this folder and try again: nothing restored.\n";
        return false;
    }
    // The game that settles a cut-off save decides by the character's files whether it happened: files
    // put back under it could make it take the shared row of a save that never was.
    if (SharedSaveUnsettled(paths.folder, kind)) {
        err << SharedUnsettledText(paths.folder, kind) << " Nothing restored.\n";
        return false;
    }
    std::string now;
    // SharedMarkHolds would answer false in this case too; asking first lets the message say that
    // the file cannot be read, and not that it has changed.
    if (!ReadSharedMark(paths.folder, kind, now)) {
        err << "The shared stash " << SharedFileOf(paths.folder, kind) << " cannot be read: nothing restored.\n";
        return false;
    }
    // Last on purpose: the mark is worth comparing once no game holds the shared file and no
    // cut-off save is waiting to change it.
    if (SharedMarkHolds(paths, n))
        return true;
    err << "The shared stash of " << KindWords(kind) << " characters has changed since generation " << n << " of "
        << paths.name << " was saved: items that went through it since would be twice in the game, or lost. "
        << "Nothing restored. A generation saved after the shared stash last changed can be restored.\n";
    return false;
}

int Restore(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!NeedsName(o, 3, "restore needs a character's NAME and a GENERATION", err))
        return ExitUnreadable;
    const CharacterPaths paths{o.folder, o.words[1]};
    const std::string& g = o.words[2];
    // Accepts a single digit from 1 to SaveGenerations; "0", "12" and "1a" are refused. Comparing
    // one character works as long as there are at most nine generations.
    if (g.empty() || g.size() > 1 || g[0] < '1' || g[0] > '0' + SaveGenerations) {
        err << "GENERATION is a number from 1 to " << SaveGenerations << " (velmora-stash history " << paths.name
            << " lists them).\n";
        return ExitUnreadable;
    }
    const int n = g[0] - '0';
    const std::string c = paths.characterGeneration(n), x = paths.extendedGeneration(n);
    const PairState s = StateOf(c, x);
    // Incomplete pairs are refused as well as damaged ones: half a pair would put a .d2s beside a
    // .d2x from another save.
    if (s.verdict != "good") {
        err << "Generation " << n << " of " << paths.name << " is " << s.verdict
            << (s.verdict == "damaged" ? " (velmora-stash check shows it; salvage rescues its items)" : "")
            << ": nothing restored.\n";
        return ExitUnreadable;
    }
    if (!FilesFree(paths, err) || !SharedRowSince(paths, n, err))
        return ExitUnreadable;
    // Both files are read into memory before the present ones are kept. Keeping those makes them
    // generation 1 and moves the older ones on, so afterwards the paths c and x would stand for
    // another save.
    std::vector<std::uint8_t> characterBytes, extendedBytes;
    if (ReadWholeFile(c, CharacterFileMaxSize, characterBytes) != ReadResult::Read ||
        ReadWholeFile(x, StashFileMaxSize, extendedBytes) != ReadResult::Read) {
        err << "Generation " << n << " cannot be read now: nothing restored.\n";
        return ExitUnreadable;
    }
    std::string reason;
    // Has to succeed before the first replacement, since generation 1 is the way back if one of
    // the two writes below fails.
    if (!KeepCurrentAsGeneration(paths, reason)) {
        err << "The files now could not be kept as a generation (" << reason << "): nothing restored.\n";
        return ExitUnreadable;
    }
    // The || stops after a failed .d2x, so the .d2s is then left as it was. If the second write
    // fails, the pair is mixed, and the message names generation 1 as the state before.
    if (!WriteFileReplacing(paths.extended(), extendedBytes, reason) ||
        !WriteFileReplacing(paths.character(), characterBytes, reason)) {
        err << "Restoring failed (" << reason << "); the files before it are generation 1 (velmora-stash restore "
            << paths.name << " 1).\n";
        return ExitUnreadable;
    }
    out << "Restored generation " << n << " of " << paths.name << " (" << s.items
        << " items). The files before are now generation 1.\n";
    return ExitGood;
}

// A save of the character cut off with its stash's image whole in "<name>.d2~" (the plug-in's, or an unpack's):
// when the .d2s is no longer the one that save replaced, the .d2s was written by it, and the image becomes
// the .d2x as the plug-in's load would make it; otherwise the .d2~ is left for the next save to write over.
// Answers false (with the reason) when it should be finished and cannot.
bool FinishCutOffSave(const CharacterPaths& paths, bool& finished, std::string& reason)
{
    // Set at once, so that the early returns, which all mean there is nothing to finish, leave it
    // false with the answer true.
    finished = false;
    std::vector<std::uint8_t> waiting, character;
    if (ReadWholeFile(paths.temporary(), StashFileMaxSize, waiting) != ReadResult::Read)
        return true;
    // own is the character file the waiting image was made to go with, and replaces the one that
    // lay there when the save began. Comparing the .d2s on disk with these two tells how far the
    // save got.
    CharacterFileDigest own, replaces;
    if (!ReadPairOfFiles(waiting, own, replaces) || ReadStashFile(waiting).faults.size() ||
        ReadWholeFile(paths.character(), CharacterFileMaxSize, character) != ReadResult::Read)
        return true;  // not whole: passed over, as the plug-in does
    const CharacterFileDigest now = DigestCharacterBytes(character);
    // The .d2s on disk is still the old one, so its move did not happen and neither did the save.
    // A size of 0 means that the image names no file it replaces, and then this test says nothing.
    if (replaces.size && now == replaces)
        return true;
    // another .d2s, but that save's own still waits in the pending folder: a game without the stash wrote
    // this one since, from the pair before
    if (!(own.size && now == own) && FileExists(paths.pendingCharacter()))
        return true;
    // the record's first half names the character file it now belongs to
    const std::size_t at = waiting.size() - 20 - 18 + 2;
    // Writes the size and then the sum, low byte first. For an image of 1000 bytes at is 964, so
    // they go to 964 to 967 and 968 to 971. The length stays the same, so no offset in the image
    // moves. The subtraction relies on ReadPairOfFiles having found the record.
    for (int k = 0; k < 4; ++k) {
        waiting[at + k] = static_cast<std::uint8_t>(now.size >> (8 * k));
        waiting[at + 4 + k] = static_cast<std::uint8_t>(now.sum >> (8 * k));
    }
    // The changed image is flushed before the move. If the move fails, the waiting file now names
    // the .d2s on disk as its own, so the next try passes the tests above and finishes the same
    // way.
    if (!WriteFileFlushed(paths.temporary(), waiting, reason) ||
        !MoveFileReplacing(paths.temporary(), paths.extended(), reason))
        return false;
    finished = true;
    return true;
}

int Unpack(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!NeedsName(o, 2, "unpack needs a character's NAME", err))
        return ExitUnreadable;
    const CharacterPaths paths{o.folder, o.words[1]};
    // A held file may mean a save is under way, and its .d2~ must not be touched then; FilesFree
    // below turns that case away with a message.
    if (!FileInUse(paths.temporary()) && !FileInUse(paths.character()) && !FileInUse(paths.extended())) {
        // an unpack (or a save) cut off after its .d2s was written is finished first, never done twice
        bool finished = false;
        std::string reason;
        if (!FinishCutOffSave(paths, finished, reason)) {
            err << "The last save of " << paths.name << " was cut off and cannot be finished now (" << reason
                << "); nothing unpacked. Close the game and any program that holds its files, and unpack again.\n";
            return ExitUnreadable;
        }
        if (finished)
            out << "The last save of " << paths.name << " (or unpack) was cut off after its .d2s was written: it is"
                << " finished now, its .d2x follows it.\n";
    }
    // Read after the cut-off save is finished, because that may just have put a new .d2x in place.
    ReadFile c = Read({paths.character(), FileKind::Character});
    if (!c.failure.empty()) {
        err << c.failure << "\n";
        return ExitUnreadable;
    }
    ReadFile x = Read({paths.extended(), FileKind::Stash});
    // Without a .d2x nothing is stored outside the game's own file, so this is a success and not a
    // missing file.
    if (x.result == ReadResult::Missing) {
        out << paths.name << " has no .d2x: its items are all in its .d2s already; nothing to do.\n";
        return ExitGood;
    }
    if (!x.failure.empty()) {
        err << x.failure << "\n";
        return ExitUnreadable;
    }
    // Both files are rebuilt from their parsed lists below, so items behind a fault would be
    // missing from the new ones. A damaged pair is therefore refused as a whole.
    if (!c.character.faults.empty() || !x.stash.faults.empty()) {
        err << paths.name << "'s files are damaged (velmora-stash check " << paths.name
            << "); nothing unpacked. Restore a good generation or salvage the .d2x first.\n";
        return ExitDamaged;
    }
    // true because FinishCutOffSave has decided about a .d2~ that is still here: it belongs to no
    // save that happened, and the one written below replaces it.
    if (!FilesFree(paths, err, true))
        return ExitUnreadable;
    // The shared row stays where it is; but a game of the character's kind may be this character's, and a
    // cut-off save is settled by the character's files, which unpack is about to change.
    int kind = 0;
    // False for the older layout, which tells no kind; the shared stash checks and the closing
    // note about it are then skipped.
    const bool ofKind = KindOfCharacterFile(paths.character(), kind);
    if (ofKind && SharedStashInUse(o.folder, kind)) {
        err << SharedInUseText(kind) << " Nothing unpacked.\n";
        return ExitUnreadable;
    }
    if (ofKind && SharedSaveUnsettled(o.folder, kind)) {
        err << SharedUnsettledText(o.folder, kind) << " Nothing unpacked.\n";
        return ExitUnreadable;
    }
    // A copy, since the lists as they were read are still needed for the messages and for the
    // name, class and level in the pair record.
    CharacterFile unpacked = c.character;
    const StashFile& f = x.stash;
    unpacked.character.append(f.inventory);
    // The plug-in keeps the cursor item in both files: it goes in once.
    const bool cursorInCharacter = std::any_of(c.character.character.items.begin(), c.character.character.items.end(),
                                               [](const ItemRecord& i) { return i.cursor; });
    // Without this test, an item held in both files would stand twice in the new .d2s.
    if (!cursorInCharacter)
        unpacked.character.append(f.cursor);
    // Filled only when the character has no hireling. It becomes the hireling block of the new
    // .d2x, so those items are left where they are.
    ItemList keptHireling;
    if (unpacked.hasHireling)
        unpacked.hireling.append(f.hireling);
    else
        keptHireling = f.hireling;  // no hireling to carry them: they stay in the .d2x
    // Hireling items without a hireling do not count as something to move. This also makes a
    // second unpack end here, with no new generation made.
    if (f.inventory.items.empty() && (cursorInCharacter || f.cursor.items.empty()) &&
        (!unpacked.hasHireling || f.hireling.items.empty())) {
        out << paths.name << "'s .d2x holds no inventory, cursor or hireling item: they are all in its .d2s"
            << " already; nothing to do.\n";
        return ExitGood;
    }
    // Appending can push a list past what its 16-bit count can state, and this has to be known
    // before anything is written.
    if (unpacked.character.items.size() > MaxListCount || unpacked.hireling.items.size() > MaxListCount) {
        err << "Too many items for the game's lists; nothing unpacked.\n";
        return ExitUnreadable;
    }
    const std::vector<std::uint8_t> characterImage = BuildCharacterFile(unpacked);
    // The record has to describe the .d2s as it lies on disk, byte for byte, so the file is read
    // again and not rebuilt from the parsed form.
    std::vector<std::uint8_t> characterNow;
    if (ReadWholeFile(paths.character(), CharacterFileMaxSize, characterNow) != ReadResult::Read) {
        err << ReadFailureText(ReadResult::Unreadable, paths.character(), CharacterFileMaxSize) << " Nothing unpacked.\n";
        return ExitUnreadable;
    }
    // The .d2x names the .d2s it goes with and the one it replaces, so that the plug-in's load (and unpack
    // run again) tells which side of the .d2s's move a cut fell on.
    PairOfFiles pair;
    pair.name = c.character.name;
    pair.characterClass = static_cast<std::uint8_t>(c.character.characterClass);
    pair.level = static_cast<std::uint8_t>(c.character.level);
    // FinishCutOffSave compares the .d2s with these two after a cut: equal to replaces, the move
    // never came and the old pair stands; equal to own, the .d2s is the new one and its .d2x has
    // to follow.
    pair.own = DigestCharacterBytes(characterImage);
    pair.replaces = DigestCharacterBytes(characterNow);
    // Inventory and cursor are written empty, because their items are in the new .d2s and must not
    // stand in both files. The personal and shared pages go over as they were read.
    const std::vector<std::uint8_t> extendedImage =
        BuildStashFile(f.pages, {}, keptHireling, {}, f.sharedPages, pair);
    std::string reason;
    // Made before any new file is written, so that a failure here leaves the present pair as the
    // only one and nothing has to be undone.
    if (!KeepCurrentAsGeneration(paths, reason)) {
        err << "The files now could not be kept as a generation (" << reason << "): nothing unpacked.\n";
        return ExitUnreadable;
    }
    // As the plug-in saves: both new files whole on disk, then the .d2s moved into place (the moment the
    // unpack happens), then the .d2x. Cut before that move, the old pair stands; after it, the .d2~ is the
    // .d2x that goes with the .d2s on disk, and the next load (or unpack) moves it into place. The .d2s's
    // image goes first, into the plug-in's pending folder: while it waits there, no later .d2s (a game
    // without the stash) makes a load roll the .d2~ forward.
    const std::string characterTemporary = paths.pendingCharacter();
    // Not looked at: the folder usually exists, and if it could not be made, the write into it
    // fails next and gives the reason.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(characterTemporary).parent_path(), made);
    // Until the .d2s is moved, the two temporaries are the only traces, so removing both undoes
    // the unpack. Removing one that was never written does no harm.
    if (!WriteFileFlushed(characterTemporary, characterImage, reason) ||
        !WriteFileFlushed(paths.temporary(), extendedImage, reason)) {
        std::remove(characterTemporary.c_str());
        std::remove(paths.temporary().c_str());
        err << "Unpacking failed (" << reason << "); nothing unpacked, the files are as they were.\n";
        return ExitUnreadable;
    }
    // The step that decides: once this move succeeds the unpack has happened, and up to here a
    // failure can still be undone completely.
    if (!MoveFileReplacing(characterTemporary, paths.character(), reason)) {
        std::remove(characterTemporary.c_str());
        std::remove(paths.temporary().c_str());
        err << "Unpacking failed (" << reason << "); nothing unpacked, the files are as they were.\n";
        return ExitUnreadable;
    }
    // The temporary is kept on this failure, unlike above. The .d2s already holds the moved items,
    // and the .d2~ is the .d2x that goes with it; removing it would leave the old .d2x beside it,
    // with the same items in both.
    if (!MoveFileReplacing(paths.temporary(), paths.extended(), reason)) {
        err << "Unpacked " << paths.name << "'s .d2s, but its .d2x could not be written yet (" << reason
            << "): run velmora-stash unpack " << paths.name << " again (or load the character with the plug-in)"
            << " to finish; no item is lost or doubled meanwhile.\n";
        return ExitUnreadable;
    }
    // Counts what was really moved: 0 cursor items when the .d2s had the item already, and 0
    // hireling items when they stayed in the .d2x.
    out << "Unpacked " << paths.name << ": " << f.inventory.items.size() << " inventory, "
        << (cursorInCharacter ? 0 : f.cursor.items.size()) << " cursor and "
        << (unpacked.hasHireling ? f.hireling.items.size() : 0) << " hireling items are now in the .d2s.\n";
    out << "  The stash pages stay in the .d2x; the files before are generation 1 (velmora-stash restore " << paths.name
        << " 1 takes them back).\n";
    if (!keptHireling.items.empty())
        out << "  " << keptHireling.items.size()
            << " hireling items stay in the .d2x: the character has no hireling in its .d2s to carry them.\n";
    if (ofKind && FileExists(SharedFileOf(o.folder, kind))) {
        // Read only for the count in the message. If that fails, the text leaves the number out
        // and the unpack still counts as a success.
        const ReadFile shared = Read({SharedFileOf(o.folder, kind), FileKind::Shared, false, kind});
        out << "  The shared stash of " << KindWords(kind) << " characters (" << SharedFileOf(o.folder, kind) << ") ";
        if (shared.failure.empty())
            out << "keeps its " << Counted(shared.shared.itemCount(), "item");
        else
            out << "keeps its items";
        out << ": unpack never moves them, so none is lost or doubled, and every " << KindWords(kind)
            << " character reaches them with the plug-in. To take some along, load this character with the"
            << " plug-in, put them in its inventory, save, and unpack again.\n";
    }
    return ExitGood;
}

}  // namespace

// Options may stand before, between or after the words, since all arguments are gone through
// before a command is chosen.
int RunStashTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options o;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes effect where the loop meets it, so "list help" prints the help and runs nothing.
        // The value after --folder is taken together with it, so "--folder help" names a folder
        // called help.
        if (a == "--help" || a == "-h" || a == "help") {
            out << HelpText;
            return ExitGood;
        }
        if (a == "--json") {
            o.json = true;
        } else if (a == "--folder") {
            if (k + 1 == args.size()) {
                err << "--folder needs the save folder.\n";
                return ExitUnreadable;
            }
            // Steps over the value, so that it is not read as a word in the next round. When
            // --folder is given twice, the last one counts.
            o.folder = args[++k];
        } else {
            // An option that is not known lands here too and then shows up as an unknown command
            // or as a word too many.
            o.words.push_back(a);
        }
    }
    // An empty value given for --folder also ends up with the default folder.
    if (o.folder.empty())
        o.folder = DefaultFolder();
    if (o.words.empty()) {
        // The help goes to err here because the call was wrong; when it was asked for, it goes to
        // out with ExitGood.
        err << "No command given.\n\n" << HelpText;
        return ExitUnreadable;
    }
    const std::string& command = o.words[0];
    if (command == "list") return List(o, out, err);
    if (command == "find") return Find(o, out, err);
    if (command == "check") return Check(o, out, err);
    if (command == "salvage") return Salvage(o, out, err);
    if (command == "history") return History(o, out, err);
    if (command == "restore") return Restore(o, out, err);
    if (command == "unpack") return Unpack(o, out, err);
    err << "Unknown command \"" << command << "\" (velmora-stash --help lists the commands).\n";
    return ExitUnreadable;
}

}  // namespace stash_tool
