#pragma once
// A player of the stand-in's server game with runes, stacks and portal items in its inventory, used
// through the game's item-use routine (D2Game+0xDFA00), whose item spell table InstallItemUseHandlers has
// filled in this process.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "features_fixture.h"

constexpr std::uint32_t RuneSpell = 13;    // the entry rune stacking takes
constexpr std::uint32_t PortalSpell = 12;  // the entry of the portal item (the item-use slot)
constexpr std::uint32_t PlayerClient = 0x5A5A0000;

class ItemUseTest : public FeaturesTest {
protected:
    static void SetUpTestSuite();  // the features' bindings, the item-use handlers installed once

    // The player, with a client; the server's game is the stand-in's.
    static UnitAny* Player();
    // An item class whose text record holds the code (four bytes as written, a NUL past a shorter code)
    // and the spell number; answers the record.
    static std::uint8_t* ItemClass(std::uint32_t classId, const std::string& code, std::uint32_t spell);
    // An item of the class in the player's chain at (column, row) of a page (0 the inventory), with a
    // quantity (stat 70) unless it is negative.
    static UnitAny* GiveItem(std::uint32_t classId, std::int32_t quantity, std::uint32_t column = 0,
                             std::uint32_t row = 0, std::uint32_t page = 0);
    // Fills the inventory's 10 x 4 grid with plain items (class 1), leaving the cells before `from` free.
    static void FillInventory(std::uint32_t from = 0);

    // The game's use of the item: the handler's result as the game saw it (-1: no handler), and whether
    // the item was spent.
    struct Use {
        std::int32_t result;
        bool spent;
    };
    static Use UseItem(UnitAny* item);

    static bool InInventory(const UnitAny* item);
    static std::int32_t Quantity(const UnitAny* item);
    // The items the player holds of a class, in chain order.
    static std::vector<UnitAny*> ItemsOfClass(std::uint32_t classId);
    // The chat lines the game showed, with their colours.
    static std::vector<std::pair<std::u16string, std::uint32_t>> ChatLines();
};
