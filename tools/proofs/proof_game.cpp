#include "proof_game.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>

#include "standin.h"

// Indexed by Counter, so the order must follow the enum; a name left out would shift the later
// ones and leave a null pointer at the end.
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
    "to client: 0x9D subtype 32, unit type neither 0 nor 1",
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
bool SubtypeSeen[256];
std::uint64_t Failures = 0;
std::uint64_t Round = 0;

void Fail(const std::string& what)
{
    // Failures goes on counting past 25, so the total stays true when the printing stops.
    if (++Failures <= 25)
        std::printf("FAIL round %" PRIu64 ": %s\n", Round, what.c_str());
}

namespace {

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

// Two pages, the second unreadable.
std::uint8_t* Guard = nullptr;
constexpr std::size_t PageSize = 0x1000;

}  // namespace

// The length travels through eax into ebx, which is saved first. The routine removes the pushed
// message itself, so the pop finds the saved ebx on top of the stack.
void SendToServer3(const void* message, std::uint32_t length)
{
    std::uint32_t a = length;
    // The routine takes ebx and may change it: kept here around the call.
    asm volatile("push %%ebx\n\tmov %%eax, %%ebx\n\tpush %%edi\n\tcall *%%esi\n\tpop %%ebx"
                 : "+a"(a)
                 : "S"(Game.sendToServer3), "D"(message)
                 : "ecx", "edx", "memory", "cc");
}

// The size is pushed before the message, which leaves the message nearest the return address. No
// stack clean-up follows because the routine removes both. eax is in-out, since the call may
// overwrite the client passed in it.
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

std::uint32_t NetToServer(const void* message, std::uint32_t length) { return Game.netToServer(length, 0, message); }

// The length comes last here but first in NetToServer, and the client id is the second argument.
std::uint32_t NetToClient(std::uint32_t clientId, const void* message, std::uint32_t length)
{
    return Game.netToClient(0, clientId, message, length);
}

std::uint8_t* EndOfReadable() { return Guard + PageSize; }

bool LoadGame()
{
    for (const char* m : StartModules)
        if (!LoadLibraryA(m)) {
            std::printf("module %s not loaded (error %lu)\n", m, GetLastError());
            return false;
        }
    // A module handle is the module's base address, so adding an offset gives the routine's
    // address. The offsets hold for one build of each DLL, and nothing here verifies them.
    auto client = reinterpret_cast<std::uintptr_t>(GetModuleHandleA("D2Client.dll"));
    auto server = reinterpret_cast<std::uintptr_t>(GetModuleHandleA("D2Game.dll"));
    HMODULE net = GetModuleHandleA("D2Net.dll");
    Game.sendToServer3 = client + 0x143E0;
    Game.receive9D = client + 0xAEA00;
    Game.sendPacketToClient = server + 0x8A3E0;
    // Exported by ordinal, not by name; a missing ordinal gives null, which the return below turns
    // into false.
    Game.netToClient = reinterpret_cast<decltype(Game.netToClient)>(
        reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10002))));
    Game.netToServer = reinterpret_cast<decltype(Game.netToServer)>(
        reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10024))));
    Guard = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * PageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    // The order matters: Guard is tested before its second page is protected. Afterwards a 36-byte
    // message at EndOfReadable() - 36 fills offsets 0xFDC to 0xFFF, and reading one byte more
    // faults.
    return Game.netToClient && Game.netToServer && Guard &&
           VirtualProtect(Guard + PageSize, PageSize, PAGE_NOACCESS, &old);
}

// ---- the world ------------------------------------------------------------------------------------------------
std::vector<void*> Units;

DamageModel MakeWorld()
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> known;
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, PlayerId);
    standin_set_player(player);
    // Positions carry 16 fractional bits: 5000 is passed as 5000 * 65536.
    standin_set_position(player, 5000u << 16, 5000u << 16);
    standin_set_stat(player, 6, 0, 60 << 8);
    standin_set_stat(player, 7, 0, 100 << 8);
    standin_set_stat(player, 8, 0, 30 << 8);
    standin_set_stat(player, 9, 0, 50 << 8);
    Units.push_back(player);
    known.insert({PlayerId, STANDIN_UNIT_PLAYER});
    // Ids 2 to 9 stand on a diagonal: id 2 at (5002, 4998), id 9 at (5009, 4991).
    for (std::uint32_t id = 2; id <= 9; ++id) {
        void* monster = standin_add_unit(STANDIN_UNIT_MONSTER, 19, id);
        standin_set_position(monster, (5000u + id) << 16, (5000u - id) << 16);
        standin_set_stat(monster, 6, 0, 0x7FFFFFFF);
        Units.push_back(monster);
        // The model's pairs are id first, then type, the reverse of standin_add_unit's order.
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
