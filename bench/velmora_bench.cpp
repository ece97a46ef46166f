// velmora-bench: what the plug-in costs the game, measured in the stand-in game in one run.
//
//  - A control-panel frame with the plug-in (both globes, 7 damage numbers, both level texts) against the
//    same frame without it, in the same process: the stand-in swaps its modules' code between the bytes
//    they were loaded with and the plug-in's changes, so both frames run the same routines over the same
//    world. Recording is off while timing; the median of several repetitions is reported.
//  - The damage pass with every game routine it calls stubbed: the plug-in's own share of the pass.
//  - Heap allocations per frame in that steady state, counted twice: by the stand-in's counter of the
//    process heap, and by this program's own operator new (the plug-in's code is linked in statically, so
//    its C++ allocations come here).
//  - The start-up sequence, timed once in this process right after the modules are loaded, and Game.exe
//    as a whole process with and without the plug-in.
//
// Run from the stand-in game folder (bench/run.sh does), where the modules and the sprite files are.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "features/custom_packets.h"
#include "features/damage_capture.h"
#include "features/damage_list.h"
#include "features/damage_numbers.h"
#include "features/level_text.h"
#include "features/orbs.h"
#include "host/modules.h"
#include "host/startup.h"
#include "standin.h"

// ---- operator new, counted ----------------------------------------------------------------------------
namespace {
std::atomic<unsigned long> NewCalls{0}, DeleteCalls{0};

void CountedDelete(void* p)
{
    if (p)
        DeleteCalls.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

void* CountedNew(std::size_t size)
{
    NewCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    NewCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    NewCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, std::size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedDelete(p); }

namespace {

// ---- the stand-in game --------------------------------------------------------------------------------
// The modules the game has loaded before the plug-in comes (Game.exe loads the same).
const char* const StartModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll",
                                    "D2Win.dll",    "D2Lang.dll",   "D2Net.dll",  "Fog.dll",
                                    "Storm.dll",    "D2Cmp.dll",    "D2Launch.dll"};

constexpr std::uint32_t FixedTick = 1000000;  // never moves, so no damage number expires
constexpr int DamageNumbers = 7;              // as many as one frame draws
constexpr std::uint32_t MonsterType = 1;
constexpr int FramesPerRepetition = 20000;
constexpr int Repetitions = 15;
constexpr int ProcessRuns = 15;
constexpr double FrameRatioGoal = 2.3;  // the frame with the plug-in against the frame without it

void* Player = nullptr;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "velmora-bench: %s\n", what);
    std::exit(1);
}

// A poisoned player of level 42 at half life and mana, and seven monsters around it, each hit once.
void SetUpWorld()
{
    standin_reset_world();
    standin_set_tick(FixedTick);
    standin_set_screen(800, 600);
    Player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_stat(Player, 6, 0, 256 * 250);
    standin_set_stat(Player, 7, 0, 256 * 500);
    standin_set_stat(Player, 8, 0, 256 * 120);
    standin_set_stat(Player, 9, 0, 256 * 240);
    standin_set_stat(Player, 12, 0, 42);
    standin_set_state(Player, 2, 1);
    constexpr std::uint32_t X = 5000u << 16, Y = 5000u << 16;
    standin_set_position(Player, X, Y);
    standin_set_player(Player);
    for (int i = 0; i < DamageNumbers; ++i) {
        void* monster = standin_add_unit(MonsterType, 0, 100 + i);
        standin_set_position(monster, X + ((i - 3) << 17), Y + ((i % 3) << 16));
    }
}

// Every text format the pass has: plain, thousands and millions.
void FillDamageList()
{
    const DWORD amounts[DamageNumbers] = {42u << 8, 999u << 8, 1500u << 8, 73u << 8, 250000u << 8, 2500000u << 8, 7u << 8};
    for (int i = 0; i < DamageNumbers; ++i)
        OnDamageMessage(100 + i, amounts[i], (MonsterType << 8) | static_cast<DWORD>(i % 5));
}

// One frame of the control panel and the two places the level numbers print at.
void Frame()
{
    standin_run("draw_control_panel", 0);
    standin_run("draw_level_text", reinterpret_cast<uintptr_t>(Player));
    standin_run("draw_value_text", 0);
}

// ---- measuring -----------------------------------------------------------------------------------------
double Now()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Body>
double NsPer(int times, Body body)
{
    double start = Now();
    for (int i = 0; i < times; ++i)
        body();
    return (Now() - start) * 1e9 / times;
}

double NsPerFrame(int frames)
{
    return NsPer(frames, Frame);
}

// One repetition of each measurement, taken side by side so that a busy machine disturbs them alike: the
// frame with the plug-in, the frame without it, and the plug-in's handlers called directly (where its
// share of the frame goes).
struct Sample {
    double with, without, damage, globes, texts;  // ns per frame
};

Sample OneRepetition()
{
    static unsigned char record[64] = {};
    record[32] = 0xD2;  // 1234 as the game's 16-bit value at offset 32
    record[33] = 0x04;
    auto player = static_cast<UnitAny*>(Player);
    Sample s{};
    s.with = NsPerFrame(FramesPerRepetition);
    standin_swap_code();
    s.without = NsPerFrame(FramesPerRepetition);
    standin_swap_code();
    s.damage = NsPer(FramesPerRepetition, DrawDamageNumbers);
    s.globes = NsPer(FramesPerRepetition, [] {
        DrawLifeOrb();
        DrawManaOrb();
    });
    s.texts = NsPer(FramesPerRepetition, [player] {
        DrawUnitLevelText(100, player);
        DrawRecordValueText(200, record);
    });
    return s;
}

// ---- the damage pass's own share ----------------------------------------------------------------------
// The damage pass over the same seven entries with every game routine it calls replaced by a stub that
// answers at once (units found, everyone at the same place, no panel open): what is left is the plug-in's
// own work plus one indirect call per game call. Also the seven texts formatted alone.
namespace damage_stubs {
alignas(8) unsigned char Unit[0x40];  // a path pointer at 0x2C, never read through
UnitAny* PlayerUnit = reinterpret_cast<UnitAny*>(Unit);
D2Point Screen{800, 600};
UnitAny* __fastcall UnitFromGuid(DWORD, int) { return reinterpret_cast<UnitAny*>(Unit); }
DWORD __stdcall Position(UnitAny*) { return 5000u << 16; }
void __stdcall ToScreen(int*, int*) {}
DWORD __fastcall Toggle(int) { return 0; }
int __fastcall Font(int size) { return size; }
void __fastcall Print(const wchar_t*, int, int, int, int) {}
}  // namespace damage_stubs

struct DamageShare {
    double stubbedPass, formatting;  // ns per frame (seven numbers)
};

DamageShare DamagePassOwnShare(int frames)
{
    namespace s = damage_stubs;
    *reinterpret_cast<void**>(s::Unit + 0x2C) = s::Unit;
    auto unitFromGuid = D2Client::D2GetClientUnitFromGUID;
    auto posX = D2Common::D2GetUnitPosX, posY = D2Common::D2GetUnitPosY;
    auto toScreen = D2Common::D2MapToAbsScreen;
    auto toggle = D2Client::D2GetUIToggle;
    auto font = D2Win::D2SetFontSize;
    auto print = D2Win::D2PrintString;
    auto playerSlot = D2Client::ptPlayerClient;
    auto screen = D2Client::ptScreenSize;
    D2Client::D2GetClientUnitFromGUID = s::UnitFromGuid;
    D2Common::D2GetUnitPosX = D2Common::D2GetUnitPosY = s::Position;
    D2Common::D2MapToAbsScreen = s::ToScreen;
    D2Client::D2GetUIToggle = s::Toggle;
    D2Win::D2SetFontSize = s::Font;
    D2Win::D2PrintString = s::Print;
    D2Client::ptPlayerClient = &s::PlayerUnit;
    D2Client::ptScreenSize = &s::Screen;
    DamageShare share{};
    share.stubbedPass = NsPer(frames, DrawDamageNumbers);
    D2Client::D2GetClientUnitFromGUID = unitFromGuid;
    D2Common::D2GetUnitPosX = posX;
    D2Common::D2GetUnitPosY = posY;
    D2Common::D2MapToAbsScreen = toScreen;
    D2Client::D2GetUIToggle = toggle;
    D2Win::D2SetFontSize = font;
    D2Win::D2PrintString = print;
    D2Client::ptPlayerClient = playerSlot;
    D2Client::ptScreenSize = screen;
    share.formatting = NsPer(frames, [] {
        wchar_t text[32];
        for (const DamageEntry& entry : DamageList) {
            FormatDamageNumber(text, 32, entry.amount);
            asm volatile("" : : "r"(text) : "memory");
        }
    });
    return share;
}

// The median of one figure over the samples, with its smallest and largest value.
struct Spread {
    double median, min, max;
};

Spread Of(const std::vector<Sample>& samples, double Sample::*figure)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*figure);
    return {Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

// What one recorded run of `step` called, routine by routine.
template <typename Step>
std::map<std::string, int> RecordedCalls(Step step)
{
    standin_clear_records();
    standin_set_recording(1);
    step();
    standin_set_recording(0);
    std::map<std::string, int> calls;
    for (std::size_t i = 0; i < standin_record_count(); ++i) {
        std::string line = standin_record_line(i);
        const std::string key = "{\"call\":\"";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::size_t end = line.find('"', key.size());
        ++calls[line.substr(key.size(), end - key.size())];
    }
    standin_clear_records();
    return calls;
}

std::map<std::string, int> RecordedFrame()
{
    return RecordedCalls(Frame);
}

int CallCount(const std::map<std::string, int>& calls)
{
    int total = 0;
    for (const auto& [routine, count] : calls)
        total += count;
    return total;
}

struct Allocations {
    unsigned long heap, news, deletes;  // over all the frames counted
};

Allocations AllocationsPerFrame(int frames)
{
    if (!standin_heap_reset())
        Fail("the stand-in's heap counter could not be installed");
    // Both counters see an allocation, or their zeros would mean nothing.
    unsigned long probe = NewCalls.load();
    int* volatile allocated = new int(1);
    delete allocated;
    if (standin_heap_allocations() == 0 || NewCalls.load() == probe)
        Fail("an allocation went uncounted");
    standin_heap_reset();
    unsigned long news = NewCalls.load(), deletes = DeleteCalls.load();
    for (int i = 0; i < frames; ++i)
        Frame();
    std::uint32_t heap = standin_heap_allocations();
    return {heap, NewCalls.load() - news, DeleteCalls.load() - deletes};
}

// The median wall time of Game.exe in this folder, started with no commands, as a whole process.
double GameProcessSeconds(bool plugin, std::vector<double>& runs)
{
    std::string command = plugin ? "Game.exe" : "Game.exe --no-plugin";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = nul;
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi{};
    double start = Now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        Fail("Game.exe could not be started");
    WaitForSingleObject(pi.hProcess, INFINITE);
    double seconds = Now() - start;
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(nul);
    if (code != 0)
        Fail("Game.exe did not end normally");
    runs.push_back(seconds);
    return seconds;
}

// ---- the server side ------------------------------------------------------------------------------------
constexpr int GameClients = 8;
constexpr int HitsPerRepetition = 1000;  // within the local client's queue (1024 messages)

void DrainLocalQueue()
{
    std::uint32_t length = 0;
    while (std::uint8_t* message = standin_net_receive(&length))
        standin_net_free(message);
}

struct ServerFigures {
    double hit;   // CaptureDamage with BroadcastDamage, ns per hit
    double send;  // the stand-in's own part: 8 sends of a 36-byte message through D2SendPacketToClient
};

// A fire hit on a monster of a game of 8 clients, the report sent to each.
ServerFigures TimeDamageCapture()
{
    standin_set_net_clients(GameClients);
    void* monster = standin_add_unit(MonsterType, 0, 900);
    unsigned char record[0x60] = {};
    const std::int32_t fire = 0x1200, total = 0x1300, physical = 0x100;
    std::memcpy(record + damage_record::Physical, &physical, 4);
    std::memcpy(record + damage_record::Fire, &fire, 4);
    std::memcpy(record + damage_record::Total, &total, 4);
    auto unit = static_cast<UnitAny*>(monster);

    standin_clear_records();
    standin_set_recording(1);
    CaptureDamage(record, 1, unit, 0);
    standin_set_recording(0);
    int sent = 0;
    for (std::size_t i = 0; i < standin_record_count(); ++i)
        sent += std::string(standin_record_line(i)).rfind("{\"message\":\"to_client\"", 0) == 0;
    standin_clear_records();
    if (sent != GameClients)
        Fail("a hit did not reach every client of the game");
    DrainLocalQueue();

    const CustomPacket packet = MakeCustomPacket(0x20, 1, 900, total, 0x101);
    std::vector<double> hits, sends;
    for (int r = 0; r < Repetitions; ++r) {
        hits.push_back(NsPer(HitsPerRepetition, [&] { CaptureDamage(record, 1, unit, 0); }));
        DrainLocalQueue();
        sends.push_back(NsPer(HitsPerRepetition, [&] {
            for (int c = 0; c < GameClients; ++c)
                D2Game::D2SendPacketToClient(static_cast<NetClient*>(standin_net_client(static_cast<std::size_t>(c))),
                                             &packet, sizeof packet);
        }));
        DrainLocalQueue();
    }
    standin_set_net_clients(1);
    return {Median(hits), Median(sends)};
}

}  // namespace

int main()
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    standin_install_hooks();
    for (const char* module : StartModules)
        if (!LoadLibraryA(module))
            Fail("a stand-in module could not be loaded (run from the game folder)");

    // Start-up, once: binding (loading the two video modules the game has not loaded), opening the code
    // sections and every live change.
    standin_set_recording(0);
    unsigned long newsBefore = NewCalls.load();
    double startupStart = Now();
    OnLibraryNotification(DLL_PROCESS_ATTACH);
    double startupSeconds = Now() - startupStart;
    unsigned long startupNews = NewCalls.load() - newsBefore;

    SetUpWorld();
    standin_set_recording(1);
    standin_clear_records();
    standin_run("load_interface", 0);
    int sprites = 0;
    for (std::size_t i = 0; i < standin_record_count(); ++i) {
        std::string line = standin_record_line(i);
        if (line.rfind("{\"call\":\"D2Win::D2LoadCellFile\"", 0) != 0)
            continue;
        if (line.find("\"result\":0}") != std::string::npos || line.find("\"result\":1}") != std::string::npos)
            Fail("a sprite did not load");
        ++sprites;
    }
    if (sprites != 6)
        Fail("the interface load did not load the plug-in's six sprites");
    FillDamageList();
    standin_set_recording(0);

    // The frame timed is the frame meant: six globe pieces, seven numbers and two level texts with the
    // plug-in; the game's four globe draws and its own globe routines without it.
    std::map<std::string, int> recordedWith = RecordedFrame();
    if (!standin_swap_code())
        Fail("the stand-in could not swap its code");
    std::map<std::string, int> recordedWithout = RecordedFrame();
    if (!standin_swap_code())
        Fail("the stand-in could not swap its code back");
    if (recordedWith["D2Gfx::D2DrawImage"] != 4 || recordedWith["D2Gfx::D2DrawVerticalCropImage"] != 2 ||
        recordedWith["D2Win::D2PrintString"] != DamageNumbers + 2 || recordedWith["D2Client+0x27BD0"] != 0)
        Fail("the frame with the plug-in is not the one meant (globes, 7 numbers, 2 level texts)");
    if (recordedWithout["D2Gfx::D2DrawImage"] != 4 || recordedWithout["D2Gfx::D2DrawVerticalCropImage"] != 0 ||
        recordedWithout["D2Win::D2PrintString"] != 0 || recordedWithout["D2Client+0x27BD0"] != 1)
        Fail("the frame without the plug-in is not the game's own");
    const int damagePassCalls = CallCount(RecordedCalls(DrawDamageNumbers));
    if (DamageList.size() != static_cast<std::size_t>(DamageNumbers))
        Fail("the damage list changed while drawing");

    // Warm both code paths, then alternate: with, without, with, ...
    NsPerFrame(FramesPerRepetition / 10);
    standin_swap_code();
    NsPerFrame(FramesPerRepetition / 10);
    standin_swap_code();
    std::vector<Sample> samples;
    for (int r = 0; r < Repetitions; ++r)
        samples.push_back(OneRepetition());
    std::vector<double> stubbedPasses, formattings;
    for (int r = 0; r < Repetitions; ++r) {
        DamageShare share = DamagePassOwnShare(FramesPerRepetition);
        stubbedPasses.push_back(share.stubbedPass);
        formattings.push_back(share.formatting);
    }

    // Allocations in the same steady state, after the timing (the counter hooks the process heap).
    Allocations withAllocations = AllocationsPerFrame(FramesPerRepetition);
    standin_swap_code();
    Allocations withoutAllocations = AllocationsPerFrame(FramesPerRepetition);
    standin_swap_code();
    if (DamageList.size() != static_cast<std::size_t>(DamageNumbers))
        Fail("the damage list changed while drawing");

    std::vector<double> plainRuns, pluginRuns;
    for (int i = 0; i < ProcessRuns; ++i) {
        GameProcessSeconds(false, plainRuns);
        GameProcessSeconds(true, pluginRuns);
    }

    const ServerFigures server = TimeDamageCapture();

    Spread with = Of(samples, &Sample::with), without = Of(samples, &Sample::without);
    std::printf("velmora-bench: stand-in game, one process; medians of %d repetitions of %d frames\n", Repetitions,
                FramesPerRepetition);
    std::printf("frame with the plug-in:    %7.0f ns  (min %.0f, max %.0f): 2 globes (6 draws), %d damage numbers, 2 level texts\n",
                with.median, with.min, with.max, DamageNumbers);
    std::printf("frame without it:          %7.0f ns  (min %.0f, max %.0f): the game's 4 globe draws and its own routines\n",
                without.median, without.min, without.max);
    std::printf("plug-in's cost per frame:  %7.0f ns  (ratio with/without %.2f)\n", with.median - without.median,
                with.median / without.median);
    std::printf("  goal: ratio at most %.1f: %s\n", FrameRatioGoal,
                with.median / without.median <= FrameRatioGoal ? "met" : "NOT met");
    std::printf("game calls per frame: %d with the plug-in, %d without it; the damage pass (%d numbers) %d\n",
                CallCount(recordedWith), CallCount(recordedWithout), DamageNumbers, damagePassCalls);
    std::printf("  its handlers alone: damage pass (%d numbers) %.0f ns, both globes %.0f ns, both level texts %.0f ns\n",
                DamageNumbers, Of(samples, &Sample::damage).median, Of(samples, &Sample::globes).median,
                Of(samples, &Sample::texts).median);
    std::printf("  damage pass with the game's routines stubbed (its own share): %.0f ns, of which formatting the %d texts %.0f ns\n",
                Median(stubbedPasses), DamageNumbers, Median(formattings));
    for (const auto& [name, a] : {std::pair{"with the plug-in", withAllocations}, std::pair{"without it", withoutAllocations}})
        std::printf("heap allocations %-16s over %d frames: %lu (stand-in heap counter), %lu/%lu (operator new/delete): "
                    "%.4f per frame\n",
                    name, FramesPerRepetition, a.heap, a.news, a.deletes, static_cast<double>(a.heap) / FramesPerRepetition);
    std::printf("start-up sequence in-process (OnLibraryNotification(1), once): %.3f ms, %lu operator new calls\n",
                startupSeconds * 1e3, startupNews);
    std::printf("Game.exe as a whole process, median of %d: %.1f ms without the plug-in, %.1f ms with it (+%.1f ms)\n",
                ProcessRuns, Median(plainRuns) * 1e3, Median(pluginRuns) * 1e3,
                (Median(pluginRuns) - Median(plainRuns)) * 1e3);
    std::printf("server: a hit captured and reported to a game of %d clients (CaptureDamage with BroadcastDamage), "
                "median of %d x %d hits: %.0f ns per hit; of it the stand-in's %d sends %.0f ns, the plug-in's own %.0f ns\n",
                GameClients, Repetitions, HitsPerRepetition, server.hit, GameClients, server.send,
                server.hit - server.send);
    return 0;
}
