/* The world's places: rooms of levels with their layout records, the act of each level, the map position
 * of units (their path or position record) and the room each unit stands in. Room records stay
 * allocated for the process's life, like units. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "control.h"

/* Tables of rooms, of the room each unit stands in and of the act of each level, behind the
   functions that place units and answer where they are. The pointer handed out for a room is the
   sd_room itself, and room_of turns it back into a listed room before its level or rectangle is
   used. Map positions are not in these tables: they are read and written in the unit's own record.
   sd_places_reset has to run before the act table answers the game's acts, and later it forgets
   rooms and placements without freeing them. */
enum {
    ROOM_LAYOUT = 0x10,          /* Room: its layout record */
    LAYOUT_LEFT = 0x34,          /* layout: the room's rectangle in tiles of 5 map units */
    LAYOUT_TOP = 0x38,
    LAYOUT_WIDTH = 0x3C,
    LAYOUT_HEIGHT = 0x40,
    TILE = 5,
    UNIT_TYPE = 0x00,
    UNIT_PATH = 0x2C,            /* path (players, monsters, missiles) or position record (others) */
    MAX_LEVELS = 1024,
};

/* record must stay the first member: the address of the sd_room is also the address of the Room,
   whose layout pointer is read at 0x10. */
typedef struct sd_room {
    uint8_t record[0x80];        /* the game's Room */
    uint8_t layout[0x80];        /* its layout record */
    uint32_t level;
    /* Cleared by a reset. The slot in g_rooms is not used again, so SD_MAX_ROOMS counts rooms over
       the whole process. */
    int listed;
} sd_room;

#define SD_MAX_ROOMS 1024
static sd_room* g_rooms[SD_MAX_ROOMS];
static size_t g_room_count;

/* A NULL room means the unit stands nowhere; its entry stays in the table. */
typedef struct { void* unit; sd_room* room; } sd_unit_room;
#define SD_MAX_UNIT_ROOMS 4096
static sd_unit_room g_unit_rooms[SD_MAX_UNIT_ROOMS];
static size_t g_unit_room_count;

static int32_t g_level_acts[MAX_LEVELS];
static int32_t g_free_dx = 2, g_free_dy = 0;
/* Not touched by a reset, so objects made afterwards still get new ids. */
static uint32_t g_object_id = 0x4000;

/* The game's acts by level number: 1-39 act 0, 40-74 act 1, 75-102 act 2, 103-108 act 3, 109-136 act 4. */
static int32_t game_act(uint32_t level)
{
    if (level >= 1 && level <= 39) return 0;
    if (level >= 40 && level <= 74) return 1;
    if (level >= 75 && level <= 102) return 2;
    if (level >= 103 && level <= 108) return 3;
    if (level >= 109 && level <= 136) return 4;
    return -1;
}

void sd_places_reset(void)
{
    sd_lock();
    /* Rooms are only unlisted: a pointer still held stays readable, but room_of no longer knows
       it. */
    for (size_t i = 0; i < g_room_count; ++i) g_rooms[i]->listed = 0;
    g_unit_room_count = 0;
    for (uint32_t level = 0; level < MAX_LEVELS; ++level) g_level_acts[level] = game_act(level);
    g_free_dx = 2;
    g_free_dy = 0;
    sd_unlock();
}

/* Compares addresses and never reads through p, so NULL, a foreign pointer or a room from before a
   reset simply gives NULL. */
static sd_room* room_of(const void* p)
{
    for (size_t i = 0; p && i < g_room_count; ++i)
        if ((const void*)g_rooms[i] == p && g_rooms[i]->listed) return g_rooms[i];
    return NULL;
}

STANDIN_API void* standin_add_room(uint32_t level, int32_t left, int32_t top, int32_t width, int32_t height)
{
    sd_room* r = (sd_room*)calloc(1, sizeof *r);
    *(uint8_t**)(r->record + ROOM_LAYOUT) = r->layout;
    *(int32_t*)(r->layout + LAYOUT_LEFT) = left;
    *(int32_t*)(r->layout + LAYOUT_TOP) = top;
    *(int32_t*)(r->layout + LAYOUT_WIDTH) = width;
    *(int32_t*)(r->layout + LAYOUT_HEIGHT) = height;
    r->level = level;
    r->listed = 1;
    sd_lock();
    /* Only a room entered here is known to room_of and the searches. */
    if (g_room_count < SD_MAX_ROOMS) g_rooms[g_room_count++] = r;
    sd_unlock();
    return r;
}

STANDIN_API void standin_set_room_layout(void* room, int present)
{
    sd_room* r = room_of(room);
    /* Only the pointer in the record changes. The rectangle stays in r->layout, where room_holds
       and standin_room_centre read it, and a later call with present set brings it back. */
    if (r) *(uint8_t**)(r->record + ROOM_LAYOUT) = present ? r->layout : NULL;
}

STANDIN_API uint32_t standin_room_level(const void* room)
{
    sd_room* r = room_of(room);
    return r ? r->level : 0;
}

STANDIN_API void standin_set_unit_room(void* unit, void* room)
{
    sd_lock();
    size_t i;
    for (i = 0; i < g_unit_room_count; ++i)
        if (g_unit_rooms[i].unit == unit) break;
    /* i is the unit's own entry or the first unused one. With 3 entries and no match, i is 3, slot
       3 is filled and the count becomes 4; a match at 1 rewrites slot 1, so a moved unit keeps its
       place in the order. A new unit is ignored when the table is full. */
    if (i < SD_MAX_UNIT_ROOMS) {
        g_unit_rooms[i].unit = unit;
        /* A room that is not listed is stored as NULL, which takes the unit out of its room. */
        g_unit_rooms[i].room = room_of(room);
        if (i == g_unit_room_count) ++g_unit_room_count;
    }
    sd_unlock();
}

STANDIN_API void* standin_unit_room(const void* unit)
{
    void* room = NULL;
    sd_lock();
    for (size_t i = 0; unit && i < g_unit_room_count; ++i)
        if (g_unit_rooms[i].unit == unit) room = g_unit_rooms[i].room;
    sd_unlock();
    return room;
}

STANDIN_API void standin_set_level_act(uint32_t level, int32_t act)
{
    /* The act is stored unchecked; -1 marks a level of no act. */
    if (level < MAX_LEVELS) g_level_acts[level] = act;
}

STANDIN_API int32_t standin_level_act(uint32_t level)
{
    return level < MAX_LEVELS ? g_level_acts[level] : -1;
}

STANDIN_API void standin_set_map_position(void* unit, int32_t x, int32_t y)
{
    uint8_t* path = unit ? *(uint8_t**)((uint8_t*)unit + UNIT_PATH) : NULL;
    if (!path) return;
    uint32_t type = *(uint32_t*)((uint8_t*)unit + UNIT_TYPE);
    /* These types hold 16-bit coordinates, so larger values wrap: 70000 is stored as 4464, and -1
       reads back as 65535. The other types keep all 32 bits. */
    if (type == 0 || type == 1 || type == 3) {
        *(uint16_t*)(path + 0x02) = (uint16_t)x;
        *(uint16_t*)(path + 0x06) = (uint16_t)y;
    } else {
        *(int32_t*)(path + 0x0C) = x;
        *(int32_t*)(path + 0x10) = y;
    }
}

STANDIN_API int standin_map_position(const void* unit, int32_t* x, int32_t* y)
{
    const uint8_t* path = unit ? *(uint8_t* const*)((const uint8_t*)unit + UNIT_PATH) : NULL;
    *x = *y = 0;
    /* The result tells a unit without a record from one standing at (0, 0). */
    if (!path) return 0;
    uint32_t type = *(const uint32_t*)((const uint8_t*)unit + UNIT_TYPE);
    if (type == 0 || type == 1 || type == 3) {
        *x = *(const uint16_t*)(path + 0x02);
        *y = *(const uint16_t*)(path + 0x06);
    } else {
        *x = *(const int32_t*)(path + 0x0C);
        *y = *(const int32_t*)(path + 0x10);
    }
    return 1;
}

STANDIN_API void standin_set_free_spot(int32_t dx, int32_t dy)
{
    g_free_dx = dx;
    g_free_dy = dy;
}

static int room_holds(const sd_room* r, int32_t x, int32_t y)
{
    /* Widened to 64 bits before multiplying, so large tile numbers cannot overflow. */
    int64_t left = (int64_t)TILE * *(const int32_t*)(r->layout + LAYOUT_LEFT);
    int64_t top = (int64_t)TILE * *(const int32_t*)(r->layout + LAYOUT_TOP);
    int64_t right = left + (int64_t)TILE * *(const int32_t*)(r->layout + LAYOUT_WIDTH);
    int64_t bottom = top + (int64_t)TILE * *(const int32_t*)(r->layout + LAYOUT_HEIGHT);
    /* Both edges count. Left 10 and width 4 span 50 to 70, and a neighbour starting at tile 14
       also holds x = 70. */
    return left <= x && x <= right && top <= y && y <= bottom;
}

STANDIN_API void* standin_free_spot(const void* room, int32_t x, int32_t y, int32_t* found_x, int32_t* found_y)
{
    sd_room* from = room_of(room);
    *found_x = x + g_free_dx;
    *found_y = y + g_free_dy;
    /* The moved coordinates are already written, so the caller gets them even when no room is
       found. */
    if (!from) return NULL;
    void* found = NULL;
    sd_lock();
    for (size_t i = 0; i < g_room_count && !found; ++i) {
        sd_room* r = g_rooms[i];
        /* Rooms of other levels may cover the same coordinates, hence the level test. On a shared
           edge the room added first wins, even over the room passed in. */
        if (r->listed && r->level == from->level && room_holds(r, *found_x, *found_y)) found = r;
    }
    sd_unlock();
    return found;
}

STANDIN_API void* standin_add_object(uint32_t class_id, void* room, int32_t x, int32_t y)
{
    /* The first object gets id 0x4000, the next 0x4001. Position and room are then set separately,
       and nothing checks that the room holds the position. */
    void* object = standin_add_unit(STANDIN_UNIT_OBJECT, class_id, g_object_id++);
    standin_set_map_position(object, x, y);
    standin_set_unit_room(object, room);
    return object;
}

STANDIN_API void* standin_level_room(uint32_t level)
{
    void* found = NULL;
    sd_lock();
    /* The search ends at the first match, so the answer is the listed room of that level that was
       added earliest. */
    for (size_t i = 0; i < g_room_count && !found; ++i)
        if (g_rooms[i]->listed && g_rooms[i]->level == level) found = g_rooms[i];
    sd_unlock();
    return found;
}

/* Tiles become map units before the halving, which keeps the odd half tile: left 10 and width 5
   give 50 + 25 / 2 = 62. An unknown room gives (0, 0). */
STANDIN_API void standin_room_centre(const void* room, int32_t* x, int32_t* y)
{
    sd_room* r = room_of(room);
    *x = *y = 0;
    if (!r) return;
    *x = TILE * *(const int32_t*)(r->layout + LAYOUT_LEFT) + TILE * *(const int32_t*)(r->layout + LAYOUT_WIDTH) / 2;
    *y = TILE * *(const int32_t*)(r->layout + LAYOUT_TOP) + TILE * *(const int32_t*)(r->layout + LAYOUT_HEIGHT) / 2;
}

/* One record per unit that stands in a room, in the order they were placed:
 * {"placed":ID,"type":T,"class":C,"level":L,"x":X,"y":Y,"destination":D} (D: an object's data byte 4). */
STANDIN_API size_t standin_trace_places(void)
{
    size_t n = 0;
    sd_lock();
    /* Taken once, so units placed while the trace runs are not included. */
    size_t count = g_unit_room_count;
    sd_unlock();
    for (size_t i = 0; i < count; ++i) {
        sd_lock();
        /* Copied under the lock, so unit and room belong to the same placement. */
        sd_unit_room entry = g_unit_rooms[i];
        sd_unlock();
        /* Must come before the reads below, which go straight into the unit's memory. */
        if (!entry.room || !sd_unit_of(entry.unit)) continue;
        const uint8_t* unit = (const uint8_t*)entry.unit;
        int32_t x, y;
        standin_map_position(unit, &x, &y);
        uint32_t type = *(const uint32_t*)(unit + UNIT_TYPE);
        const uint8_t* data = *(uint8_t* const*)(unit + 0x14);
        /* The longest line is 127 characters: 62 of fixed text and at most 65 of numbers. */
        char line[200];
        snprintf(line, sizeof line, "{\"placed\":%u,\"type\":%u,\"class\":%u,\"level\":%u,\"x\":%d,\"y\":%d,\"destination\":%u}",
                 *(const uint32_t*)(unit + 0x0C), type, *(const uint32_t*)(unit + 0x04), entry.room->level, x, y,
                 type == STANDIN_UNIT_OBJECT && data ? data[4] : 0u);
        standin_record_raw(line);
        /* Counts the units traced, also while recording is off and no line is kept. */
        ++n;
    }
    return n;
}
