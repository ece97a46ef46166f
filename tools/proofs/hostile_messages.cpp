// velmora-hostile-messages: hostile and malformed messages on the stand-in game's network, with
// VelmoraDormant.dll loaded as the game loads it (its custom messages and damage capture installed).
//
//  - Client to server: message 0x3A of every length from 0 to 600 with random bytes, and other ids, through
//    both of the client's sends (D2Client+0x143E0 and D2Net ordinal 10024), some placed against an
//    unreadable page. After each: the server's handler ran for each 0x3A of 3 bytes or more and handed the
//    code and argument to the game's own handling, its after-site check passed, nothing else ran.
//  - Server to client: message 0x9D of every subtype and of random lengths (subtype 26 with and without a
//    terminator in its name), through D2Game's and D2Net's sends, some against an unreadable page, some
//    handed straight to the game's handler; bursts past the client's queue bounds; reports of real hits.
//    Then the client's frame: each message's handler result, every after-site check, and exactly the
//    numbers the damage list must print (DamageModel), which bounds the list.
//  - Heap: in quiet rounds (records off) the server's path allocates nothing and the client's only the
//    network's copies; the heap in use, walked every so often, stays within a bound of its early size.
//
// Prints its counts; exit code 0 when nothing failed, 1 otherwise. Arguments: --short (CI), or a number
// of messages; --seed N.
#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "damage_model.h"
#include "record_scan.h"
#include "standin.h"

namespace {

// ---- a fixed pseudo-random generator (splitmix64): the same run on every machine ---------------------------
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
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    void Fill(std::uint8_t* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = Byte();
    }
};

// ---- failures and counts ---------------------------------------------------------------------------------
// Counted without touching the heap: the quiet rounds count the heap allocations around them.
enum Counter {
    ToServerCommandClient,
    ToServerCommandNet,
    ToServerOtherClient,
    ToServerOtherNet,
    ToServerAtEdge,
    ToServerHandled,
    ToServerOwnCommands,
    ToClientDamage,
    ToClientDamageShort,
    ToClientDamageNoEntry,
    ToClientName,
    ToClientNameUnterminated,
    ToClientStash,
    ToClientOtherSubtypes,
    ToClientTooShort,
    ToClientHuge,
    ToClientOtherIds,
    ToClientAtEdge,
    ToClientThroughNet,
    ToClientThroughGame,
    ToClientRemote,
    ToClientNoSuchClient,
    ToClientDropped,
    ToHandlerAtEdge,
    HitsReported,
    HitsUnreported,
    ClientHandled,
    ClientUnhandled,
    EntriesMade,
    Frames,
    NumbersDrawn,
    ChecksPassed,
    CounterCount
};
const char* const CounterNames[CounterCount] = {
    "to server: 0x3A through D2Client+0x143E0",
    "to server: 0x3A through D2Net 10024",
    "to server: other ids through D2Client+0x143E0",
    "to server: other ids through D2Net 10024",
    "to server: placed against the unreadable page",
    "to server: 0x3A of 3 bytes or more, handled by the server",
    "to server: the client's own 3-byte command (send_command)",
    "to client: 0x9D subtype 32 of 36 bytes or more",
    "to client: 0x9D subtype 32 shorter (zero-filled copy)",
    "to client: 0x9D subtype 32 with unit-type code 0xFF",
    "to client: 0x9D subtype 26, name terminated",
    "to client: 0x9D subtype 26, name without terminator",
    "to client: 0x9D subtype 24 or 25",
    "to client: 0x9D other subtypes",
    "to client: 0x9D shorter than 2 bytes",
    "to client: 0x9D of 64 KiB or more",
    "to client: other ids",
    "to client: placed against the unreadable page",
    "to client: through D2Net 10002",
    "to client: through D2Game+0x8A3E0",
    "to client: for a remote client",
    "to client: for no client of the game",
    "to client: dropped, queue full",
    "to client: 36 bytes at the page's edge, straight to the handler",
    "hits reported by the capture",
    "hits without a report (total 0 or less)",
    "client: 0x9D handled by the plug-in (result 1)",
    "client: 0x9D left to the game (result 0)",
    "client: damage entries made (well-formed subtype 32)",
    "frames",
    "numbers drawn",
    "after-site checks passed",
};
std::uint64_t Counts[CounterCount];
bool SubtypeSeen[256];  // subtypes of the 0x9D messages the client's handler got
std::uint64_t Failures = 0;
std::uint64_t Round = 0;

void Fail(const std::string& what)
{
    if (++Failures <= 25)
        std::printf("FAIL round %" PRIu64 ": %s\n", Round, what.c_str());
}

void Count(Counter what, std::uint64_t n = 1) { Counts[what] += n; }

// ---- the game's routes ------------------------------------------------------------------------------------
const char* const StartModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll",
                                    "D2Win.dll",    "D2Lang.dll",   "D2Net.dll",  "Fog.dll",
                                    "Storm.dll",    "D2Cmp.dll",    "D2Launch.dll"};

struct Routes {
    std::uintptr_t sendToServer3 = 0;       // D2Client+0x143E0: ebx = length; stack: message; removes 4
    std::uintptr_t sendPacketToClient = 0;  // D2Game+0x8A3E0: eax = client; stack: message, size; removes 8
    std::uintptr_t receive9D = 0;           // D2Client+0xAEA00: the client's dispatch of one 0x9D, cdecl
    DWORD(__stdcall* netToClient)(DWORD, DWORD, const void*, DWORD) = nullptr;  // D2Net 10002
    DWORD(__stdcall* netToServer)(DWORD, DWORD, const void*) = nullptr;         // D2Net 10024
};
Routes Game;

void SendToServer3(const void* message, std::uint32_t length)
{
    std::uint32_t a = length;
    // The routine takes ebx and may change it: kept here around the call.
    asm volatile("push %%ebx\n\tmov %%eax, %%ebx\n\tpush %%edi\n\tcall *%%esi\n\tpop %%ebx"
                 : "+a"(a)
                 : "S"(Game.sendToServer3), "D"(message)
                 : "ecx", "edx", "memory", "cc");
}

void SendPacketToClient(void* client, const void* message, std::uint32_t size)
{
    asm volatile("push %%edi\n\tpush %%esi\n\tcall *%%ebx"
                 : "+a"(client)
                 : "b"(Game.sendPacketToClient), "S"(message), "D"(size)
                 : "ecx", "edx", "memory", "cc");
}

std::uint32_t Receive9D(const std::uint8_t* message)
{
    return reinterpret_cast<std::uint32_t(__cdecl*)(const std::uint8_t*)>(Game.receive9D)(message);
}

// Two pages, the second unreadable: a message placed at EndOfReadable() - length ends at its edge.
std::uint8_t* Guard = nullptr;
constexpr std::size_t PageSize = 0x1000;
std::uint8_t* EndOfReadable() { return Guard + PageSize; }

bool LoadGame()
{
    for (const char* m : StartModules)
        if (!LoadLibraryA(m)) {
            std::printf("module %s not loaded (error %lu)\n", m, GetLastError());
            return false;
        }
    auto client = reinterpret_cast<std::uintptr_t>(GetModuleHandleA("D2Client.dll"));
    auto server = reinterpret_cast<std::uintptr_t>(GetModuleHandleA("D2Game.dll"));
    HMODULE net = GetModuleHandleA("D2Net.dll");
    Game.sendToServer3 = client + 0x143E0;
    Game.receive9D = client + 0xAEA00;
    Game.sendPacketToClient = server + 0x8A3E0;
    Game.netToClient = reinterpret_cast<decltype(Game.netToClient)>(
        reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10002))));
    Game.netToServer = reinterpret_cast<decltype(Game.netToServer)>(
        reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10024))));
    Guard = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * PageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    return Game.netToClient && Game.netToServer && Guard &&
           VirtualProtect(Guard + PageSize, PageSize, PAGE_NOACCESS, &old);
}

// ---- the world: a player, eight monsters and an object beside it, four clients in the game --------------
constexpr std::uint32_t PlayerId = 1, ObjectId = 50, ObjectType = 2;
std::vector<void*> Units;  // the player first
constexpr std::uint32_t LocalClients = 4;

DamageModel MakeWorld()
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> known;
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, PlayerId);
    standin_set_player(player);
    standin_set_position(player, 5000u << 16, 5000u << 16);
    standin_set_stat(player, 6, 0, 60 << 8);
    standin_set_stat(player, 7, 0, 100 << 8);
    standin_set_stat(player, 8, 0, 30 << 8);
    standin_set_stat(player, 9, 0, 50 << 8);
    Units.push_back(player);
    known.insert({PlayerId, STANDIN_UNIT_PLAYER});
    for (std::uint32_t id = 2; id <= 9; ++id) {
        void* monster = standin_add_unit(STANDIN_UNIT_MONSTER, 19, id);
        standin_set_position(monster, (5000u + id) << 16, (5000u - id) << 16);
        standin_set_stat(monster, 6, 0, 0x7FFFFFFF);
        Units.push_back(monster);
        known.insert({id, STANDIN_UNIT_MONSTER});
    }
    void* object = standin_add_unit(ObjectType, 0, ObjectId);
    standin_set_position(object, 5003u << 16, 5003u << 16);
    Units.push_back(object);
    known.insert({ObjectId, ObjectType});
    standin_set_net_clients(LocalClients);
    standin_set_screen(800, 600);
    return DamageModel(known);
}

// ---- client to server ---------------------------------------------------------------------------------------
std::uint8_t ServerBuffer[700];

// One message from the local client; when recorded, checks what the server did with it.
void ClientMessage(Rng& rng, bool recorded)
{
    const bool command = rng.Chance(75);
    std::uint32_t length = rng.Below(601);
    if (rng.Chance(10))
        length = rng.Below(4);  // the lengths around the handler's 3 bytes
    const bool guarded = rng.Chance(20);
    std::uint8_t* message = guarded ? EndOfReadable() - length : ServerBuffer;
    rng.Fill(message, length);
    if (length) {
        if (command)
            message[0] = 0x3A;
        else if (message[0] == 0x3A)
            message[0] = 0x3B;
    }
    const bool throughNet = rng.Chance(50);
    if (throughNet)
        Game.netToServer(length, 0, message);
    else
        SendToServer3(message, length);

    const bool isCommand = command && length > 0;
    Count(isCommand ? (throughNet ? ToServerCommandNet : ToServerCommandClient)
                    : (throughNet ? ToServerOtherNet : ToServerOtherClient));
    if (guarded)
        Count(ToServerAtEdge);
    const bool handled = command && length >= 3;
    if (handled)
        Count(ToServerHandled);
    if (!recorded)
        return;

    const ScannedRecords r = TakeRecords();
    if (r.messages.size() != 1 || r.messages[0].direction != "to_server" || r.messages[0].outcome != "delivered" ||
        r.messages[0].length != length)
        Fail("client message of " + std::to_string(length) + " bytes not delivered to the server once");
    auto handler = r.callsTo("D2Game+0xCC900");
    auto own = r.callsTo("D2Game+0xCCA00");
    std::size_t commandChecks = 0;
    for (const ScannedVerdict& v : r.verdicts) {
        if (!v.ok)
            Fail("server check " + v.check + " failed: " + v.detail);
        else
            Count(ChecksPassed);
        commandChecks += v.check == "d2game.command";
    }
    if (r.verdicts.size() != commandChecks)
        Fail("a check other than d2game.command after a client message");
    if (r.boxes)
        Fail("a message box after a client message");
    if (!handled) {
        if (!handler.empty() || !own.empty() || commandChecks)
            Fail("the 0x3A handler ran for a message it does not take");
        return;
    }
    if (handler.size() != 1 || !handler[0]->hasResult || handler[0]->result != 1)
        Fail("the 0x3A handler did not answer 1");
    if (commandChecks != 1)
        Fail("not one d2game.command check for a 0x3A message");
    // No stash command is known: every word reaches the game's own handling, code and argument.
    if (own.size() != 1 || own[0]->args.size() != 2 || own[0]->args[0] != message[1] || own[0]->args[1] != message[2])
        Fail("the game's own handling did not get the command's code and argument");
}

// ---- server to client -----------------------------------------------------------------------------------------
constexpr std::uint32_t QueueMessages = 1024, QueueBytes = 1u << 20;
constexpr std::size_t CopySize = 36;
std::vector<std::uint8_t> BigMessage(600u << 10);

struct Pending {
    std::uint8_t copy[CopySize];  // the bytes the game's handler copies: zero-filled or cut to 36
    bool custom;                  // id 0x9D: goes to the handler
};

struct ClientSide {
    DamageModel model;
    std::vector<Pending> queue;  // what the local client's queue must hold, oldest first
    std::uint32_t queuedBytes = 0;
    std::uint32_t tick = 100000;
    std::uint32_t hits = 0;      // damage routine runs since the last frame
    std::vector<ExpectedPrint> expected;
};

Pending PendingOf(const std::uint8_t* bytes, std::uint32_t length)
{
    Pending p{};
    std::memcpy(p.copy, bytes, std::min<std::uint32_t>(length, CopySize));
    p.custom = length > 0 && bytes[0] == 0x9D;
    return p;
}

bool Handled(std::uint8_t subtype) { return subtype == 24 || subtype == 25 || subtype == 26 || subtype == 32; }

// Builds one hostile 0x9D message at message (room for 600 bytes); returns its length and its kind.
std::uint32_t MakeCustomMessage(Rng& rng, std::uint8_t* message, Counter& kind)
{
    std::uint32_t length = rng.Chance(60) ? 36 : rng.Below(601);
    if (rng.Chance(10))
        length = rng.Below(40);
    rng.Fill(message, length);
    std::uint8_t subtype = rng.Byte();
    const std::uint32_t pick = rng.Below(100);
    if (pick < 35)
        subtype = 32;
    else if (pick < 45)
        subtype = 26;
    else if (pick < 50)
        subtype = static_cast<std::uint8_t>(24 + rng.Below(2));
    if (length > 0)
        message[0] = 0x9D;
    if (length > 1)
        message[1] = subtype;
    if (length > 2 && rng.Chance(70))
        message[2] = 0x24;
    if (length < 2) {
        kind = ToClientTooShort;
        return length;
    }
    if (subtype == 32) {
        // Mostly units the client knows, with the unit-type codes a report carries, sometimes others.
        if (length >= 0x24 && rng.Chance(70)) {
            const std::uint32_t id = rng.Chance(90) ? 1 + rng.Below(9) : (rng.Chance(50) ? ObjectId : rng.Byte());
            std::memcpy(message + 0x18, &id, 4);
            const std::uint8_t codes[] = {0, 1, 1, 1, 0xFF, ObjectType, rng.Byte()};
            message[0x21] = codes[rng.Below(sizeof codes)];
            if (rng.Chance(70)) {
                std::uint32_t amount = rng.Chance(50) ? rng.Below(0x10000) : static_cast<std::uint32_t>(rng.Next());
                std::memcpy(message + 0x1C, &amount, 4);
            }
        }
        kind = length < 36 ? ToClientDamageShort : message[0x21] == 0xFF ? ToClientDamageNoEntry : ToClientDamage;
    } else if (subtype == 26) {
        const bool terminated = rng.Chance(50);
        const std::uint32_t end = std::min<std::uint32_t>(length, 0x24);
        for (std::uint32_t i = 0x10; i < end; ++i)
            if (message[i] == 0)
                message[i] = 0x41;
        if (terminated && end > 0x10)
            message[0x10 + rng.Below(end - 0x10)] = 0;
        kind = terminated ? ToClientName : ToClientNameUnterminated;
    } else {
        kind = Handled(subtype) ? ToClientStash : ToClientOtherSubtypes;
    }
    return length;
}

// One message from the server to a client of the game; keeps the expected queue.
void ServerMessage(Rng& rng, ClientSide& side)
{
    static std::uint8_t buffer[700];
    Counter kind;
    std::uint32_t length;
    bool atEdge = false;
    std::uint8_t* message = buffer;
    if (rng.Chance(1)) {
        // Far longer than the handler's copy: the queue's byte bound comes into play.
        length = (64u << 10) + rng.Below(static_cast<std::uint32_t>(BigMessage.size()) - (64u << 10));
        message = BigMessage.data();
        message[0] = 0x9D;
        message[1] = rng.Byte();
        kind = ToClientHuge;
    } else {
        if (rng.Chance(8)) {
            length = rng.Below(601);
            rng.Fill(buffer, length);
            if (length && buffer[0] == 0x9D)
                buffer[0] = 0x9C;
            kind = ToClientOtherIds;
        } else {
            length = MakeCustomMessage(rng, buffer, kind);
        }
        if (rng.Chance(20)) {
            message = EndOfReadable() - length;
            std::memmove(message, buffer, length);
            atEdge = true;
        }
    }
    Count(kind);
    if (atEdge)
        Count(ToClientAtEdge);

    // Mostly the local client; sometimes another client of the game or none of its clients.
    const std::uint32_t to = rng.Chance(90) ? 1 : 1 + rng.Below(LocalClients + 2);
    const std::size_t before = standin_net_queued();
    if (rng.Chance(50)) {
        Game.netToClient(0, to, message, length);
        Count(ToClientThroughNet);
    } else {
        SendPacketToClient(standin_net_client(to - 1), message, length);
        Count(ToClientThroughGame);
    }
    const bool queued = standin_net_queued() == before + 1;
    const bool fits = side.queue.size() < QueueMessages && length <= QueueBytes - side.queuedBytes;
    if (to != 1) {
        Count(to <= LocalClients ? ToClientRemote : ToClientNoSuchClient);
        if (queued)
            Fail("a message for another client reached the local queue");
        return;
    }
    if (queued != fits)
        Fail(std::string("the queue ") + (queued ? "took" : "dropped") + " a message of " + std::to_string(length) +
             " bytes with " + std::to_string(side.queue.size()) + " waiting");
    if (!queued) {
        Count(ToClientDropped);
        return;
    }
    side.queue.push_back(PendingOf(message, length));
    side.queuedBytes += length;
    if (standin_net_queued() > QueueMessages)
        Fail("the client's queue holds more than its bound");
}

// Hands 36 bytes placed against the unreadable page straight to the game's handler of 0x9D, which copies
// them into its frame for the plug-in; judged at once.
void HandlerAtPageEdge(Rng& rng, ClientSide& side)
{
    static std::uint8_t buffer[700];
    Counter kind;
    const std::uint32_t length = MakeCustomMessage(rng, buffer, kind);
    if (length < CopySize)
        std::memset(buffer + length, 0, CopySize - length);
    buffer[0] = 0x9D;
    std::uint8_t* message = EndOfReadable() - CopySize;
    std::memcpy(message, buffer, CopySize);
    TakeRecords();
    const std::uint32_t result = Receive9D(message);
    const std::uint8_t subtype = buffer[1];
    if (result != (Handled(subtype) ? 1u : 0u))
        Fail("the handler answered " + std::to_string(result) + " for subtype " + std::to_string(subtype));
    SubtypeSeen[subtype] = true;
    if (side.model.Receive(buffer, side.tick))
        Count(EntriesMade);
    Count(ToHandlerAtEdge);
    Handled(subtype) ? Count(ClientHandled) : Count(ClientUnhandled);
    const ScannedRecords r = TakeRecords();
    if (r.verdicts.size() != 1 || r.verdicts[0].check != "d2client.custom_message" || !r.verdicts[0].ok)
        Fail("the handler's call at the page's edge did not pass one d2client.custom_message check");
    else
        Count(ChecksPassed);
    if (!r.callsTo("D2Client+0xAE900").empty())
        Fail("the game's own handling of 0x9D ran past the plug-in's stub");
}

// A hit on one of the world's units: the plug-in's capture reports it to every client of the game.
void Hit(Rng& rng, ClientSide& side)
{
    std::int32_t amounts[6];
    for (std::int32_t& a : amounts)
        a = rng.Chance(50) ? static_cast<std::int32_t>(rng.Below(0x4000)) - 0x100 : 0;
    const std::int32_t total = rng.Chance(10) ? -static_cast<std::int32_t>(rng.Below(3))
                                              : static_cast<std::int32_t>(rng.Below(0x100000));
    standin_set_damage(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5], total);
    void* unit = Units[rng.Below(static_cast<std::uint32_t>(Units.size()))];
    const std::size_t before = standin_net_queued();
    standin_run("hit", reinterpret_cast<std::uintptr_t>(unit));
    ++side.hits;
    Count(total > 0 ? HitsReported : HitsUnreported);
    const bool queued = standin_net_queued() == before + 1;
    const bool fits = side.queue.size() < QueueMessages && CopySize <= QueueBytes - side.queuedBytes;
    if (total <= 0) {
        if (queued)
            Fail("a hit of total " + std::to_string(total) + " was reported");
        return;
    }
    if (queued != fits)
        Fail("the report of a hit was not queued as the queue's bounds say");
    if (!queued)
        return;
    const std::uint32_t type = *static_cast<std::uint32_t*>(unit);
    const std::uint32_t words[] = {
        *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(unit) + 0x0C), static_cast<std::uint32_t>(total),
        DominantColour(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5]) +
            (type <= 1 ? type : 0xFF) * 256};
    Pending report{{0x9D, 0x20, 0x24}, true};
    report.copy[0x0C] = 1;  // the local client's first word
    std::memcpy(report.copy + 0x18, words, sizeof words);
    side.queue.push_back(report);
    side.queuedBytes += CopySize;
}

// Checks the records of the sends and hits since the last frame: every check passed, one per hit.
void JudgeBeforeFrame(ClientSide& side)
{
    const ScannedRecords r = TakeRecords();
    std::uint32_t damageChecks = 0;
    for (const ScannedVerdict& v : r.verdicts) {
        damageChecks += v.check == "d2game.damage";
        if (!v.ok)
            Fail("check " + v.check + " failed: " + v.detail);
        else
            Count(ChecksPassed);
    }
    if (damageChecks != side.hits || r.verdicts.size() != damageChecks)
        Fail("not one d2game.damage check per hit before the frame");
    if (r.boxes)
        Fail("a message box before the frame");
}

// The client's frame: its queue handled, then the control panel drawn with the damage pass.
void Frame(Rng& rng, ClientSide& side, bool recorded)
{
    if (recorded)
        JudgeBeforeFrame(side);
    side.hits = 0;
    side.tick += rng.Chance(5) ? rng.Below(1500) : 20 + rng.Below(60);
    if (rng.Chance(1) && rng.Chance(10))
        side.tick = 0xFFFFFFFFu - rng.Below(800);  // the tick count about to wrap
    standin_set_tick(side.tick);

    standin_run("receive_messages", 0);
    std::uint32_t handled = 0, unhandled = 0;
    for (const Pending& p : side.queue) {
        if (!p.custom)
            continue;
        Handled(p.copy[1]) ? ++handled : ++unhandled;
        SubtypeSeen[p.copy[1]] = true;
        if (side.model.Receive(p.copy, side.tick))
            Count(EntriesMade);
    }
    Count(ClientHandled, handled);
    Count(ClientUnhandled, unhandled);
    if (recorded) {
        const ScannedRecords received = TakeRecords();
        auto results = received.callsTo("D2Client+0xAE800");
        if (results.size() != handled + unhandled)
            Fail("the client handled " + std::to_string(results.size()) + " 0x9D messages of " +
                 std::to_string(handled + unhandled));
        std::size_t i = 0;
        for (const Pending& p : side.queue) {
            if (!p.custom || i >= results.size())
                continue;
            const ScannedCall& c = *results[i++];
            const std::uint32_t want = Handled(p.copy[1]) ? 1 : 0;
            if (!c.hasResult || c.result != want || c.args.size() != 2 || c.args[1] != p.copy[1])
                Fail("handler result for subtype " + std::to_string(p.copy[1]) + " is not " + std::to_string(want));
        }
        // The plug-in's stub leaves the game's function with its result: the game's own handling of the
        // message (+0xAE900) no longer runs, whatever the result.
        if (!received.callsTo("D2Client+0xAE900").empty())
            Fail("the game's own handling of 0x9D ran past the plug-in's stub");
        std::uint32_t customChecks = 0;
        for (const ScannedVerdict& v : received.verdicts) {
            customChecks += v.check == "d2client.custom_message";
            if (!v.ok)
                Fail("client check " + v.check + " failed: " + v.detail);
            else
                Count(ChecksPassed);
        }
        if (customChecks != handled + unhandled || received.verdicts.size() != customChecks)
            Fail("not one d2client.custom_message check per 0x9D message");
    }
    if (standin_net_queued() != 0)
        Fail("the client's frame left messages in its queue");
    side.queue.clear();
    side.queuedBytes = 0;

    standin_run("draw_control_panel", 0);
    const std::size_t drawn = side.model.Frame(side.tick, recorded ? &side.expected : nullptr);
    Count(Frames);
    Count(NumbersDrawn, drawn);
    if (!recorded)
        return;
    const ScannedRecords frame = TakeRecords();
    std::uint32_t passed = 0;
    for (const ScannedVerdict& v : frame.verdicts) {
        if (!v.ok)
            Fail("frame check " + v.check + " failed: " + v.detail);
        else
            ++passed;
    }
    Count(ChecksPassed, passed);
    if (frame.verdicts.size() != 5)
        Fail("the control panel's frame did not run its 5 checks");
    auto prints = frame.callsTo("D2Win::D2PrintString");
    const std::vector<ExpectedPrint>& expected = side.expected;
    bool same = prints.size() == expected.size();
    for (std::size_t i = 0; same && i < prints.size(); ++i)
        same = prints[i]->text == expected[i].text && prints[i]->args.size() >= 4 &&
               prints[i]->args[2] == expected[i].colour && prints[i]->args[3] == 0;
    if (!same) {
        std::string got, want;
        for (const ScannedCall* p : prints)
            got += p->text + "/" + std::to_string(p->args.size() >= 3 ? p->args[2] : 0) + " ";
        for (const ExpectedPrint& e : expected)
            want += e.text + "/" + std::to_string(e.colour) + " ";
        Fail("the frame printed [" + got + "], the list's entries say [" + want + "] (" +
             std::to_string(side.model.size()) + " entries)");
    }
    if (frame.boxes)
        Fail("a message box in a frame");
}

// ---- the heap ------------------------------------------------------------------------------------------
// Bytes in use in every heap of the process.
std::uint64_t HeapInUse()
{
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    std::uint64_t used = 0;
    for (DWORD i = 0; i < std::min<DWORD>(n, 64); ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return used;
}

}  // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::uint64_t total = 1000000;
    std::uint64_t seed = 0x5645'4C4D'4F52'4131ull;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            total = 20000;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 0);
        else if (std::strtoull(argv[i], nullptr, 10) > 0)
            total = std::strtoull(argv[i], nullptr, 10);
        else {
            std::printf("usage: velmora-hostile-messages [--short | MESSAGES] [--seed N]\n");
            return 2;
        }
    }

    standin_install_hooks();
    if (!LoadGame()) {
        std::printf("the stand-in game could not be loaded\n");
        return 1;
    }
    ClientSide side{MakeWorld(), {}, 0, 100000, 0, {}};
    standin_set_tick(side.tick);
    standin_snapshot_code();
    if (!LoadLibraryA("VelmoraDormant.dll")) {
        std::printf("VelmoraDormant.dll not loaded (error %lu)\n", GetLastError());
        return 1;
    }
    {
        std::vector<char> changes(standin_code_changes_json(nullptr, 0) + 1);
        standin_code_changes_json(changes.data(), changes.size());
        for (const char* site : {"d2client.custom_message_jump", "d2game.command_call", "d2game.damage_epilogue"})
            if (!std::strstr(changes.data(), site)) {
                std::printf("VelmoraDormant.dll did not change %s: its custom messages are not installed\n", site);
                return 1;
            }
    }
    standin_run("load_interface", 0);
    TakeRecords();

    Rng rng{seed};
    side.queue.reserve(QueueMessages + 64);
    std::uint64_t sent = 0;
    std::uint64_t heapBase = 0, heapMost = 0, heapWalks = 0;
    constexpr std::uint64_t HeapBound = 1u << 20;
    constexpr std::uint64_t BaseRound = 200;
    std::uint64_t quietServer = 0, quietServerAllocations = 0, quietCopies = 0, quietClientAllocations = 0;
    std::printf("hostile messages: seed 0x%016" PRIx64 ", %" PRIu64 " messages\n", seed, total);

    for (Round = 1; sent < total; ++Round) {
        // Every 50th round runs with the records off and counts the heap allocations of each side.
        const bool quiet = Round % 50 == 0;
        standin_set_recording(quiet ? 0 : 1);

        const std::uint32_t toServer = 1 + rng.Below(8);
        if (quiet)
            standin_heap_reset();
        for (std::uint32_t i = 0; i < toServer; ++i)
            ClientMessage(rng, !quiet);
        // The client's own road of a command: D2Client+0x143E0 with 3 bytes.
        const std::uint32_t word = rng.Below(0x10000);
        standin_run("send_command", word);
        Count(ToServerOwnCommands);
        sent += toServer + 1;
        if (quiet) {
            quietServer += toServer + 1;
            const std::uint32_t n = standin_heap_allocations();
            quietServerAllocations += n;
            if (n)
                Fail(std::to_string(n) + " heap allocations on the server's path for " + std::to_string(toServer + 1) +
                     " client messages");
        } else {
            const ScannedRecords r = TakeRecords();
            auto own = r.callsTo("D2Game+0xCCA00");
            if (own.size() != 1 || own[0]->args.size() != 2 || own[0]->args[0] != (word & 0xFF) ||
                own[0]->args[1] != ((word >> 8) & 0xFF) || r.verdicts.size() != 1 || !r.verdicts[0].ok)
                Fail("the server did not handle the client's own command");
            else
                Count(ChecksPassed);
        }

        // The game's handler of 0x9D on messages at the page's edge, outside the frame's queue.
        if (!quiet && rng.Chance(10)) {
            const std::uint32_t calls = 1 + rng.Below(3);
            for (std::uint32_t i = 0; i < calls; ++i)
                HandlerAtPageEdge(rng, side);
            sent += calls;
        }

        // Toward the client: a few messages, sometimes a burst past the queue's bound, sometimes a hit.
        std::uint32_t toClient = rng.Below(10);
        if (!quiet && rng.Chance(1))
            toClient = QueueMessages + 10 + rng.Below(30);
        if (quiet) {
            toClient = std::min<std::uint32_t>(toClient, 40);
            standin_heap_reset();
        }
        for (std::uint32_t i = 0; i < toClient; ++i)
            ServerMessage(rng, side);
        sent += toClient;
        if (rng.Chance(30)) {
            Hit(rng, side);
            ++sent;
        }
        const std::size_t copies = side.queue.size();
        Frame(rng, side, !quiet);
        if (quiet) {
            const std::uint32_t n = standin_heap_allocations();
            quietCopies += copies;
            quietClientAllocations += n;
            if (n != copies)
                Fail(std::to_string(n) + " heap allocations in the client's frame for " + std::to_string(copies) +
                     " queued copies");
        }
        if (side.model.size() > 7)
            Fail("the damage list holds more than 7 entries after a pass");

        if (Round == BaseRound || (Round > BaseRound && Round % 500 == 0)) {
            standin_set_recording(1);
            TakeRecords();
            const std::uint64_t used = HeapInUse();
            ++heapWalks;
            if (Round == BaseRound)
                heapBase = used;
            heapMost = std::max(heapMost, used);
            if (used > heapBase + HeapBound)
                Fail("the heap holds " + std::to_string(used) + " bytes, " + std::to_string(used - heapBase) +
                     " more than at round " + std::to_string(BaseRound));
        }
    }
    standin_set_recording(1);
    if (standin_box_count() != 0)
        Fail("the plug-in showed a message box");

    std::printf("rounds %" PRIu64 ", messages %" PRIu64 "\n", Round - 1, sent);
    for (int c = 0; c < CounterCount; ++c)
        std::printf("  %-66s %10" PRIu64 "\n", CounterNames[c], Counts[c]);
    std::printf("  %-66s %10zu of 256\n", "client: subtypes the handler got",
                static_cast<std::size_t>(std::count(std::begin(SubtypeSeen), std::end(SubtypeSeen), true)));
    std::printf("  %-66s %10zu\n", "damage list: most entries before a pass", side.model.largestBeforePass());
    std::printf("  %-66s %10zu\n", "damage list: most entries after a pass", side.model.largestAfterPass());
    std::printf("  %-66s %10" PRIu64 " for %" PRIu64 " messages\n", "quiet rounds: heap allocations, server's path",
                quietServerAllocations, quietServer);
    std::printf("  %-66s %10" PRIu64 " for %" PRIu64 " queued copies\n",
                "quiet rounds: heap allocations, client's frames", quietClientAllocations, quietCopies);
    std::printf("  %-66s %10" PRIu64 " at round %" PRIu64 ", most %" PRIu64 " (%" PRIu64 " walks, bound +%" PRIu64 ")\n",
                "heap in use (bytes)", heapBase, BaseRound, heapMost, heapWalks, HeapBound);
    std::printf("failures: %" PRIu64 "\n", Failures);
    return Failures ? 1 : 0;
}
