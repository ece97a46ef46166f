#include "features_fixture.h"

#include <algorithm>

#include "draw/sprite_assets.h"
#include "features/damage_list.h"
#include "host/modules.h"
#include "host/switches.h"
#include "standin.h"

namespace {

// Routines that only answer questions; Draws() leaves them out.
const char* const Queries[] = {
    "D2Common::D2GetUnitStat",   "D2Common::D2GetUnitState",  "D2Common::D2GetUnitPosX",
    "D2Common::D2GetUnitPosY",   "D2Common::D2MapToAbsScreen", "D2Client::D2GetClientUnitFromGUID",
    "D2Client::VD2GetUIToggle",  "D2Common::D2GetItemPage",   "D2Common::D2CheckItemType",
    "D2Common::D2GetItemNodePage",
};

// Matches the whole name, module included; a query missing from the table counts as a draw.
bool IsQuery(const std::string& routine)
{
    return std::find(std::begin(Queries), std::end(Queries), routine) != std::end(Queries);
}

}  // namespace

void FeaturesTest::SetUpTestSuite()
{
    D2Client::Init();
    D2Common::Init();
    D2Game::Init();
    D2Gfx::Init();
    D2Win::Init();
    D2Cmp::Init();
    Fog::Init();
}

void FeaturesTest::SetUp()
{
    standin_reset_world();
    standin_set_tick(StartTick);
    ClearDamageList();
    ClearInProcessRecords();
}

void FeaturesTest::TearDown()
{
    // The sprite assets are globals and would stay loaded into the next test, so they go before
    // the world is reset.
    StashButtonsAsset.Release();
    for (CellAsset* asset : OrbAssets)
        asset->Release();
    ShowDamageNumbers = 1;
    ShowAnimatedOrbs = 1;
    ActiveMultiPageStash = 1;
    StashButtonsInUse = false;
    ShowItemRestrictions = 1;
    ClearDamageList();
    standin_reset_world();
    standin_release_tick();
}

std::vector<RecordedCall> FeaturesTest::Calls()
{
    return InProcessRecords().calls;
}

std::vector<RecordedCall> FeaturesTest::CallsTo(const std::string& routine)
{
    return InProcessRecords().callsTo(routine);
}

std::vector<std::string> FeaturesTest::Draws()
{
    std::vector<std::string> routines;
    for (const RecordedCall& call : Calls())
        if (!IsQuery(call.routine))
            routines.push_back(call.routine);
    return routines;
}

void FeaturesTest::Forget()
{
    ClearInProcessRecords();
}

UnitAny* FeaturesTest::AddPlayer(std::int32_t life, std::int32_t maxLife, std::int32_t mana, std::int32_t maxMana)
{
    // The ids run on across tests, so two players made by this helper never share one.
    static std::uint32_t nextId = 1;
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, nextId++);
    standin_set_stat(player, 6, 0, life);
    standin_set_stat(player, 7, 0, maxLife);
    standin_set_stat(player, 8, 0, mana);
    standin_set_stat(player, 9, 0, maxMana);
    standin_set_player(player);
    return static_cast<UnitAny*>(player);
}

std::u16string U16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string ColourEscape(int digit)
{
    // Meant for 0 to 9: digit 1 gives U+00FF, "c", "1".
    return std::u16string{u'\u00FF', u'c', static_cast<char16_t>(u'0' + digit)};
}
