// The stand-in's item saver and loader against the public 1.13c item layout: every field D2SaveItem writes
// read back with a bit reader of this test's own, at the positions and widths the layout gives; and
// damaged records (no 0x1FF end, cut short, a field the layout does not allow) refused by D2LoadInventory
// with nothing made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/modules.h"
#include "records.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Least significant bit first: bit p is bit p % 8 of byte p / 8. Past the end it answers 0 and says so.
struct Bits {
    const Bytes& b;
    std::size_t at = 0;
    bool past = false;
    // The first bit read becomes the lowest bit of the result, and the position moves on by n. n
    // may be 0, which gives 0, and at most 32, the width of the result. If the bytes run out
    // midway, the bits already gathered are dropped and the answer is 0, so a caller that expects
    // 0 has to look at past as well.
    std::uint32_t Take(unsigned n)
    {
        std::uint32_t v = 0;
        for (unsigned k = 0; k < n; ++k, ++at) {
            if (at / 8 >= b.size()) {
                past = true;
                return 0;
            }
            v |= static_cast<std::uint32_t>(b[at / 8] >> (at % 8) & 1) << k;
        }
        return v;
    }
};

class ItemLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        D2Common::Init();
        D2Game::Init();
    }
    void SetUp() override { standin_reset_world(); }
    static UnitAny* Unit(void* p) { return static_cast<UnitAny*>(p); }
    static Inventory* Inv(UnitAny* unit) { return static_cast<Inventory*>(standin_inventory_of(unit)); }
    static Bytes Save(UnitAny* item)
    {
        std::uint8_t buffer[512];
        const int n = D2Common::D2SaveItem(item, buffer, sizeof buffer, 1, 1, 0);
        return n > 0 ? Bytes(buffer, buffer + n) : Bytes();
    }
    // Puts one record behind a four-byte list header: JM and a 16-bit count of 1, low byte first.
    // The record still starts with its own JM, and those four bytes are why the tests add 4 to a
    // record's size.
    static Bytes List(const Bytes& record)
    {
        Bytes out = {'J', 'M', 1, 0};
        out.insert(out.end(), record.begin(), record.end());
        return out;
    }
    static DWORD Load(UnitAny* target, const Bytes& data, DWORD* read)
    {
        return D2Game::D2LoadInventory(static_cast<GameStruct*>(standin_game()), target, data.data(), 0x60,
                                       static_cast<DWORD>(data.size()), 0, read);
    }
};

struct StatCase {
    std::uint32_t id;
    std::int32_t value;
    // After the 9-bit id come paramBits bits of parameter, zero in these tests, then value + add
    // in the given number of bits. Stat 39 at -20 with add 50 is stored as 30, which keeps a
    // negative value within an unsigned field.
    unsigned paramBits, bits, add;  // as the layout stores it
};

struct ItemCase {
    const char* name;
    std::uint32_t cls;
    // Class 40 is 1 * 36 + 4, so "014"; 1295 is 35 * 36 + 35, so "0zz". The record holds four
    // characters, the last a space.
    const char* code;  // the class in three base-36 digits
    std::uint32_t serial, quality, uniqueIndex;
    std::uint32_t page, node, body, column, row;
    bool cursor;
    // In the cases storage is page + 1, so page 4 gives 5, and page 0xFF, an item on no page,
    // gives 0. Location follows where the item is held: 0 on a page, 1 worn, 2 in the belt, 4 on
    // the cursor.
    std::uint32_t location, storage;  // what the layout must say
    unsigned qualityBits;             // the quality's own fields
    std::vector<StatCase> stats;
};

TEST_F(ItemLayoutTest, EveryFieldIsWhereThePublicLayoutPutsIt)
{
    const ItemCase cases[] = {
        {"normal in the stash", 12, "00c", 701, 2, 0, 4, 1, 0, 5, 7, false, 0, 5, 0, {}},
        {"unique in the inventory", 0, "000", 702, 7, 301, 0, 1, 0, 9, 3, false, 0, 1, 12, {}},
        {"set in the cube", 1295, "0zz", 703, 5, 77, 3, 1, 0, 2, 1, false, 0, 4, 12 + 5, {}},
        {"magic with strength and resists", 40, "014", 704, 4, 0, 4, 1, 0, 0, 0, false, 0, 5, 22,
         {{0, 15, 0, 8, 32}, {39, -20, 0, 8, 50}, {7, 40, 0, 9, 32}}},
        {"rare, a stat of the stand-in's own widths", 35, "00z", 705, 6, 0, 0, 1, 0, 1, 2, false, 0, 1, 22,
         {{70, 123456, 16, 32, 0}, {107, -3, 16, 32, 0}}},
        {"belt potion", 14, "00e", 706, 2, 0, 0xFF, 2, 0, 3, 0, false, 2, 0, 0, {{70, 20, 16, 32, 0}}},
        {"worn", 11, "00b", 707, 3, 0, 0xFF, 3, 5, 0, 0, false, 1, 0, 3, {}},
        {"cursor", 5, "005", 708, 2, 0, 0, 1, 0, 4, 2, true, 4, 1, 0, {}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        standin_reset_world();
        standin_item fields{};
        fields.has_position = 1;
        fields.serial = c.serial;
        fields.quality = c.quality;
        fields.unique_index = c.uniqueIndex;
        fields.page = c.page;
        fields.node_page = c.node;
        fields.body_location = c.body;
        fields.column = c.column;
        fields.row = c.row;
        UnitAny* item = Unit(standin_add_item(c.cls, 50, &fields));
        for (const StatCase& s : c.stats) standin_set_stat(item, s.id, 0, s.value);
        UnitAny* owner = Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1));
        if (c.cursor) {
            ASSERT_TRUE(standin_set_cursor_item(Inv(owner), item));
        } else {
            standin_give_item(owner, item);
        }
        const Bytes b = Save(item);
        ASSERT_FALSE(b.empty());
        Bits r{b};
        EXPECT_EQ(r.Take(8), 'J');
        EXPECT_EQ(r.Take(8), 'M');
        const std::uint32_t flags = r.Take(32);
        EXPECT_EQ(flags, 0x00800010u) << "identified, bit 23; not simple, socketed, ear, ethereal, personalized, runeword";
        EXPECT_EQ(r.Take(10), 101u) << "version";
        EXPECT_EQ(r.at, 58u);
        EXPECT_EQ(r.Take(3), c.location);
        EXPECT_EQ(r.Take(4), c.location == 1 ? c.body : 0u) << "equip slot";
        EXPECT_EQ(r.Take(4), c.column);
        EXPECT_EQ(r.Take(4), c.row);
        EXPECT_EQ(r.Take(3), c.storage);
        EXPECT_EQ(r.at, 76u);
        std::string code;
        for (int k = 0; k < 4; ++k) code += static_cast<char>(r.Take(8));
        EXPECT_EQ(code, std::string(c.code) + " ");
        EXPECT_EQ(r.Take(3), 0u) << "filled sockets";
        EXPECT_EQ(r.at, 111u);
        EXPECT_EQ(r.Take(32), c.serial) << "the id: the item's serial";
        EXPECT_EQ(r.Take(7), 1u) << "item level";
        EXPECT_EQ(r.Take(4), c.quality);
        EXPECT_EQ(r.Take(1), 0u) << "picture";
        EXPECT_EQ(r.Take(1), 0u) << "class-specific";
        if (c.quality == 5 || c.quality == 7) {
            EXPECT_EQ(r.Take(12), c.uniqueIndex);
        } else {
            EXPECT_EQ(r.Take(c.qualityBits), 0u) << "affixes, names";
        }
        EXPECT_EQ(r.Take(1), 0u) << "realm data";
        if (c.quality == 5) {
            EXPECT_EQ(r.Take(5), 0u) << "set-bonus lists";
        }
        for (const StatCase& s : c.stats) {
            EXPECT_EQ(r.Take(9), s.id);
            EXPECT_EQ(r.Take(s.paramBits), 0u);
            // Both sides are compared as unsigned 32-bit values: -3 with add 0 has to read as
            // 0xFFFFFFFD, and strength 15 with add 32 as 47.
            EXPECT_EQ(r.Take(s.bits), static_cast<std::uint32_t>(s.value + static_cast<std::int32_t>(s.add))) << s.id;
        }
        // The end marker sits where the next 9-bit stat id would be, with all bits set, so 511
        // cannot serve as an id.
        EXPECT_EQ(r.Take(9), 0x1FFu) << "the end of the properties";
        // Take answers 0 past the end, and many fields above are expected to be 0, so only this
        // shows that they were really in the record.
        EXPECT_FALSE(r.past);
        EXPECT_EQ(b.size(), (r.at + 7) / 8) << "padded to the byte";
        EXPECT_EQ(r.Take(static_cast<unsigned>(b.size() * 8 - r.at)), 0u) << "zero padding";

        // and the loader gives the same item back
        UnitAny* target = Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 2));
        DWORD read = 0;
        ASSERT_EQ(Load(target, List(b), &read), 0u);
        EXPECT_EQ(read, b.size() + 4);
        UnitAny* back = Unit(standin_find_item_by_serial(c.serial));
        // The saved item is still in the world with the same serial, so the lookup has to give the
        // newly loaded one.
        ASSERT_NE(back, item);
        ASSERT_NE(back, nullptr);
        const standin_item* got = standin_item_of(back);
        EXPECT_EQ(*reinterpret_cast<DWORD*>(reinterpret_cast<std::uint8_t*>(back) + 4), c.cls);
        EXPECT_EQ(got->quality, c.quality);
        EXPECT_EQ(got->page, c.page);
        EXPECT_EQ(got->column, c.column);
        EXPECT_EQ(got->row, c.row);
        EXPECT_EQ(got->unique_index, c.uniqueIndex);
        if (c.page == 0xFF) {
            EXPECT_EQ(got->node_page, c.node);
        }
        if (c.location == 1) {
            EXPECT_EQ(got->body_location, c.body);
        }
        EXPECT_EQ(D2Common::D2GetCursorItem(Inv(target)) == back, c.cursor);
        for (const StatCase& s : c.stats) EXPECT_EQ(static_cast<std::int32_t>(D2Common::D2GetUnitStat(back, s.id, 0)), s.value);
    }
}

// The smallest extended item of the public layout: normal, no sockets, no properties, 166 bits.
TEST_F(ItemLayoutTest, APlainItemIsTheLayoutsSmallestExtendedItem)
{
    standin_item fields{};
    fields.has_position = 1;
    fields.quality = 2;
    fields.page = 4;
    // 111 bits up to the id, 46 from there through the realm flag and 9 for the end make 166,
    // which fills 21 bytes.
    EXPECT_EQ(Save(Unit(standin_add_item(3, 9, &fields))).size(), 21u);
}

// What the layout cannot hold is not written: the saver answers 0 as for a short room.
TEST_F(ItemLayoutTest, AnItemTheLayoutCannotHoldIsNotSaved)
{
    struct Case {
        const char* name;
        std::uint32_t cls, quality, unique, column, stat;
        // Each bad value lies beyond its field: 46656 is 36 * 36 * 36, one above "zzz"; 4 bits end
        // at 15 and 12 bits at 4095; strength is stored with 32 added, so 300 becomes 332 against
        // a limit of 255.
        std::int32_t value;
    } cases[] = {
        {"a class past three base-36 digits", 46656, 2, 0, 0, 0, 0},
        {"a column past 4 bits", 1, 2, 0, 16, 0, 0},
        {"a unique index past 12 bits", 1, 7, 4096, 0, 0, 0},
        {"strength past its 8 bits", 1, 2, 0, 0, 0, 300},
        {"a stat id past 9 bits", 1, 2, 0, 0, 600, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_item fields{};
        fields.has_position = 1;
        fields.quality = c.quality;
        fields.unique_index = c.unique;
        fields.column = c.column;
        UnitAny* item = Unit(standin_add_item(c.cls, 9, &fields));
        // A value of 0 sets no stat, so in the first three cases only the named field can cause
        // the refusal.
        if (c.value) standin_set_stat(item, c.stat, 0, c.value);
        EXPECT_TRUE(Save(item).empty());
    }
}

TEST_F(ItemLayoutTest, ADamagedRecordIsRefusedAndNothingIsMade)
{
    standin_item fields{};
    fields.has_position = 1;
    fields.quality = 2;
    fields.page = 4;
    UnitAny* item = Unit(standin_add_item(12, 801, &fields));
    standin_set_stat(item, 70, 0, 5);
    const Bytes good = Save(item);
    ASSERT_FALSE(good.empty());
    // where the end 0x1FF starts: after the fixed part, the id, level, quality, two flags, the realm flag
    // and one stat of 9 + 16 + 32 bits
    const std::size_t endAt = 111 + 32 + 7 + 4 + 1 + 1 + 1 + 57;
    // Takes the record by value, so the good one stays as it was for the next case. Each bit is
    // cleared before the new one is put in, lowest bit of v first.
    auto setBits = [](Bytes b, std::size_t at, unsigned n, std::uint32_t v) {
        for (unsigned k = 0; k < n; ++k, ++at)
            b[at / 8] = static_cast<std::uint8_t>((b[at / 8] & ~(1u << (at % 8))) | ((v >> k & 1) << (at % 8)));
        return b;
    };
    // Writing the end marker over itself must change nothing; this proves endAt before the cases
    // below rely on it.
    ASSERT_EQ(setBits(good, endAt, 9, 0x1FF), good);
    // Each case changes one thing in a good record. With stat id 70 in place of the end, 1 bit is
    // left where 16 + 32 should follow; taking off 2 bytes leaves 208 bits, which stops inside the
    // stat's value.
    struct Case {
        const char* name;
        Bytes record;
    } cases[] = {
        {"no 0x1FF end: a stat id in its place", setBits(good, endAt, 9, 70)},
        {"cut before its end", Bytes(good.begin(), good.end() - 2)},
        {"not JM", setBits(good, 8, 8, 'X')},
        {"version 100", setBits(good, 48, 10, 100)},
        {"a simple item", setBits(good, 16 + 21, 1, 1)},
        {"an ear", setBits(good, 16 + 16, 1, 1)},
        {"in a socket", setBits(good, 58, 3, 6)},
        {"a code that names no class", setBits(good, 76, 8, '#')},
        {"realm data", setBits(good, endAt - 58, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitAny* target = Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 3));
        // Starts at 7 so that the 0 expected after the call shows the loader wrote it.
        DWORD read = 7;
        EXPECT_EQ(Load(target, List(c.record), &read), 1u);
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(D2Common::D2GetFirstInventoryItem(Inv(target)), nullptr);
        EXPECT_EQ(standin_item_list_size(List(c.record).data(), static_cast<std::uint32_t>(c.record.size() + 4)), 0u);
    }
    UnitAny* target = Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 4));
    DWORD read = 0;
    EXPECT_EQ(Load(target, List(good), &read), 0u) << "the undamaged record loads";
}

}  // namespace
