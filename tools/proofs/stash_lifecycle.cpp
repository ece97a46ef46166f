// velmora-stash-lifecycle: the multi-page stash's life through Game.exe processes, with the stash variant
// of the plug-in (VelmoraStashVariant.dll) in the stand-in game. Deterministic; prints its counts.
//   migration   a character saved without the plug-in loads with it: its stash items on page 0, kept by
//               the next save and load;
//   round trip  items on 30 personal and 3 shared pages, in the inventory, on the hireling and on the
//               cursor: saved, the process ended, loaded in a new one, ten times;
//   crash       the process ended at every step of a save's file writes; the next load finds the old or
//               the new state whole; a folder refusing writes and a full disk leave the old file and a
//               log line;
//   sessions    random sessions (item moves onto free places of the inventory, the current page and the
//               hireling; saves, saves ended at a random step, games left unsaved; loads in new processes)
//               keep exactly the model's items.
// --short runs fewer cycles and sessions (CTest); --sessions N sets their number.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_folder.h"
#include "stash_life.h"

namespace {

// A fixed pseudo-random generator (splitmix64): the same sessions on every machine.
struct Rng {
    std::uint64_t state;
    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t n) { return n ? static_cast<std::uint32_t>(Next() % n) : 0; }
};

const char* const Plugin = "VelmoraStashVariant.dll";
const char* const Name = "Tirana";
constexpr int CrashExit = 71;

std::uint64_t Processes = 0, ItemsChecked = 0, CrashSteps = 0, CrashOld = 0, CrashNew = 0, Sessions = 0,
              SessionSaves = 0, SessionCrashes = 0, SessionsUnsaved = 0;

using Args = std::vector<std::string>;

Args operator+(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Folder {
    std::string dir, save;
    std::string d2x() const { return save + Name + ".d2x"; }
    std::string d2s() const { return save + Name + ".d2s"; }
    std::string temporary() const { return save + Name + ".d2~"; }
    std::string log() const { return dir + "\\patchload_wr.log"; }
    std::string records() const { return dir + "\\records.jsonl"; }
    Args plugin() const { return {"--plugin", Plugin, "--set", "save-folder", save, "--set", "game-flag", "1"}; }
};

Folder MakeFolder(const std::string& name)
{
    GameFolderOptions options;
    options.pluginFile = Plugin;
    Folder f;
    f.dir = MakeGameFolder(name, options);
    f.save = f.dir + "\\Save\\";
    CreateDirectoryA(f.save.c_str(), nullptr);
    // the save folder of an earlier run goes: a character file beside an old extended file is another state
    for (const char* ext : {".d2s", ".d2x", ".d2~"}) DeleteFileA((f.save + Name + ext).c_str());
    DeleteFileA(f.log().c_str());
    return f;
}

GameRun Run(const Folder& f, const Args& args)
{
    ++Processes;
    return RunGame(f.dir, args);
}

Args InvItem(const char* owner, std::uint32_t cls, std::uint32_t serial, int page, int x, int y)
{
    return {"--set", "inv-item", owner, std::to_string(cls), std::to_string(serial), std::to_string(page),
            std::to_string(x), std::to_string(y), "2", "0"};
}

// The character without the plug-in: two items on the stash page, one in the inventory, one on the
// hireling, one on the cursor; saved in the game's own file only.
Args FirstCharacter(const Folder& f)
{
    return Args{"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set", "player-name", Name,
                "--set", "hireling", "338", "40"} +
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

// ---- round trip ------------------------------------------------------------------------------------------
void RoundTrip(int cycles)
{
    Folder f = MakeFolder("stash_life_round_trip");
    // the inventory, the hireling and the cursor in the game's file, made without the plug-in
    Args first = {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set", "player-name", Name,
                  "--set", "hireling", "338", "40"};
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
        // the reserved word marked: only a file the save wrote anew has it 0 again
        Bytes before = ReadBytes(f.d2x());
        if (before.size() > 10) std::memset(before.data() + 6, 0xA5, 4);
        WriteBytes(f.d2x(), before);
        GameRun run = Run(f, f.plugin() + Args{"--load-character", Name} + Listing + Args{"--save-character", "--end-game"});
        if (!Loaded(run, at)) return;
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.d2x()));
        if (!file.ok) Fail(at + ": the written file: " + file.why);
        if (file.reserved != 0) Fail(at + ": the save did not write the file");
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
    std::printf("round trip: %d cycles of load, save and end in new processes, %zu items on 33 pages, in the "
                "inventory, on the hireling and on the cursor each time\n",
                cycles, expected.size() + 1);
}

// ---- crash at any step of a save -------------------------------------------------------------------------
struct State {
    Bytes d2s, d2x;
};

State Take(const Folder& f) { return {ReadBytes(f.d2s()), ReadBytes(f.d2x())}; }
void Put(const Folder& f, const State& s)
{
    WriteBytes(f.d2s(), s.d2s);
    WriteBytes(f.d2x(), s.d2x);
    DeleteFileA(f.temporary().c_str());
}

std::map<std::uint32_t, std::string> LoadAndList(const Folder& f, const std::string& what)
{
    GameRun run = Run(f, f.plugin() + Args{"--load-character", Name} + Listing);
    Loaded(run, what);
    return ListedItems(f.records());
}

std::size_t LogLines(const Folder& f, const char* text)
{
    const std::string log = ReadText(f.log());
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

void Crash()
{
    Folder f = MakeFolder("stash_life_crash");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    const State old = Take(f);
    const std::map<std::uint32_t, std::string> oldListed = LoadAndList(f, "crash: the old state");
    // the new state: an item more on the stash page, in the inventory and on the hireling
    const Args change = f.plugin() + Args{"--load-character", Name} + InvItem("player", 0, 801, 4, 3, 3) +
                        InvItem("player", 0, 802, 0, 2, 0) + InvItem("hireling", 0, 803, 0, 3, 1);
    Run(f, change + Args{"--set", "file-steps", "count", "--save-character", "--end-game"});
    std::vector<std::string> steps;
    {
        const std::string records = ReadText(f.records());
        for (std::size_t at = records.find("{\"file_step\":"); at != std::string::npos;
             at = records.find("{\"file_step\":", at + 1))
            steps.push_back(records.substr(at, records.find('\n', at) - at));
    }
    const State fresh = Take(f);
    const std::map<std::uint32_t, std::string> newListed = LoadAndList(f, "crash: the new state");
    if (fresh.d2x == old.d2x || newListed.size() != oldListed.size() + 3)
        Fail("crash: the new state differs by three items: " + Show(oldListed) + " / " + Show(newListed));
    if (steps.size() < 20) Fail("crash: only " + std::to_string(steps.size()) + " steps seen in a save");

    for (std::size_t step = 1; step <= steps.size(); ++step) {
        const std::string at = "crash at step " + std::to_string(step) + " " + steps[step - 1];
        Put(f, old);
        GameRun run = Run(f, change + Args{"--set", "file-steps", "crash", std::to_string(step), "--save-character"});
        if (run.exitCode != CrashExit) Fail(at + ": the process was not ended there: " + std::to_string(run.exitCode));
        const Bytes d2x = ReadBytes(f.d2x());
        const bool isOld = d2x == old.d2x, isNew = d2x == fresh.d2x;
        if (!isOld && !isNew) Fail(at + ": the file is neither the old nor the new one (" + std::to_string(d2x.size()) + " bytes)");
        const std::map<std::uint32_t, std::string> listed = LoadAndList(f, at);
        if (listed != (isNew ? newListed : oldListed)) Fail(at + ": the load found " + Show(listed));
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
        if (FileExists(f.temporary())) Fail(std::string(r.mode) + ": a temporary file stayed");
        if (LogLines(f, r.line) <= before) Fail(std::string(r.mode) + ": no log line");
        if (LoadAndList(f, r.mode) != oldListed) Fail(std::string(r.mode) + ": the next load lost the old state");
    }
    std::size_t calls = 0;
    for (const std::string& step : steps) calls += step.find("\"before\"") != std::string::npos;
    std::printf("crash: %llu steps of a save (before, during and after each of its %zu file calls), each ended there: the "
                "next load found the old state %llu times, the new %llu, never another; refused folder and full "
                "disk kept the old file and logged\n",
                static_cast<unsigned long long>(CrashSteps), calls, static_cast<unsigned long long>(CrashOld),
                static_cast<unsigned long long>(CrashNew));
}

// ---- random sessions -------------------------------------------------------------------------------------
struct Model {
    // serial -> "where x y" as the listing shows it: "1 chain 4 x y" the current page, "1 chain 0 x y" the
    // inventory, "40 chain 0 x y" the hireling
    std::map<std::uint32_t, std::string> items;
};

// The first character's larger items cover more than their place: 701 (class 12, 2x4) on the stash page
// at 0,0, 704 (class 11, 2x2) on the hireling at 0,0; every item the sessions add is 1x1.
bool Taken(const Model& m, const std::string& prefix, int x, int y)
{
    if (prefix == std::string("1 chain 4") && x < 2 && y < 4) return true;
    if (prefix == std::string("40 chain 0") && x < 2 && y < 2) return true;
    const std::string place = prefix + " " + std::to_string(x) + " " + std::to_string(y);
    for (const auto& [serial, where] : m.items)
        if (where == place) return true;
    return false;
}

void RandomSessions(int count)
{
    Folder f = MakeFolder("stash_life_sessions");
    Run(f, FirstCharacter(f));
    Run(f, f.plugin() + Args{"--load-character", Name, "--save-character", "--end-game"});
    Model saved;
    saved.items = LoadAndList(f, "sessions: the first load");
    Rng rng{0x5EED5A7E};
    std::uint32_t serial = 3000;
    for (int s = 0; s < count; ++s) {
        const std::string at = "session " + std::to_string(s);
        Model working = saved;
        Args args = f.plugin() + Args{"--load-character", Name} + Listing;
        const int moves = 1 + static_cast<int>(rng.Below(4));
        for (int k = 0; k < moves; ++k) {
            struct Grid { const char* owner; const char* prefix; int page, w, h; };
            static const Grid grids[] = {{"player", "1 chain 4", 4, 6, 8}, {"player", "1 chain 0", 0, 10, 4},
                                         {"hireling", "40 chain 0", 0, 10, 4}};
            const Grid& g = grids[rng.Below(3)];
            const int x = static_cast<int>(rng.Below(g.w)), y = static_cast<int>(rng.Below(g.h));
            if (Taken(working, g.prefix, x, y)) continue;  // the game would refuse it; the model keeps to free places
            args = args + InvItem(g.owner, 0, ++serial, g.page, x, y);
            working.items[serial] = std::string(g.prefix) + " " + std::to_string(x) + " " + std::to_string(y);
        }
        const std::uint32_t how = rng.Below(10);
        std::string d2xBefore;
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
        const std::map<std::uint32_t, std::string> listed = ListedItems(f.records());
        // what the session found at its start is the saved model (its own moves come after the listing)
        if (listed != saved.items) Fail(at + ": loaded " + Show(listed) + " expected " + Show(saved.items));
        ItemsChecked += listed.size();
        if (how < 6) {
            saved = working;
            ++SessionSaves;
        } else if (how < 8) {
            ++SessionCrashes;
            // the next load decides which whole state the file holds; nothing in between is allowed
            const std::map<std::uint32_t, std::string> next = LoadAndList(f, at + " after the crash");
            if (next == working.items) saved = working;
            else if (next != saved.items) Fail(at + ": after the crash neither state: " + Show(next));
        } else {
            ++SessionsUnsaved;
        }
    }
    const std::map<std::uint32_t, std::string> last = LoadAndList(f, "sessions: the last load");
    if (last != saved.items) Fail("sessions: the last load: " + Show(last) + " expected " + Show(saved.items));
    std::printf("sessions: %llu (%llu saved, %llu ended during the save, %llu left unsaved), %zu items at the end\n",
                static_cast<unsigned long long>(Sessions), static_cast<unsigned long long>(SessionSaves),
                static_cast<unsigned long long>(SessionCrashes), static_cast<unsigned long long>(SessionsUnsaved),
                last.size());
}

}  // namespace

int main(int argc, char** argv)
{
    bool shortRun = false;
    int sessions = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) shortRun = true;
        else if (std::strcmp(argv[i], "--sessions") == 0 && i + 1 < argc) sessions = std::atoi(argv[++i]);
    }
    if (sessions < 0) sessions = shortRun ? 6 : 100;
    Migration();
    RoundTrip(shortRun ? 2 : 10);
    Crash();
    RandomSessions(sessions);
    std::printf("Game.exe processes: %llu; item placements checked: %llu\n", static_cast<unsigned long long>(Processes),
                static_cast<unsigned long long>(ItemsChecked));
    std::printf("%s: %llu failures\n", Failures ? "FAILED" : "passed", static_cast<unsigned long long>(Failures));
    return Failures ? 1 : 0;
}
