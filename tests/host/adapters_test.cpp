// Every adapter against a probe that stands in for its game routine: the registers and stack the routine
// receives, the registers the adapter keeps, its result and the stack it leaves to its caller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/adapters.h"
#include "host/modules.h"

extern "C" {
void ProbeRoutine();
void RunHarness();
extern DWORD ProbeRegs[8];  // eax, ecx, edx, ebx, esp, ebp, esi, edi
extern DWORD ProbeStack[12];
extern DWORD ProbeStackBytes;
extern DWORD ProbeResult;
extern BYTE ProbeBytes[8];
extern DWORD HarnessTarget, HarnessEcx, HarnessEdx, HarnessArgCount;
extern DWORD HarnessArgs[12];
// The slots follow their own order, not that of Reg: ebx is slot 1 here but index 3 in ProbeRegs.
extern DWORD HarnessAfter[8];  // eax, ebx, esi, edi, ebp, esp after; esp before the call
}

namespace {

// The order must match ProbeRegs, because a Reg value indexes that array directly. Failure
// messages print it as a number, so register 6 means esi.
enum Reg { Eax, Ecx, Edx, Ebx, Esp, Ebp, Esi, Edi };

// Gives each argument position its own recognisable value: A(3) is 0xA1000003. With a swapped
// register or a shifted stack word, the failure then shows which argument landed there.
constexpr DWORD A(int n)
{
    return 0xA1000000u + static_cast<DWORD>(n);
}

struct RegValue {
    Reg reg;
    DWORD value;
};

// Bits to combine with |. A register whose bit is absent is left unchecked, not required to
// change. KeepsAll is a bit of its own, not the sum of the others, so the test treats it as
// covering the four registers as well as eax.
enum Keeps : unsigned {
    KeepsNone = 0,
    KeepsEbx = 1,
    KeepsEsi = 2,
    KeepsEdi = 4,
    KeepsEbp = 8,
    KeepsAll = 16,  // eax too: no result comes back
};

// argCount counts the adapter's own arguments, which can differ from the number of values the
// routine receives: D2DisplaySocketSingleItem takes three, but its routine gets A(2) twice, in esi
// and on top of the stack.
struct AdapterCase {
    const char* name;
    DWORD* raw;  // the V variable the adapter calls through
    DWORD adapter;
    int argCount;
    std::vector<RegValue> registers;  // what the routine receives
    std::vector<DWORD> stack;         // its stack arguments, top first
    unsigned keeps;
};

// F is deduced as the whole function type, so one template takes adapters of different signatures.
// The cast relies on addresses being 32 bits wide.
template <class F>
DWORD Entry(F* routine)
{
    return reinterpret_cast<DWORD>(routine);
}

// Each stack list is written in the order the routine sees it, which need not be argument order.
// D2CreateUnit has nine arguments: the fourth goes to ecx, the third to edx, and the stack holds
// 5, 6, 1, 2, 7, 8, 9 from the top. D2StartActPlayerStats expects 3 in eax instead of 0xA1000003,
// so the adapter must pass just the low byte and clear the rest.
std::vector<AdapterCase> Cases()
{
    return {
        {"D2Client::D2GetUIToggle", &D2Client::VD2GetUIToggle, Entry(Adapter_D2Client_D2GetUIToggle), 1,
         {{Eax, A(1)}}, {}, KeepsNone},
        {"D2Client::D2LoadImage", &D2Client::VD2LoadImage, Entry(Adapter_D2Client_D2LoadImage), 2,
         {{Eax, A(1)}}, {A(2)}, KeepsNone},
        {"D2Client::D2PlaySound", &D2Client::VD2PlaySound, Entry(Adapter_D2Client_D2PlaySound), 5,
         {{Ebx, A(1)}}, {A(2), A(3), A(4), A(5)}, KeepsEbx},
        {"D2Client::D2PrintStat", &D2Client::VD2PrintStat, Entry(Adapter_D2Client_D2PrintStat), 6,
         {{Eax, A(3)}, {Esi, A(6)}}, {A(1), A(2), A(4), A(5)}, KeepsEsi},
        {"D2Client::D2SetColorPopup", &D2Client::VD2SetColorPopup, Entry(Adapter_D2Client_D2SetColorPopup), 2,
         {{Edi, A(1)}}, {A(2)}, KeepsEdi},
        {"D2Client::D2DisplaySocketSingleItem", &D2Client::VD2DisplaySocketSingleItem,
         Entry(Adapter_D2Client_D2DisplaySocketSingleItem), 3, {{Ebx, A(1)}, {Esi, A(2)}}, {A(2), A(3)}, KeepsAll},
        {"D2Common::D2GetCharStatsBIN", &D2Common::VD2GetCharStatsBIN, Entry(Adapter_D2Common_D2GetCharStatsBIN),
         1, {{Eax, A(1)}}, {}, KeepsNone},
        {"D2Common::D2GetItemStatCostBIN", &D2Common::VD2GetItemStatCostBIN,
         Entry(Adapter_D2Common_D2GetItemStatCostBIN), 1, {{Eax, A(1)}}, {}, KeepsNone},
        {"D2Game::ADDR53260", &D2Game::VADDR53260, Entry(Adapter_D2Game_ADDR53260), 1, {{Eax, A(1)}}, {},
         KeepsNone},
        {"D2Game::D2CreateUnit", &D2Game::VD2CreateUnit, Entry(Adapter_D2Game_D2CreateUnit), 9,
         {{Ecx, A(4)}, {Edx, A(3)}}, {A(5), A(6), A(1), A(2), A(7), A(8), A(9)}, KeepsNone},
        {"D2Game::D2DeleteItem", &D2Game::VD2DeleteItem, Entry(Adapter_D2Game_D2DeleteItem), 3,
         {{Eax, A(3)}, {Ecx, A(2)}}, {A(1)}, KeepsNone},
        {"D2Game::D2DropTreasureClass", &D2Game::VD2DropTreasureClass, Entry(Adapter_D2Game_D2DropTreasureClass),
         10, {{Edi, A(1)}, {Esi, A(2)}}, {A(3), A(4), A(5), A(6), A(7), A(8), A(9), A(10)}, KeepsAll},
        {"D2Game::D2GameGetObject", &D2Game::VD2GameGetObject, Entry(Adapter_D2Game_D2GameGetObject), 3,
         {{Eax, A(2)}, {Ecx, A(1)}, {Edx, A(3)}}, {}, KeepsNone},
        {"D2Game::D2GetFreeCoords", &D2Game::VD2GetFreeCoords, Entry(Adapter_D2Game_D2GetFreeCoords), 4,
         {{Esi, A(2)}}, {A(1), A(3), A(4)}, KeepsEsi},
        {"D2Game::D2GetPlayerFromPet", &D2Game::VD2GetPlayerFromPet, Entry(Adapter_D2Game_D2GetPlayerFromPet), 3,
         {{Ebx, A(3)}}, {A(1), A(2)}, KeepsEbx | KeepsEdi},
        {"D2Game::D2GetPlayerPet", &D2Game::VD2GetPlayerPet, Entry(Adapter_D2Game_D2GetPlayerPet), 4,
         {{Eax, A(1)}, {Esi, A(2)}, {Ebx, A(3)}, {Edi, A(4)}}, {}, KeepsEbp | KeepsEbx | KeepsEdi | KeepsEsi},
        {"D2Game::D2LoadInventory", &D2Game::VD2LoadInventory, Entry(Adapter_D2Game_D2LoadInventory), 7,
         {{Eax, A(3)}, {Ecx, A(1)}}, {A(2), A(4), A(5), A(6), A(7)}, KeepsNone},
        {"D2Game::D2SendPacket21ToUpdateSkills", &D2Game::VD2SendPacket21ToUpdateSkills,
         Entry(Adapter_D2Game_D2SendPacket21ToUpdateSkills), 5, {{Eax, A(1)}, {Esi, A(2)}, {Ebx, A(3)}},
         {A(4), A(5)}, KeepsAll},
        {"D2Game::D2SendPacketToClient", &D2Game::VD2SendPacketToClient, Entry(Adapter_D2Game_D2SendPacketToClient),
         3, {{Eax, A(1)}}, {A(2), A(3)}, KeepsNone},
        {"D2Game::D2SpawnItem", &D2Game::VD2SpawnItem, Entry(Adapter_D2Game_D2SpawnItem), 6,
         {{Eax, A(4)}, {Ecx, A(3)}, {Edx, A(2)}}, {A(1), A(5), A(6)}, KeepsNone},
        {"D2Game::D2SpawnMonster", &D2Game::VD2SpawnMonster, Entry(Adapter_D2Game_D2SpawnMonster), 8,
         {{Eax, A(3)}, {Ecx, A(7)}, {Edx, A(8)}}, {A(1), A(2), A(4), A(5), A(6)}, KeepsNone},
        {"D2Game::D2StartActPlayerStats", &D2Game::VD2StartActPlayerStats,
         Entry(Adapter_D2Game_D2StartActPlayerStats), 3, {{Eax, A(3) & 0xFF}, {Ecx, A(2)}}, {A(1)}, KeepsNone},
        {"D2Game::D2UpdateClientItemStat", &D2Game::VD2UpdateClientItemStat,
         Entry(Adapter_D2Game_D2UpdateClientItemStat), 5, {{Eax, A(2)}}, {A(1), A(3), A(4), A(5)}, KeepsNone},
        {"D2Game::D2VerifIfNotCarry1", &D2Game::VD2VerifIfNotCarry1, Entry(Adapter_D2Game_D2VerifIfNotCarry1), 3,
         {{Eax, A(3)}, {Ebx, A(2)}}, {A(1)}, KeepsEbx},
    };
}

// Calls the adapter with a1, a2 in ecx, edx and the rest on the stack.
void CallAdapter(DWORD adapter, int argCount, DWORD stackBytes)
{
    HarnessTarget = adapter;
    HarnessEcx = argCount >= 1 ? A(1) : 0;
    HarnessEdx = argCount >= 2 ? A(2) : 0;
    // Without the test, one argument would give 1 - 2, which wraps to 0xFFFFFFFF as a DWORD.
    HarnessArgCount = argCount > 2 ? static_cast<DWORD>(argCount - 2) : 0;
    for (int i = 3; i <= argCount; ++i)
        HarnessArgs[i - 3] = A(i);
    ProbeStackBytes = stackBytes;
    ProbeResult = 0x5E5E5E5E;
    // Cleared so that values recorded for an earlier case cannot satisfy the checks of this one if
    // the probe is not reached.
    std::memset(ProbeRegs, 0, sizeof ProbeRegs);
    std::memset(ProbeStack, 0, sizeof ProbeStack);
    RunHarness();
}

}  // namespace

TEST(Adapters, MoveTheirArgumentsKeepTheirRegistersAndBalanceTheStack)
{
    // The vector returned by Cases() lives until the loop ends, so the reference stays valid. The
    // checks use EXPECT, so one failing adapter does not stop the rest.
    for (const AdapterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        *c.raw = reinterpret_cast<DWORD>(ProbeRoutine);
        CallAdapter(c.adapter, c.argCount, static_cast<DWORD>(c.stack.size() * 4));
        *c.raw = 0;

        for (const RegValue& r : c.registers)
            EXPECT_EQ(ProbeRegs[r.reg], r.value) << "register " << r.reg;
        for (std::size_t i = 0; i < c.stack.size(); ++i)
            EXPECT_EQ(ProbeStack[1 + i], c.stack[i]) << "stack word " << i;

        // The caller's stack arguments are gone, and nothing more.
        EXPECT_EQ(HarnessAfter[5], HarnessAfter[6] + HarnessArgCount * 4);
        // A kept eax must still hold its sentinel after the call; otherwise it must hold
        // ProbeResult, passed through by the adapter unchanged.
        bool all = (c.keeps & KeepsAll) != 0;
        EXPECT_EQ(HarnessAfter[0], all ? 0xA0A0A0A0u : 0x5E5E5E5Eu) << "eax: kept, or the routine's result";
        struct Kept {
            unsigned flag;
            int slot;
            DWORD sentinel;
            const char* name;
        } kept[] = {{KeepsEbx, 1, 0xB0B0B0B0, "ebx"}, {KeepsEsi, 2, 0x51515151, "esi"},
                    {KeepsEdi, 3, 0xD1D1D1D1, "edi"}, {KeepsEbp, 4, 0xBEBEBEBE, "ebp"}};
        for (const Kept& k : kept) {
            if (all || (c.keeps & k.flag)) {
                EXPECT_EQ(HarnessAfter[k.slot], k.sentinel) << k.name;
            }
        }
    }
}

// Has its own test because the routine receives bytes in memory and their count in ebx, which the
// table's register and stack lists do not describe. With 0x3A and 0x0531 the message is 3A 31 05:
// the first argument's byte, then the second as a little-endian word.
TEST(Adapters, D2SendToServer3BuildsTheThreeByteMessage)
{
    D2Client::VD2SendToServer3 = reinterpret_cast<DWORD>(ProbeRoutine);
    HarnessTarget = Entry(Adapter_D2Client_D2SendToServer3);
    HarnessEcx = 0x3A;
    HarnessEdx = 0x0531;
    HarnessArgCount = 0;
    // One stack word for the routine, although the adapter itself takes none from its caller;
    // hence the stack pointer must end where it was before the call.
    ProbeStackBytes = 4;
    ProbeResult = 0x5E5E5E5E;
    std::memset(ProbeBytes, 0, sizeof ProbeBytes);
    RunHarness();
    D2Client::VD2SendToServer3 = 0;

    EXPECT_EQ(ProbeRegs[Ebx], 3u);
    EXPECT_EQ(ProbeBytes[0], 0x3A);
    EXPECT_EQ(ProbeBytes[1], 0x31);
    EXPECT_EQ(ProbeBytes[2], 0x05);
    // The adapter sets ebx to 3 for the routine, so the caller's value must have been put back.
    EXPECT_EQ(HarnessAfter[1], 0xB0B0B0B0u) << "ebx";
    EXPECT_EQ(HarnessAfter[5], HarnessAfter[6]);
    EXPECT_EQ(HarnessAfter[0], 0x5E5E5E5Eu);
}
