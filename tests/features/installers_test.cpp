// The live installers in the stand-in game: the rows they write, and the game's code running through
// every changed site with what the code after the site still uses kept (the stand-in's after-site checks).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "child.h"
#include "features/damage_list.h"
#include "features/item_restrictions.h"
#include "features/orbs.h"
#include "host/modules.h"
#include "draw/sprite_assets.h"
#include "host/switches.h"
#include "features_fixture.h"
#include "installed_game.h"
#include "features/record_stubs.h"
#include "features/interface_hooks.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes a function of any signature, so hooks and stubs of different types can share the one table
// of rows.
template <class F>
std::uint32_t Routine(F* routine)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(routine));
}

// A 5-byte call or jump at site whose displacement leads to target, then the filler.
Bytes Branch(std::uint8_t opcode, std::uint32_t site, std::uint32_t target, std::size_t nops = 0)
{
    // The displacement counts from the end of the five-byte instruction, and unsigned wrap-around
    // covers targets that lie lower. From site 0x2000 to target 0x1000 it is 0x1000 - 0x2005 =
    // 0xFFFFEFFB, stored low byte first as FB EF FF FF.
    std::uint32_t displacement = target - (site + 5);
    Bytes bytes = {opcode};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(displacement >> (8 * i)));
    // Fills the rest of a site longer than five bytes, so that no tail of an old instruction is
    // left to run: two bytes for the level text, one for the value text.
    bytes.insert(bytes.end(), nops, 0x90);
    return bytes;
}

// Returns a copy, so what was read does not follow later writes to the code.
Bytes CodeAt(std::uint32_t address, std::size_t size)
{
    const auto* code = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(address));
    return Bytes(code, code + size);
}

std::uint32_t Client(std::uint32_t offset) { return Library<D2Client>::Offset + offset; }
std::uint32_t Win(std::uint32_t offset) { return Library<D2Win>::Offset + offset; }

struct WrittenSite {
    const char* site;  // the stand-in's name of it
    std::uint32_t address;
    Bytes bytes;
};

// What the live installers leave at their sites.
std::vector<WrittenSite> LiveRows()
{
    // Takes the place of a five-byte draw call: add esp, 24 drops the six arguments already
    // pushed, as the called draw would have done, and two nops fill up the call's length. Without
    // the add the stack would be off by 24 bytes after each removed draw.
    const Bytes dropDraw = {0x83, 0xC4, 0x18, 0x90, 0x90};
    // Opcode 0xE8 is a call and 0xE9 a jump. The interface load row is the one jump: it pushes no
    // return address, so InterfaceLoadHook finds the stack as the game's routine left it at that
    // point.
    return {
        {"d2client.draw_damage_call", Client(0x29294), Branch(0xE8, Client(0x29294), Routine(DrawDamageHook))},
        {"d2client.load_interface_return", Client(0x27EE2), Branch(0xE9, Client(0x27EE2), Routine(InterfaceLoadHook))},
        {"d2client.release_interface_ecx", Client(0x26F8D), Branch(0xE8, Client(0x26F8D), Routine(InterfaceReleaseHook))},
        {"d2win.fill_area_call", Win(0x134EE), Branch(0xE8, Win(0x134EE), Routine(FillAreaHook))},
        {"d2client.globe_draw_1", Client(0x27340), dropDraw},
        {"d2client.globe_draw_2", Client(0x273EE), dropDraw},
        {"d2client.globe_draw_3", Client(0x27459), dropDraw},
        {"d2client.globe_draw_4", Client(0x27536), dropDraw},
        {"d2client.mana_globe_call", Client(0x2929E), Branch(0xE8, Client(0x2929E), Routine(DrawManaOrb))},
        {"d2client.life_globe_call", Client(0x29299), Branch(0xE8, Client(0x29299), Routine(DrawLifeOrb))},
        {"d2client.item_text_b", Client(0x941C0), Branch(0xE8, Client(0x941C0), Routine(ItemTextStubB))},
        {"d2client.item_text_a", Client(0x92FE3), Branch(0xE8, Client(0x92FE3), Routine(ItemTextStubA))},
        {"d2client.level_text", Client(0x5B582), Branch(0xE8, Client(0x5B582), Routine(LevelTextStub), 2)},
        {"d2client.value_text", Client(0x5BBE0), Branch(0xE8, Client(0x5BBE0), Routine(ValueTextStub), 1)},
    };
}

// The rows of the orb installer, by their stand-in site names.
const std::set<std::string> OrbRowSites = {
    "d2client.globe_draw_1", "d2client.globe_draw_2",    "d2client.globe_draw_3",
    "d2client.globe_draw_4", "d2client.mana_globe_call", "d2client.life_globe_call",
};

std::set<std::string> ChangedSites(const std::vector<CodeChange>& changes)
{
    std::set<std::string> sites;
    // A change outside the named sites is kept under its module and decimal offset, so a stray
    // write makes the comparison of the sets fail instead of being dropped.
    for (const CodeChange& change : changes)
        sites.insert(change.site.empty() ? change.module + "+" + std::to_string(change.offset) : change.site);
    return sites;
}

// A child's code changes so far, reported through the stand-in's record of a message box (which lists
// the stand-in code that differs from its load-time bytes).
void ReportCodeChanges()
{
    MessageBoxA(nullptr, "code changes", "features test", MB_OK);
}

// Runs the game's routines over the live changes. They are written into this process for the whole
// suite and stay there, so these tests share the changed code while the world and the records are
// fresh for each.
class InstallersTest : public FeaturesTest {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, so the modules have to be bound here by
        // hand, and before the installers work on them.
        FeaturesTest::SetUpTestSuite();
        InstallLiveChanges();
    }

    // The exact count matters as much as the verdicts: a check that was never reached leaves no
    // failed verdict, just one too few. It covers the records since the last Forget.
    static void ExpectVerdictsOk(std::size_t count)
    {
        auto verdicts = InProcessRecords().verdicts;
        EXPECT_EQ(verdicts.size(), count);
        for (const Verdict& verdict : verdicts)
            EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
    }
};

// Checks both ways: each row's bytes are in the code, and the set of changed sites is equal to the
// rows, so an additional change fails as well.
TEST_F(InstallersTest, EveryLiveRowIsWrittenAndNothingElse)
{
    std::set<std::string> expectedSites;
    for (const WrittenSite& row : LiveRows()) {
        EXPECT_EQ(HexBytes(CodeAt(row.address, row.bytes.size())), HexBytes(row.bytes)) << row.site;
        expectedSites.insert(row.site);
    }
    standin_record_code_changes();
    EXPECT_EQ(ChangedSites(InProcessRecords().changes), expectedSites);
}

// The installers now meet their own bytes instead of the game's. They have to take these as
// already in place; a mismatch would show a message box, hence the count of 0.
TEST_F(InstallersTest, RunningTheInstallersAgainChangesNothing)
{
    InstallLiveChanges();
    for (const WrittenSite& row : LiveRows())
        EXPECT_EQ(HexBytes(CodeAt(row.address, row.bytes.size())), HexBytes(row.bytes)) << row.site;
    EXPECT_EQ(standin_box_count(), 0u);
}

TEST_F(InstallersTest, ControlPanelKeepsWhatTheGameUsesAfterItsThreeCalls)
{
    AddPlayer();
    // The orb sprites have to be loaded before the panel can draw them. Forget then drops the
    // records of the loading, so that the first call recorded is the first of the drawing.
    LoadInterfaceAssets();
    Forget();
    ASSERT_EQ(standin_run("draw_control_panel", 0), 0);
    ExpectVerdictsOk(5);  // the four removed globe draws and the control panel's three calls

    // The game's frame routine ran first, with the game's ecx; its globe sprites were not drawn.
    auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].routine, "D2Client::ptDrawClient6FAD7290");
    EXPECT_EQ(calls[0].ecx, 0xC4C4C4C4u);
    auto draws = CallsTo("D2Gfx::D2DrawImage");
    EXPECT_EQ(draws.size(), 4u);  // the pieces of the two globes
    // A second argument of 28 tells a globe sprite of the game from a piece of the orbs.
    for (const RecordedCall& draw : draws)
        EXPECT_NE(draw.arg(1), 28u) << "a game globe sprite was drawn";
    EXPECT_EQ(CallsTo("D2Gfx::D2DrawVerticalCropImage").size(), 2u);
}

TEST_F(InstallersTest, DamageNumbersAreDrawnOnTopOfTheGamesFrame)
{
    UnitAny* player = AddPlayer();
    standin_set_position(player, 100 << 16, 100 << 16);
    void* monster = standin_add_unit(1, 0, 4242);
    standin_set_position(monster, 100 << 16, 100 << 16);
    // The damage comes in 1/256 units: 77 << 8 is 19712 and must be printed as 77.
    OnDamageMessage(4242, 77 << 8, 0x0102);
    Forget();
    ASSERT_EQ(standin_run("draw_control_panel", 0), 0);
    ExpectVerdictsOk(5);

    std::vector<std::string> routines;
    for (const RecordedCall& call : Calls())
        routines.push_back(call.routine);
    auto frame = std::find(routines.begin(), routines.end(), "D2Client::ptDrawClient6FAD7290");
    auto print = std::find(routines.begin(), routines.end(), "D2Win::D2PrintString");
    ASSERT_NE(print, routines.end());
    // A missing frame call fails here too: find then gives end(), which does not lie before print.
    EXPECT_LT(frame, print);
    EXPECT_EQ(CallsTo("D2Win::D2PrintString")[0].wide(0), u"77");
}

TEST_F(InstallersTest, WithTheDamageDisplayOffTheGamesFrameStillRuns)
{
    ShowDamageNumbers = 0;
    UnitAny* player = AddPlayer();
    standin_set_position(player, 100 << 16, 100 << 16);
    void* monster = standin_add_unit(1, 0, 4243);
    standin_set_position(monster, 100 << 16, 100 << 16);
    // Puts the entry straight into the list instead of going through OnDamageMessage, so there is
    // something to draw while the display is off. The last two arguments are in the opposite order
    // to that function's.
    AddDamageEntry(4243, 0x0102, 77 << 8);
    Forget();
    ASSERT_EQ(standin_run("draw_control_panel", 0), 0);
    ExpectVerdictsOk(5);
    EXPECT_EQ(CallsTo("D2Client::ptDrawClient6FAD7290").size(), 1u);
    EXPECT_TRUE(CallsTo("D2Win::D2PrintString").empty());
    // With the display off the entry is neither drawn nor taken out of the list.
    EXPECT_EQ(DamageList.size(), 1u);
}

// The release relies on the load before it: the five sprites loaded in the first half are the five
// images and five memory blocks given back in the second.
TEST_F(InstallersTest, InterfaceLoadAndReleaseThroughTheGamesRoutines)
{
    ASSERT_EQ(standin_run("load_interface", 0), 0);
    ExpectVerdictsOk(1);
    EXPECT_EQ(CallsTo("D2Client+0x27D00").size(), 1u);
    EXPECT_EQ(CallsTo("D2Win::D2LoadCellFile").size(), 5u) << "the five orb sprites: no stash installed";

    // Without this the verdict of the load would be counted again and the release would show two
    // instead of one.
    Forget();
    ASSERT_EQ(standin_run("release_interface", 0), 0);
    ExpectVerdictsOk(1);
    EXPECT_EQ(CallsTo("D2Cmp::VD2FreeImage").size(), 5u);
    EXPECT_EQ(CallsTo("Fog::D2FogMemDeAlloc").size(), 5u);
}

TEST_F(InstallersTest, TheFillAreaHookLeavesTheFillAsItWas)
{
    ASSERT_EQ(standin_run("fill_area", 0), 0);
    ExpectVerdictsOk(1);
    auto fills = CallsTo("D2Gfx::D2FillArea");
    ASSERT_EQ(fills.size(), 1u);
    const std::uint32_t arguments[] = {20, 10, 210, 110, 0x1F, 5};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(fills[0].arg(i), arguments[i]) << i;
    ASSERT_FALSE(fills[0].seen.empty());
    // The return address is that of the game's call, 0x134EE + 5 = 0x134F3. So the hook passes
    // control on to the fill with the stack as it came; had it made a call of its own, an address
    // inside the hook would stand here.
    EXPECT_EQ(fills[0].seen[0].value, Win(0x134F3));  // returns into D2Win behind its call
}

// A fresh process: the orb rows are not written with the switch off, the interface hooks still are, and
// the interface load and release take only the stash buttons (once the stash is installed).
TEST(InstallersChildTest, WithTheOrbsOffRowsFiveToTenStayAsTheyWere)
{
    // The changes in a process cannot be told apart by switch once they are written, so this runs
    // in a child. There is no fixture here, which is why the modules are bound by hand.
    ChildResult child = RunChild("orbs off", [] {
        D2Client::Init();
        D2Win::Init();
        D2Gfx::Init();
        D2Cmp::Init();
        Fog::Init();
        // Both switches have to be set before the installers run, since the orb switch decides
        // which rows are written.
        ShowAnimatedOrbs = 0;
        StashButtonsInUse = true;
        InstallLiveChanges();
        ReportCodeChanges();
        standin_run("load_interface", 0);
        standin_run("release_interface", 0);
    });
    EXPECT_EQ(child.exitCode, 0);
    // The one box is the report itself, so no installer showed a mismatch. Its list of changes
    // dates from before the interface load and release.
    ASSERT_EQ(child.boxes.size(), 1u);
    std::set<std::string> sites = ChangedSites(child.boxes[0].changes);
    for (const std::string& orbSite : OrbRowSites)
        EXPECT_EQ(sites.count(orbSite), 0u) << orbSite;
    EXPECT_EQ(sites.count("d2client.draw_damage_call"), 1u);
    EXPECT_EQ(sites.count("d2client.load_interface_return"), 1u);
    EXPECT_EQ(sites.count("d2client.item_text_a"), 1u);

    auto loads = child.callsTo("D2Win::D2LoadCellFile");
    // The stash buttons alone are loaded, and below one image is freed, where the orbs would have
    // added five of each.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text(0), "Sources\\WR_PATH\\StashBtns");
    EXPECT_EQ(child.callsTo("D2Cmp::VD2FreeImage").size(), 1u);
    for (const Verdict& verdict : child.verdicts)
        EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
}

// D2Win's fill call leading through another import: the mismatch box after the damage-drawing and interface sites, exit code 1.
TEST(InstallersChildTest, AFillCallThroughAnotherImportStopsTheGame)
{
    // The mismatch ends the process, so it can be provoked only in a child.
    ChildResult child = RunChild("other import", [] {
        D2Client::Init();
        D2Win::Init();
        D2Gfx::Init();
        // Opens the code section for writing; the memcpy below writes straight into it.
        Library<D2Win>::HookLibrary();
        // Counted from the end of the call, so 0x13610 - 0x134F3 = 0x11D; the module base cancels
        // out. It is written at 0x134EF, one byte behind the opcode at 0x134EE, so the site is
        // still a call but leads elsewhere.
        std::uint32_t displacement = Win(0x13610) - Win(0x134F3);  // the draw-line import stub
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(Win(0x134EF))), &displacement, 4);
        InstallLiveChanges();
    });
    EXPECT_EQ(child.exitCode, 1);
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].title, "Memory Warning");
    // rfind from position 0 tests for a prefix, so the wanted and found values that follow are
    // left open.
    EXPECT_EQ(child.boxes[0].text.rfind("Error: DWORD ", 0), 0u) << child.boxes[0].text;
    // The changes listed with the box show how far the installers had come: the rows before the
    // fill call are written, the orb and item text rows after it are not. Another order of the
    // installers would need other expectations here.
    std::set<std::string> sites = ChangedSites(child.boxes[0].changes);
    EXPECT_EQ(sites.count("d2client.draw_damage_call"), 1u);
    EXPECT_EQ(sites.count("d2client.load_interface_return"), 1u);
    EXPECT_EQ(sites.count("d2client.release_interface_ecx"), 1u);
    for (const std::string& orbSite : OrbRowSites)
        EXPECT_EQ(sites.count(orbSite), 0u) << orbSite;
    EXPECT_EQ(sites.count("d2client.item_text_a"), 0u);
}

}  // namespace
