/* standin.dll: the control module of the stand-in game, shared by every stand-in module, Game.exe and
 * the tests. It holds the world the stand-in routines answer from, the records of what the plug-in did,
 * the process-wide hooks of MessageBoxA/W and GetTickCount, and the load-time snapshots of the stand-in
 * modules' code.
 *
 * Records are JSON objects, one a line, kept in memory and appended (unbuffered) to the record file when
 * one is set:
 *   {"call":"D2Common::D2GetUnitStat","args":[123456,6,0],"result":1280}
 *       arguments in the routine's order: numbers; narrow texts as {"a":"..."} (bytes >= 0x80 as \u00XX);
 *       wide texts as {"w":"..."} (every UTF-16 code unit kept, non-ASCII as \uXXXX); "result" and
 *       "seen" (values behind the arguments, such as a draw descriptor's frame) where the routine has them.
 *   {"call":"D2Client::VD2PrintStat","regs":[eax,ecx,edx,ebx,esp,ebp,esi,edi],"ret":N,"args":[...],"bytes":"0A0B"}
 *       a probe of a raw routine: the registers it received, its return address, its stack arguments
 *       from the top, and for some the bytes behind a pointer argument.
 *   {"box":{"api":"A","text":{"a":"..."},"title":{"a":"..."},"flags":48},"changes":[CHANGE...]}
 *   {"verdict":"d2client.control_panel","ok":true,"detail":"","markers":true}
 *       "markers" (after-site checks only): the site's registers were filled with markers before it
 *   {"observe":"d2client.item_text_b","text":{"w":"..."}}
 *   {"changes":[CHANGE...]}
 *   {"mark":"frame-2"}   (Game.exe's --mark)
 *   CHANGE = {"module":"D2Client.dll","offset":168596,"site":"d2client.draw_damage_call","old":"E8F7DFFFFF","new":"E8..."}
 */
#ifndef STANDIN_H
#define STANDIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef STANDIN_CONTROL_BUILD
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records ---------------------------------------------------------------------------------- */
STANDIN_API void standin_set_record_file(const char* path); /* NULL: memory only */
STANDIN_API size_t standin_record_count(void);
STANDIN_API const char* standin_record_line(size_t index);  /* JSON, no line end; valid until cleared */
STANDIN_API void standin_clear_records(void);
STANDIN_API void standin_record_raw(const char* json);
/* 0: nothing is recorded, in memory or in the file (calls, probes, verdicts, observations, boxes, code
 * changes); the stand-in routines still do their work and answer as usual. 1 (the default): recorded. */
STANDIN_API void standin_set_recording(int on);
/* Whether record lines are also kept in memory for standin_record_line (1, the default) or only appended to
 * the record file (0: Game.exe, which reads none back). */
STANDIN_API void standin_keep_records(int keep);

/* A call into a stand-in routine. kinds, one letter per argument: 'u' unsigned 32-bit, 'i' signed
 * 32-bit, 'p' pointer, 'a' narrow text, 'w' wide text (each a pointer; NULL is recorded as 0); then
 * optionally '=' and the letter of the result, then optionally ';' and the letters of values the routine
 * saw behind its arguments ("seen", for instance the frame of a draw descriptor). */
STANDIN_API void standin_record_call(const char* routine, const char* kinds, ...);
/* A probe of a raw routine: regs in pushad order (edi, esi, ebp, esp, ebx, edx, ecx, eax) as seen at its
 * entry, its return address, n stack arguments and optionally bytes seen behind one of them. */
STANDIN_API void standin_record_probe(const char* routine, const uint32_t* pushad_regs, uint32_t ret,
                                      const uint32_t* stack, int n, const uint8_t* bytes, int nbytes);
STANDIN_API void standin_record_verdict(const char* check, int ok, const char* detail);
STANDIN_API void standin_record_observation(const char* name, const uint16_t* wide_text);
/* Appends {"changes":[...]} with the code that differs now from the snapshots. */
STANDIN_API void standin_record_code_changes(void);

/* ---- process hooks ------------------------------------------------------------------------------ */
/* Installed when standin.dll is loaded; idempotent. MessageBoxA/W record the box and answer IDOK
 * without showing anything; GetTickCount answers the controlled tick once one is set. */
STANDIN_API int standin_install_hooks(void);
STANDIN_API void standin_set_tick(uint32_t tick);
STANDIN_API void standin_release_tick(void);  /* back to the system's count */
/* GetKeyState answers these (a virtual-key code held down: negative), never the real keyboard; all keys
 * are up at load and after standin_reset_world. */
STANDIN_API void standin_set_key(int key, int down);
STANDIN_API void standin_release_keys(void);
STANDIN_API size_t standin_box_count(void);
/* Heap allocations (RtlAllocateHeap and RtlReAllocateHeap calls, which HeapAlloc, HeapReAlloc, malloc,
 * realloc and operator new all reach) in the whole process since the last reset. The counter is hooked in
 * on first use of either; reset answers 0 when the entries cannot be hooked safely (then nothing counts). */
STANDIN_API int standin_heap_reset(void);
STANDIN_API uint32_t standin_heap_allocations(void);

/* ---- stand-in modules and their code ------------------------------------------------------------ */
typedef struct standin_site {
    const char* name;  /* "d2client.draw_damage_call" */
    uint32_t offset;   /* from the module's load address */
    uint32_t size;
} standin_site;

typedef int (*standin_entry_fn)(uintptr_t arg);
typedef struct standin_entry {
    const char* name;  /* "draw_control_panel" */
    standin_entry_fn run;
} standin_entry;

/* Called by each stand-in module at process attach: snapshots its code section as loaded. */
STANDIN_API void standin_register_module(void* module, const char* file_name, const standin_site* sites,
                                         size_t site_count, const standin_entry* entries,
                                         size_t entry_count);
STANDIN_API void standin_unregister_module(void* module);
/* Takes the present code of every registered module as the new reference (Game.exe does this after its
 * own deliberate changes, just before it loads the plug-in). */
STANDIN_API void standin_snapshot_code(void);
/* Puts back the reference code (as loaded, or as of the last standin_snapshot_code) of every registered
 * module, keeping the present code aside; does nothing when it is already back. standin_swap_code
 * exchanges the present code with the code put aside (the first time, with the reference), so two swaps
 * return to where they began: a benchmark times one frame with the plug-in's code and without. Both
 * answer 0 when a code section could not be re-protected. */
STANDIN_API int standin_restore_code(void);
STANDIN_API int standin_swap_code(void);
/* Code changes as JSON array text into buf (always terminated); returns the length needed. */
STANDIN_API size_t standin_code_changes_json(char* buf, size_t cap);
/* Runs a stand-in game routine by its entry name; -1 when no loaded module has it. */
STANDIN_API int standin_run(const char* entry, uintptr_t arg);
STANDIN_API void* standin_module(const char* file_name);  /* load address of a registered module */
STANDIN_API const standin_site* standin_find_site(const char* name, void** module);

/* ---- after-site checks (used by the modules' site code) -------------------------------------------- */
/* regs: pushad order plus flags, esp being the site's stack pointer. */
STANDIN_API void standin_site_begin(const uint32_t* regs);
STANDIN_API void standin_site_begin_outer(const uint32_t* regs);  /* a frame a K_OUTER check comes back to */
STANDIN_API void standin_site_check(const uint32_t* regs, const uint32_t* desc);
/* The modules' MARKERS macro: fills the registers of the pushad block, but esp and those in except
 * (bit = pushad index), with markers of their own for the next site to begin. */
STANDIN_API void standin_markers(uint32_t* pushad_regs, uint32_t except);
/* A probe of a raw routine (the modules' PROBE macro): records it and sets the registers it gives back. */
struct sd_probe_desc;
STANDIN_API void standin_probe(uint32_t* pushad_regs, const struct sd_probe_desc* desc);
/* A routine no live feature uses (the modules' ROUTINE macro): records its arguments, answers 0. */
STANDIN_API void standin_note(const uint32_t* pushad_regs, const struct sd_probe_desc* desc);
struct sd_routine_desc;
STANDIN_API void standin_routine(uint32_t* pushad_regs, const struct sd_routine_desc* desc);

/* ---- the world ------------------------------------------------------------------------------------ */
/* Units are the game's UnitAny records (type at 0, class at 4, id at 0x0C, data record at 0x14, path or
 * item position record at 0x2C, stat block at 0x5C). They live until the game frees them (an item it
 * releases or deletes, a character and its hireling at the end of their game, standin_free_unit) or the
 * world is reset; there is no limit on how many are made over a process's life. Lookups (by address,
 * by id, by serial) go through indexes and take no lock. */
enum { STANDIN_UNIT_PLAYER = 0, STANDIN_UNIT_MONSTER = 1, STANDIN_UNIT_OBJECT = 2, STANDIN_UNIT_ITEM = 4 };
STANDIN_API void* standin_add_unit(uint32_t type, uint32_t class_id, uint32_t id);
/* The game frees a unit: an item leaves the inventory (or cursor) that holds it first; a unit's own
 * inventory frees the items still in its chain and on its cursor, as the game's inventory release does
 * (items the plug-in keeps elsewhere stay alive, and counted); a hireling leaves its player, a player
 * its hireling; the world's player is then none. Answers 0 for a pointer that is no live unit. After it
 * the pointer is no unit of the world. */
STANDIN_API int standin_free_unit(void* unit);
/* The live units of a type (STANDIN_UNIT_*), or of every type for -1. */
STANDIN_API size_t standin_live_units(int type);
/* Which side a unit belongs to: the server's (D2Game's) or the client's (D2Client's); -1 for no unit.
 * standin_add_unit and standin_add_item make server units; a client unit is made by the client's handling
 * of the server's messages (or by a test, standin_add_client_unit). A server unit and its client unit
 * are twins: same type, class and id, each with its own records, stats and inventory. */
enum { STANDIN_SERVER = 0, STANDIN_CLIENT = 1 };
STANDIN_API int standin_unit_side(void* unit);
STANDIN_API void* standin_add_client_unit(uint32_t type, uint32_t class_id, uint32_t id);
STANDIN_API void* standin_twin(void* unit);  /* the unit's twin on the other side, or NULL */
STANDIN_API void standin_set_twin(void* server_unit, void* client_unit);
/* D2Client's lookup by id: the client unit of that type and id, else a server unit without a client unit
 * that the client does not stand apart from (a unit the world made for both sides: any player or item
 * until the client has a character of its own, monsters and objects but a told character's hireling);
 * NULL for none. */
STANDIN_API void* standin_find_client_unit(uint32_t id, uint32_t type);

/* ---- the client's units (client_units.c) ---------------------------------------------------------- */
/* The server tells the local client of its units with messages of the stand-in's own (standin/README.md,
 * "Client and server units"): 0x59 a character (its id, class, name), 0x81 its hireling, 0x9C an item
 * put into an owner's inventory or onto its cursor (its encoding as D2SaveItem writes it), 0x0A a unit
 * gone. The client's frame applies them to the client units, the only way those change.
 * standin_send_character: the character and its hireling, once per character, when its client is the
 * local one (answers the messages sent); standin_tell_client_item:
 * one item the game has just put somewhere, when its owner's client has been sent the character. */
STANDIN_API int standin_send_character(void* player);
/* Then every item of the character's and its hireling's inventories and cursors. */
STANDIN_API int standin_send_character_items(void* player);
STANDIN_API int standin_tell_client_item(void* item);
STANDIN_API int standin_tell_client_hireling(void* player); /* a hireling the character got later */
/* A stat or state the game has just set on a character (or its hireling or item) already sent. */
STANDIN_API int standin_tell_client_stat(void* unit, uint32_t stat, int32_t index);
STANDIN_API int standin_tell_client_state(void* unit, uint32_t state);
STANDIN_API int standin_tell_client_gone(void* player, void* unit); /* the unit left the player's world */
/* The client's handling of one of those messages: 1 when it was one (applied), 0 otherwise. */
STANDIN_API int standin_client_apply(const uint8_t* message, uint32_t length);
/* The world's player: the server's character (the state that is saved). The client's player,
 * D2Client::ptPlayerClient, is its client unit once the server has told the local client of it
 * (client_units.c), else the same unit, which then plays both sides as one. NULL for none. */
STANDIN_API void standin_set_player(void* unit);
STANDIN_API void* standin_player(void);
STANDIN_API void* standin_client_player(void);
STANDIN_API void standin_set_client_player(void* unit);
STANDIN_API void standin_set_stat(void* unit, uint32_t stat, int32_t index, int32_t value);
STANDIN_API int32_t standin_stat(void* unit, uint32_t stat, int32_t index);
STANDIN_API void standin_set_state(void* unit, uint32_t state, int on);  /* 2 = poisoned */
STANDIN_API int standin_state(void* unit, uint32_t state);
STANDIN_API void standin_set_position(void* unit, uint32_t x, uint32_t y); /* 16.16 fixed point */
STANDIN_API void standin_unit_position(void* unit, uint32_t* x, uint32_t* y);
STANDIN_API void standin_set_path(void* unit, int present);            /* the path record at 0x2C */
STANDIN_API void* standin_find_unit(uint32_t id, uint32_t type);

typedef struct standin_item {
    uint32_t types[8];     /* item types D2CheckItemType answers non-zero for (13 charm); 0 ends */
    uint32_t page;         /* D2GetItemPage: 0 inventory */
    uint32_t node_page;    /* D2GetItemNodePage */
    int has_position;      /* the position record at UnitAny 0x2C */
    uint32_t column, row;  /* position record 12 and 16 */
    uint32_t unique_index; /* item data record 40 */
    int requirements_fail; /* D2CheckItemRequirements answers non-zero */
    uint32_t quality;      /* item data 0x00: D2GetItemQuality (7 unique) */
    uint32_t serial;       /* the identity the save encoding carries; 0: the unit's id */
    uint32_t body_location; /* item data byte 0x44: where a worn item (page 0xFF, node page not 2) is worn */
} standin_item;
/* D2ITEMS_GetItemType answers types[0], the item's own type (0 when it has none); D2CheckItemType
 * answers non-zero for every type listed. */
STANDIN_API void* standin_add_item(uint32_t class_id, uint32_t id, const standin_item* item);
STANDIN_API void* standin_add_client_item(uint32_t class_id, uint32_t id, const standin_item* item);
STANDIN_API const standin_item* standin_item_of(void* unit);
/* Every unit has an inventory (UnitAny 0x60: owner at 8, first item at 12, last at 16) whose items are
 * chained through their data records (next item at 100). An item's data record also holds its page
 * (byte 69, 0xFF for the body and the belt) and node page (byte 105, 2 for the belt), as given when it
 * was added; a belt item's slot (0 to 15) is its column. Appends the item to the end of the owner's
 * chain; an item already given stays where it is. */
STANDIN_API void standin_give_item(void* owner, void* item);

/* ---- inventories (inventory.c) -------------------------------------------------------------------- */
/* The inventory record (UnitAny 0x60): owner at 0x08, first item 0x0C, last item 0x10, cursor item 0x20.
 * An item's data record: quality 0x00, unique index 0x28, page byte 0x45, owner inventory 0x5C, next item
 * 0x64, node page byte 0x69; its position record (UnitAny 0x2C): column 0x0C, row 0x10.
 * Grids by item page: 0 the inventory 10x4, 2 trade 10x4, 3 the cube 3x4, 4 the stash 6x8; 0xFF (body and
 * belt) has no grid: one belt item (node page 2) per column, one worn item per body location (byte 0x44).
 * Every other page takes no item. An item covers
 * width x height cells from its column and row (standin_item_size). */
STANDIN_API int standin_page_grid(uint32_t page, uint32_t* width, uint32_t* height); /* 0: no grid */
/* An item class's size in cells; classes without an entry are 1x1. Built in: 10 2x3, 11 2x2, 12 2x4,
 * 13 1x3, 14 1x2, 15 2x1. */
STANDIN_API void standin_set_item_size(uint32_t class_id, uint32_t width, uint32_t height);
STANDIN_API void standin_item_size(uint32_t class_id, uint32_t* width, uint32_t* height);
/* 1 when the item may go at (x, y) of the page: inside the grid, over no other placed item. */
STANDIN_API int standin_inv_can_put(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t page);
/* D2InvAddItem: places an item that is in no inventory at (x, y) of the page and appends it to the chain;
 * 0 (nothing changes) for a place refused as above or an item that already has an inventory. */
STANDIN_API int standin_inv_add(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t page);
/* The first place (row by row, then column) where the item fits on the page; 0 when none. */
STANDIN_API int standin_inv_free_place(void* inventory, void* item, uint32_t page, uint32_t* x, uint32_t* y);
/* D2InvRemoveItem: unchains the item (its next link, owner inventory and node page cleared; page and place
 * kept) and answers it; NULL when it is not in that inventory. The cursor item is taken off the cursor. */
STANDIN_API void* standin_inv_remove(void* inventory, void* item);
STANDIN_API void* standin_inventory_of(void* unit);   /* UnitAny 0x60 */
STANDIN_API void* standin_inventory_first(void* inventory); /* D2GetFirstInventoryItem */
STANDIN_API void* standin_next_item(void* item);            /* D2GetNextInventoryItem: item data 0x64 */
STANDIN_API void standin_set_item_page(void* item, uint32_t page); /* D2SetItemPage: item data 0x45 */
STANDIN_API void* standin_cursor_item(void* inventory);
/* Puts an item that is in no inventory chain on the cursor (NULL clears it); 0 when refused. */
STANDIN_API int standin_set_cursor_item(void* inventory, void* item);
/* 1 when the item covers its cells (or its slot) in its inventory; 0 for an item held in the chain
 * without a place (a loaded item whose place was taken, see D2LoadInventory). */
STANDIN_API int standin_item_placed(void* item);
STANDIN_API uint32_t standin_item_serial(void* item);
STANDIN_API void* standin_find_item_by_serial(uint32_t serial); /* the latest server item of that serial */
STANDIN_API void* standin_find_client_item_by_serial(uint32_t serial); /* the latest client item of that serial */
/* Writes one line per item of the unit's chain, then the cursor's, into the records:
 * {"items":UNIT_ID,"serial":S,"class":C,"quality":Q,"page":P,"node":N,"x":X,"y":Y,"placed":1,"where":"chain",
 *  "width":W,"height":H} (the cells its class covers), and "side":"client" for a client unit's items */
STANDIN_API size_t standin_trace_items(void* unit);

/* The item encoding of D2Common::D2SaveItem and D2Game::D2LoadInventory (standin/README.md): the bytes
 * written, 0 when the item is not one or the room is short. */
STANDIN_API uint32_t standin_encode_item(void* item, uint8_t* buffer, uint32_t room);
/* The bytes of the well-formed item list ("JM", a count, the records) at data, 0 when there is none. */
STANDIN_API uint32_t standin_item_list_size(const uint8_t* data, uint32_t size);
/* Reads "JM", the count and the items into the target's inventory; 0 on success and *read the bytes
 * consumed; 1 for a bad tag or a truncated item (nothing of the list is kept; *read 0). */
STANDIN_API uint32_t standin_load_items(void* target, const uint8_t* data, uint32_t size, uint32_t* read);

/* Characters: the name at the start of the player data (at most 15 characters), the hireling
 * D2GetPlayerPet answers (NULL: none). */
STANDIN_API void standin_set_player_name(void* player, const char* name);
STANDIN_API void standin_set_hireling(void* player, void* hireling);
/* 1 while the unit's data pointer leads to its own record (the world's, made with the unit), 0 once the
 * game has made it one (D2Common+0x30980) or for no unit. */
STANDIN_API int standin_player_data_inline(void* unit);
STANDIN_API void* standin_hireling(void* player);
STANDIN_API void* standin_player_of_hireling(void* hireling);
/* D2Game::D2VerifIfNotCarry1's rule: non-zero when the chain from first holds another unique item of the
 * same unique index as item outside the stash page (4). */
STANDIN_API uint32_t standin_carries_one(void* item, void* first);

/* ---- memory pools (pools.c) ------------------------------------------------------------------------ */
/* Fog::D2AllocMem / D2FreeMem allocate per pool (any pointer, NULL included; the game's pool is
 * GameStruct 0x1C); Fog::D2FogMemAlloc / D2FogMemDeAlloc use STANDIN_FOG_MEMORY. Live blocks are counted
 * per pool; a free of a pointer that is no live block (never allocated, freed before, or of another pool)
 * frees nothing, counts a bad free and records a failed verdict "fog.free_mem" (or "fog.mem_dealloc"). */
#define STANDIN_FOG_MEMORY ((void*)(intptr_t)-1)
STANDIN_API void* standin_pool_alloc(void* pool, uint32_t size);
STANDIN_API int standin_pool_free(void* pool, void* memory); /* 1 freed, 0 a bad free */
STANDIN_API uint32_t standin_pool_live(void* pool);
STANDIN_API uint32_t standin_pool_bad_frees(void);
/* Blocks freed whose guard bytes (past their size) had been written: each also fails verdict "fog.guard". */
STANDIN_API uint32_t standin_pool_bad_writes(void);
STANDIN_API void standin_pools_reset(void); /* frees every live block, counts from 0 */
/* Fog::D2FogMemDeAlloc of a block of Fog's own memory: 1 freed; -1 when the pointer is none of its live
 * blocks (it may be a cell file, whose release judges it; if it is not one either, a bad free counts). */
STANDIN_API int standin_fog_dealloc(void* memory);
/* D2FogGetSavePath's folder, ending in a backslash; NULL: the data folder's "Save\". */
STANDIN_API void standin_set_save_folder(const char* folder);
/* The steps of every write of an extended save file (file_steps.c): mode 0 records each step, 1 ends the
 * process at step crash_step, 2 refuses to create such a file for writing, 3 fails each write half done
 * with a full disk. Answers 0 when the system's file entries cannot be hooked. */
STANDIN_API int standin_set_file_steps(int mode, long crash_step);
STANDIN_API long standin_file_step_count(void);
STANDIN_API size_t standin_save_folder(char* buf, size_t cap); /* returns the length needed */
/* The game's flag at GameStruct 0x70. */
STANDIN_API void standin_set_game_flag(uint32_t value);

STANDIN_API void standin_set_panel(uint32_t panel, int open);  /* D2GetUIToggle */
STANDIN_API int standin_panel(uint32_t panel);
STANDIN_API void standin_set_screen(uint32_t width, uint32_t height);

/* ---- cell files (D2Win::D2LoadCellFile) ------------------------------------------------------------ */
/* The loader reads the game folder + the game's path + ".dc6" (the sprite files the build writes into
 * game/Sources/WR_PATH). Rules: paths containing `match` (NULL: every path) answer `result`:
 *   STANDIN_CELL_FILE  a fresh record when the file exists and is a valid DC6 file, null otherwise;
 *   STANDIN_CELL_OK    a fresh record whatever the file (with its frames when it is there and valid);
 *   STANDIN_CELL_NULL  null;  STANDIN_CELL_ONE  the value 1.
 * Later rules win; with no rule a path answers STANDIN_CELL_OK. Game.exe starts with the rule
 * (every path, STANDIN_CELL_FILE). */
enum { STANDIN_CELL_OK = 0, STANDIN_CELL_NULL = 1, STANDIN_CELL_ONE = 2, STANDIN_CELL_FILE = 3 };
STANDIN_API void standin_set_cellfile_result(const char* match, int result);
STANDIN_API int standin_cellfile_result(const char* path);

/* A loaded cell file as the stand-in keeps it; the game's CellFile pointer points at one. Records stay
 * allocated for the process's life; D2Cmp::VD2FreeImage frees their frames. */
#define STANDIN_CELLFILE_MAGIC 0x464C4543u /* "CELF" */
typedef struct standin_cell_frame {
    int32_t width, height;
    int32_t offset_x, offset_y;  /* the frame header's offsets, as stored */
    uint8_t* pixels;             /* width * height palette indexes, top row first; 0 is transparent */
} standin_cell_frame;
typedef struct standin_cellfile {
    uint32_t magic;              /* STANDIN_CELLFILE_MAGIC */
    char path[260];              /* the path the game asked for */
    char file[520];              /* the file read; "" when none was (missing, not DC6, or forced) */
    uint32_t directions;
    uint32_t frame_count;        /* 0 without a file and after release */
    standin_cell_frame* frames;  /* frame_count frames, direction after direction */
    uint8_t image_released;      /* D2Cmp::VD2FreeImage had it */
    uint8_t memory_released;     /* Fog::D2FogMemDeAlloc had it */
} standin_cellfile;
/* What D2LoadCellFile answers for the path, by the rules above. */
STANDIN_API void* standin_load_cellfile(const char* path);
/* The stand-in's record behind a CellFile pointer; NULL when the pointer is not one of its records. */
STANDIN_API const standin_cellfile* standin_cellfile_of(const void* cell_file);
/* D2Cmp::VD2FreeImage and Fog::D2FogMemDeAlloc: the first frees the frames, the second marks the memory
 * given back. Each records a failed verdict ("d2cmp.free_image", "fog.mem_dealloc") for a pointer that
 * is not a cell file the loader handed out (null, 1, anything else) or that it was given before. */
STANDIN_API void standin_release_cellfile(void* cell_file);
STANDIN_API void standin_dealloc_cellfile(void* cell_file);
/* The game folder files are read from; NULL or "": the folder of D2Win.dll (else of the program). */
STANDIN_API void standin_set_data_folder(const char* folder);
STANDIN_API size_t standin_data_folder(char* buf, size_t cap); /* returns the length needed */

/* The player's NetClient (offset 156 of its player data, the record at UnitAny 0x14). */
STANDIN_API void standin_set_net_client(void* player, void* client);
/* The character's status, the .d2s status byte (0x04 hardcore, 0x20 expansion), as the game keeps it with
 * the character's client: the 16-bit word at NetClient 0x0A (character_status.c). Setting it on a player
 * without a client makes the game's first client its own. Every client starts as an expansion softcore
 * character's (STANDIN_STATUS_EXPANSION), which a player without a client is taken for. */
#define STANDIN_STATUS_HARDCORE 0x04u
#define STANDIN_STATUS_EXPANSION 0x20u
STANDIN_API void standin_set_character_status(void* player, uint32_t status);
STANDIN_API uint32_t standin_character_status(void* player);
STANDIN_API void standin_set_unit_class(void* unit, uint32_t class_id);  /* UnitAny offset 4 */
/* D2GetItemTxt(class): the item text record (the game's ItemBIN, 0x1A8 bytes, zero but for byte 306) of
 * an item class; classes without one answer null. Answers the record, which a test may fill further. */
STANDIN_API void* standin_set_item_txt(uint32_t class_id, uint8_t byte306);
STANDIN_API void* standin_item_txt(uint32_t class_id);
/* The wide text the game's hover text holds when the item-description routines reach their sites
 * (item_text_a, item_text_b), at most 0x3FF code units of the game's 0x400-unit buffer; NULL: the
 * default "Objeto\n". */
STANDIN_API void standin_set_hover_text(const uint16_t* text);
STANDIN_API const uint16_t* standin_hover_text(void);
/* The draw descriptor of the animated image routine (draw_animated_image, D2Client+0x6B600): the frame
 * the game left in it and its frame count (descriptor offsets 0 and 48); 0 and 1 by default. */
STANDIN_API void standin_set_animated_image(uint32_t frame, uint32_t count);
/* The value the server's item handling (item_stack, D2Game+0xAD200) passes beside the item; 1 by default. */
STANDIN_API void standin_set_stack_value(uint32_t value);

/* A 32-bit module variable at a fixed offset: written now if the module is loaded, and again whenever
 * it is loaded. */
STANDIN_API void standin_set_var32(const char* file_name, uint32_t offset, uint32_t value);
STANDIN_API void standin_reset_world(void);

/* ---- the network (net.c) ------------------------------------------------------------------------- */
/* One server-side game (GameStruct: its first NetClient at 0x88) whose NetClient records (0x500 bytes,
 * the client's id 1, 2, ... as the first word, the game at 0x1A8, the next record at 0x4A8) are made by
 * standin_set_net_clients (1 at load, at most STANDIN_MAX_NET_CLIENTS). The first is the local client.
 * Every unit belongs to the game (UnitAny 0x80). Messages are recorded as
 *   {"message":"to_client"|"to_server","client":N,"length":L,"bytes":"9D20...","outcome":"queued"}
 * with N the client's index from 1 (0: no client of the game) and outcome "queued" (the local client's
 * queue), "remote client" (recorded only), "no such client", "dropped: queue full" (1024 messages or
 * 1 MiB waiting), "delivered" (to the server's receive path) or "no server". */
#define STANDIN_MAX_NET_CLIENTS 16
STANDIN_API void standin_set_net_clients(size_t count);
STANDIN_API void* standin_game(void);
STANDIN_API void* standin_net_client(size_t index); /* from 0; NULL past the last */
/* D2Game::D2SendPacketToClient, D2Net::D2NetSendPacketToClient: 1 when queued for the local client. */
STANDIN_API int standin_net_send_to_client(const void* client, const void* bytes, uint32_t length);
STANDIN_API int standin_net_send_to_client_id(uint32_t client_id, const void* bytes, uint32_t length);
/* The local client's queue, oldest first: the message (free it with standin_net_free) or NULL. */
STANDIN_API size_t standin_net_queued(void);
STANDIN_API uint8_t* standin_net_receive(uint32_t* length);
STANDIN_API void standin_net_free(uint8_t* message);
/* The server's receive path (D2Game registers it at load); client messages reach it from the local client. */
typedef void (*standin_server_receiver)(void* client, const uint8_t* bytes, uint32_t length);
STANDIN_API void standin_set_server_receiver(standin_server_receiver receiver);
STANDIN_API int standin_net_send_to_server(const void* bytes, uint32_t length);

/* The damage record the server's damage routine (hit, D2Game+0xDE0C0) applies: amounts at 0x08
 * physical, 0x10 fire, 0x1C lightning, 0x20 magic, 0x24 cold, 0x28 poison, the total at 0x4C; 0x60
 * bytes. The world's record is zero at load. */
STANDIN_API uint8_t* standin_damage_record(void);
STANDIN_API void standin_set_damage(int32_t physical, int32_t fire, int32_t lightning, int32_t magic, int32_t cold,
                                    int32_t poison, int32_t total);

/* ---- places: rooms, levels, map positions, objects -------------------------------------------- */
/* A room of a level (the game's Room, its layout record at 0x10 holding the room's rectangle in tiles of
 * 5 map units at 0x34 left, 0x38 top, 0x3C width, 0x40 height). D2GetLevelNoFromRoom answers its level,
 * D2GetRoomFromUnit the room set for a unit. */
STANDIN_API void* standin_add_room(uint32_t level, int32_t left, int32_t top, int32_t width, int32_t height);
STANDIN_API void standin_set_room_layout(void* room, int present);  /* 0: the layout pointer is null */
STANDIN_API uint32_t standin_room_level(const void* room);
STANDIN_API void standin_set_unit_room(void* unit, void* room);
STANDIN_API void* standin_unit_room(const void* unit);
STANDIN_API void* standin_level_room(uint32_t level);               /* the first room of the level */
STANDIN_API void standin_room_centre(const void* room, int32_t* x, int32_t* y);
/* D2GetActFromLevel: the game's acts (levels 1-39 act 0, 40-74 act 1, 75-102 act 2, 103-108 act 3,
 * 109-136 act 4) until changed; -1 for a level of no act. Levels up to 1023. */
STANDIN_API void standin_set_level_act(uint32_t level, int32_t act);
STANDIN_API int32_t standin_level_act(uint32_t level);
/* The map position in a unit's record at 0x2C: the 16-bit words at 2 and 6 of the path of a player,
 * monster or missile (types 0, 1, 3), the 32-bit words at 0x0C and 0x10 of other units' records. */
STANDIN_API void standin_set_map_position(void* unit, int32_t x, int32_t y);
STANDIN_API int standin_map_position(const void* unit, int32_t* x, int32_t* y);
/* D2Game::D2GetFreeCoords: the free spot is the wanted one moved by (dx, dy) ((2, 0) at load), in the
 * room of the same level whose rectangle holds it (bounds included); none: null. */
STANDIN_API void standin_set_free_spot(int32_t dx, int32_t dy);
STANDIN_API void* standin_free_spot(const void* room, int32_t x, int32_t y, int32_t* found_x, int32_t* found_y);
/* An object unit (type 2) of the class at a map position in a room; ids from 0x4000. Its data record
 * (0x14) holds a portal's destination level in its byte at 4. */
STANDIN_API void* standin_add_object(uint32_t class_id, void* room, int32_t x, int32_t y);
/* One record per unit standing in a room (Game.exe `--run show_places`):
 * {"placed":ID,"type":T,"class":C,"level":L,"x":X,"y":Y,"destination":D}, D an object's destination byte. */
STANDIN_API size_t standin_trace_places(void);

/* ---- the ways value moves (value_moves.c, modules/d2game/value_moves.c) -------------------------- */
/* What the character's item loader (D2LoadInventory) does with an item whose saved place is taken or off
 * its page's grid. KEEP (at load and after standin_reset_world): D2InvAddItem refuses the place and the
 * item stays in the target's chain with its saved page and place, covering no cell ("held"), no other
 * place tried; ELSEWHERE: the first free place of the same page, else held as KEEP does; REFUSE: the
 * whole list is refused (the load answers 1, the items read so far are taken out again). */
enum { STANDIN_LOAD_PLACE_KEEP = 0, STANDIN_LOAD_PLACE_ELSEWHERE = 1, STANDIN_LOAD_PLACE_REFUSE = 2 };
STANDIN_API void standin_set_load_place(int rule);
STANDIN_API int standin_load_place(void);
/* A hireling's life: a dead one keeps its unit, its items and its link to the character (which the
 * character's save and load use), but D2GetPlayerPet answers no pet for it. Its unit's mode (UnitAny
 * 0x10) says which: 12 dead, 1 alive. */
STANDIN_API void standin_set_hireling_dead(void* hireling, int dead);
STANDIN_API int standin_hireling_dead(void* hireling);
/* Game.exe's --set move-item: the latest item of the serial to the player's grid, the hireling's or the
 * player's cursor (D2Game's entry move_item takes a pointer to one; `placed` is its answer). */
/* Up to cap of the world's live server-side player units into out, in no particular order; answers how
 * many there are (D2Game::D2SaveGame's walk). */
STANDIN_API size_t standin_server_players(void** out, size_t cap);
enum { STANDIN_MOVE_TO_PLAYER = 0, STANDIN_MOVE_TO_HIRELING = 1, STANDIN_MOVE_TO_CURSOR = 2 };
typedef struct standin_item_move {
    uint32_t serial;
    uint32_t owner;  /* STANDIN_MOVE_TO_* */
    uint32_t page, x, y;
    int placed;
} standin_item_move;

/* ---- skills ---------------------------------------------------------------------------------------- */
/* The class skill table (D2GetClassSkillCount, D2GetClassSkillID): the game's seven classes (0 to 6)
 * with 30 skill ids each until changed; other classes have none. */
STANDIN_API void standin_set_class_skills(uint32_t class_id, const uint32_t* ids, uint32_t count);
STANDIN_API uint32_t standin_class_skill_count(uint32_t class_id);
STANDIN_API uint32_t standin_class_skill_id(uint32_t class_id, uint32_t index);
/* A unit's skill (D2GetSkill answers it, D2GetSkillLevel its level); answers the skill record. */
STANDIN_API void* standin_set_unit_skill(void* unit, uint32_t id, int32_t level);
STANDIN_API void* standin_unit_skill(const void* unit, uint32_t id);
STANDIN_API int32_t standin_skill_level(const void* skill);

#ifdef __cplusplus
}
#endif
#endif
