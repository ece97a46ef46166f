/* The world's skills: the class skill table (the skill ids of each character class, in order) and the
 * skills each unit has, with their levels. Skill records stay allocated for the process's life. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

#define SD_MAX_CLASSES 16
#define SD_MAX_CLASS_SKILLS 64
typedef struct { uint32_t count; uint32_t ids[SD_MAX_CLASS_SKILLS]; } sd_class_skills;
static sd_class_skills g_classes[SD_MAX_CLASSES];

/* A unit's skill as the game's skill record: its id at 0 and its level at 4 (the stand-in's own layout). */
typedef struct sd_skill {
    uint32_t id;
    int32_t level;
    void* unit;
    int listed;
} sd_skill;
#define SD_MAX_SKILLS 4096
static sd_skill* g_skills[SD_MAX_SKILLS];
static size_t g_skill_count;

/* The game's seven classes, 30 skills each: amazon 6-35, sorceress 36-65, necromancer 66-95, paladin
 * 96-125, barbarian 126-155, druid 221-250, assassin 251-280. */
void sd_skills_reset(void)
{
    static const uint32_t first[] = {6, 36, 66, 96, 126, 221, 251};
    sd_lock();
    memset(g_classes, 0, sizeof g_classes);
    for (uint32_t c = 0; c < sizeof first / sizeof first[0]; ++c) {
        g_classes[c].count = 30;
        for (uint32_t i = 0; i < 30; ++i) g_classes[c].ids[i] = first[c] + i;
    }
    for (size_t i = 0; i < g_skill_count; ++i) g_skills[i]->listed = 0;
    sd_unlock();
}

STANDIN_API void standin_set_class_skills(uint32_t class_id, const uint32_t* ids, uint32_t count)
{
    if (class_id >= SD_MAX_CLASSES) return;
    if (count > SD_MAX_CLASS_SKILLS) count = SD_MAX_CLASS_SKILLS;
    sd_lock();
    g_classes[class_id].count = count;
    for (uint32_t i = 0; i < count; ++i) g_classes[class_id].ids[i] = ids[i];
    sd_unlock();
}

STANDIN_API uint32_t standin_class_skill_count(uint32_t class_id)
{
    return class_id < SD_MAX_CLASSES ? g_classes[class_id].count : 0;
}

STANDIN_API uint32_t standin_class_skill_id(uint32_t class_id, uint32_t index)
{
    if (class_id >= SD_MAX_CLASSES || index >= g_classes[class_id].count) return 0;
    return g_classes[class_id].ids[index];
}

STANDIN_API void* standin_unit_skill(const void* unit, uint32_t id)
{
    void* found = NULL;
    sd_lock();
    for (size_t i = 0; i < g_skill_count && !found; ++i)
        if (g_skills[i]->listed && g_skills[i]->unit == unit && g_skills[i]->id == id) found = g_skills[i];
    sd_unlock();
    return found;
}

STANDIN_API void* standin_set_unit_skill(void* unit, uint32_t id, int32_t level)
{
    sd_skill* s = (sd_skill*)standin_unit_skill(unit, id);
    if (!s) {
        s = (sd_skill*)calloc(1, sizeof *s);
        s->id = id;
        s->unit = unit;
        s->listed = 1;
        sd_lock();
        if (g_skill_count < SD_MAX_SKILLS) g_skills[g_skill_count++] = s;
        sd_unlock();
    }
    s->level = level;
    return s;
}

STANDIN_API int32_t standin_skill_level(const void* skill)
{
    int32_t level = 0;
    sd_lock();
    for (size_t i = 0; i < g_skill_count; ++i)
        if ((const void*)g_skills[i] == skill && g_skills[i]->listed) level = g_skills[i]->level;
    sd_unlock();
    return level;
}
