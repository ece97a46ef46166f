/* D2Common.dll's routines of rooms, levels and skills, answered from the world's places and skills. */
#include "module.h"

/* D2Common::D2GetRoomFromUnit, ordinal 10331 (public): Room* __stdcall (UnitAny* unit) */
void* __stdcall d2common_D2GetRoomFromUnit(void* unit) SD_SYMBOL(d2common_D2GetRoomFromUnit);
void* __stdcall d2common_D2GetRoomFromUnit(void* unit)
{
    void* room = standin_unit_room(unit);
    standin_record_call("D2Common::D2GetRoomFromUnit", "p=p", unit, room);
    return room;
}

/* D2Common::D2GetLevelNoFromRoom, ordinal 10826 (public): DWORD __stdcall (Room* room) */
uint32_t __stdcall d2common_D2GetLevelNoFromRoom(void* room) SD_SYMBOL(d2common_D2GetLevelNoFromRoom);
uint32_t __stdcall d2common_D2GetLevelNoFromRoom(void* room)
{
    uint32_t level = standin_room_level(room);
    standin_record_call("D2Common::D2GetLevelNoFromRoom", "p=u", room, level);
    return level;
}

/* D2Common::D2GetActFromLevel, ordinal 10864 (chosen): DWORD __stdcall (DWORD levelNo) */
uint32_t __stdcall d2common_D2GetActFromLevel(uint32_t level) SD_SYMBOL(d2common_D2GetActFromLevel);
uint32_t __stdcall d2common_D2GetActFromLevel(uint32_t level)
{
    uint32_t act = (uint32_t)standin_level_act(level);
    standin_record_call("D2Common::D2GetActFromLevel", "u=i", level, act);
    return act;
}

/* D2Common::D2GetClassSkillCount, ordinal 11120 (public, single source): DWORD __stdcall (DWORD charClass) */
uint32_t __stdcall d2common_D2GetClassSkillCount(uint32_t class_id) SD_SYMBOL(d2common_D2GetClassSkillCount);
uint32_t __stdcall d2common_D2GetClassSkillCount(uint32_t class_id)
{
    uint32_t count = standin_class_skill_count(class_id);
    standin_record_call("D2Common::D2GetClassSkillCount", "u=u", class_id, count);
    return count;
}

/* D2Common::D2GetClassSkillID, ordinal 10044 (public, single source): DWORD __stdcall (DWORD charClass, DWORD index) */
uint32_t __stdcall d2common_D2GetClassSkillID(uint32_t class_id, uint32_t index) SD_SYMBOL(d2common_D2GetClassSkillID);
uint32_t __stdcall d2common_D2GetClassSkillID(uint32_t class_id, uint32_t index)
{
    uint32_t id = standin_class_skill_id(class_id, index);
    standin_record_call("D2Common::D2GetClassSkillID", "uu=u", class_id, index, id);
    return id;
}

/* D2Common::D2GetSkill, ordinal 10708 (public, single source): void* __fastcall (UnitAny* unit, DWORD
 * skillId, DWORD ownerId); the unit's skill of that id, whoever gave it */
void* __fastcall d2common_D2GetSkill(void* unit, uint32_t id, uint32_t owner) SD_SYMBOL(d2common_D2GetSkill);
void* __fastcall d2common_D2GetSkill(void* unit, uint32_t id, uint32_t owner)
{
    void* skill = standin_unit_skill(unit, id);
    standin_record_call("D2Common::D2GetSkill", "puu=p", unit, id, owner, skill);
    return skill;
}

/* D2Common::D2GetSkillLevel, ordinal 10306 (public): int __stdcall (UnitAny* unit, void* skill, DWORD includeBonus) */
int __stdcall d2common_D2GetSkillLevel(void* unit, void* skill, uint32_t bonus) SD_SYMBOL(d2common_D2GetSkillLevel);
int __stdcall d2common_D2GetSkillLevel(void* unit, void* skill, uint32_t bonus)
{
    int level = standin_skill_level(skill);
    standin_record_call("D2Common::D2GetSkillLevel", "ppu=i", unit, skill, bonus, level);
    return level;
}
