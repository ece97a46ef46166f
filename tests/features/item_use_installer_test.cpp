// InstallItemUseHandlers over the stand-in's D2Game tables, in fresh processes: the empty words it takes,
// the slots and the switch that decide them, and a word that is not empty.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "child.h"
#include "dormant/item_use_handlers.h"
#include "dormant/portals.h"
#include "dormant/rune_stacking.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "dormant/item_use_handler_sites.h"

namespace {

DWORD* GameWord(std::uint32_t offset)
{
    return reinterpret_cast<DWORD*>(static_cast<std::uintptr_t>(Library<D2Game>::Offset + offset));
}

DWORD Address(const void* routine) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(routine)); }

constexpr std::uint32_t PortalEntry = 0x10729C;  // entry 12's first word
constexpr std::uint32_t RuneEntry = 0x1072A4;    // entry 13's
constexpr std::uint32_t PotionEntry = 0x107254;  // entry 3's
constexpr std::uint32_t SkillTable = 0x1074A8;

// The words of both tables (32 item spell entries, 64 skill words) that differ from the game's.
std::vector<std::pair<std::uint32_t, DWORD>> ChangedWords()
{
    std::vector<std::pair<std::uint32_t, DWORD>> changed;
    for (std::uint32_t offset = 0x10723C; offset < 0x10723C + 32 * 8; offset += 4) {
        const DWORD game = offset == PotionEntry ? Address(reinterpret_cast<const void*>(D2Game::D2SKILLITEM_pSpell03_Potion)) : 0;
        if (*GameWord(offset) != game)
            changed.emplace_back(offset, *GameWord(offset));
    }
    for (std::uint32_t offset = SkillTable; offset < SkillTable + 64 * 4; offset += 4)
        if (*GameWord(offset) != 0)
            changed.emplace_back(offset, *GameWord(offset));
    return changed;
}

enum { Expected = 0, WrongWords = 3 };

TEST(ItemUseInstaller, TheSlotsAtLoadTakeEntries12And13AndNoSkillWord)
{
    ChildResult child = RunChild("at load", [] {
        D2Game::Init();
        if (!ChangedWords().empty())
            std::exit(WrongWords);  // the game's tables as the game holds them: entry 3 the potion
        InstallItemUseHandlers();
        InstallItemUseHandlers();  // a second run finds its words in place
        const std::vector<std::pair<std::uint32_t, DWORD>> expected = {
            {PortalEntry, Address(reinterpret_cast<const void*>(&UsePortalItem))},
            {RuneEntry, Address(reinterpret_cast<const void*>(&UseRuneItem))},
        };
        if (ChangedWords() != expected)
            std::exit(WrongWords + 1);
    });
    EXPECT_EQ(child.exitCode, Expected) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    EXPECT_TRUE(child.changes.empty()) << "data words only: no code changes";
}

TEST(ItemUseInstaller, OtherSlotsAndTheSwitch)
{
    struct Case {
        const char* name;
        std::int32_t active, itemSlot, skillSlot;
        std::vector<std::pair<std::uint32_t, const void*>> words;
    } cases[] = {
        {"switch off", 0, 12, 5, {}},
        {"item slot 0: neither item handler", 1, 0, 0, {}},
        {"skill slot 5, item slot 7", 1, 7, 5,
         {{0x10723C + 7 * 8, reinterpret_cast<const void*>(&UsePortalItem)},
          {RuneEntry, reinterpret_cast<const void*>(&UseRuneItem)},
          {SkillTable + 5 * 4, reinterpret_cast<const void*>(&UsePortalSkill)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = RunChild(c.name, [&c] {
            D2Game::Init();
            ItemUseHandlersActive = c.active;
            ItemUseSlot = c.itemSlot;
            SkillFunctionSlot = c.skillSlot;
            InstallItemUseHandlers();
            std::vector<std::pair<std::uint32_t, DWORD>> expected;
            for (const auto& [offset, routine] : c.words)
                expected.emplace_back(offset, Address(routine));
            std::sort(expected.begin(), expected.end());
            if (ChangedWords() != expected)
                std::exit(WrongWords);
        });
        EXPECT_EQ(child.exitCode, Expected);
        EXPECT_TRUE(child.boxes.empty());
    }
}

// A word that is not empty (the potion's, with the item slot at 3; or anything in entry 13): the
// mismatch box, and the game ends.
TEST(ItemUseInstaller, ATableWordThatIsNotEmptyStopsTheGame)
{
    ChildResult child = RunChild("taken word", [] {
        D2Game::Init();
        ItemUseSlot = 3;
        InstallItemUseHandlers();
    });
    EXPECT_EQ(child.exitCode, 1);
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].title, "Memory Warning");
    EXPECT_EQ(child.boxes[0].text.rfind("Error: DWORD 00000000 wanted but ", 0), 0u) << child.boxes[0].text;
}

}  // namespace
