// velmora-shared-stash: the folder's shared stash with two characters of one kind, Tirana and Brujo, in
// Game.exe processes over one save folder, with the stash variant of the plug-in. Deterministic; prints its
// counts. After every step, the items are counted in the files themselves (both characters' extended files
// and the shared file, read as docs/stash-file.md lays them out): each of the 10 items exactly once.
//   turns   the two take turns, each moving pages of its own to and from the shared row (command 51), and
//           one turn in four ends the process at a random step of its save; of the others, one in three
//           plays the character as a guest that brings its own shared file (file kind 1 up and back), and
//           one guest turn in two its client ends before the download is through (the other character then
//           plays once and must be kept off the row the cut left a save behind);
//   crash   one move onto the shared row, the process ended at every step of its save's file calls; the
//           next load finds the old files or the new ones, never a mix;
//   race    while one game holds the shared file, a second game on the folder loads the other character,
//           is refused the shared row and told why, and writes nothing of it; then both start at once.
// --short runs fewer turns (CTest).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_folder.h"
#include "process.h"
#include "proof_rng.h"
#include "stash_game.h"
#include "stash_life.h"

namespace {

const char* const Names[2] = {"Tirana", "Brujo"};
constexpr int CrashExit = 71;

std::uint64_t Processes = 0, Censuses = 0, ItemsCounted = 0, Moves = 0, TurnCrashes = 0, CrashSteps = 0, CrashOld = 0,
              CrashNew = 0, Refused = 0, RaceWinners = 0, GuestTurns = 0, GuestMoves = 0, GuestCuts = 0, CutMoves = 0,
              OthersWaited = 0;

struct Folder : StashGame {
    std::string shared() const { return save + "#shared softcore expansion.d2x"; }
    std::vector<std::string> files() const
    {
        std::vector<std::string> all = {shared()};
        for (const char* name : Names)
            for (const char* ext : {".d2s", ".d2x"}) all.push_back(save + name + ext);
        return all;
    }
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> all;
        for (const char* ext : {".d2~", ".d2j", ".d2j~"}) all.push_back(save + "#shared softcore expansion" + ext);
        for (const char* name : Names) all.push_back(save + name + ".d2~");
        return all;
    }
};

GameRun Run(const Folder& f, const Args& args)
{
    ++Processes;
    return RunGame(f.dir, args);
}

// Where each serial is: "T" / "B" (a character's file) or "S<page>" (the shared file), counted once per place.
std::map<std::uint32_t, std::vector<std::string>> Places(const Folder& f, const std::string& at)
{
    std::map<std::uint32_t, std::vector<std::string>> places;
    for (const char* name : Names) {
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.save + name + ".d2x"));
        if (!file.ok) Fail(at + ": " + name + ".d2x: " + file.why);
        if (!file.shared.empty()) Fail(at + ": " + name + ".d2x carries shared pages");
        for (const SavedPage& p : file.personal)
            for (const SavedItem& i : p.items) places[i.serial].push_back(std::string(1, name[0]));
        for (const auto* list : {&file.inventory, &file.hireling, &file.cursor})
            for (const SavedItem& i : *list) places[i.serial].push_back(std::string(1, name[0]));
    }
    if (FileExists(f.shared())) {
        const SharedFile shared = ParseSharedFile(ReadBytes(f.shared()));
        if (!shared.ok) Fail(at + ": the shared file: " + shared.why);
        for (std::size_t k = 0; k < shared.pages.size(); ++k)
            for (const SavedItem& i : shared.pages[k].items) places[i.serial].push_back("S" + std::to_string(k));
    }
    return places;
}

// Every item exactly once; answers where each is.
std::map<std::uint32_t, std::string> Census(const Folder& f, const std::string& at)
{
    ++Censuses;
    std::map<std::uint32_t, std::string> where;
    const auto places = Places(f, at);
    for (std::uint32_t serial = 100; serial < 105; ++serial)
        for (std::uint32_t s : {serial, serial + 100}) {
            auto found = places.find(s);
            const std::size_t n = found == places.end() ? 0 : found->second.size();
            if (n != 1) Fail(at + ": item " + std::to_string(s) + " found " + std::to_string(n) + " times");
            else where[s] = found->second[0];
        }
    if (places.size() != 10) Fail(at + ": " + std::to_string(places.size()) + " distinct items in the files");
    ItemsCounted += places.size();
    return where;
}

bool Loaded(const GameRun& run, const std::string& name, const std::string& at)
{
    if (run.printed("loaded character " + name + ": 0")) return true;
    Fail(at + ": " + name + " did not load: " + run.output);
    return false;
}

// Each character made by the game alone with its five items on the stash page, then loaded with the
// plug-in once, so that both files exist.
Folder MakeFolder(const char* name)
{
    Folder f{MakeStashGame(name)};
    for (int c = 0; c < 2; ++c) {
        Args args = f.withoutPlugin(Names[c]) + Args{"--set", "character-status", "softcore", "expansion"};
        for (int k = 0; k < 5; ++k) args = args + InvItem("player", 0, 100 * (c + 1) + k, 4, k, 0);
        Run(f, args + Args{"--save-character", "--end-game"});
        Loaded(Run(f, f.plugin() + Args{"--load-character", Names[c], "--save-character", "--end-game"}), Names[c], name);
    }
    Census(f, name);
    return f;
}

std::map<std::string, Bytes> Take(const Folder& f)
{
    std::map<std::string, Bytes> state;
    for (const std::string& file : f.files()) state[file] = ReadBytes(file);
    return state;
}

void Put(const Folder& f, const std::map<std::string, Bytes>& state)
{
    for (const auto& [file, bytes] : state) {
        if (bytes.empty()) DeleteFileA(file.c_str());
        else WriteBytes(file, bytes);
    }
    for (const std::string& file : f.leftovers()) DeleteFileA(file.c_str());
}

// A move: the character's current page and shared page k change places (after going to its page p).
Args MoveArgs(int page, int shared)
{
    Args args;
    for (int k = 0; k < page; ++k) args = args + Args{"--run", "send_command", "26"};
    return args + Args{"--run", "send_command", std::to_string(51 | shared << 8)};
}

void Turns(int turns)
{
    Folder f = MakeFolder("shared_stash_turns");
    Rng rng{0x5EA5ED};
    std::map<std::uint32_t, std::string> where = Census(f, "turns start");
    // The guest's save image and shared row go out one chunk per service call, each taken by the client.
    std::string calls;
    for (int k = 0; k < 40; ++k) calls += "--run service_clients\n--run receive_messages\n";
    const std::string deliver = f.dir + "\\deliver.txt";
    WriteBytes(deliver, Bytes(calls.begin(), calls.end()));
    // A client that ends after k chunks: before the download, between the extended image and the shared
    // row, or inside either.
    std::vector<std::string> cutAfter;
    for (int k = 0; k < 3; ++k) {
        std::string some;
        for (int c = 0; c < k; ++c) some += "--run service_clients\n--run receive_messages\n";
        cutAfter.push_back(f.dir + "\\deliver" + std::to_string(k) + ".txt");
        WriteBytes(cutAfter.back(), Bytes(some.begin(), some.end()));
    }
    for (int turn = 0; turn < turns; ++turn) {
        const std::string name = Names[turn % 2];
        const std::string at = "turn " + std::to_string(turn) + " (" + name + ")";
        const bool crash = rng.Chance(25);
        // A guest whose client keeps its files: the client's own shared file goes up and comes back (file
        // kind 1); one guest turn in two the client ends before the download is through (its .d2x here
        // written, its shared file not yet), and its next join finds the server's copy.
        const bool guest = !crash && rng.Chance(33);
        const bool cut = guest && rng.Chance(50);
        Args args = f.plugin() + (guest ? Args{"--set", "clients", "2", "--join-character", name}
                                        : Args{"--load-character", name});
        const int moves = 1 + static_cast<int>(rng.Below(3));
        for (int m = 0; m < moves; ++m) args = args + MoveArgs(static_cast<int>(rng.Below(2)), static_cast<int>(rng.Below(4)));
        if (crash) args = args + Args{"--set", "file-steps", "crash", std::to_string(1 + rng.Below(40))};
        args = args + Args{"--save-character"};
        if (guest) args = args + Args{"--commands", cut ? cutAfter[rng.Below(3)] : deliver};
        GameRun run = Run(f, args + Args{"--end-game"});
        if (!Loaded(run, name, at)) return;
        if (crash && run.exitCode == CrashExit) ++TurnCrashes;
        if (guest) ++GuestTurns;
        if (cut) ++GuestCuts;
        // The guest's mark keeps the folder's other character off the row its cut left a save behind: that
        // game reaches for the row, is refused, and writes nothing of the shared file.
        if (cut && FileExists(f.save + "#shared softcore expansion.enpartida")) {
            const std::string other = Names[(turn + 1) % 2];
            const Bytes sharedBefore = ReadBytes(f.shared());
            Args moves;
            for (int shared = 0; shared < 4; ++shared) moves = moves + MoveArgs(0, shared);
            Loaded(Run(f, f.plugin() + Args{"--load-character", other} + moves + Args{"--save-character", "--end-game"}),
                   other, at + " the other waits");
            if (ReadBytes(f.shared()) != sharedBefore)
                Fail(at + ": the other character wrote the shared row the guest's cut left behind");
            ++OthersWaited;
        }
        // a load finishes what a crash left committed; the census then reads both moments' files; a guest
        // joins again, is saved and takes its whole download
        const Args reload = guest ? Args{"--set", "clients", "2", "--join-character", name, "--save-character",
                                         "--commands", deliver}
                                  : Args{"--load-character", name};
        Loaded(Run(f, f.plugin() + reload + Args{"--end-game"}), name, at + " reload");
        const std::map<std::uint32_t, std::string> now = Census(f, at);
        for (const auto& [serial, place] : now)
            if (where.count(serial) && (where[serial][0] == 'S') != (place[0] == 'S')) {
                ++Moves;
                if (guest) ++GuestMoves;
                if (cut) ++CutMoves;
            }
        where = now;
    }
    std::printf("turns: %d turns of two characters in new processes, %llu of them ended during their save; %llu items "
                "crossed between a character and the shared row\n",
                turns, static_cast<unsigned long long>(TurnCrashes), static_cast<unsigned long long>(Moves));
    std::printf("guests: %llu turns as a guest bringing its own shared file (file kind 1 up and back), %llu of them "
                "with the client ended before its download was through; %llu of the items crossed then, %llu in "
                "those cut short; the other character waited for the guest %llu times\n",
                static_cast<unsigned long long>(GuestTurns), static_cast<unsigned long long>(GuestCuts),
                static_cast<unsigned long long>(GuestMoves), static_cast<unsigned long long>(CutMoves),
                static_cast<unsigned long long>(OthersWaited));
}

void CrashEverywhere()
{
    Folder f = MakeFolder("shared_stash_crash");
    const auto old = Take(f);
    const std::map<std::uint32_t, std::string> before = Census(f, "crash: the old state");
    const Args move = f.plugin() + Args{"--load-character", "Tirana"} + MoveArgs(0, 1);
    // counted from the state every crash run starts from: the first save also keeps the old files as a
    // generation, which each later save finds there already
    Run(f, move + Args{"--save-character", "--end-game"});
    Put(f, old);
    Run(f, move + Args{"--set", "file-steps", "count", "--save-character", "--end-game"});
    std::size_t steps = 0;
    {
        const std::string records = ReadFileText(f.dir + "\\records.jsonl");
        for (std::size_t at = records.find("{\"file_step\":"); at != std::string::npos; at = records.find("{\"file_step\":", at + 1))
            ++steps;
    }
    const auto fresh = Take(f);
    const std::map<std::uint32_t, std::string> after = Census(f, "crash: the new state");
    if (after == before) Fail("crash: the move changed nothing");
    for (std::size_t step = 1; step <= steps; ++step) {
        const std::string at = "crash at step " + std::to_string(step);
        Put(f, old);
        GameRun run = Run(f, move + Args{"--set", "file-steps", "crash", std::to_string(step), "--save-character"});
        if (run.exitCode != CrashExit) Fail(at + ": the process was not ended there");
        Loaded(Run(f, f.plugin() + Args{"--load-character", "Brujo", "--end-game"}), "Brujo", at);
        const std::map<std::uint32_t, std::string> now = Census(f, at);
        const auto state = Take(f);
        bool isOld = true, isNew = true;
        for (const char* name : Names) {
            const std::string d2x = f.save + name + ".d2x";
            isOld = isOld && state.at(d2x) == old.at(d2x);
            isNew = isNew && state.at(d2x) == fresh.at(d2x);
        }
        isOld = isOld && state.at(f.shared()) == old.at(f.shared());
        isNew = isNew && state.at(f.shared()) == fresh.at(f.shared());
        if (!isOld && !isNew) Fail(at + ": the files are of two moments");
        if (now != (isNew ? after : before)) Fail(at + ": the items are not where that moment had them");
        ++CrashSteps;
        ++(isNew ? CrashNew : CrashOld);
    }
    std::printf("crash: a move onto the shared row ended at each of its save's %zu file steps: the next load found the "
                "old files %llu times, the new %llu\n",
                steps, static_cast<unsigned long long>(CrashOld), static_cast<unsigned long long>(CrashNew));
}

struct Started {
    HANDLE thread = nullptr;
    std::string commandLine, dir, output;
    ProcessResult result;
};

DWORD WINAPI RunStarted(void* p)
{
    auto* s = static_cast<Started*>(p);
    s->result = RunProcess(s->commandLine, s->dir, s->output);
    return 0;
}

// Game.exe in the folder on a thread of its own, with its own record and output files.
void Start(Started& s, const Folder& f, const std::string& tag, const Args& args)
{
    ++Processes;
    s.dir = f.dir;
    s.output = f.dir + "\\output-" + tag + ".txt";
    const std::string record = f.dir + "\\records-" + tag + ".jsonl";
    DeleteFileA(record.c_str());  // Game.exe adds to a record file that is there
    s.commandLine = Quote(f.dir + "\\Game.exe") + " --record " + Quote(record);
    for (const std::string& a : args) s.commandLine += " " + Quote(a);
    s.thread = CreateThread(nullptr, 0, RunStarted, &s, 0, nullptr);
}

void Finish(Started& s)
{
    if (!s.thread) return;
    WaitForSingleObject(s.thread, 120000);
    CloseHandle(s.thread);
    s.thread = nullptr;
}

bool Told(const std::string& recordFile)
{
    // the chat line 0x26 with the text, its bytes as hex in the record
    const std::string text = "El cofre compartido est";
    std::string hex;
    char two[3];
    for (char c : text) {
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
        hex += two;
    }
    return ReadFileText(recordFile).find(hex) != std::string::npos;
}

void Race(int rounds)
{
    Folder f = MakeFolder("shared_stash_race");
    const std::string ready = f.dir + "\\ready", go = f.dir + "\\go";
    for (int round = 0; round < rounds; ++round) {
        const int holder = round % 2, other = 1 - holder;
        const std::string at = "race " + std::to_string(round);
        DeleteFileA(ready.c_str());
        DeleteFileA(go.c_str());
        const auto sharedBefore = ReadBytes(f.shared());
        // the holder loads (and takes the lock), then waits while the other plays a whole game
        Started first;
        Start(first, f, "holder", f.plugin() + Args{"--load-character", Names[holder], "--touch", ready, "--wait-file", go} +
                                      MoveArgs(0, 0) + Args{"--save-character", "--end-game"});
        for (int waited = 0; !FileExists(ready) && waited < 60000; waited += 20) Sleep(20);
        GameRun second = Run(f, f.plugin() + Args{"--load-character", Names[other]} + MoveArgs(0, 0) +
                                    Args{"--save-character", "--end-game"});
        Loaded(second, Names[other], at + " second game");
        if (ReadBytes(f.shared()) != sharedBefore) Fail(at + ": the game without the lock wrote the shared file");
        if (!Told(f.dir + "\\records.jsonl")) Fail(at + ": the game without the lock did not tell the player");
        else ++Refused;
        WriteBytes(go, Bytes{});
        Finish(first);
        if (first.result.exitCode != 0 || ReadFileText(first.output).find(std::string("loaded character ") + Names[holder] + ": 0") == std::string::npos)
            Fail(at + ": the holder's game: " + ReadFileText(first.output));
        Census(f, at);
        // both at once: at most one holds the lock, whichever it is, and every item stays once
        Started a, b;
        Start(a, f, "a", f.plugin() + Args{"--load-character", Names[0]} + MoveArgs(0, 1) + Args{"--save-character", "--end-game"});
        Start(b, f, "b", f.plugin() + Args{"--load-character", Names[1]} + MoveArgs(0, 1) + Args{"--save-character", "--end-game"});
        Finish(a);
        Finish(b);
        const int told = Told(f.dir + "\\records-a.jsonl") + Told(f.dir + "\\records-b.jsonl");
        if (a.result.exitCode != 0 || b.result.exitCode != 0) Fail(at + ": a game of the two at once failed");
        RaceWinners += 2 - told;
        Census(f, at + " both at once");
    }
    // at once, one of the two holds the lock while the other loads, or one ends before the other begins
    std::printf("race: %d rounds: the game without the lock was refused and told %llu times and wrote nothing of the "
                "shared file; two games at once: %llu of %d got the shared row\n",
                rounds, static_cast<unsigned long long>(Refused), static_cast<unsigned long long>(RaceWinners), 2 * rounds);
}

}  // namespace

int main(int argc, char** argv)
{
    bool shortRun = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0) shortRun = true;
    Turns(shortRun ? 12 : 60);
    CrashEverywhere();
    Race(shortRun ? 2 : 6);
    std::printf("Game.exe processes: %llu; censuses: %llu; items counted: %llu\n", static_cast<unsigned long long>(Processes),
                static_cast<unsigned long long>(Censuses), static_cast<unsigned long long>(ItemsCounted));
    std::printf("%s: %llu failures\n", Failures ? "FAILED" : "passed", static_cast<unsigned long long>(Failures));
    return Failures ? 1 : 0;
}
