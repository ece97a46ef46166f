/*
 * Opens a linked pair of portals between a unit's surroundings and another level of the same act.
 * The item and skill handlers only fetch the level from the game's record and pass it to one
 * shared routine, whose 1 or 0 becomes their own answer. That routine makes its position and level
 * checks before it creates the first object, because a refusal after that point leaves the object
 * standing.
 */
#include "dormant/portals.h"

#include "host/game_records.h"
#include "host/modules.h"

namespace {


constexpr long long TileSize = 5;

constexpr DWORD PortalClass = 60;
constexpr DWORD ObjectUnitType = 2;
constexpr DWORD PortalAnimMode = 1;

struct Bounds {
    long long x0, y0, x1, y1;

    // Both edges count as inside. The casts read the coordinates as signed, to compare with bounds
    // that may be negative.
    bool Holds(const D2Point& p) const
    {
        const long long x = static_cast<LONG>(p.x), y = static_cast<LONG>(p.y);
        return x0 <= x && x <= x1 && y0 <= y && y <= y1;
    }
};

// Turns the layout's tile rectangle into unit coordinates: left 100 and width 8 give x from 500 to
// 540. The 64-bit values keep the products from overflowing.
Bounds LayoutBounds(const void* layout)
{
    const long long a = RecordField<LONG>(layout, room_layout::Left), b = RecordField<LONG>(layout, room_layout::Top);
    const long long c = RecordField<LONG>(layout, room_layout::Width), d = RecordField<LONG>(layout, room_layout::Height);
    return {TileSize * a, TileSize * b, TileSize * a + TileSize * c, TileSize * b + TileSize * d};
}

}  // namespace

DWORD __fastcall GetUnitCoords(UnitAny* unit, D2Point* out)
{
    if (unit == nullptr || out == nullptr)
        return 0;
    const void* path = RecordField<const void*>(unit, unit_record::Path);
    if (path == nullptr)
        return 0;
    const DWORD type = RecordField<DWORD>(unit, unit_record::Type);
    // The type decides the record's layout, so it is tested before either read; the 16-bit
    // coordinates are widened into the result.
    if (type == 0 || type == 1 || type == 3) {
        out->x = RecordField<WORD>(path, static_path_record::X);
        out->y = RecordField<WORD>(path, static_path_record::Y);
    } else {
        out->x = RecordField<DWORD>(path, path_record::X);
        out->y = RecordField<DWORD>(path, path_record::Y);
    }
    return 1;
}

DWORD __fastcall CreatePortalToLevel(GameStruct* game, UnitAny* unit, LONG level)
{
    if (game == nullptr || unit == nullptr)
        return 0;
    Room* room = D2Common::D2GetRoomFromUnit(unit);
    // Refusing levels below 1 here keeps a negative number from turning into a huge one in the
    // unsigned casts below.
    if (room == nullptr || level <= 0)
        return 0;
    // Portals only join levels of one act.
    if (D2Common::D2GetActFromLevel(D2Common::D2GetLevelNoFromRoom(room)) !=
        D2Common::D2GetActFromLevel(static_cast<DWORD>(level)))
        return 0;
    D2Point position{};
    if (!GetUnitCoords(unit, &position))
        return 0;
    D2Point found{0, 0};
    Room* spot = D2Game::D2GetFreeCoords(room, &position, &found, 0);
    if (spot == nullptr)
        return 0;
    const void* layout = RecordField<const void*>(spot, room_record::Layout);
    if (layout == nullptr)
        return 0;
    const Bounds bounds = LayoutBounds(layout);
    // The bounds are those of the room the search returned, so a free spot is refused when the
    // unit itself stands outside that room's rectangle.
    if (!bounds.Holds(position) || !bounds.Holds(found))
        return 0;

    UnitAny* portal = D2Game::D2CreateUnit(game, room, PortalClass, ObjectUnitType, found.x, found.y, 1, 1, 0);
    if (portal == nullptr)
        return 0;
    BYTE* data = RecordField<BYTE*>(portal, unit_record::Data);
    if (data == nullptr)
        return 0;
    // The destination is a single byte, so only levels up to 255 are stored unchanged.
    data[object_data::Destination] = static_cast<BYTE>(level);
    D2Common::D2SetAnimMode(portal, PortalAnimMode);

    // The partner links to the portal just made, so it cannot come first; when the game cannot make it,
    // the first portal stays standing: no routine of this game version that removes an object is known.
    // The answer 0 leaves the item unspent.
    UnitAny* partner = D2Game::D2CreateLinkedPortalInLevel(game, portal, static_cast<DWORD>(level), 1);
    if (partner == nullptr)
        return 0;
    Room* partnerRoom = D2Common::D2GetRoomFromUnit(partner);
    if (partnerRoom == nullptr)
        return 0;
    D2Common::D2UpdateRoomFlags(room, 0);
    D2Common::D2UpdateRoomFlags(partnerRoom, 0);
    return 1;
}

DWORD __fastcall UsePortalItem(GameStruct* game, UnitAny* player, UnitAny* item, UnitAny*, DWORD, DWORD, DWORD)
{
    if (game == nullptr || player == nullptr || item == nullptr)
        return 0;
    // The item is read here, before the shared routine's own null checks, hence the test above.
    const ItemBIN* record = D2Common::D2GetItemTxt(RecordField<DWORD>(item, unit_record::Class));
    if (record == nullptr)
        return 0;
    const LONG level = RecordField<LONG>(record, item_text::Level);
    return level != 0 ? CreatePortalToLevel(game, player, level) : 0;
}

// Null game or unit pointers are left to CreatePortalToLevel, as nothing here reads them. A record
// level of 0 means no portal.
DWORD __fastcall UsePortalSkill(GameStruct* game, UnitAny* unit, DWORD skillId, DWORD)
{
    const SkillsBIN* record = D2Common::D2GetSkillsTxt(skillId);
    if (record == nullptr)
        return 0;
    const LONG level = RecordField<LONG>(record, skill_text::Level);
    return level != 0 ? CreatePortalToLevel(game, unit, level) : 0;
}
