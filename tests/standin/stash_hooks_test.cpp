// The stash's game hooks in the stand-in's code around their sites, without the plug-in and with
// InstallStashDataHooks and InstallCarryOneHooks applied: every after-site check passes both ways, and
// what the game does after each site shows the hook (the player data's room, the release walks through the
// pages, the page switch before an item is acted on, the entry's row and message, the carry-one refusals,
// the stash items passed over, the bound byte).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "host/modules.h"
#include "host/startup.h"
#include "patch/game_version.h"
#include "standin.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_types.h"

namespace {

constexpr std::uint32_t kCarryOneUnique = 3;  // a unique charm whose table entry carries the carry-one flag
constexpr std::uint32_t kUniqueClass = 603;

void* Item(std::uint32_t serial, std::uint32_t quality = 2, std::uint32_t unique = 0, std::uint32_t classId = 0)
{
    standin_item item{};
    item.has_position = 1;
    item.serial = serial;
    item.quality = quality;
    item.unique_index = unique;
    void* unit = standin_add_item(classId, 0x5000 + serial, &item);
    std::printf("item %u at %u\n", serial, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(unit)));
    return unit;
}

void* Put(void* owner, void* item, std::uint32_t page, std::uint32_t x, std::uint32_t y)
{
    EXPECT_TRUE(standin_inv_add(standin_inventory_of(owner), item, x, y, page)) << standin_item_serial(item);
    return item;
}

struct Hero {
    UnitAny* unit;
    void* unique;       // 701, a carry-one unique on the stash page (page 0, current)
    void* plain;        // 703 in the inventory
    void* looseUnique;  // 705, the same unique in no inventory
    void* loosePlain;   // 704 in no inventory
    void* onPage1;      // 711 on personal page 1
};

// A player whose data the game makes (through the hook when it is in place), in a game with the flag at
// +0x70, carrying the unique 702 in its inventory. With pages: personal pages 0 to 3 (711 and 712 on page
// 1, 731 on page 3) and shared page 0 (741), page 0 current.
Hero World(bool pages)
{
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    standin_run("new_player_data", reinterpret_cast<std::uintptr_t>(player));
    standin_set_player_name(player, "Tirana");
    standin_set_net_client(player, standin_net_client(0));
    standin_set_game_flag(1);
    standin_set_item_txt(kUniqueClass, 0);
    Hero hero{static_cast<UnitAny*>(player), nullptr, nullptr, nullptr, nullptr, nullptr};
    if (pages) {
        const BYTE empty[] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(LoadExtendedSaveFile(hero.unit, empty, sizeof empty), 0u);
    }
    hero.unique = Put(player, Item(701, 7, kCarryOneUnique, kUniqueClass), 4, 0, 0);
    Put(player, Item(702, 7, kCarryOneUnique, kUniqueClass), 0, 5, 0);
    hero.plain = Put(player, Item(703), 0, 3, 0);
    hero.loosePlain = Item(704);
    hero.looseUnique = Item(705, 7, kCarryOneUnique, kUniqueClass);
    if (pages) {
        Stash* first = GetStashData(hero.unit)->currentStash;
        for (int i = 0; i < 3; ++i) NewStash(hero.unit, 0);
        NewStash(hero.unit, 1);
        GoToStash(hero.unit, FindStash(hero.unit, 0, 1));
        hero.onPage1 = Put(player, Item(711), 4, 2, 2);
        Put(player, Item(712), 4, 4, 4);
        GoToStash(hero.unit, FindStash(hero.unit, 0, 3));
        Put(player, Item(731), 4, 1, 1);
        GoToStash(hero.unit, FindStash(hero.unit, 1, 0));
        Put(player, Item(741), 4, 1, 1);
        GoToStash(hero.unit, first);
    }
    return hero;
}

void Installed()
{
    InitializeModules();
    OpenCodeSections();
    GameVersion = 0;
    InstallStashDataHooks();
    InstallCarryOneHooks();
}

// The serials of the items that the calls name first, by the child's own list of its items.
std::vector<std::uint32_t> Serials(const ChildResult& child, const char* routine)
{
    std::map<std::uint32_t, std::uint32_t> serialAt;
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        unsigned serial = 0, at = 0;
        if (std::sscanf(line.c_str(), "item %u at %u", &serial, &at) == 2) serialAt[at] = serial;
    }
    std::vector<std::uint32_t> serials;
    for (const RecordedCall& c : child.callsTo(routine)) serials.push_back(serialAt[c.arg(0)]);
    return serials;
}

std::vector<std::uint32_t> Answers(const ChildResult& child)
{
    std::vector<std::uint32_t> answers;
    for (const RecordedCall& c : child.callsTo("D2Game+0xCF300")) answers.push_back(c.arg(0));
    return answers;
}

void ExpectEveryCheckPassed(const ChildResult& child, bool clientWalk)
{
    std::set<std::string> names;
    for (const Verdict& v : child.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        names.insert(v.check);
    }
    for (const char* name : {"d2common.new_player_data", "d2common.free_player_data", "d2game.carry_one_set_page",
                             "d2game.carry_one_page_of", "d2game.carry_one_can_put", "d2game.stash_walk",
                             "d2game.item_action_a", "d2game.item_action_b", "d2game.enter_game",
                             "d2game.release_items"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(names.count("d2client.release_items"), clientWalk ? 1u : 0u);
}

// Everything around the sites: the walk, the two actions on an item, the item moves (the unique off the
// stash page, onto it, by its id; the plain item; a place asked for the loose unique and the loose plain
// item), the entry into the game, the bound, then the release walks and the end of the game.
void Session(const Hero& hero, void* actedOn)
{
    const auto at = [](void* item) { return reinterpret_cast<std::uintptr_t>(item); };
    standin_run("walk_server_items", 0);
    standin_run("act_on_item", at(actedOn));
    standin_run("act_on_item_b", at(actedOn));
    standin_run("set_move_page", 0);
    standin_run("move_to_page", at(hero.unique));
    standin_run("set_move_page", 4);
    standin_run("move_to_page", at(hero.unique));
    standin_run("set_move_page", 0);
    standin_run("move_by_id", at(hero.unique));
    standin_run("move_to_page", at(hero.plain));
    standin_run("move_by_id", at(hero.plain));
    standin_run("put_item", at(hero.looseUnique));
    standin_run("put_item", at(hero.loosePlain));
    standin_run("enter_game", 0);
    for (std::uint32_t value : {6u, 7u, 12u, 13u})
        std::printf("below %u: %d\n", value, standin_run("below_bound", value));
    standin_run("release_items", 0);
    standin_run("release_client_items", 0);
    standin_run("end_character", 0);
    std::fflush(stdout);
}

std::vector<std::uint8_t> SubtypesToClient(const ChildResult& child)
{
    std::vector<std::uint8_t> subtypes;
    for (const NetMessage& m : child.messages)
        if (m.direction == "to_client" && m.bytes.size() == 36 && m.bytes[0] == 0x9D) subtypes.push_back(m.bytes[1]);
    return subtypes;
}

TEST(StashHooks, WithoutThePluginTheGameMovesWalksAndReleasesOnlyItsInventory)
{
    ChildResult child = RunChild("bare", [] {
        LoadLibraryA("D2Client.dll");
        LoadLibraryA("D2Game.dll");
        Hero hero = World(false);
        Session(hero, hero.plain);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ExpectEveryCheckPassed(child, false);
    EXPECT_TRUE(child.changes.empty());
    auto made = child.callsTo("Fog::D2AllocMem");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].arg(1), 0x16Cu);
    EXPECT_EQ(Serials(child, "D2Game+0xD2400"), (std::vector<std::uint32_t>{701, 702, 703}));
    EXPECT_EQ(Serials(child, "D2Game+0x9BD00"), (std::vector<std::uint32_t>{703, 703}));
    EXPECT_EQ(Answers(child), (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 1, 1})) << "the game allows every move";
    for (const char* line : {"below 6: 1", "below 7: 1", "below 12: 1", "below 13: 0"})
        EXPECT_NE(child.output.find(line), std::string::npos) << line;
    // The server's release frees the items: the client's walk and the end's find none of them.
    EXPECT_EQ(Serials(child, "D2Game+0xE1300"), (std::vector<std::uint32_t>{701, 702, 703}));
    EXPECT_TRUE(Serials(child, "D2Client+0xA5D00").empty());
    EXPECT_TRUE(SubtypesToClient(child).empty());
}

TEST(StashHooks, WithTheHooksThePagesFollowTheGameAndGoWithThePlayerData)
{
    ChildResult child = RunChild("installed", [] {
        Installed();
        void* pool = RecordField<void*>(standin_game(), 0x1C);
        const unsigned before = standin_pool_live(pool);
        Hero hero = World(true);
        const StashPlayerData* data = GetStashData(hero.unit);
        std::printf("pages %d\n", data->selfStash && data->sharedStash ? 1 : 0);
        Session(hero, hero.onPage1);
        std::printf("pool %u -> %u, bad frees %u\n", before, standin_pool_live(pool), standin_pool_bad_frees());
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ExpectEveryCheckPassed(child, false);
    std::set<std::string> changed;
    for (const CodeChange& c : child.changes) changed.insert(c.site);
    EXPECT_EQ(changed, (std::set<std::string>{"d2common.new_player_data_call", "d2common.free_player_data_call",
                                              "d2game.item_action_a_load", "d2game.item_action_b_load",
                                              "d2game.enter_game_epilogue", "d2game.release_items_call",
                                              "d2client.release_items_call", "d2common.bound_byte",
                                              "d2game.carry_one_set_page_call", "d2game.carry_one_page_of_call",
                                              "d2game.carry_one_can_put_call", "d2game.stash_walk_load"}));

    // The record is 28 bytes longer; the stash lived in it and went with it, nothing of the pool left.
    auto made = child.callsTo("Fog::D2AllocMem");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].arg(1), 0x16Cu + 28u);
    EXPECT_NE(child.output.find("pages 1"), std::string::npos) << child.output;
    EXPECT_EQ(child.callsTo("Fog::D2FreeMem").back().arg(1), made[0].result);

    // The walk passes over the stash item; the game acts on page 1's item once page 1 is current.
    EXPECT_EQ(Serials(child, "D2Game+0xD2400"), (std::vector<std::uint32_t>{702, 703}));
    EXPECT_EQ(Serials(child, "D2Game+0x9BD00"), (std::vector<std::uint32_t>{711, 711}));
    // The unique off the stash page, by its id and as a place are refused while 702 is carried; onto the
    // stash page and every move of the plain item are allowed.
    EXPECT_EQ(Answers(child), (std::vector<std::uint32_t>{0, 1, 0, 1, 1, 0, 1}));
    for (const char* line : {"below 6: 1", "below 7: 0", "below 12: 0", "below 13: 0"})
        EXPECT_NE(child.output.find(line), std::string::npos) << line;

    // The server's release walk goes on after the inventory through page 1, page 3 and the shared page,
    // taking their lists and freeing every item; the client's and the end's walks then find none.
    std::vector<std::uint32_t> released = Serials(child, "D2Game+0xE1300");
    ASSERT_EQ(released.size(), 7u);
    EXPECT_EQ(std::set<std::uint32_t>(released.begin(), released.begin() + 3), (std::set<std::uint32_t>{701, 702, 703}));
    EXPECT_EQ(std::set<std::uint32_t>(released.begin() + 3, released.begin() + 5), (std::set<std::uint32_t>{711, 712}));
    EXPECT_EQ(released[5], 731u);
    EXPECT_EQ(released[6], 741u);
    EXPECT_TRUE(Serials(child, "D2Client+0xA5D00").empty());
    unsigned before = 1, after = 0, badFrees = 1;
    const std::size_t at = child.output.find("pool ");
    ASSERT_NE(at, std::string::npos) << child.output;
    std::sscanf(child.output.c_str() + at, "pool %u -> %u, bad frees %u", &before, &after, &badFrees);
    EXPECT_EQ(after, before) << "the record and every buffer of the pool freed";
    EXPECT_EQ(badFrees, 0u);

    // Each switch told the client (24, 26); the entry sent 25 after showing page 0.
    std::vector<std::uint8_t> subtypes = SubtypesToClient(child);
    ASSERT_FALSE(subtypes.empty());
    EXPECT_EQ(std::count(subtypes.begin(), subtypes.end(), 25), 1);
}

}  // namespace
