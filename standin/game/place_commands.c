/* Game.exe's world keys for item text records, rooms, levels and map positions (see standin/README.md). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"

#define MAX_ROOMS 32
static void* g_rooms[MAX_ROOMS];  /* --set room, numbered from 1 */
static int g_room_count;

static uint32_t number(const char* s) { return (uint32_t)strtoul(s, NULL, 0); }
static int32_t signed_number(const char* s) { return (int32_t)strtol(s, NULL, 0); }

static int enough(int argc, int i, int n, const char* key)
{
    if (i + n < argc) return 1;
    fprintf(stderr, "--set %s needs %d argument(s)\n", key, n);
    return 0;
}

static void* room_number(const char* s, const char* key)
{
    int n = atoi(s);
    if (n < 1 || n > g_room_count) {
        fprintf(stderr, "--set %s: there are %d rooms\n", key, g_room_count);
        return NULL;
    }
    return g_rooms[n - 1];
}

int set_place_key(game_state* g, const char* key, int argc, char** argv, int* i)
{
    if (strcmp(key, "itemtxt-code") == 0 && enough(argc, *i, 2, key)) {
        /* CLASS CODE: the four bytes at 0x80 of the class's text record (a shorter code ends in NULs) */
        uint8_t* record = (uint8_t*)standin_item_txt(number(argv[*i + 1]));
        if (!record) record = (uint8_t*)standin_set_item_txt(number(argv[*i + 1]), 0);
        const char* code = argv[*i + 2];
        for (size_t k = 0; k < 4; ++k) record[0x80 + k] = (uint8_t)(k < strlen(code) ? code[k] : 0);
        *i += 2;
        return 0;
    }
    if (strcmp(key, "itemtxt-word") == 0 && enough(argc, *i, 3, key)) {
        /* CLASS OFFSET VALUE: a 32-bit word of the class's text record (0x12C its spell number, 0xD4 a
         * portal's level) */
        uint8_t* record = (uint8_t*)standin_item_txt(number(argv[*i + 1]));
        if (!record) record = (uint8_t*)standin_set_item_txt(number(argv[*i + 1]), 0);
        uint32_t offset = number(argv[*i + 2]);
        if (offset + 4 > 0x1A8) {
            fprintf(stderr, "--set itemtxt-word: offset 0x%X is past the record\n", offset);
            return -1;
        }
        int32_t value = signed_number(argv[*i + 3]);
        memcpy(record + offset, &value, sizeof value);
        *i += 3;
        return 0;
    }
    if (strcmp(key, "room") == 0 && enough(argc, *i, 5, key)) {
        /* LEVEL LEFT TOP WIDTH HEIGHT (tiles of 5 map units): room N, in order from 1 */
        if (g_room_count == MAX_ROOMS) {
            fprintf(stderr, "--set room: at most %d rooms\n", MAX_ROOMS);
            return -1;
        }
        g_rooms[g_room_count++] = standin_add_room(number(argv[*i + 1]), signed_number(argv[*i + 2]),
                                                   signed_number(argv[*i + 3]), signed_number(argv[*i + 4]),
                                                   signed_number(argv[*i + 5]));
        printf("room %d: level %s\n", g_room_count, argv[*i + 1]);
        *i += 5;
        return 0;
    }
    if (strcmp(key, "player-room") == 0 && enough(argc, *i, 1, key)) {
        void* room = room_number(argv[++*i], key);
        if (!room || !standin_player()) return -1;
        standin_set_unit_room(standin_player(), room);
        return 0;
    }
    if (strcmp(key, "map-position") == 0 && enough(argc, *i, 2, key)) {
        /* X Y: the player's path position in map units */
        if (!standin_player()) return -1;
        standin_set_map_position(standin_player(), signed_number(argv[*i + 1]), signed_number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "level-act") == 0 && enough(argc, *i, 2, key)) {
        standin_set_level_act(number(argv[*i + 1]), signed_number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "free-spot") == 0 && enough(argc, *i, 2, key)) {
        standin_set_free_spot(signed_number(argv[*i + 1]), signed_number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    (void)g;
    return 1;
}
