/* D2Game.dll: the stand-in's character file. The game's save builds the image in its own frame (a header,
 * then the item lists that the item-list writer D2Game::VD2SaveUnitToStream writes at +0x53BA3 for the
 * character and at +0xEC22F for its hireling), takes the folder from Fog::D2FogGetSavePath at +0x53F34 and
 * writes "<folder><name>.d2s"; the game's load reads that file, makes the character (its player data
 * through D2Common's allocation, +0x309BD) and its hireling, and reads the lists back through
 * D2Game::VD2LoadInventory before it reaches +0x5638D (a character it opens) or +0x56217 (a character
 * that joins). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "character_file.h"
#include "value_moves.h"

extern int (__stdcall* imp_D2SaveItem)(void* item, uint8_t* buffer, uint32_t room, uint32_t, uint32_t, uint32_t)
    __asm__("__imp__d2common_D2SaveItem");
extern void* (__stdcall* imp_D2GetFirstInventoryItem)(void* inventory) __asm__("__imp__d2common_D2GetFirstInventoryItem");
extern void* (__stdcall* imp_D2GetNextInventoryItem)(void* item) __asm__("__imp__d2common_D2GetNextInventoryItem");
extern void* (__stdcall* imp_D2GetCursorItem)(void* inventory) __asm__("__imp__d2common_D2GetCursorItem");
extern uint32_t (__fastcall* imp_D2FogGetSavePath)(char* buffer, uint32_t size) __asm__("__imp__fog_D2FogGetSavePath");

/* The layout file's routines. */
void __stdcall d2game_save_character(void* character) SD_SYMBOL(d2game_save_character);
uint32_t __stdcall d2game_open_character(void* character, const uint8_t* data, uint32_t size) SD_SYMBOL(d2game_open_character);
uint32_t __stdcall d2game_join_character(void** slot, const uint8_t* data, uint32_t size) SD_SYMBOL(d2game_join_character);
void __stdcall d2game_release_items(void* unit) SD_SYMBOL(d2game_release_items);
uint32_t __cdecl d2game_call_load_inventory(void* game, void* unit, const uint8_t* data, uint32_t size, uint32_t* read)
    SD_SYMBOL(d2game_call_load_inventory);
void* __cdecl d2game_call_player_pet(void* unit, void* game) SD_SYMBOL(d2game_call_player_pet);

enum {
    UNIT_DATA = 0x14,
    UNIT_INVENTORY = 0x60,
    UNIT_GAME = 0x80,
    GAME_POOL = 0x1C,
    PLAYER_NET_CLIENT = 0x9C,
    HEADER_SIZE_1 = 38,             /* a file of version 1: no experience, gold or hireling flags */
    HEADER_SIZE = 48,
    STAT_EXPERIENCE = 13,
    STAT_GOLD = 14,
    HIRELING_DEAD = 1,              /* header flags word: the hireling is dead (its items kept) */
    NO_HIRELING = 0xFFFFFFFFu,
    PATH_SIZE = 0x104,
    D2COMMON_NEW_PLAYER_DATA = 0x30980,
    D2COMMON_FREE_PLAYER_DATA = 0x308C0,
};

static const uint8_t kTag[4] = {'S', 'D', 'C', 'H'};
#define FILE_VERSION 2

static void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
static uint32_t get32(const uint8_t* p) { uint32_t v; memcpy(&v, p, 4); return v; }
static void* game_of(void* unit) { return unit ? *(void**)((uint8_t*)unit + UNIT_GAME) : NULL; }
static const char* name_of(void* character)
{
    const uint8_t* data = character ? *(const uint8_t**)((uint8_t*)character + UNIT_DATA) : NULL;
    return data ? (const char*)data : "";
}

/* The game's own lookup of a character's hireling, D2Game::VD2GetPlayerPet (character, 7, 1, its game). */
void* __cdecl d2game_pet_of(void* character) SD_SYMBOL(d2game_pet_of);
void* __cdecl d2game_pet_of(void* character) { return character ? d2game_call_player_pet(character, game_of(character)) : NULL; }

/* The header: tag, version, name (16 bytes), class, unit id, the hireling's class and id (NO_HIRELING:
 * none), experience (stat 13), gold (stat 14), the hireling's flags. Answers its size, 0 when it does not
 * fit. A dead hireling is saved with its items, as the game keeps them for its revival. */
uint32_t __cdecl d2game_save_header(void* character, uint8_t* buffer, uint32_t room) SD_SYMBOL(d2game_save_header);
uint32_t __cdecl d2game_save_header(void* character, uint8_t* buffer, uint32_t room)
{
    if (!character || !buffer || room < HEADER_SIZE) return 0;
    const uint8_t* unit = (const uint8_t*)character;
    void* pet = d2game_hireling_of(character);
    memset(buffer, 0, HEADER_SIZE);
    memcpy(buffer, kTag, 4);
    buffer[4] = FILE_VERSION;
    strncpy((char*)buffer + 6, name_of(character), 15);
    put32(buffer + 22, get32(unit + 0x04));
    put32(buffer + 26, get32(unit + 0x0C));
    put32(buffer + 30, pet ? get32((const uint8_t*)pet + 0x04) : NO_HIRELING);
    put32(buffer + 34, pet ? get32((const uint8_t*)pet + 0x0C) : 0);
    put32(buffer + 38, (uint32_t)standin_stat(character, STAT_EXPERIENCE, 0));
    put32(buffer + 42, (uint32_t)standin_stat(character, STAT_GOLD, 0));
    buffer[46] = pet && standin_hireling_dead(pet) ? HIRELING_DEAD : 0;
    return HEADER_SIZE;
}

/* D2Game::VD2SaveUnitToStream (+0x537D0): ecx = where the list goes, edx = the inventory; the third stack
 * word is the room. "JM", a 16-bit count, then each item of the chain and the cursor item as D2SaveItem
 * writes it; -1 when an item does not fit. */
uint32_t d2game_write_item_list(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_write_item_list);
uint32_t d2game_write_item_list(const uint32_t* regs, const uint32_t* stack)
{
    uint8_t* buffer = (uint8_t*)regs[6];
    void* inventory = (void*)regs[5];
    uint32_t room = stack[2];
    if (!buffer || room < 2) return 0;
    buffer[0] = 'J';
    buffer[1] = 'M';
    if (room < 4) return 2;
    uint32_t position = 4, count = 0;
    if (inventory) {
        void* cursor = imp_D2GetCursorItem(inventory);
        void* item = imp_D2GetFirstInventoryItem(inventory);
        for (int pass = 0; pass < 2; ++pass) {
            for (; item; item = pass ? NULL : imp_D2GetNextInventoryItem(item)) {
                int n = imp_D2SaveItem(item, buffer + position, room - position, 1, 1, 0);
                if (n <= 0) return 0xFFFFFFFFu;
                position += (uint32_t)n;
                ++count;
            }
            item = cursor;
        }
    }
    buffer[2] = (uint8_t)count;
    buffer[3] = (uint8_t)(count >> 8);
    return position;
}

/* D2Game::VD2SaveItemToStream (+0x53470): eax = the item, edx = the room; stack: the destination. The
 * bytes written, -1 when the item does not fit. */
uint32_t d2game_write_one_item(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_write_one_item);
uint32_t d2game_write_one_item(const uint32_t* regs, const uint32_t* stack)
{
    uint8_t* destination = (uint8_t*)stack[0];
    if (!destination || !regs[7]) return 0xFFFFFFFFu;
    int n = imp_D2SaveItem((void*)regs[7], destination, regs[5], 1, 1, 0);
    return n > 0 ? (uint32_t)n : 0xFFFFFFFFu;
}

/* +0x53C80 after the save path: "<folder><name>.d2s" gets the image; a failed image writes nothing. */
void __cdecl d2game_write_character_file(void* character, char* path, uint32_t folder_length, const uint8_t* image,
                                         int32_t size) SD_SYMBOL(d2game_write_character_file);
void __cdecl d2game_write_character_file(void* character, char* path, uint32_t folder_length, const uint8_t* image,
                                         int32_t size)
{
    uint32_t written = 0;
    if (folder_length < PATH_SIZE) {
        snprintf(path + folder_length, PATH_SIZE - folder_length, "%s.d2s", name_of(character));
        if (size > 0) {
            FILE* f = fopen(path, "wb");
            if (f) {
                written = fwrite(image, 1, (size_t)size, f) == (size_t)size;
                written = fclose(f) == 0 && written;
            }
        }
    }
    standin_record_call("D2Game+0x53C80", "ai=u", path, size, written);
}

/* +0x79210's own work: the five words recorded. */
void __cdecl d2game_record_save_step(const uint32_t* words) SD_SYMBOL(d2game_record_save_step);
void __cdecl d2game_record_save_step(const uint32_t* words)
{
    standin_record_call("D2Game+0x79210", "ppuuu", (void*)words[0], (void*)words[1], words[2], words[3], words[4]);
}

void __cdecl d2game_record_save_player(void* game, void* player, uint32_t a, uint32_t b) SD_SYMBOL(d2game_record_save_player);
void __cdecl d2game_record_save_player(void* game, void* player, uint32_t a, uint32_t b)
{
    standin_record_call("D2Game::D2SavePlayerServer", "ppuu", game, player, a, b);
}

/* The game's reading of a character's item lists (the character's, then its hireling's) at its load; 0
 * when both were read. A missing character reads nothing. */
uint32_t __cdecl d2game_read_items(void* character, const uint8_t* data, uint32_t size) SD_SYMBOL(d2game_read_items);
uint32_t __cdecl d2game_read_items(void* character, const uint8_t* data, uint32_t size)
{
    if (!character) return 0;
    uint32_t read = 0;
    uint32_t result = d2game_call_load_inventory(game_of(character), character, data, size, &read);
    if (result) return result;
    void* pet = d2game_hireling_of(character);
    if (pet) {
        uint32_t more = 0;
        return d2game_call_load_inventory(game_of(character), pet, data + read, size - read, &more);
    }
    /* without a hireling its list is empty: "JM" and a count of 0 */
    return size - read >= 4 && memcmp(data + read, "JM\0\0", 4) == 0 ? 0 : 1;
}

static void* d2common_routine(uint32_t offset)
{
    HMODULE d2common = GetModuleHandleA("D2Common.dll");
    return d2common ? (uint8_t*)d2common + offset : NULL;
}

/* A character the game loads from its file: 0 loaded and now the player; else the load's failure (1 no
 * character in the slot, 2 no file, 3 or the read's error), and the character is not in the game. */
static int load_character(const char* name, int join)
{
    char path[PATH_SIZE];
    uint32_t folder = imp_D2FogGetSavePath(path, sizeof path);
    uint8_t* image = NULL;
    long size = 0;
    if (name && folder < sizeof path && snprintf(path + folder, sizeof path - folder, "%s.d2s", name) > 0) {
        FILE* f = fopen(path, "rb");
        if (f) {
            if (fseek(f, 0, SEEK_END) == 0 && (size = ftell(f)) > 0 && fseek(f, 0, SEEK_SET) == 0 &&
                (image = (uint8_t*)malloc((size_t)size)) != NULL && fread(image, 1, (size_t)size, f) != (size_t)size) {
                free(image);
                image = NULL;
            }
            fclose(f);
        }
    }
    uint32_t result = 2;
    uint32_t header = image && size >= 5 ? (image[4] == FILE_VERSION ? HEADER_SIZE : image[4] == 1 ? HEADER_SIZE_1 : 0) : 0;
    if (image && header && (uint32_t)size >= header && memcmp(image, kTag, 4) == 0) {
        void* character = standin_add_unit(STANDIN_UNIT_PLAYER, get32(image + 22), get32(image + 26));
        void* (__stdcall* new_data)(void* pool) = (void* (__stdcall*)(void*))d2common_routine(D2COMMON_NEW_PLAYER_DATA);
        void* game = game_of(character);
        void* data = new_data && game ? new_data(*(void**)((uint8_t*)game + GAME_POOL)) : NULL;
        if (data) *(void**)((uint8_t*)character + UNIT_DATA) = data;
        char stored[16] = {0};
        memcpy(stored, image + 6, 15);
        standin_set_player_name(character, stored);
        standin_set_net_client(character, standin_net_client(0));
        if (header == HEADER_SIZE) {
            standin_set_stat(character, STAT_EXPERIENCE, 0, (int32_t)get32(image + 38));
            standin_set_stat(character, STAT_GOLD, 0, (int32_t)get32(image + 42));
        }
        if (get32(image + 30) != NO_HIRELING) {
            void* hireling = standin_add_unit(STANDIN_UNIT_MONSTER, get32(image + 30), get32(image + 34));
            standin_set_hireling_dead(hireling, header == HEADER_SIZE && (image[46] & HIRELING_DEAD));
            standin_set_hireling(character, hireling);
        }
        void* slot = character;
        result = join ? d2game_join_character(&slot, image + header, (uint32_t)size - header)
                      : d2game_open_character(character, image + header, (uint32_t)size - header);
        if (result == 0) standin_set_player(character);
    }
    free(image);
    standin_record_call(join ? "D2Game+0x56180" : "D2Game+0x56300", "a=u", name ? name : "", result);
    return (int)result;
}

int d2game_run_load_character(uintptr_t name) { return load_character((const char*)name, 0); }
int d2game_run_join_character(uintptr_t name) { return load_character((const char*)name, 1); }

/* The game takes a join whose slot holds no character: its branch for a missing character. */
int d2game_run_join_no_character(uintptr_t arg)
{
    (void)arg;
    void* slot = NULL;
    uint32_t result = d2game_join_character(&slot, (const uint8_t*)"", 0);
    standin_record_call("D2Game+0x56180", "a=u", "", result);
    return (int)result;
}

int d2game_run_save_character(uintptr_t character)
{
    if (!character) return 1;
    d2game_save_character((void*)character);
    return 0;
}

/* The server's end of a character in a game: its items and its hireling's released by the game's walk
 * (+0xE1100), then its player data through D2Common (+0x3093C); then the game frees the hireling and the
 * character, which are no units any more (nor the player). */
int d2game_run_end_character(uintptr_t character)
{
    void* c = (void*)character;
    if (!c) return 1;
    void* pet = d2game_hireling_of(c);
    d2game_release_items(c);
    if (pet) d2game_release_items(pet);
    void (__stdcall* free_data)(void* unit) = (void (__stdcall*)(void*))d2common_routine(D2COMMON_FREE_PLAYER_DATA);
    /* the game releases the data record it made; the world's own stays with the unit */
    if (free_data && !standin_player_data_inline(c)) free_data(c);
    if (pet) standin_free_unit(pet);
    standin_free_unit(c);
    return 0;
}
