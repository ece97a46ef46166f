// Every adapter of the plug-in, called through its bound variable from a harness that puts known values in
// every register, against the stand-in's probe at the raw routine: the probe must receive exactly the
// registers and stack the adapter table gives, and the caller must get back the registers the adapter
// keeps, with its stack arguments removed. The probe clobbers eax, ecx, edx and every register it got an
// argument in, as a game routine may, so an adapter that forgets to restore one fails here.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/modules.h"
#include "records.h"

// Loads the registers from `before`, passes `n` stack values and calls `fn`. `after` must have
// room for nine values: the seven registers in the order of Reg, then the stack pointer before and
// after the call.
extern "C" void harness_call(void* fn, const std::uint32_t* before, const std::uint32_t* stack, int n, std::uint32_t* after);
// Only its address is used here, to tell whether an adapter jumped or called.
extern "C" void harness_return_point();
extern "C" void broken_print_stat();
// The raw routine that broken_print_stat goes on to; it has to be set before that adapter is
// called.
extern "C" std::uint32_t broken_adapter_target;

namespace {

// The order is also the index into kRegNames and into the `before` and `after` arrays of
// harness_call, so these must change together.
enum Reg { EAX, ECX, EDX, EBX, ESI, EDI, EBP };
const char* const kRegNames[] = {"eax", "ecx", "edx", "ebx", "esi", "edi", "ebp"};

// What a register or stack slot of the probe must hold: argument k (1-based), its low byte, or a constant.
struct Want {
    enum Kind { Arg, LowByte, Const, Any } kind;
    std::uint32_t v;
};
Want A(int k) { return {Want::Arg, static_cast<std::uint32_t>(k)}; }
Want Byte(int k) { return {Want::LowByte, static_cast<std::uint32_t>(k)}; }
Want Const(std::uint32_t v) { return {Want::Const, v}; }
// The slot still counts, since the stack sizes are compared, but its content is not checked.
Want AnyValue() { return {Want::Any, 0}; }

// CalleeSaved asks for ebx, esi, edi and ebp back; All adds eax, ecx and edx, so such an adapter
// cannot hand back a result in eax.
enum Keeps { CalleeSaved, All };

struct AdapterCase {
    const char* adapter;
    // A function rather than the pointer itself: the table is built before any Init has run, and
    // the bound variable must be read only when the test calls this.
    void* (*fn)();
    // The name under which the probe records the call, used to find it in the records.
    const char* raw;
    // Counts the adapter's own arguments. The first two go in ecx and edx and the rest on the
    // stack, so at least one is needed.
    int args;
    std::vector<std::pair<Reg, Want>> regs;
    // What the raw routine finds on its stack, which is often not what the adapter was given.
    std::vector<Want> stack;  // from the top
    Keeps keeps;
    // True when the adapter must end in a jump to the raw routine, leaving the caller's return
    // address in place.
    bool jumps;
};

// Each argument gets a value that shows its number, also in its low byte: argument 3 is
// 0xA0030033. A swapped argument can thus be told from the value in the failure message.
std::uint32_t ArgValue(int k) { return 0xA0000000u | (static_cast<std::uint32_t>(k) << 16) | (0x11u * k); }

// Writable memory for the one case whose probe changes the text it is given.
wchar_t g_text[64];

template <class F> void* Address(F f) { return reinterpret_cast<void*>(f); }

// For D2PrintStat the caller puts arguments 1 and 2 in ecx and edx and 3 to 6 on the stack. The
// raw routine must then see 3 in eax, 6 in esi, and 1, 2, 4 and 5 on the stack from the top. An
// argument may appear twice, as the second one of D2DisplaySocketSingleItem does, in esi and on
// the stack. The self-check further down uses entry 3 by position.
const AdapterCase kCases[] = {
    {"D2Client::D2GetUIToggle", [] { return Address(D2Client::D2GetUIToggle); }, "D2Client::VD2GetUIToggle", 1,
     {{EAX, A(1)}}, {}, CalleeSaved, false},
    {"D2Client::D2LoadImage", [] { return Address(D2Client::D2LoadImage); }, "D2Client::VD2LoadImage", 2,
     {{EAX, A(1)}}, {A(2)}, CalleeSaved, false},
    {"D2Client::D2PlaySound", [] { return Address(D2Client::D2PlaySound); }, "D2Client::VD2PlaySound", 5,
     {{EBX, A(1)}}, {A(2), A(3), A(4), A(5)}, CalleeSaved, false},
    {"D2Client::D2PrintStat", [] { return Address(D2Client::D2PrintStat); }, "D2Client::VD2PrintStat", 6,
     {{EAX, A(3)}, {ESI, A(6)}}, {A(1), A(2), A(4), A(5)}, CalleeSaved, false},
    {"D2Client::D2SetColorPopup", [] { return Address(D2Client::D2SetColorPopup); }, "D2Client::VD2SetColorPopup", 2,
     {{EDI, A(1)}}, {A(2)}, CalleeSaved, false},
    {"D2Client::D2SendToServer3", [] { return Address(D2Client::D2SendToServer3); }, "D2Client::VD2SendToServer3", 2,
     {{EBX, Const(3)}}, {AnyValue()}, CalleeSaved, false},
    {"D2Client::D2DisplaySocketSingleItem", [] { return Address(D2Client::D2DisplaySocketSingleItem); },
     "D2Client::VD2DisplaySocketSingleItem", 3, {{EBX, A(1)}, {ESI, A(2)}}, {A(2), A(3)}, All, false},
    {"D2Common::D2GetCharStatsBIN", [] { return Address(D2Common::D2GetCharStatsBIN); }, "D2Common::VD2GetCharStatsBIN", 1,
     {{EAX, A(1)}}, {}, CalleeSaved, true},
    {"D2Common::D2GetItemStatCostBIN", [] { return Address(D2Common::D2GetItemStatCostBIN); },
     "D2Common::VD2GetItemStatCostBIN", 1, {{EAX, A(1)}}, {}, CalleeSaved, true},
    {"D2Game::ADDR53260", [] { return Address(D2Game::ADDR53260); }, "D2Game::VADDR53260", 1,
     {{EAX, A(1)}}, {}, CalleeSaved, true},
    {"D2Game::D2CreateUnit", [] { return Address(D2Game::D2CreateUnit); }, "D2Game::VD2CreateUnit", 9,
     {{ECX, A(4)}, {EDX, A(3)}}, {A(5), A(6), A(1), A(2), A(7), A(8), A(9)}, CalleeSaved, false},
    {"D2Game::D2DeleteItem", [] { return Address(D2Game::D2DeleteItem); }, "D2Game::VD2DeleteItem", 3,
     {{EAX, A(3)}, {ECX, A(2)}}, {A(1)}, CalleeSaved, false},
    {"D2Game::D2DropTreasureClass", [] { return Address(D2Game::D2DropTreasureClass); }, "D2Game::VD2DropTreasureClass", 10,
     {{EDI, A(1)}, {ESI, A(2)}}, {A(3), A(4), A(5), A(6), A(7), A(8), A(9), A(10)}, All, false},
    {"D2Game::D2GameGetObject", [] { return Address(D2Game::D2GameGetObject); }, "D2Game::VD2GameGetObject", 3,
     {{EAX, A(2)}, {ECX, A(1)}, {EDX, A(3)}}, {}, CalleeSaved, false},
    {"D2Game::D2GetFreeCoords", [] { return Address(D2Game::D2GetFreeCoords); }, "D2Game::VD2GetFreeCoords", 4,
     {{ESI, A(2)}}, {A(1), A(3), A(4)}, CalleeSaved, false},
    {"D2Game::D2GetPlayerFromPet", [] { return Address(D2Game::D2GetPlayerFromPet); }, "D2Game::VD2GetPlayerFromPet", 3,
     {{EBX, A(3)}}, {A(1), A(2)}, CalleeSaved, false},
    {"D2Game::D2GetPlayerPet", [] { return Address(D2Game::D2GetPlayerPet); }, "D2Game::VD2GetPlayerPet", 4,
     {{EAX, A(1)}, {ESI, A(2)}, {EBX, A(3)}, {EDI, A(4)}}, {}, CalleeSaved, false},
    {"D2Game::D2LoadInventory", [] { return Address(D2Game::D2LoadInventory); }, "D2Game::VD2LoadInventory", 7,
     {{EAX, A(3)}, {ECX, A(1)}}, {A(2), A(4), A(5), A(6), A(7)}, CalleeSaved, true},
    {"D2Game::D2SendPacket21ToUpdateSkills", [] { return Address(D2Game::D2SendPacket21ToUpdateSkills); },
     "D2Game::VD2SendPacket21ToUpdateSkills", 5, {{EAX, A(1)}, {ESI, A(2)}, {EBX, A(3)}}, {A(4), A(5)}, All, false},
    {"D2Game::D2SendPacketToClient", [] { return Address(D2Game::D2SendPacketToClient); }, "D2Game::VD2SendPacketToClient", 3,
     {{EAX, A(1)}}, {A(2), A(3)}, CalleeSaved, true},
    {"D2Game::D2SpawnItem", [] { return Address(D2Game::D2SpawnItem); }, "D2Game::VD2SpawnItem", 6,
     {{EAX, A(4)}, {ECX, A(3)}, {EDX, A(2)}}, {A(1), A(5), A(6)}, CalleeSaved, false},
    {"D2Game::D2SpawnMonster", [] { return Address(D2Game::D2SpawnMonster); }, "D2Game::VD2SpawnMonster", 8,
     {{EAX, A(3)}, {ECX, A(7)}, {EDX, A(8)}}, {A(1), A(2), A(4), A(5), A(6)}, CalleeSaved, false},
    {"D2Game::D2StartActPlayerStats", [] { return Address(D2Game::D2StartActPlayerStats); },
     "D2Game::VD2StartActPlayerStats", 3, {{EAX, Byte(3)}, {ECX, A(2)}}, {A(1)}, CalleeSaved, false},
    {"D2Game::D2UpdateClientItemStat", [] { return Address(D2Game::D2UpdateClientItemStat); },
     "D2Game::VD2UpdateClientItemStat", 5, {{EAX, A(2)}}, {A(1), A(3), A(4), A(5)}, CalleeSaved, false},
    {"D2Game::D2VerifIfNotCarry1", [] { return Address(D2Game::D2VerifIfNotCarry1); }, "D2Game::VD2VerifIfNotCarry1", 3,
     {{EAX, A(3)}, {EBX, A(2)}}, {A(1)}, CalleeSaved, false},
};

std::uint32_t ProbeReg(const RecordedCall& c, Reg r)
{
    switch (r) {
    case EAX: return c.eax;
    case ECX: return c.ecx;
    case EDX: return c.edx;
    case EBX: return c.ebx;
    case ESI: return c.esi;
    case EDI: return c.edi;
    default: return c.ebp;
    }
}

// Calls fn as the adapter of case c and checks the probe and the registers handed back.
void CheckAdapter(const AdapterCase& c, void* fn)
{
    // One element more than there are arguments, so that args[k] is argument k as in the table;
    // element 0 is unused.
    std::vector<std::uint32_t> args(c.args + 1);
    for (int k = 1; k <= c.args; ++k) args[k] = ArgValue(k);
    if (std::string(c.adapter) == "D2Client::D2SetColorPopup") {
        wcscpy(g_text, L"texto");
        // This must happen before `before` is filled and the expectations are worked out, as both
        // read args. The cast needs 32-bit pointers.
        args[1] = reinterpret_cast<std::uint32_t>(g_text);  // the probe colours it in place
    }
    // In the order of Reg. Ecx and edx carry the first two arguments; the other registers get
    // distinct fillers, so a lost or swapped register shows. With a single argument edx holds a
    // filler as well.
    const std::uint32_t before[7] = {0xEAEAEAEA, args[1], c.args > 1 ? args[2] : 0xECECECEC, 0xEBEBEBEB,
                                     0xE5E5E5E5, 0xEDEDEDED, 0xEBBEEBBE};
    std::vector<std::uint32_t> stack;
    for (int k = 3; k <= c.args; ++k) stack.push_back(args[k]);
    std::uint32_t after[9] = {};

    ASSERT_NE(fn, nullptr);
    // Records of earlier calls would upset the count of exactly one below.
    ClearInProcessRecords();
    harness_call(fn, before, stack.data(), static_cast<int>(stack.size()), after);

    Records r = InProcessRecords();
    std::vector<RecordedCall> probes = r.callsTo(c.raw);
    ASSERT_EQ(probes.size(), 1u) << c.raw << " was not reached exactly once";
    const RecordedCall& p = probes[0];
    ASSERT_TRUE(p.hasRegs);

    // A low byte is compared as a full register: for argument 3 eax must be exactly 0x33, so the
    // upper 24 bits have to be cleared.
    auto wanted = [&](const Want& w) {
        if (w.kind == Want::Arg) return args[w.v];
        if (w.kind == Want::LowByte) return args[w.v] & 0xFF;
        return w.v;
    };
    for (const auto& [reg, want] : c.regs) {
        EXPECT_EQ(ProbeReg(p, reg), wanted(want)) << c.raw << " received the wrong " << kRegNames[reg];
    }
    // Fatal, because the loop below reads one recorded slot for each expected one.
    ASSERT_EQ(p.args.size(), c.stack.size()) << c.raw << " stack";
    for (std::size_t i = 0; i < c.stack.size(); ++i) {
        if (c.stack[i].kind != Want::Any) {
            EXPECT_EQ(p.arg(i), wanted(c.stack[i])) << c.raw << " stack slot " << i;
        }
    }

    // After a jump the probe returns straight to the harness and so sees this address; after a
    // call it would see one inside the adapter.
    const auto returnPoint = reinterpret_cast<std::uint32_t>(&harness_return_point);
    if (c.jumps) {
        EXPECT_EQ(p.returnAddress, returnPoint) << c.adapter << " must jump to the raw routine";
    }

    static const Reg kCalleeSaved[] = {EBX, ESI, EDI, EBP};
    for (Reg reg : kCalleeSaved) {
        EXPECT_EQ(after[reg], before[reg]) << c.adapter << " lost " << kRegNames[reg];
    }
    if (c.keeps == All) {
        for (Reg reg : {EAX, ECX, EDX}) {
            EXPECT_EQ(after[reg], before[reg]) << c.adapter << " lost " << kRegNames[reg];
        }
    }
    // The adapter removes its own stack arguments. D2PrintStat has six, four of them on the stack,
    // so the stack pointer must end 16 bytes higher than it was before the call.
    const std::uint32_t removed = 4u * static_cast<std::uint32_t>(stack.size());
    EXPECT_EQ(after[8], after[7] + removed) << c.adapter << " left the stack unbalanced";
}

class AdapterTest : public testing::TestWithParam<AdapterCase> {
protected:
    // Runs once, before the first case of the suite, so the variables are bound by the time a case
    // asks for its adapter.
    static void SetUpTestSuite()
    {
        D2Client::Init();
        D2Common::Init();
        D2Game::Init();
    }
};

TEST_P(AdapterTest, HandsTheRawRoutineItsRegistersAndStackAndKeepsTheCallers) { CheckAdapter(GetParam(), GetParam().fn()); }

// The check itself: an adapter that loses esi does not pass.
void CheckBrokenPrintStat()
{
    // Points the broken adapter at the same probe as the real one. VD2PrintStat is bound by
    // D2Client::Init, so that has to come first.
    broken_adapter_target = D2Client::VD2PrintStat;
    CheckAdapter(kCases[3], reinterpret_cast<void*>(&broken_print_stat));
}

TEST(AdapterCheck, AnAdapterThatLosesARegisterFails)
{
    D2Client::Init();
    // Stops the test if the table is reordered, as the broken adapter would then be checked
    // against another routine's expectations.
    ASSERT_STREQ(kCases[3].adapter, "D2Client::D2PrintStat");
    // Passes only if the check reports exactly one failure and it holds this text, so the broken
    // adapter must be right in everything but esi.
    EXPECT_NONFATAL_FAILURE(CheckBrokenPrintStat(), "lost esi");
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, AdapterTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AdapterCase>& info) {
                             // Test names may not contain colons, so "D2Client::D2PrintStat"
                             // becomes "D2Client_D2PrintStat".
                             std::string n = info.param.adapter;
                             return n.substr(0, n.find(':')) + "_" + n.substr(n.rfind(':') + 1);
                         });

TEST(AdapterSpecial, SendToServer3BuildsTheThreeByteMessage)
{
    D2Client::Init();
    ClearInProcessRecords();
    D2Client::D2SendToServer3(0x5A, 0xBEEF);
    std::vector<RecordedCall> probes = InProcessRecords().callsTo("D2Client::VD2SendToServer3");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].ebx, 3u);
    // The first argument fills one byte and the second follows low byte first, so 0xBEEF reads EF
    // BE. The table leaves this stack slot unchecked, so the content is covered here.
    EXPECT_EQ(HexBytes(probes[0].bytes), "5A EF BE");
}

TEST(AdapterSpecial, SendPacketToClientRecordsThePacketBytesUpTo512)
{
    D2Game::Init();
    std::vector<std::uint8_t> packet(600);
    // Neighbouring bytes differ, so a copy that starts at the wrong place does not match.
    for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Below, at and above the limit of 512 recorded bytes; the last size must be cut to the first
    // 512.
    for (DWORD size : {3u, 512u, 600u}) {
        ClearInProcessRecords();
        // The client pointer is a made-up value that only has to arrive in eax.
        D2Game::D2SendPacketToClient(reinterpret_cast<NetClient*>(0x5A5A0000), packet.data(), size);
        std::vector<RecordedCall> probes = InProcessRecords().callsTo("D2Game::VD2SendPacketToClient");
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].eax, 0x5A5A0000u);
        std::size_t kept = size < 512 ? size : 512;
        EXPECT_EQ(probes[0].bytes, std::vector<std::uint8_t>(packet.begin(), packet.begin() + kept)) << size;
    }
}

} // namespace
