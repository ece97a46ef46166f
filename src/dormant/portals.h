#pragma once
// Portal items and skills (dormant): a two-way portal next to the user, to the level named in the item's
// or the skill's record, within the same act.
#include <windows.h>

#include "host/game_types.h"

// Item-use handler (the shape of the game's item spell functions; only the item of the five stack
// arguments is read): the level at offset 0xD4 of the item's ItemBIN. 1 when a portal was opened.
DWORD __fastcall UsePortalItem(GameStruct* game, UnitAny* player, UnitAny* item, UnitAny* other, DWORD a,
                               DWORD b, DWORD c);

// Skill handler: the level at offset 0x148 of the skill's SkillsBIN. 1 when a portal was opened.
DWORD __fastcall UsePortalSkill(GameStruct* game, UnitAny* unit, DWORD skillId, DWORD unused);

// A portal beside the unit to the level and its partner there; 1 on success, 0 on any refusal (the
// first portal stays when only its partner or the partner's room is missing).
DWORD __fastcall CreatePortalToLevel(GameStruct* game, UnitAny* unit, LONG level);

// The unit's map position: the 16-bit words at 0x02 and 0x06 of the path of a player, monster or
// missile (types 0, 1, 3), the 32-bit words at 0x0C and 0x10 of the position record of others.
DWORD __fastcall GetUnitCoords(UnitAny* unit, D2Point* out);
