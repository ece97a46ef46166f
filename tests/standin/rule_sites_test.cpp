// The game-rule byte patches, the client byte table and the item-type rules in the stand-in: each
// installer writes exactly its rows, the game's bytes are there before, and the stubs work at their
// sites through the stand-in's own routines, whose after-site checks pass with and without the plug-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "child.h"
#include "dormant/client_byte_table.h"
#include "dormant/item_type_rules.h"
#include "dormant/rule_patches.h"
#include "host/installers.h"
#include "host/startup.h"
#include "records.h"
#include "standin.h"

namespace {

// What each group writes, as the stand-in's sites read afterwards (site name -> bytes of the whole site),
// and the D2Game data words it sets (module offset -> value).
struct GroupRows {
    // Counts from 1, while the switches count from 0: group 10 is turned on by RulePatchGroups[9].
    int group;
    // Compared as text with what HexBytes gives, so case and spacing matter. Bytes a patch leaves
    // alone are listed too: rule_10 reads "3F 90 90 90 3F" although its three middle bytes were 90
    // before.
    std::map<std::string, std::string> sites;
    // These words do not show up as code changes, so a group such as 13 has an empty site map and
    // is checked by its word alone.
    std::map<std::uint32_t, std::uint32_t> words;
};

// A word offset used here must be one of the five that RecordGameWords reads. The test lays these
// values over kGameWords, and an offset that is never read would make the two maps differ.
const GroupRows kGroups[] = {
    {1, {{"d2client.rule_1", "09"}}, {}},
    {2, {{"d2client.rule_2", "03"}}, {}},
    {3, {{"d2common.rule_3", "90 90 90"}, {"d2game.rule_3", "90 90 90 90 90 90"}}, {}},
    {4, {{"d2client.rule_4", "90 90"}}, {}},
    {5, {{"d2common.rule_5", "05 75"}}, {}},
    {6, {{"d2common.rule_6", "80 96 98 00"}}, {}},
    {7, {{"d2common.rule_7a", "40 0D 03 00"}, {"d2common.rule_7b", "40 0D 03 00"}, {"d2common.rule_7c", "40 0D 03 00"}}, {}},
    {8, {{"d2client.rule_8", "90 90"}}, {}},
    {9, {{"d2gfx.rule_9", "EB 05"}}, {}},
    {10, {{"d2common.rule_10", "3F 90 90 90 3F"}, {"d2client.rule_10", "3F 90 90 90 3F"}}, {}},
    {11, {{"d2game.rule_11", "90 90 90 90 90 90 90 90 90"}}, {}},
    {12, {{"d2game.rule_12", "90 90 90 90 90 90"}}, {}},
    {13, {}, {{0x102B6C, 0}}},
    {14, {}, {{0x102ABC, 0}}},
    {15, {{"d2game.rule_15", "90 90 90 EB"}}, {}},
    {16, {}, {{0x102C20, 0}, {0x102C24, 0}}},
    {17, {}, {{0x102C28, 2}}},
    {18, {{"d2game.rule_18", "00 00 00 00"}}, {}},
    {19, {{"d2game.rule_19a", "00"}, {"d2game.rule_19b", "00"}, {"d2game.rule_19c", "00"}}, {}},
    {20, {{"d2game.rule_20", "90"}}, {}},
    {21, {{"d2game.rule_21", "00"}}, {}},
    {22, {{"d2game.rule_22", "90 90 90 90 90 90 90"}}, {}},
    {23, {{"d2game.rule_23", "90 90 90 90 90 90"}}, {}},
};

// The game's words at D2Game's rule data, before any group.
const std::map<std::uint32_t, std::uint32_t> kGameWords = {
    {0x102ABC, 0xFFFFFFFF}, {0x102B6C, 0xFFFFFFFF}, {0x102C20, 0xFFFFFFFF}, {0x102C24, 0xFFFFFFFF}, {0x102C28, 0},
};

// Records D2Game's rule data words as one call, for the parent to read.
void RecordGameWords()
{
    // Has to run in the child, whose copy of D2Game is the patched one; the offsets count from the
    // module's base.
    const auto* game = static_cast<const std::uint8_t*>(standin_module("D2Game.dll"));
    auto word = [&](std::uint32_t offset) { return *reinterpret_cast<const std::uint32_t*>(game + offset); };
    // One "u" for each word. The order is a contract with GameWords, which pairs argument i with
    // entry i of its own offset list.
    standin_record_call("test.words", "uuuuu", word(0x102ABC), word(0x102B6C), word(0x102C20), word(0x102C24),
                        word(0x102C28));
}

// Gives an empty map unless the child recorded the words exactly once, so a missing or repeated
// record fails the comparison with the expected five.
std::map<std::uint32_t, std::uint32_t> GameWords(const ChildResult& child)
{
    auto calls = child.callsTo("test.words");
    if (calls.size() != 1) return {};
    const std::uint32_t offsets[] = {0x102ABC, 0x102B6C, 0x102C20, 0x102C24, 0x102C28};
    std::map<std::uint32_t, std::uint32_t> words;
    for (std::size_t i = 0; i < 5; ++i) words[offsets[i]] = calls[0].arg(i);
    return words;
}

// A change outside a named site comes in under the empty name. No row of kGroups has that key, so
// in the group test a stray write makes the maps differ.
std::map<std::string, std::string> ChangedSites(const ChildResult& child)
{
    std::map<std::string, std::string> sites;
    for (const CodeChange& c : child.changes) sites[c.site] = HexBytes(c.after);
    return sites;
}

// Called in the child ahead of an installer: the modules have to be bound before their code can be
// opened for writing.
void Install()
{
    InitializeModules();
    OpenCodeSections();
}

// Each row of kGroups becomes a test of its own with its own child process, so the patches of one
// group cannot be mistaken for those of another.
class RuleGroup : public testing::TestWithParam<GroupRows> {};

TEST_P(RuleGroup, WritesExactlyItsRowsAndNothingElse)
{
    const GroupRows& g = GetParam();
    // The body runs in the child; the parent judges it by what was recorded there: code changes,
    // message boxes and calls.
    ChildResult child = RunChild(("rule_group_" + std::to_string(g.group)).c_str(), [&] {
        Install();
        // Several groups are on from the start (3 and 4, for example). Left on, they would add
        // their sites to the changes of the one group tested.
        for (std::int32_t& on : RulePatchGroups) on = 0;
        RulePatchGroups[g.group - 1] = 1;
        ApplyGameRulePatches();
        ApplyGameRulePatches();  // finds its values in place
        RecordGameWords();
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    // Covers both runs: the second meets the patched bytes where the game's were, and has to
    // accept them without a message box.
    EXPECT_TRUE(child.boxes.empty());
    EXPECT_EQ(ChangedSites(child), g.sites);
    // Group 17, for example, expects 0x102C28 to go from 0 to 2 and the other four words to stay
    // 0xFFFFFFFF. A group without words expects all five as the game had them.
    std::map<std::uint32_t, std::uint32_t> words = kGameWords;
    for (const auto& [offset, value] : g.words) words[offset] = value;
    EXPECT_EQ(GameWords(child), words);
}

INSTANTIATE_TEST_SUITE_P(Groups, RuleGroup, testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<GroupRows>& info) {
                             // Test names have to be unique within the suite, so a group number
                             // may stand in kGroups only once.
                             return "Group" + std::to_string(info.param.group);
                         });

// The switches stay as the program starts them, so the list of groups below has to follow any
// change of those defaults.
TEST(RulePatches, TheDefaultSwitchesTouchExactlyTheirGroupsAndGroup10Writes63)
{
    ChildResult child = RunChild("rule_defaults", [] {
        Install();
        ApplyGameRulePatches();
        InstallItemTypeRules();  // group 3's bytes again: found in place
        RecordGameWords();
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    std::map<std::string, std::string> expected;
    for (const GroupRows& g : kGroups) {
        if (std::set<int>{3, 4, 6, 7, 8, 9, 10, 12, 20, 22, 23}.count(g.group)) expected.insert(g.sites.begin(), g.sites.end());
    }
    // InstallItemTypeRules also writes its call and ring sites, such as d2game.item_type_call.
    // They are no part of the groups, so only names with ".rule_" are compared.
    std::map<std::string, std::string> rules;
    for (const auto& [site, bytes] : ChangedSites(child))
        if (site.find(".rule_") != std::string::npos) rules[site] = bytes;
    EXPECT_EQ(rules, expected);
    // The groups that set data words (13, 14, 16 and 17) are off by default, so the words must be
    // untouched.
    EXPECT_EQ(GameWords(child), kGameWords);
    for (const CodeChange& c : child.changes) {
        if (c.site.find("rule_10") != std::string::npos) {
            // The three 90s were there before group 10; it only turns the outer bytes from 03 to
            // 3F, that is from 3 to 63.
            EXPECT_EQ(HexBytes(c.before), "03 90 90 90 03") << c.site;
        }
    }
}

// The client byte table: offset and new byte (its expected bytes are the stand-in's own).
const std::pair<std::uint32_t, std::uint8_t> kClientBytes[] = {
    {0x8B6C8, 0x7C}, {0x8B6CA, 0xCD}, {0x8B6CB, 0x90}, {0x8B6CC, 0x90}, {0x8B6CD, 0x90}, {0x8B6D3, 0x4C},
    {0x8B6D5, 0xDD}, {0x8B6D6, 0x90}, {0x8B6D7, 0x90}, {0x8B6D8, 0x90}, {0x8D170, 0x58}, {0x8D171, 0xD8},
    {0x8D172, 0x90}, {0x8D173, 0x90}, {0x8D174, 0x90}, {0x8D176, 0x68}, {0x8D177, 0xDC}, {0x8D178, 0x90},
    {0x8D179, 0x90}, {0x8D17A, 0x90}, {0x8D1B9, 0x48}, {0x8D1BA, 0xDC}, {0x8D1BB, 0x90}, {0x8D1BC, 0x90},
    {0x8D1BD, 0x90}, {0x8D1F2, 0x83}, {0x8D1F3, 0xC0}, {0x8D1F4, 0xC6}, {0x8D1F5, 0x90}, {0x8D1F6, 0x90},
    {0x99A12, 0x54}, {0x99A14, 0xEB}, {0x99A15, 0x90}, {0x99A16, 0x90}, {0x99A17, 0x90}, {0x8BED7, 0xEB},
    {0x99A84, 0x11}, {0x8CD59, 0xEB}, {0x9A70A, 0xEB}, {0x9A716, 0x32}, {0x93845, 0xCB}, {0x9384D, 0xEB},
    {0x8BDBD, 0xCB}, {0x8BDC5, 0xEB}, {0x93857, 0xC8}, {0x8D126, 0xE5}, {0x8D11A, 0x08}, {0x8D3F3, 0xD3},
    {0x8D3FB, 0xE5}, {0x8D40D, 0x08}, {0x8D416, 0x1C}, {0x9389E, 0xE5}, {0x93895, 0x08}, {0x938FA, 0xD0},
    {0x8D117, 0xE2}, {0x8D106, 0x23}, {0x9963C, 0xC1}, {0x99648, 0x12}, {0x8B679, 0xA1}, {0x8B681, 0xC1},
    {0x99758, 0x9E},
};

TEST(ClientBytePatches, WriteEveryByteOfTheTableAndNothingElse)
{
    ChildResult child = RunChild("client_bytes", [] {
        Install();
        ApplyClientBytePatches();
        ApplyClientBytePatches();  // finds its bytes in place
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    std::size_t covered = 0;
    for (const CodeChange& c : child.changes) {
        EXPECT_EQ(c.module, "D2Client.dll");
        EXPECT_EQ(c.site.rfind("d2client.byte_table_", 0), 0u) << c.site;
        // A site may span bytes the table leaves alone, so only those that differ are counted. For
        // the total to match, each table entry needs its own offset and a value unlike the game's
        // byte.
        for (std::size_t i = 0; i < c.after.size(); ++i) covered += c.after[i] != c.before[i];
    }
    EXPECT_EQ(covered, std::size(kClientBytes)) << "every changed byte is one of the table";
    // The count above does not tell where the bytes went, so each entry is looked up in the change
    // whose range holds it. In a change starting at 0x8B6C8, the entry 0x8B6CA would be byte 2.
    for (const auto& [offset, written] : kClientBytes) {
        const CodeChange* at = nullptr;
        for (const CodeChange& c : child.changes)
            if (c.module == "D2Client.dll" && offset >= c.offset && offset < c.offset + c.after.size()) at = &c;
        // Has to stop the test, since the next line reads through the pointer.
        ASSERT_NE(at, nullptr) << std::hex << offset;
        EXPECT_EQ(at->after[offset - at->offset], written) << std::hex << offset;
    }
}

TEST(ClientBytePatches, WithoutD2ClientWarnAndPatchNothing)
{
    // Install is left out, so D2Client has not been bound when the patches are applied.
    ChildResult child = RunChild("client_bytes_none", [] { ApplyClientBytePatches(); });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // One box for the whole table, not one for each of its bytes.
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].text, "Error: D2Client.dll not found!");
    EXPECT_EQ(child.boxes[0].title, "Memory Warning");
    EXPECT_EQ(child.boxes[0].flags, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_TRUE(child.changes.empty());
}

// ---- the item-type rules at their sites ------------------------------------------------------------

constexpr std::uint32_t kRuleType15 = 1001, kRuleType10 = 1002, kAskedType26 = 1003, kCharm = 1004;

// Four items asked whether they are of type 26: one of rule type 15, one of rule type 10, one of type
// 26 itself and a charm (13).
void AddItems()
{
    const std::pair<std::uint32_t, std::uint32_t> items[] = {
        {kRuleType15, 15}, {kRuleType10, 10}, {kAskedType26, 26}, {kCharm, 13}};
    for (const auto& [id, type] : items) {
        standin_item item = {};
        // The other type slots stay 0 from the initializer, so each item answers to the one type
        // given here.
        item.types[0] = type;
        standin_add_item(0, id, &item);
    }
}

// Finds nothing useful until AddItems has run in the same process.
void* Item(std::uint32_t id) { return standin_find_unit(id, STANDIN_UNIT_ITEM); }

// A player who wears an item at body location 7 (the second ring) only when `secondRing`.
void* AddPlayer()
{
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    return player;
}

void WearSecondRing(void* player)
{
    standin_item ring = {};
    ring.types[0] = 10;
    ring.page = 0xFF;
    ring.node_page = 1;
    void* item = standin_add_item(0, 2000, &ring);
    standin_give_item(player, item);
    // The item's data hangs on the pointer at 0x14 of the unit, and byte 68 of it is the body
    // location. With 7 there, the next look-up for the second ring's place finds this item.
    std::uint8_t* data = *reinterpret_cast<std::uint8_t**>(static_cast<std::uint8_t*>(item) + 0x14);
    data[68] = 7;
}

void RunItemRoutines()
{
    AddItems();
    void* player = AddPlayer();
    // All server tests come before all client tests, each side with the items in the same order.
    // ExpectTypeTests relies on this to tell the two sides' calls apart.
    for (const char* routine : {"server_item_type_test", "client_item_type_test"})
        for (std::uint32_t id : {kRuleType15, kRuleType10, kAskedType26, kCharm})
            standin_run(routine, reinterpret_cast<std::uintptr_t>(Item(id)));
    standin_run("place_ring", 0);
    standin_run("place_body", 0);
    // The two ring placements differ only in this: the first finds location 7 free, the last finds
    // it taken.
    WearSecondRing(player);
    standin_run("place_ring", 0);
}

// The types asked of the item, in order, and the answer the game's code after the test handed on.
struct TypeTest {
    // Used only to label a failure. Rows are matched to tests by position, so they must stand in
    // the order in which RunItemRoutines takes the items.
    std::uint32_t item;
    // The questions stop at the first type that matches, so the length of this list matters as
    // much as its values.
    std::vector<std::uint32_t> asked;
    const char* handler;  // where the game went on
    std::uint32_t answer;
};

void ExpectTypeTests(const ChildResult& child, const char* module, const std::vector<TypeTest>& tests)
{
    const std::string prefix = module;
    std::vector<RecordedCall> asked = child.callsTo("D2Common::D2CheckItemType");
    std::vector<RecordedCall> handled;
    // The call recorded at 0xCFD00 belongs to the placements and not to a type test, so it is kept
    // out of the server's list.
    for (const RecordedCall& c : child.calls)
        if (c.routine.rfind(prefix + "+0x", 0) == 0 && c.routine != "D2Game+0xCFD00") handled.push_back(c);
    // Both modules ask through the same D2Common routine, the server first, so the client's calls
    // begin halfway. With the rules each side asks 4 + 2 + 7 + 7 = 20 times, and the client's
    // start at index 20 of 40. This holds only while both sides ask equally often.
    std::size_t at = module == std::string("D2Game") ? 0 : asked.size() / 2;
    ASSERT_EQ(handled.size(), tests.size());
    for (std::size_t t = 0; t < tests.size(); ++t) {
        SCOPED_TRACE(std::string(module) + " item " + std::to_string(tests[t].item));
        // The items are tested one after the other: a run of calls with the same item is one test.
        std::vector<std::uint32_t> types;
        // Argument 0 is the item and argument 1 the type asked. When the calls have run out, the
        // list stays empty and the comparison below fails.
        const std::uint32_t item = at < asked.size() ? asked[at].arg(0) : 0;
        while (at < asked.size() && asked[at].arg(0) == item) {
            types.push_back(asked[at].arg(1));
            ++at;
        }
        EXPECT_EQ(types, tests[t].asked);
        EXPECT_EQ(handled[t].routine, tests[t].handler);
        EXPECT_EQ(handled[t].arg(0), tests[t].answer);
    }
}

void ExpectChecksPassed(const ChildResult& child)
{
    std::map<std::string, int> seen;
    for (const Verdict& v : child.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        ++seen[v.check];
    }
    // The counts show that no check was left out: four items on each side, and one ring check for
    // each of the three placements, the body's included.
    EXPECT_EQ(seen, (std::map<std::string, int>{
                        {"d2game.item_type", 4}, {"d2client.item_type", 4}, {"d2game.second_ring", 3}}));
}

// (ecx, the byte at [esp+0x13]) after the body-location load of each placement.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Placements(const ChildResult& child)
{
    // In the order of the runs: ring, body, ring.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed;
    for (const RecordedCall& c : child.callsTo("D2Game+0xCFD00")) placed.emplace_back(c.arg(0), c.arg(1));
    return placed;
}

TEST(ItemTypeRules, WithoutThePluginTheGameAnswersEveryTypeTestAndKeepsTheBodyLocation)
{
    ChildResult child = RunChild("item_rules_bare", [] {
        // Stands in for Install: the routines need both modules in the process, but no code of the
        // plug-in is run.
        LoadLibraryA("D2Client.dll");
        LoadLibraryA("D2Game.dll");
        RunItemRoutines();
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.changes.empty());
    ExpectChecksPassed(child);
    // Each item is asked about type 26 alone. Only the item of that type reaches the match path
    // with 1; the others take the second path with 0.
    for (auto [module, match, other] : {std::tuple{"D2Game", "D2Game+0xD0700", "D2Game+0xD0710"},
                                        std::tuple{"D2Client", "D2Client+0x8C850", "D2Client+0x8C860"}}) {
        ExpectTypeTests(child, module,
                        {{kRuleType15, {26}, other, 0}, {kRuleType10, {26}, other, 0},
                         {kAskedType26, {26}, match, 1}, {kCharm, {26}, other, 0}});
    }
    using P = std::pair<std::uint32_t, std::uint32_t>;
    // The last ring stays at 6 just like the first: wearing a second ring makes no difference to
    // the game itself.
    EXPECT_EQ(Placements(child), (std::vector<P>{{6, 6}, {4, 4}, {6, 6}}));
    EXPECT_TRUE(child.callsTo("D2Common::D2GetItemByBodyLoc").empty());
}

TEST(ItemTypeRules, RuleTypesPassEveryTestAndTheFirstRingGoesToTheFreeSecondPlace)
{
    ChildResult child = RunChild("item_rules_installed", [] {
        Install();
        InstallItemTypeRules();
        RunItemRoutines();
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    ExpectChecksPassed(child);
    std::set<std::string> changed;
    // A change outside a named site is listed by module and decimal offset, so a failure shows
    // where it was written.
    for (const CodeChange& c : child.changes) changed.insert(c.site.empty() ? c.module + "+" + std::to_string(c.offset) : c.site);
    // The two rule_3 sites belong here although ApplyGameRulePatches is not called:
    // InstallItemTypeRules writes group 3's bytes itself.
    EXPECT_EQ(changed, (std::set<std::string>{"d2game.item_type_call", "d2game.second_ring",
                                              "d2client.item_type_call",
                                              "d2client.item_type_test", "d2common.rule_3", "d2game.rule_3"}));
    // The order is part of the expectation, as the first match ends the questions: type 15 is
    // reached after 37, 10 and 12, type 10 already after 37. The game's own question about 26
    // comes last, when all six have failed.
    const std::vector<std::uint32_t> all = {37, 10, 12, 15, 16, 19};
    std::vector<std::uint32_t> withAsked = all;
    withAsked.push_back(26);
    // The jump behind the test is gone: the game always goes on at its match path, with the answer.
    for (auto [module, match] : {std::pair{"D2Game", "D2Game+0xD0700"}, std::pair{"D2Client", "D2Client+0x8C850"}}) {
        // The charm matches none of the seven types, yet goes on at the match path too; only the
        // answer 0 sets it apart from the others.
        ExpectTypeTests(child, module,
                        {{kRuleType15, {37, 10, 12, 15}, match, 1}, {kRuleType10, {37, 10}, match, 1},
                         {kAskedType26, withAsked, match, 1}, {kCharm, withAsked, match, 0}});
    }
    using P = std::pair<std::uint32_t, std::uint32_t>;
    // The first ring moves from 6 to 7 because 7 is free, the body item keeps 4, and the last ring
    // keeps 6 because 7 is now worn.
    EXPECT_EQ(Placements(child), (std::vector<P>{{7, 7}, {4, 4}, {6, 6}}));
    auto looked = child.callsTo("D2Common::D2GetItemByBodyLoc");
    ASSERT_EQ(looked.size(), 2u) << "only for location 6";
    // Both look-ups ask for the second place. The first gets 0, no item, which lets the ring move
    // there; the second finds the ring put on by WearSecondRing.
    EXPECT_EQ(looked[0].arg(1), 7u);
    EXPECT_EQ(looked[0].result, 0u);
    EXPECT_NE(looked[1].result, 0u);
}

}  // namespace
