// Item codes: at most the four bytes of the record's field, and their packed value.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "dormant/item_code.h"

namespace {

TEST(ItemCode, TheTextIsAtMostTheFourBytesOfTheField)
{
    struct Case {
        const char* field;  // the bytes from offset 0x80 on, the next fields after the fourth
        const char* code;
    } cases[] = {
        {"r01sjunk", "r01s"}, {"r01 junk", "r01 "}, {"hp1\0junk", "hp1"}, {"r5\0\0junk", "r5"}, {"\0\0\0\0junk", ""},
    };
    for (const Case& c : cases) {
        std::array<char, 0x90> record{};
        std::memcpy(record.data() + 0x80, c.field, 8);
        EXPECT_EQ(ItemCodeText(reinterpret_cast<const ItemBIN*>(record.data())), c.code) << c.code;
    }
}

TEST(ItemCode, TheValuePacksFourBytesWithBlanksForTheMissingOnes)
{
    struct Case {
        const char* text;
        DWORD value;
    } cases[] = {
        {"r01 ", 0x20313072}, {"r01", 0x20313072}, {"r01s", 0x73313072}, {"r01sX", 0x73313072},
        {"hp1", 0x20317068},  {"", 0x20202020},    {"r\0" "01", 0x20202072},
        {"\x80", 0xFFFFFF80},  // a byte from 0x80 up sets the bits above its own, as the game's packing does
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemCodeValue(c.text), c.value) << c.text;
}

}  // namespace
