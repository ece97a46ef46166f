// Portal items through the game's use of an item (entry 12 of the item spell table, the item-use slot)
// and CreatePortalToLevel's refusals, over the stand-in's rooms, levels and objects.
#include <gtest/gtest.h>

#include <cstring>

#include "dormant/portals.h"
#include "host/modules.h"
#include "item_use_world.h"
#include "standin.h"

namespace {

// Runs portal items and skills in a small world of rooms and checks what gets created. SetUp
// builds the rooms and places the player, PortalItem writes a destination level into an item
// class's record, and UseItem sends an item of that class through the game's item use. The tests
// then read the recorded calls: the portal beside the player comes first, then its partner in the
// destination level, then the flags of both rooms. Other tests call CreatePortalToLevel,
// UsePortalSkill and GetUnitCoords directly.
constexpr std::uint32_t PortalItemClass = 900;
// Where the item's record holds the destination level, as a signed 32-bit number.
constexpr std::size_t ItemLevelOffset = 0xD4;

class PortalTest : public ItemUseTest {
protected:
    void SetUp() override
    {
        ItemUseTest::SetUp();
        // Level 2 (act 0): a room of 8 x 8 tiles from tile (100, 100), map units 500 to 540, and its
        // neighbour to the east; level 3 (act 0) and level 40 (act 1) elsewhere.
        here = standin_add_room(2, 100, 100, 8, 8);
        east = standin_add_room(2, 108, 100, 8, 8);
        there = standin_add_room(3, 200, 200, 4, 4);
        standin_add_room(40, 300, 300, 4, 4);
        // Room and position are set separately and have to agree: a portal is refused when the
        // player stands outside the rectangle of the free spot's room. (510, 520) lies inside 500
        // to 540 both ways.
        standin_set_unit_room(Player(), here);
        standin_set_map_position(Player(), 510, 520);
    }

    // Registers the item class with the portal spell and stores the level in its record. Zero and
    // negative levels are written as they are, which the refusal cases need.
    std::int32_t PortalItem(std::int32_t level)
    {
        std::uint8_t* record = ItemClass(PortalItemClass, "tbk ", PortalSpell);
        std::memcpy(record + ItemLevelOffset, &level, sizeof level);
        return level;
    }

    // The unit returned by creation call i, taken from the separate result records. It is nullptr
    // when fewer units were made, so a test has to check it before reading the portal.
    static UnitAny* Created(std::size_t i)
    {
        const auto made = CallsTo("D2Game::VD2CreateUnit result");
        return i < made.size() ? reinterpret_cast<UnitAny*>(static_cast<std::uintptr_t>(made[i].result)) : nullptr;
    }

    // Follows the pointer at 0x14 of the unit and reads byte 4 of the data there. The destination
    // is a single byte, so only levels up to 255 are held in full.
    static std::uint8_t Destination(const UnitAny* portal)
    {
        return RecordField<const std::uint8_t*>(portal, 0x14)[4];
    }

public:
    // Public because the case table's lambdas reach the rooms through a PortalTest reference, and
    // a derived test may not read protected members through a reference to its base.
    void* here = nullptr;
    void* east = nullptr;
    void* there = nullptr;
};

TEST_F(PortalTest, APortalItemOpensAPortalBesideThePlayerAndItsPartnerInTheLevel)
{
    PortalItem(3);
    UnitAny* item = GiveItem(PortalItemClass, -1);
    const Use use = UseItem(item);
    EXPECT_EQ(use.result, 1);
    EXPECT_TRUE(use.spent);

    // The portal: an object of class 60 at the free spot beside the player (2 map units east), in the
    // player's room, leading to level 3, in animation mode 1.
    const auto create = CallsTo("D2Game::VD2CreateUnit");
    // Exactly one: the partner comes from the linked portal routine and adds no call here.
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].ecx, 2u);
    EXPECT_EQ(create[0].edx, 60u);
    EXPECT_EQ(create[0].arg(0), 512u);
    EXPECT_EQ(create[0].arg(1), 520u);
    EXPECT_EQ(create[0].arg(2), reinterpret_cast<std::uintptr_t>(standin_game()));
    EXPECT_EQ(create[0].arg(3), reinterpret_cast<std::uintptr_t>(here));
    EXPECT_EQ(create[0].arg(4), 1u);
    EXPECT_EQ(create[0].arg(5), 1u);
    EXPECT_EQ(create[0].arg(6), 0u);
    UnitAny* portal = Created(0);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(Destination(portal), 3);
    const auto mode = CallsTo("D2Common::D2SetAnimMode");
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0].arg(0), reinterpret_cast<std::uintptr_t>(portal));
    EXPECT_EQ(mode[0].arg(1), 1u);

    // The partner, made by the game in level 3, leads back to level 2; both rooms are marked changed.
    const auto linked = CallsTo("D2Game::D2CreateLinkedPortalInLevel");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].arg(1), reinterpret_cast<std::uintptr_t>(portal));
    EXPECT_EQ(linked[0].arg(2), 3u);
    EXPECT_EQ(linked[0].arg(3), 1u);
    auto* partner = reinterpret_cast<UnitAny*>(static_cast<std::uintptr_t>(linked[0].result));
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(standin_unit_room(partner), there);
    EXPECT_EQ(Destination(partner), 2);
    const auto flags = CallsTo("D2Common::D2UpdateRoomFlags");
    ASSERT_EQ(flags.size(), 2u);
    // The player's room is marked first, then the partner's.
    EXPECT_EQ(flags[0].arg(0), reinterpret_cast<std::uintptr_t>(here));
    EXPECT_EQ(flags[1].arg(0), reinterpret_cast<std::uintptr_t>(there));
    EXPECT_EQ(flags[0].arg(1), 0u);
    for (const Verdict& v : InProcessRecords().verdicts)
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
}

TEST_F(PortalTest, EveryRefusalLeavesTheGameUnchanged)
{
    struct Case {
        const char* name;
        std::int32_t level;
        // Changes the fresh world before the item is used; null leaves it as SetUp built it.
        void (*world)(PortalTest&);
        bool firstPortalStays;  // refused only after the first portal was made
    } cases[] = {
        {"an item that opens nothing", 0, nullptr, false},
        {"a level in another act", 40, nullptr, false},
        {"a negative level", -3, nullptr, false},
        {"the free spot in the neighbouring room", 3, [](PortalTest&) { standin_set_free_spot(35, 0); }, false},
        {"no room at the free spot", 3, [](PortalTest&) { standin_set_free_spot(0, 400); }, false},
        {"a player outside the rectangle of the free spot's room", 3,
         [](PortalTest&) {
             // The reverse case: the spot, 545 - 10 = 535, is inside the player's room, but the
             // player at 545 is beyond its edge at 540 though still assigned to it.
             standin_set_map_position(standin_player(), 545, 520);
             standin_set_free_spot(-10, 0);
         },
         false},
        {"a room without a layout record", 3, [](PortalTest& t) { standin_set_room_layout(t.here, 0); }, false},
        {"a player in no room", 3, [](PortalTest&) { standin_set_unit_room(standin_player(), nullptr); }, false},
        {"a player without a path", 3, [](PortalTest&) { standin_set_path(standin_player(), 0); }, false},
        {"a level of its act with no room", 5, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the world by hand for each case, since the changes would otherwise carry over
        // and a later case could be refused for an earlier one's reason. The room pointers are new
        // after this, so the change has to come afterwards.
        TearDown();
        SetUp();
        if (c.world != nullptr)
            c.world(*this);
        PortalItem(c.level);
        const Use use = UseItem(GiveItem(PortalItemClass, -1));
        EXPECT_EQ(use.result, 0);
        EXPECT_FALSE(use.spent);
        EXPECT_EQ(CallsTo("D2Game::VD2CreateUnit").size(), c.firstPortalStays ? 1u : 0u);
        EXPECT_TRUE(CallsTo("D2Common::D2UpdateRoomFlags").empty());
    }
}

TEST_F(PortalTest, CreatePortalToLevelTakesLevelsAbove0Only)
{
    auto* game = static_cast<GameStruct*>(standin_game());
    EXPECT_EQ(CreatePortalToLevel(game, Player(), 0), 0u);
    EXPECT_EQ(CreatePortalToLevel(game, Player(), -1), 0u);
    EXPECT_EQ(CreatePortalToLevel(nullptr, Player(), 3), 0u);
    EXPECT_EQ(CreatePortalToLevel(game, nullptr, 3), 0u);
    EXPECT_TRUE(CallsTo("D2Game::VD2CreateUnit").empty());
    // The same call with valid arguments succeeds, so the refusals above come from the arguments
    // and not from the world.
    EXPECT_EQ(CreatePortalToLevel(game, Player(), 3), 1u);
}

// A level above 255: the portal keeps its low byte, the partner is made with the full number.
TEST_F(PortalTest, ALevelAbove255IsStoredAsItsLowByte)
{
    // Puts level 300 in the player's act; a level in another act would be refused before anything
    // is made.
    standin_set_level_act(300, 0);
    void* farRoom = standin_add_room(300, 400, 400, 4, 4);
    EXPECT_EQ(CreatePortalToLevel(static_cast<GameStruct*>(standin_game()), Player(), 300), 1u);
    ASSERT_NE(Created(0), nullptr);
    // 300 - 256 = 44 is the byte kept.
    EXPECT_EQ(Destination(Created(0)), 300 & 0xFF);
    const auto linked = CallsTo("D2Game::D2CreateLinkedPortalInLevel");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].arg(2), 300u);
    EXPECT_EQ(standin_unit_room(reinterpret_cast<void*>(static_cast<std::uintptr_t>(linked[0].result))), farRoom);
}

TEST_F(PortalTest, APortalSkillTakesItsLevelFromTheSkillRecord)
{
    auto* skill = reinterpret_cast<std::uint8_t*>(D2Common::D2GetSkillsTxt(1));
    ASSERT_NE(skill, nullptr);
    std::int32_t level = 3;
    // The skill's record holds its destination level at 0x148, as 32 bits.
    std::memcpy(skill + 0x148, &level, sizeof level);
    auto* game = static_cast<GameStruct*>(standin_game());
    EXPECT_EQ(UsePortalSkill(game, Player(), 1, 0), 1u);
    EXPECT_EQ(UsePortalSkill(game, Player(), 0, 0), 0u);   // a skill that opens nothing
    EXPECT_EQ(UsePortalSkill(game, Player(), 2, 0), 0u);   // past the skill table
    EXPECT_EQ(UsePortalSkill(game, nullptr, 1, 0), 0u);
    // Only the first of the four calls made a portal.
    EXPECT_EQ(CallsTo("D2Game::VD2CreateUnit").size(), 1u);
    // Puts 0 back so that the skill record does not keep its destination for a later test.
    level = 0;
    std::memcpy(skill + 0x148, &level, sizeof level);
}

TEST_F(PortalTest, UnitCoordinatesComeFromThePathOrThePositionRecord)
{
    void* monster = standin_add_unit(STANDIN_UNIT_MONSTER, 19, 7);
    // The path's coordinates are read as unsigned 16-bit values: 0xFFFF has to come back as 65535,
    // not -1.
    standin_set_map_position(monster, 0x1234, 0xFFFF);
    // An object's position record holds 32 bits, so -5 keeps its sign and 70000, above 65535, is
    // not cut.
    void* object = standin_add_object(60, here, -5, 70000);
    D2Point p{};
    EXPECT_EQ(GetUnitCoords(static_cast<UnitAny*>(monster), &p), 1u);
    EXPECT_EQ(p.x, 0x1234u);
    EXPECT_EQ(p.y, 0xFFFFu);
    EXPECT_EQ(GetUnitCoords(static_cast<UnitAny*>(object), &p), 1u);
    EXPECT_EQ(static_cast<LONG>(p.x), -5);
    EXPECT_EQ(p.y, 70000u);
    EXPECT_EQ(GetUnitCoords(nullptr, &p), 0u);
    EXPECT_EQ(GetUnitCoords(static_cast<UnitAny*>(monster), nullptr), 0u);
    // A monster has no position record to fall back on, so without its path the call answers 0.
    standin_set_path(monster, 0);
    EXPECT_EQ(GetUnitCoords(static_cast<UnitAny*>(monster), &p), 0u);
}

}  // namespace
