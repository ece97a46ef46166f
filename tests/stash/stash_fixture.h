#pragma once
// Shared ground of the stash tests: the stand-in game's inventories bound into the plug-in, a save
// folder of the test's own, and short ways to make characters, items, pages and images.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stash_world.h"
#include "item_census.h"
#include "stash/page_updates.h"
#include "stash/pages.h"
#include "stash/stash_types.h"

using Bytes = std::vector<BYTE>;

class StashTest : public testing::Test {
protected:
    void SetUp() override;     // fresh world, empty save folder
    void TearDown() override;  // every character freed; the game pool as at SetUp, no bad free
    long PoolBaseline = 0;

    // A character whose extended data was decoded from image (the empty image of a new character by
    // default); the load's result in *result.
    static UnitAny* Loaded(const char* name, const Bytes& image = EmptyImage(), DWORD* result = nullptr);
    static Bytes EmptyImage();
    // The image BuildExtendedSaveFile makes, from a buffer of bufferSize bytes.
    static Bytes Built(UnitAny* character, DWORD bufferSize = 0x40000, bool* built = nullptr);
    // A new item placed in the character's inventory (stash page by default, the current page).
    static UnitAny* Give(UnitAny* character, std::uint32_t serial, BYTE x = 0, BYTE y = 0,
                         BYTE page = world::StashPage, WORD classId = 0);
    static StashPlayerData* Data(UnitAny* character) { return GetStashData(character); }
    static Stash* Current(UnitAny* character) { return Data(character)->currentStash; }
    static DWORD CurrentId(UnitAny* character) { return Current(character)->id; }
    // Personal pages until the row has count pages.
    static void GrowRow(UnitAny* character, DWORD count);
    static std::vector<std::uint32_t> SerialsOnPage(UnitAny* character, Stash* page);
    static std::string Folder();
    static Bytes ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const Bytes& bytes);
};
