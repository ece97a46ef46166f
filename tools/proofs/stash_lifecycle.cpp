// velmora-stash-lifecycle: the multi-page stash's life through Game.exe processes, with the stash edition
// of the plug-in (VelmoraStash.dll) in the stand-in game. Deterministic; prints its counts.
//   migration   a character saved without the plug-in loads with it: its stash items on page 0, kept by
//               the next save and load;
//   round trip  items on 30 personal and 3 shared pages, in the inventory, on the hireling and on the
//               cursor: saved, the process ended, loaded in a new one, ten times;
//   crash       the process ended at every step of a save's file writes; the next load finds the old or
//               the new state whole; a folder refusing writes and a full disk leave the old file and a
//               log line;
//   sessions    random sessions (items onto free places of the current page, the inventory and the
//               hireling; page commands; saves, saves ended at a random step, games left unsaved; loads in
//               new processes; now and then a game without the stash that picks up an item and saves)
//               keep exactly the model's items, page by page.
// --short runs fewer cycles and sessions (CTest); --sessions N sets their number; --figures measures the
// load and save of 100 pages of 40 items and the transfer of their image instead (bench/run.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "game_folder.h"
#include "process.h"
#include "proof_rng.h"
#include "character_file.h"
#include "stash_game.h"
#include "stash_life.h"

namespace {

const char* const Name = "Tirana";
constexpr int CrashExit = 71;

std::uint64_t Processes = 0, ItemsChecked = 0, CrashSteps = 0, CrashOld = 0, CrashNew = 0, CrashNeither = 0, Sessions = 0,
              SessionSaves = 0, SessionCrashes = 0, SessionsUnsaved = 0, SessionsByRule[3] = {},
              SessionsWithoutStash = 0;

struct Folder : StashGame {
    std::string d2x() const { return save + Name + ".d2x"; }
    std::string d2s() const { return save + Name + ".d2s"; }
    std::string temporary() const { return save + Name + ".d2~"; }
    // the shared stash of the characters made here (the stand-in's default: softcore expansion)
    std::string shared() const { return save + "#shared softcore expansion.d2x"; }
    std::vector<std::string> sharedLeftovers() const
    {
        return {save + "#shared softcore expansion.d2~", save + "#shared softcore expansion.d2j",
                save + "#shared softcore expansion.d2j~"};
    }
    std::string log() const { return dir + "\\patchload_wr.log"; }
    std::string records() const { return dir + "\\records.jsonl"; }
};

Folder MakeFolder(const std::string& name)
{
    Folder f{MakeStashGame(name)};
    DeleteFileA(f.log().c_str());
    return f;
}

GameRun Run(const Folder& f, const Args& args)
{
    ++Processes;
    return RunGame(f.dir, args);
}

// The character without the plug-in: two items on the stash page, one in the inventory, one on the
// hireling, one on the cursor; saved in the game's own file only.
Args FirstCharacter(const Folder& f)
{
    return f.withoutPlugin(Name) + Args{"--set", "hireling", "338", "40"} +
           InvItem("player", 12, 701, 4, 0, 0) + InvItem("player", 0, 702, 4, 5, 7) + InvItem("player", 0, 703, 0, 9, 3) +
           InvItem("hireling", 11, 704, 0, 0, 0) + Args{"--set", "cursor-item", "5", "705", "--save-character", "--end-game"};
}

const Args Listing = {"--run", "list_items", "player", "--run", "list_items", "unit:40"};

std::string Show(const std::map<std::uint32_t, std::string>& m)
{
    std::string s;
    for (const auto& [serial, where] : m) s += std::to_string(serial) + "=" + where + "; ";
    return s;
}

bool Loaded(const GameRun& run, const std::string& what)
{
    if (run.printed(std::string("loaded character ") + Name + ": 0")) return true;
    Fail(what + ": the character did not load: " + run.output);
    return false;
}

// ---- migration -------------------------------------------------------------------------------------------
void Migration()
{
    Folder f = MakeFolder("stash_life_migration");
    if (Run(f, FirstCharacter(f)).exitCode != 0 || FileExists(f.d2x())) Fail("migration: the character without the plug-in");
    const Placement expected = {{701, "P0 0 0"}, {702, "P0 5 7"}, {703, "inv 9 3"}, {704, "hire 0 0"}, {705, "cursor 0 0"}};
    for (int cycle = 0; cycle < 2; ++cycle) {
        GameRun run = Run(f, f.plugin() + Args{"--load-character", Name} + Listing + Args{"--save-character", "--end-game"});
        if (!Loaded(run, "migration")) return;
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.d2x()));
        if (!file.ok) Fail("migration: the written file: " + file.why);
        if (PlacementOf(file) != expected) Fail("migration cycle " + std::to_string(cycle) + ": " + Show(PlacementOf(file)));
        // the chain holds the inventory and the current page 0; the cursor item stays in the game's file
        const std::map<std::uint32_t, std::string> listed = ListedItems(f.records());
        const std::map<std::uint32_t, std::string> wanted = {{701, "1 chain 4 0 0"}, {702, "1 chain 4 5 7"},
                                                             {703, "1 chain 0 9 3"}, {704, "40 chain 0 0 0"},
                                                             {705, "1 cursor 0 0 0"}};
        if (listed != wanted) Fail("migration cycle " + std::to_string(cycle) + " listed: " + Show(listed));
        ItemsChecked += expected.size() + listed.size();
    }
    std::printf("migration: 2 loads with the plug-in after one without, 5 items each time\n");
}

std::uint64_t TransferOf(const Folder& f, const std::string& at, std::uint64_t* imageSize);

// ---- round trip ------------------------------------------------------------------------------------------
void RoundTrip(int cycles)
{
    Folder f = MakeFolder("stash_life_round_trip");
    // the inventory, the hireling and the cursor in the game's file, made without the plug-in
    Args first = f.withoutPlugin(Name) + Args{"--set", "hireling", "338", "40"};
    for (int k = 0; k < 6; ++k) first = first + InvItem("player", 0, 500 + k, 0, k, k % 4);
    for (int k = 0; k < 3; ++k) first = first + InvItem("hireling", 0, 600 + k, 0, k, 0);
    first = first + Args{"--set", "cursor-item", "5", "650", "--save-character", "--end-game"};
    if (Run(f, first).exitCode != 0) Fail("round trip: the character without the plug-in");

    // 30 personal pages and 3 shared pages, written as the file's documentation lays them out
    ExtendedFile content;
    for (int page = 0; page < 30; ++page) {
        SavedPage p;
        if (page % 7 == 3) p.name = "Pagina " + std::to_string(page);
        if (page == 10) p.flags = 2;      // an index page
        if (page == 20) p.flags = 2 | 4;  // a main index page
        for (int k = 0; k <= page % 5; ++k) {
            SavedItem i;
            i.serial = 10000 + page * 10 + k;
            i.page = 4;
            i.x = static_cast<std::uint8_t>(k);
            i.y = static_cast<std::uint8_t>((page + k) % 8);
            p.items.push_back(i);
        }
        content.personal.push_back(p);
    }
    for (int page = 0; page < 3; ++page) {
        SavedPage p;
        p.name = page == 1 ? "Compartida" : "";
        for (int k = 0; k < 2 + page; ++k) {
            SavedItem i;
            i.serial = 20000 + page * 10 + k;
            i.page = 4;
            i.x = static_cast<std::uint8_t>(5 - k);
            i.y = static_cast<std::uint8_t>(7 - page);
            p.items.push_back(i);
        }
        content.shared.push_back(p);
    }
    WriteBytes(f.d2x(), BuildExtendedFile(content));

    Placement expected = PlacementOf(content);
    for (int k = 0; k < 6; ++k) expected[500 + k] = "inv " + std::to_string(k) + " " + std::to_string(k % 4);
    for (int k = 0; k < 3; ++k) expected[600 + k] = "hire " + std::to_string(k) + " 0";
    expected[650] = "cursor 0 0";  // the cursor's item is in the cursor block too
    std::map<std::uint32_t, std::string> listedWanted;
    for (const SavedItem& i : content.personal[0].items)
        listedWanted[i.serial] = "1 chain 4 " + std::to_string(i.x) + " " + std::to_string(i.y);
    for (int k = 0; k < 6; ++k) listedWanted[500 + k] = "1 chain 0 " + std::to_string(k) + " " + std::to_string(k % 4);
    for (int k = 0; k < 3; ++k) listedWanted[600 + k] = "40 chain 0 " + std::to_string(k) + " 0";
    listedWanted[650] = "1 cursor 0 0 0";

    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string at = "round trip cycle " + std::to_string(cycle);
        // the reserved word marked: only a file the save wrote anew has it 0 again (bit 0 set: the
        // character's identity before its pair record)
        Bytes before = ReadBytes(f.d2x());
        if (before.size() > 10) std::memset(before.data() + 6, 0xA5, 4);
        WriteBytes(f.d2x(), before);
        // both of the game's load sites: opened by name (+0x5638D), and taken as the client joins (+0x56217)
        const char* load = cycle % 2 ? "--load-character" : "--join-character";
        GameRun run = Run(f, f.plugin() + Args{load, Name} + Listing + Args{"--save-character", "--end-game"});
        if (!Loaded(run, at)) return;
        ExtendedFile file = ParseExtendedFile(ReadBytes(f.d2x()));
        if (!file.ok) Fail(at + ": the written file: " + file.why);
        if ((file.reserved & ~1u) != 0) Fail(at + ": the save did not write the file");
        // the shared pages joined the folder's shared file at the first load and left the character's
        if (!file.shared.empty()) Fail(at + ": the character's file still carries shared pages");
        const SharedFile shared = ParseSharedFile(ReadBytes(f.shared()));
        if (!shared.ok) Fail(at + ": the shared file: " + shared.why);
        file.shared = shared.pages;
        if (file.personal.size() != 30 || file.shared.size() != 3)
            Fail(at + ": rows of " + std::to_string(file.personal.size()) + " and " + std::to_string(file.shared.size()));
        for (std::size_t k = 0; k < file.personal.size() && k < 30; ++k)
            if (file.personal[k].name != content.personal[k].name || file.personal[k].flags != content.personal[k].flags)
                Fail(at + ": page " + std::to_string(k) + " name or flags");
        for (std::size_t k = 0; k < file.shared.size() && k < 3; ++k)
            if (file.shared[k].name != content.shared[k].name) Fail(at + ": shared page " + std::to_string(k) + " name");
        const Placement got = PlacementOf(file);
        if (got != expected) Fail(at + ": " + Show(got));
        const std::map<std::uint32_t, std::string> listed = ListedItems(f.records());
        if (listed != listedWanted) Fail(at + " listed: " + Show(listed));
        ItemsChecked += got.size() + listed.size();
    }
    std::printf("round trip: %d cycles of load (by name and as the client joins, in turn), save and end in new processes, %zu items on 33 pages, in the "
                "inventory, on the hireling and on the cursor each time\n",
                cycles, expected.size());
    std::uint64_t size = 0;
    const std::uint64_t calls = TransferOf(f, "transfer of the 33 pages' image", &size);
    std::printf("transfers: the 33 pages' image of %llu bytes went down in %llu service calls, one chunk each, and "
                "came back up whole\n", static_cast<unsigned long long>(size), static_cast<unsigned long long>(calls));
}

// ---- crash at any step of a save -------------------------------------------------------------------------
struct State {
    Bytes d2s, d2x, shared;  // shared empty: no shared file
};

State Take(const Folder& f) { return {ReadBytes(f.d2s()), ReadBytes(f.d2x()), ReadBytes(f.shared())}; }
void Put(const Folder& f, const State& s)
{
    WriteBytes(f.d2s(), s.d2s);
    WriteBytes(f.d2x(), s.d2x);
    if (s.shared.empty()) DeleteFileA(f.shared().c_str());
    else WriteBytes(f.shared(), s.shared);
    DeleteFileA(f.temporary().c_str());
    for (const std::string& leftover : f.sharedLeftovers()) DeleteFileA(leftover.c_str());
    DeleteFileA((f.save + "velmora-guardando\\" + Name + ".d2s").c_str());
}

// The gold in the game's file, as the player's tool reads it.
std::uint32_t GoldOf(const Bytes& d2s) { return stash_tool::ReadCharacterFile(d2s).gold; }

std::map<std::uint32_t, std::string> LoadAndList(const Folder& f, const std::string& what)
{
    GameRun run = Run(f, f.plugin() + Args{"--load-character", Name} + Listing);
    Loaded(run, what);
    return ListedItems(f.records());
}

std::size_t LogLines(const Folder& f, const char* text)
{
    const std::string log = ReadFileText(f.log());
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// manyPages: the character's stash spread over 30 personal and 3 shared pages, so that a save writes the
// shared row's block and the trailer too.
void Crash(bool manyPages)
{
    CrashSteps = CrashOld = CrashNew = CrashNeither = 0;
    Folder f = MakeFolder(manyPages ? "stash_life_crash_pages" : "stash_life_crash");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    if (manyPages) {
        ExtendedFile content = ParseExtendedFile(ReadBytes(f.d2x()));
        for (int page = 1; page < 33; ++page) {
            SavedPage p;
            SavedItem i;
            i.serial = 40000 + page;
            i.page = 4;
            i.x = static_cast<std::uint8_t>(page % 6);
            i.y = static_cast<std::uint8_t>(4 + page % 4);
            p.items.push_back(i);
            (page < 30 ? content.personal : content.shared).push_back(p);
        }
        WriteBytes(f.d2x(), BuildExtendedFile(content));
        Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
        ExtendedFile saved = ParseExtendedFile(ReadBytes(f.d2x()));
        const SharedFile shared = ParseSharedFile(ReadBytes(f.shared()));
        if (!saved.shared.empty() || !shared.ok) Fail("crash: the shared pages did not move to the shared file");
        saved.shared = shared.pages;
        if (!saved.ok || saved.personal.size() != 30 || saved.shared.size() != 3 || PlacementOf(saved) != PlacementOf(content))
            Fail("crash: the character of 33 pages did not come back whole");
    }
    const State old = Take(f);
    const std::map<std::uint32_t, std::string> oldListed = LoadAndList(f, "crash: the old state");
    // the new state: the inventory's 703 sold (the gold in the game's file grows by its price), 704 taken
    // from the hireling into the inventory, an item more on the stash page and on the hireling, and then
    // the hireling's death (it keeps what it carries, in the game's file)
    const Args change = f.plugin() + Args{"--load-character", Name, "--run", "sell",
                                          "serial:703", "--set", "move-item", "704", "player", "0", "6", "0"} +
                        InvItem("player", 0, 801, 4, 3, 3) + InvItem("hireling", 0, 803, 0, 3, 1) +
                        Args{"--run", "hireling_dies"};
    Run(f, change + Args{"--set", "file-steps", "count", "--save-character", "--end-game"});
    std::vector<std::string> steps;
    {
        const std::string records = ReadFileText(f.records());
        for (std::size_t at = records.find("{\"file_step\":"); at != std::string::npos;
             at = records.find("{\"file_step\":", at + 1))
            steps.push_back(records.substr(at, records.find('\n', at) - at));
    }
    const State fresh = Take(f);
    const std::map<std::uint32_t, std::string> newListed = LoadAndList(f, "crash: the new state");
    // the new state: 703 sold, 704 in the inventory, 801 on the page and 803 on the dead hireling
    if (fresh.d2x == old.d2x || GoldOf(fresh.d2s) != GoldOf(old.d2s) + 100 || newListed.count(703) ||
        newListed.size() != oldListed.size() + 1 || newListed.count(704) == 0 || newListed.at(704).rfind("1 chain 0 6 0", 0) != 0 || !newListed.count(803))
        Fail("crash: the new state is not the sale, the move and the death: " + Show(oldListed) + " / " + Show(newListed));
    if (steps.size() < 10) Fail("crash: only " + std::to_string(steps.size()) + " steps seen in a save");

    for (std::size_t step = 1; step <= steps.size(); ++step) {
        const std::string at = "crash at step " + std::to_string(step) + " " + steps[step - 1];
        Put(f, old);
        GameRun run = Run(f, change + Args{"--set", "file-steps", "crash", std::to_string(step), "--save-character"});
        if (run.exitCode != CrashExit) Fail(at + ": the process was not ended there: " + std::to_string(run.exitCode));
        // the load settles the save (an unfinished one rolled forward or passed over), then the game's file, the
        // character's file, the shared file and the items are all of one moment: the old or the new
        const std::map<std::uint32_t, std::string> listed = LoadAndList(f, at);
        const Bytes d2s = ReadBytes(f.d2s()), d2x = ReadBytes(f.d2x()), shared = ReadBytes(f.shared());
        const bool isOld = listed == oldListed && d2s == old.d2s && d2x == old.d2x && shared == old.shared;
        const bool isNew = listed == newListed && d2s == fresh.d2s && d2x == fresh.d2x && shared == fresh.shared;
        if (!isOld && !isNew) {
            ++CrashNeither;
            Fail(at + ": not one moment: the load found " + Show(listed) + " beside a game file with " +
                 std::to_string(GoldOf(d2s)) + " gold (" + (d2s == old.d2s ? "old" : d2s == fresh.d2s ? "new" : "other") +
                 "), a character file " + (d2x == old.d2x ? "old" : d2x == fresh.d2x ? "new" : "other") +
                 " and a shared file " + (shared == old.shared ? "old" : shared == fresh.shared ? "new" : "other"));
        }
        ++CrashSteps;
        ++(isNew ? CrashNew : CrashOld);
        ItemsChecked += listed.size();
    }

    // a folder that refuses writes, a full disk: the old file stays whole, a line in the load log
    struct Refusal { const char* mode; const char* line; };
    for (const Refusal& r : {Refusal{"refuse", "Could not create the extended save file"},
                             Refusal{"disk-full", "the old file stays"}}) {
        Put(f, old);
        const std::size_t before = LogLines(f, r.line);
        GameRun run = Run(f, change + Args{"--set", "file-steps", r.mode, "--save-character", "--end-game"});
        if (run.exitCode != 0) Fail(std::string(r.mode) + ": the game did not go on: " + std::to_string(run.exitCode));
        if (ReadBytes(f.d2x()) != old.d2x) Fail(std::string(r.mode) + ": the old file changed");
        // the sale's gold went with the refused save: the game's file was not written either
        if (ReadBytes(f.d2s()) != old.d2s) Fail(std::string(r.mode) + ": the game's file was written without the stash's");
        if (FileExists(f.temporary())) Fail(std::string(r.mode) + ": a temporary file stayed");
        if (LogLines(f, r.line) <= before) Fail(std::string(r.mode) + ": no log line");
        if (LoadAndList(f, r.mode) != oldListed) Fail(std::string(r.mode) + ": the next load lost the old state");
    }
    std::size_t calls = 0;
    for (const std::string& step : steps) calls += step.find("\"before\"") != std::string::npos;
    std::printf("crash%s: %llu steps of a save (before, during and after each of its %zu file calls), each ended there: the "
                "next load found the old state %llu times, the new %llu, another %llu times; then a refusing "
                "folder and a full disk\n",
                manyPages ? " (33 pages)" : "", static_cast<unsigned long long>(CrashSteps), calls,
                static_cast<unsigned long long>(CrashOld),
                static_cast<unsigned long long>(CrashNew), static_cast<unsigned long long>(CrashNeither));
}

// ---- transfers -------------------------------------------------------------------------------------------
std::uint8_t HexByte(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(std::stoul(s.substr(at, 2), nullptr, 16));
}

std::string Field(const std::string& line, const char* name)
{
    const std::string key = std::string("\"") + name + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    std::size_t end = at;
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(at, end - at);
}

// The save image's download after a save (one chunk per service call, the client taking each) and the
// client's upload of its file when it joins: both reassembled from the network's records. Answers the
// service calls the download took.
std::uint64_t TransferOf(const Folder& f, const std::string& at, std::uint64_t* imageSize)
{
    const Bytes file = ReadBytes(f.d2x());
    *imageSize = file.size();
    const std::uint64_t chunks = (file.size() + 253) / 254;
    // service calls, each followed by the client's receipt; a few more than the chunks
    std::string commands;
    for (std::uint64_t k = 0; k < chunks + 3; ++k)
        commands += "--mark call-" + std::to_string(k) + "\n--run service_clients\n--run receive_messages\n";
    WriteBytes(f.dir + "\\transfer.txt", Bytes(commands.begin(), commands.end()));
    GameRun run = Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--commands",
                                           f.dir + "\\transfer.txt", "--join-character", Name});
    if (!Loaded(run, at)) return 0;
    const Bytes saved = ReadBytes(f.d2x());  // the image the save built is the file it wrote
    Bytes down, up;
    std::uint64_t calls = 0, inCall = 0, firstFlags = 0, lastCallWithChunk = 0, upChunks = 0;
    bool afterService = false, joined = false;
    const std::string records = ReadFileText(f.records());
    std::size_t from = 0;
    for (std::size_t end; (end = records.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = records.substr(from, end - from);
        if (line.rfind("{\"mark\":\"call-", 0) == 0) {
            if (inCall > 1) Fail(at + ": " + std::to_string(inCall) + " chunks in one service call");
            ++calls;
            inCall = 0;
            afterService = true;
            continue;
        }
        if (line.find("\"call\":\"D2Game+0x56180\"") != std::string::npos) joined = true;
        if (line.rfind("{\"message\":", 0) != 0) continue;
        const std::string hex = Field(line, "bytes");
        Bytes m;
        for (std::size_t k = 0; k + 1 < hex.size(); k += 2) m.push_back(HexByte(hex, k));
        if (m.size() < 8) continue;
        std::uint32_t total = 0;
        if (Field(line, "message") == "to_client" && m[0] == 0xB3 && afterService) {
            std::memcpy(&total, m.data() + 3, 4);
            if (m[1] < 2 || m.size() != static_cast<std::size_t>(m[1]) + 7u || total != (0x80000000u | saved.size()) || m[7] != 0)
                Fail(at + ": a download chunk of " + std::to_string(m.size()) + " bytes");
            firstFlags += m[2];
            if (m[2] != (down.empty() ? 1 : 0)) Fail(at + ": the first-chunk flag");
            down.insert(down.end(), m.begin() + 8, m.begin() + 8 + (m[1] - 1));
            ++inCall;
            lastCallWithChunk = calls;
        } else if (Field(line, "message") == "to_server" && m[0] == 0x6C) {
            std::memcpy(&total, m.data() + 2, 4);
            if (m[1] < 2 || m.size() != static_cast<std::size_t>(m[1]) + 7u || total != (0x80000000u | saved.size()) || m[6] != 0)
                Fail(at + ": an upload chunk of " + std::to_string(m.size()) + " bytes");
            if (Field(line, "outcome") != "delivered") Fail(at + ": an upload chunk not delivered");
            up.insert(up.end(), m.begin() + 7, m.begin() + 7 + (m[1] - 1));
            ++upChunks;
        }
    }
    if (down != WithoutOwnGameFile(saved)) Fail(at + ": the client's copy differs from the file (" + std::to_string(down.size()) + " bytes)");
    if (lastCallWithChunk != chunks) Fail(at + ": chunks in " + std::to_string(lastCallWithChunk) + " calls, not " + std::to_string(chunks));
    if (firstFlags != 1) Fail(at + ": first-chunk flags " + std::to_string(firstFlags));
    if (!run.callsTo("D2Client+0x43A00").empty()) Fail(at + ": the client's own handling saw a download chunk");
    if (!joined || up != saved) Fail(at + ": the upload differs from the file (" + std::to_string(up.size()) + " bytes)");
    // every upload chunk the server's dispatch took is dispatched under the id 0x76
    std::uint64_t dispatched = 0;
    for (const RecordedCall& c : run.callsTo("D2Game+0xCAF00")) dispatched += c.arg(2) == 0x76;
    if (dispatched != upChunks) Fail(at + ": " + std::to_string(dispatched) + " of " + std::to_string(upChunks) + " upload chunks dispatched as 0x76");
    return lastCallWithChunk;
}

void Transfers()
{
    Folder f = MakeFolder("stash_life_transfer");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    std::uint64_t size = 0;
    const std::uint64_t smallCalls = TransferOf(f, "transfer of a small image", &size);
    std::printf("transfers: an image of %llu bytes went down in %llu service calls and came back up whole\n",
                static_cast<unsigned long long>(size), static_cast<unsigned long long>(smallCalls));
}

// ---- random sessions -------------------------------------------------------------------------------------
// The model of a character: every item's place as the file holds it ("P<page> x y" on the personal row,
// "inv x y", "hire x y", "cursor 0 0"), the number of personal pages and the current one.
struct Model {
    Placement items;
    int pages = 1, current = 0;
};

// What Game.exe lists right after a load: the first personal page is current, its items in the chain.
std::map<std::uint32_t, std::string> ListingOf(const Model& m)
{
    std::map<std::uint32_t, std::string> listed;
    for (const auto& [serial, where] : m.items) {
        char kind[16] = {};
        int x = 0, y = 0;
        std::sscanf(where.c_str(), "%15s %d %d", kind, &x, &y);
        const std::string place = std::to_string(x) + " " + std::to_string(y);
        if (std::strcmp(kind, "P0") == 0) listed[serial] = "1 chain 4 " + place;
        else if (std::strcmp(kind, "inv") == 0) listed[serial] = "1 chain 0 " + place;
        else if (std::strcmp(kind, "hire") == 0) listed[serial] = "40 chain 0 " + place;
        else if (std::strcmp(kind, "cursor") == 0) listed[serial] = "1 cursor 0 0 0";
    }
    return listed;
}

// The first character's larger items cover more than their place: 701 (class 12, 2x4) wherever its page
// is, 704 (class 11, 2x2) on the hireling at 0,0; every item the sessions add is 1x1.
bool Taken(const Model& m, const std::string& grid, int x, int y)
{
    for (const auto& [serial, where] : m.items) {
        char kind[16] = {};
        int ix = 0, iy = 0;
        std::sscanf(where.c_str(), "%15s %d %d", kind, &ix, &iy);
        if (grid != kind) continue;
        const int w = serial == 701 ? 2 : serial == 704 ? 2 : 1, h = serial == 701 ? 4 : serial == 704 ? 2 : 1;
        if (x >= ix && x < ix + w && y >= iy && y < iy + h) return true;
    }
    return false;
}

// Items on personal pages after `from` move by `by` pages (InsertPage, DeletePage).
void ShiftPages(Model& m, int from, int by)
{
    for (auto& [serial, where] : m.items) {
        int page = 0, x = 0, y = 0;
        if (std::sscanf(where.c_str(), "P%d %d %d", &page, &x, &y) == 3 && page > from)
            where = "P" + std::to_string(page + by) + " " + std::to_string(x) + " " + std::to_string(y);
    }
}

bool PageEmpty(const Model& m, int page)
{
    const std::string prefix = "P" + std::to_string(page) + " ";
    for (const auto& [serial, where] : m.items)
        if (where.rfind(prefix, 0) == 0) return false;
    return true;
}

// The plug-in answers the stash's page commands (message 0x3A) in this build: a page made by NextPage
// holds an item after a save.
bool PageCommandsAnswered()
{
    Folder f = MakeFolder("stash_life_commands_probe");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--run", "send_command", "26"} + InvItem("player", 0, 999, 4, 3, 3) +
               Args{"--save-character", "--end-game"});
    const ExtendedFile file = ParseExtendedFile(ReadBytes(f.d2x()));
    return file.ok && PlacementOf(file)[999] == "P1 3 3";
}

void RandomSessions(int count)
{
    const bool pageCommands = PageCommandsAnswered();
    Folder f = MakeFolder("stash_life_sessions");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    Model saved;
    saved.items = PlacementOf(ParseExtendedFile(ReadBytes(f.d2x())));
    Rng rng{0x5EED5A7E};
    std::uint32_t serial = 3000;
    std::uint64_t pageOps = 0, moves = 0;
    int mostPages = 1;
    // Items a game without the stash picked up: in the game's file only until a save with the stash.
    std::set<std::uint32_t> inGameFileOnly;
    auto extendedPart = [&](const Model& m) {
        Placement held = m.items;
        for (std::uint32_t item : inGameFileOnly) held.erase(item);
        return held;
    };
    for (int s = 0; s < count; ++s) {
        const std::string at = "session " + std::to_string(s);
        // Now and then the character is played and saved by a game without the stash, which shows none of
        // its items: the next load with the stash finds the new item beside every item of the extended file.
        if (rng.Below(5) == 0) {
            const int x = static_cast<int>(rng.Below(10)), y = static_cast<int>(rng.Below(4));
            if (!Taken(saved, "inv", x, y)) {
                GameRun plain = Run(f, Args{"--no-plugin", "--set", "save-folder", f.save, "--set", "game-flag", "1",
                                            "--load-character", Name} +
                                           InvItem("player", 0, ++serial, 0, x, y) + Args{"--save-character", "--end-game"});
                ++SessionsWithoutStash;
                if (!Loaded(plain, at + " without the stash")) return;
                saved.items[serial] = "inv " + std::to_string(x) + " " + std::to_string(y);
                inGameFileOnly.insert(serial);
            }
        }
        Model working = saved;
        working.current = 0;  // a load shows the personal row from its first page
        // The item loader's rule for a taken place, each in turn (the sessions keep to free places).
        static const char* const rules[] = {"keep", "elsewhere", "refuse"};
        ++SessionsByRule[s % 3];
        Args args = f.plugin() + Args{"--set", "load-place", rules[s % 3], "--load-character", Name} + Listing;
        const int steps = 1 + static_cast<int>(rng.Below(pageCommands ? 8 : 4));
        for (int k = 0; k < steps; ++k) {
            const std::uint32_t what = rng.Below(pageCommands ? 10 : 3);
            if (what < 3) {
                struct Grid { const char* owner; int page, w, h; };
                static const Grid grids[] = {{"player", 4, 6, 8}, {"player", 0, 10, 4}, {"hireling", 0, 10, 4}};
                const Grid& g = grids[what];
                const std::string grid = what == 0 ? "P" + std::to_string(working.current) : what == 1 ? "inv" : "hire";
                const int x = static_cast<int>(rng.Below(g.w)), y = static_cast<int>(rng.Below(g.h));
                if (Taken(working, grid, x, y)) continue;  // the game would refuse it; the model keeps to free places
                args = args + InvItem(g.owner, 0, ++serial, g.page, x, y);
                working.items[serial] = grid + " " + std::to_string(x) + " " + std::to_string(y);
                ++moves;
                continue;
            }
            // page commands, as the stash window's buttons send them
            ++pageOps;
            if (what < 6) {  // NextPage, which makes a page past the last one
                args = args + Args{"--run", "send_command", "26"};
                if (working.current < 99) {  // personal page 99 is the row's last
                    if (working.current + 1 == working.pages) ++working.pages;
                    ++working.current;
                }
            } else if (what < 8) {  // PreviousPage
                args = args + Args{"--run", "send_command", "25"};
                if (working.current > 0) --working.current;
            } else if (what == 8) {  // InsertPage and then NextPage onto the new empty page
                args = args + Args{"--run", "send_command", "45"};
                ShiftPages(working, working.current, 1);
                ++working.pages;
                ++working.current;
            } else {  // DeletePage: only an empty page goes, the row closing up behind it
                args = args + Args{"--run", "send_command", "46"};
                if (PageEmpty(working, working.current)) ShiftPages(working, working.current, -1);
            }
            mostPages = std::max(mostPages, working.pages);
        }
        const std::uint32_t how = rng.Below(10);
        if (how < 6) {
            args = args + Args{"--save-character", "--end-game"};
        } else if (how < 8) {
            args = args + Args{"--set", "file-steps", "crash", std::to_string(1 + rng.Below(22)), "--save-character"};
        } else {
            args = args + Args{"--end-game"};  // left without a save
        }
        GameRun run = Run(f, args);
        ++Sessions;
        if (!Loaded(run, at)) return;
        // what the session found at its start is the saved model (its own steps come after the listing)
        const std::map<std::uint32_t, std::string> listed = ListedItems(f.records());
        if (listed != ListingOf(saved)) Fail(at + ": loaded " + Show(listed) + " expected " + Show(ListingOf(saved)));
        ItemsChecked += listed.size();
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.d2x()));
        if (!file.ok) Fail(at + ": the file: " + file.why);
        const Placement held = PlacementOf(file);
        ItemsChecked += held.size();
        if (how < 6) {
            ++SessionSaves;
            if (held != working.items) Fail(at + ": saved " + Show(held) + " expected " + Show(working.items));
            saved = working;
            inGameFileOnly.clear();
        } else if (how < 8) {
            ++SessionCrashes;
            // the file holds one whole state, the old or the new, nothing in between
            if (held == working.items) {
                saved = working;
                inGameFileOnly.clear();
            } else if (held != extendedPart(saved)) {
                Fail(at + ": after the crash neither state: " + Show(held));
            }
        } else {
            ++SessionsUnsaved;
            if (held != extendedPart(saved)) Fail(at + ": a game left unsaved changed the file");
        }
        saved.pages = std::max<int>(1, static_cast<int>(file.personal.size()));
    }
    const std::map<std::uint32_t, std::string> last = LoadAndList(f, "sessions: the last load");
    if (last != ListingOf(saved)) Fail("sessions: the last load: " + Show(last) + " expected " + Show(ListingOf(saved)));
    std::printf("sessions: %llu (%llu saved, %llu ended during the save, %llu left unsaved), %llu items put on "
                "free places, %llu page commands%s, up to %d personal pages, %zu items at the end\n",
                static_cast<unsigned long long>(Sessions), static_cast<unsigned long long>(SessionSaves),
                static_cast<unsigned long long>(SessionCrashes), static_cast<unsigned long long>(SessionsUnsaved),
                static_cast<unsigned long long>(moves), static_cast<unsigned long long>(pageOps),
                pageCommands ? "" : " (this build's stash answers no page command: none sent)", mostPages,
                saved.items.size());
    std::printf("sessions by the loader's rule for a taken place: keep %llu, elsewhere %llu, refuse %llu; "
                "%llu sessions without the stash before one with it\n",
                static_cast<unsigned long long>(SessionsByRule[0]), static_cast<unsigned long long>(SessionsByRule[1]),
                static_cast<unsigned long long>(SessionsByRule[2]), static_cast<unsigned long long>(SessionsWithoutStash));
}

// ---- figures ---------------------------------------------------------------------------------------------
double Seconds(const Folder& f, const Args& args, const std::function<void()>& before, int repeats)
{
    std::vector<double> times;
    for (int k = 0; k < repeats; ++k) {
        before();
        const double start = Now();
        // without a record file: the stand-in would write a line for each of the game's calls
        std::string line = Quote(f.dir + "\\Game.exe");
        for (const std::string& a : args) line += " " + Quote(a);
        ++Processes;
        ProcessResult run = RunProcess(line, f.dir, f.dir + "\\output.txt");
        const double took = Now() - start;
        if (run.exitCode != 0) Fail("figures: a run ended with " + std::to_string(run.exitCode));
        times.push_back(took);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

Args Repeat(const Args& what, int n)
{
    Args all;
    for (int k = 0; k < n; ++k) all = all + what;
    return all;
}

void Figures()
{
    Folder f = MakeFolder("stash_life_figures");
    Run(f, FirstCharacter(f));
    const Bytes gameOnly = ReadBytes(f.d2s());  // the character in the game's own file, every item in it
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    const State small = Take(f);
    // 100 pages of 40 items, each with one stat
    ExtendedFile big = ParseExtendedFile(small.d2x);
    big.personal.clear();
    for (int page = 0; page < 100; ++page) {
        SavedPage p;
        for (int k = 0; k < 40; ++k) {
            SavedItem i;
            i.serial = 100000 + page * 100 + k;
            i.page = 4;
            i.x = static_cast<std::uint8_t>(k % 6);
            i.y = static_cast<std::uint8_t>(k / 6);
            i.stats = 1;
            p.items.push_back(i);
        }
        big.personal.push_back(p);
    }
    const State large = {small.d2s, BuildExtendedFile(big), {}};
    constexpr int Saves = 10, Repeats = 9;
    const Args load = f.plugin() + Args{"--load-character", Name};
    const Args saves = Repeat({"--save-character"}, Saves);
    const double loadBig = Seconds(f, load + Args{"--end-game"}, [&] { Put(f, large); }, Repeats);
    const double loadSmall = Seconds(f, load + Args{"--end-game"}, [&] { Put(f, small); }, Repeats);
    const double savesBig = Seconds(f, load + saves + Args{"--end-game"}, [&] { Put(f, large); }, Repeats);
    const ExtendedFile written = ParseExtendedFile(ReadBytes(f.d2x()));
    if (!written.ok || written.personal.size() != 100 || PlacementOf(written) != PlacementOf(big))
        Fail("figures: the saved 100 x 40 file is not the loaded one: " + (written.ok ? Show(PlacementOf(written)).substr(0, 300) : written.why));
    const double savesSmall = Seconds(f, load + saves + Args{"--end-game"}, [&] { Put(f, small); }, Repeats);
    // the stand-in game's own save: the same first character without the plug-in
    const Args bare = {"--no-plugin", "--set", "save-folder", f.save, "--load-character", Name};
    const double gameLoad = Seconds(f, bare + Args{"--end-game"}, [&] { WriteBytes(f.d2s(), gameOnly); }, Repeats);
    const double gameSaves = Seconds(f, bare + saves + Args{"--end-game"}, [&] { WriteBytes(f.d2s(), gameOnly); }, Repeats);
    std::printf("figures (Game.exe processes under Wine without a record file, median of %d; a process's start "
                "is taken out by the difference of two runs):\n", Repeats);
    std::printf("  the 100 x 40 file: %zu bytes (4,000 stash items with one stat each)\n", large.d2x.size());
    std::printf("  load of the 100 x 40 character: %.1f ms more than of the 2-item stash (the plug-in reading, "
                "decoding and placing 4,000 items)\n", 1000 * (loadBig - loadSmall));
    std::printf("  one save with 100 x 40: %.2f ms; with the 2-item stash: %.2f ms; the stand-in game's own save "
                "without the plug-in: %.2f ms\n", 1000 * (savesBig - loadBig) / Saves,
                1000 * (savesSmall - loadSmall) / Saves, 1000 * (gameSaves - gameLoad) / Saves);
    std::uint64_t size = 0;
    Put(f, large);
    const std::uint64_t calls = TransferOf(f, "transfer of the 100 x 40 image", &size);
    std::printf("  transfer of the %llu-byte image: %llu service calls, one chunk of at most 254 bytes each; "
                "the upload the same number of messages\n",
                static_cast<unsigned long long>(size), static_cast<unsigned long long>(calls));
}

}  // namespace

int main(int argc, char** argv)
{
    bool shortRun = false, figures = false;
    int sessions = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) shortRun = true;
        else if (std::strcmp(argv[i], "--figures") == 0) figures = true;
        else if (std::strcmp(argv[i], "--sessions") == 0 && i + 1 < argc) sessions = std::atoi(argv[++i]);
    }
    if (sessions < 0) sessions = shortRun ? 8 : 400;
    if (figures) {
        Figures();
        std::printf("%s: %llu failures\n", Failures ? "FAILED" : "passed", static_cast<unsigned long long>(Failures));
        return Failures ? 1 : 0;
    }
    Migration();
    RoundTrip(shortRun ? 2 : 10);
    Crash(false);
    if (!shortRun) Crash(true);
    Transfers();
    RandomSessions(sessions);
    std::printf("Game.exe processes: %llu; item placements checked: %llu\n", static_cast<unsigned long long>(Processes),
                static_cast<unsigned long long>(ItemsChecked));
    std::printf("%s: %llu failures\n", Failures ? "FAILED" : "passed", static_cast<unsigned long long>(Failures));
    return Failures ? 1 : 0;
}
