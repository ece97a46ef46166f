/* The world's inventories: the game's inventory record and item chain, grids per item page that refuse
 * overlaps, the cursor item, hirelings, and the game's carry-one judgement. The game's records are the
 * truth (page byte, owner inventory, next link, position record); nothing is kept beside them but whether
 * an item covers its cells. */
#include <string.h>

#include "control.h"

/* Keeps items in grids, in belt and body slots and on the cursor by editing the inventory and item
   records directly. The exported calls first turn raw pointers into known units, and a pointer
   that is not one ends in 0, NULL or no change. Adding and searching for a place share one fit
   test, which walks the owner's item chain and compares cells using a table of sizes per class. An
   item must be in no chain and on no cursor before it can be added or put on the cursor, so
   removal comes first when moving it. */
typedef struct { uint32_t page, width, height; } sd_grid;
/* Width and height are in cells. A page absent here has no grid, so can_put refuses it unless it
   is PAGE_BODY. */
static const sd_grid kGrids[] = {
    {0, 10, 4},  /* the inventory */
    {2, 10, 4},  /* trade */
    {3, 3, 4},   /* the cube */
    {4, 6, 8},   /* the stash */
};
/* Has no grid: places on this page are told apart by belt column or body location, not by cells. */
enum { PAGE_BODY = 0xFF };

typedef struct { uint32_t class_id, width, height; } sd_size;
/* Only the first g_size_count entries are in use; a class without an entry counts as 1 by 1. */
static sd_size g_sizes[64] = {
    {10, 2, 3}, {11, 2, 2}, {12, 2, 4}, {13, 1, 3}, {14, 1, 2}, {15, 2, 1},
};
/* Must equal the number of entries filled in above, since lookups stop here and new classes are
   written at this index. */
static size_t g_size_count = 6;

static uint8_t** field(sd_unit* u, size_t offset) { return (uint8_t**)(u->data + offset); }
static sd_unit* first_of(sd_unit* owner) { return *(sd_unit**)(owner->inventory + INVENTORY_FIRST); }
static sd_unit* next_of(sd_unit* item) { return *(sd_unit**)(item->data + ITEM_NEXT); }
/* Offsets 12 and 16 of the position record are the column and row that standin_inv_add writes. */
static uint32_t column_of(sd_unit* item) { return *(uint32_t*)(item->position + 12); }
static uint32_t row_of(sd_unit* item) { return *(uint32_t*)(item->position + 16); }
static uint32_t class_of(sd_unit* u) { return *(uint32_t*)(u->any + 0x04); }

STANDIN_API int standin_page_grid(uint32_t page, uint32_t* width, uint32_t* height)
{
    for (size_t i = 0; i < sizeof kGrids / sizeof kGrids[0]; ++i)
        if (kGrids[i].page == page) {
            if (width) *width = kGrids[i].width;
            if (height) *height = kGrids[i].height;
            return 1;
        }
    return 0;
}

/* Sizes are looked up at each fit test, so a change also alters the cells covered by items already
   placed. */
STANDIN_API void standin_set_item_size(uint32_t class_id, uint32_t width, uint32_t height)
{
    sd_lock();
    size_t i;
    for (i = 0; i < g_size_count; ++i)
        if (g_sizes[i].class_id == class_id) break;
    /* After the search, i is the matching entry or the first unused one. With all 64 entries
       taken, a new class gives i = 64 and the table stays as it is. */
    if (i < sizeof g_sizes / sizeof g_sizes[0]) {
        /* A zero side becomes 1, so an item covers at least one cell. */
        g_sizes[i] = (sd_size){class_id, width ? width : 1, height ? height : 1};
        if (i == g_size_count) ++g_size_count;
    }
    sd_unlock();
}

STANDIN_API void standin_item_size(uint32_t class_id, uint32_t* width, uint32_t* height)
{
    uint32_t w = 1, h = 1;
    /* can_put reaches this with the lock already held, so sd_lock must allow the same thread to
       enter again. */
    sd_lock();
    for (size_t i = 0; i < g_size_count; ++i)
        if (g_sizes[i].class_id == class_id) { w = g_sizes[i].width; h = g_sizes[i].height; }
    sd_unlock();
    if (width) *width = w;
    if (height) *height = h;
}

/* Appends at the tail. The item must not be in a chain already, because its next link is
   overwritten. The placed flag is left to the caller, which lets an item be chained without
   covering cells. */
void sd_chain_item(sd_unit* owner, sd_unit* item)
{
    sd_unit* last = *(sd_unit**)(owner->inventory + INVENTORY_LAST);
    if (last) *(sd_unit**)(last->data + ITEM_NEXT) = item;
    else *(sd_unit**)(owner->inventory + INVENTORY_FIRST) = item;
    *(sd_unit**)(owner->inventory + INVENTORY_LAST) = item;
    *(sd_unit**)(item->data + ITEM_NEXT) = NULL;
    *field(item, ITEM_OWNER_INVENTORY) = owner->inventory;
}

/* Whether `other`, placed in the same inventory, takes a cell (or the slot) that `item` would take at
 * (x, y) of the page. */
static int overlaps(sd_unit* other, uint32_t page, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t node,
                    uint32_t body)
{
    /* Items chained without a place take no room, whatever their saved page and position say. */
    if (!other->placed || other->data[ITEM_LOCATION] != page) return 0;
    if (page == PAGE_BODY) {
        if (node == 2) return other->data[ITEM_NODE] == 2 && column_of(other) == x;  /* a belt slot */
        return other->data[ITEM_NODE] != 2 && other->data[ITEM_BODY] == body;      /* a body location */
    }
    uint32_t ow, oh;
    standin_item_size(class_of(other), &ow, &oh);
    uint32_t ox = column_of(other), oy = row_of(other);
    /* The rectangles exclude their far edges, so touching items do not overlap: with a 2 by 3 item
       at (0, 0), a 1 by 3 item at x = 2 fails the first test, 2 < 0 + 2, and fits. */
    return x < ox + ow && ox < x + w && y < oy + oh && oy < y + h;
}

static int can_put(sd_unit* owner, sd_unit* item, uint32_t x, uint32_t y, uint32_t page)
{
    uint32_t gw, gh, w, h;
    standin_item_size(class_of(item), &w, &h);
    if (page != PAGE_BODY) {
        if (!standin_page_grid(page, &gw, &gh)) return 0;
        /* x and y are checked first so that the unsigned subtractions cannot wrap. On a 10 wide
           page, an item of width 2 at x = 9 is refused because 2 > 10 - 9. */
        if (x >= gw || y >= gh || w > gw - x || h > gh - y) return 0;
    }
    /* The item itself is skipped, so one already in this chain can be tested for a new place
       without blocking itself. */
    for (sd_unit* o = first_of(owner); o; o = next_of(o))
        if (o != item && overlaps(o, page, x, y, w, h, item->data[ITEM_NODE], item->data[ITEM_BODY])) return 0;
    return 1;
}

/* The inventory's owner and the item, both the world's; NULL for anything else (a test may hand a
 * routine any pointer). */
static sd_unit* owner_and_item(void* inventory, void* item, sd_unit** it)
{
    sd_unit* owner = sd_unit_of_inventory(inventory);
    sd_unit* i = sd_unit_of(item);
    *it = i && i->is_item ? i : NULL;
    /* The owner is withheld when the item is not valid, so callers need to test only the returned
       owner. */
    return *it ? owner : NULL;
}

STANDIN_API int standin_inv_can_put(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t page)
{
    sd_unit* i;
    sd_unit* owner = owner_and_item(inventory, item, &i);
    if (!owner) return 0;
    sd_lock();
    int ok = can_put(owner, i, x, y, page);
    sd_unlock();
    return ok;
}

STANDIN_API int standin_inv_add(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t page)
{
    sd_unit* i;
    sd_unit* owner = owner_and_item(inventory, item, &i);
    if (!owner) return 0;
    sd_lock();
    /* An item still in some inventory or on a cursor is refused before its records are touched;
       relinking it would break the chain it is in. */
    int ok = !*field(i, ITEM_OWNER_INVENTORY) && !i->on_cursor && can_put(owner, i, x, y, page);
    if (ok) {
        i->data[ITEM_LOCATION] = (uint8_t)page;
        *(uint32_t*)(i->position + 12) = x;
        *(uint32_t*)(i->position + 16) = y;
        *(uint8_t**)(i->any + UNIT_POSITION) = i->position;
        sd_chain_item(owner, i);
        i->placed = 1;
    }
    sd_unlock();
    return ok;
}

/* Searches row by row from the top, left to right, and leaves x and y unwritten when nothing fits.
   The place is not reserved: the lock is released before the caller can add the item. PAGE_BODY
   has no grid and gives 0. */
STANDIN_API int standin_inv_free_place(void* inventory, void* item, uint32_t page, uint32_t* x, uint32_t* y)
{
    sd_unit* i;
    sd_unit* owner = owner_and_item(inventory, item, &i);
    uint32_t gw, gh;
    if (!owner || !standin_page_grid(page, &gw, &gh)) return 0;
    int found = 0;
    sd_lock();
    for (uint32_t r = 0; r < gh && !found; ++r)
        for (uint32_t c = 0; c < gw && !found; ++c)
            if (can_put(owner, i, c, r, page)) {
                *x = c;
                *y = r;
                found = 1;
            }
    sd_unlock();
    return found;
}

STANDIN_API void* standin_inv_remove(void* inventory, void* item)
{
    sd_unit* i;
    sd_unit* owner = owner_and_item(inventory, item, &i);
    if (!owner) return NULL;
    void* removed = NULL;
    sd_lock();
    /* The cursor is checked first because a cursor item is not in the chain and has no owner
       inventory. */
    if (*(sd_unit**)(owner->inventory + INVENTORY_CURSOR) == i) {
        *(sd_unit**)(owner->inventory + INVENTORY_CURSOR) = NULL;
        removed = i;
    } else if (*field(i, ITEM_OWNER_INVENTORY) == owner->inventory) {
        sd_unit* prev = NULL;
        sd_unit* o = first_of(owner);
        /* Links run forward only, so the walk remembers the predecessor needed to unlink the item. */
        for (; o && o != i; o = next_of(o)) prev = o;
        if (o) {
            if (prev) *(sd_unit**)(prev->data + ITEM_NEXT) = next_of(i);
            else *(sd_unit**)(owner->inventory + INVENTORY_FIRST) = next_of(i);
            /* Removing the sole item leaves prev NULL, so first and last both become NULL, the
               empty state sd_chain_item expects. */
            if (*(sd_unit**)(owner->inventory + INVENTORY_LAST) == i)
                *(sd_unit**)(owner->inventory + INVENTORY_LAST) = prev;
            removed = i;
        }
    }
    /* Cleared only after the neighbours have been relinked through next_of(i). With the owner link
       gone the item can be added again; its page byte and position keep their old values. */
    if (removed) {
        *(sd_unit**)(i->data + ITEM_NEXT) = NULL;
        *field(i, ITEM_OWNER_INVENTORY) = NULL;
        i->data[ITEM_NODE] = 0;
        i->placed = 0;
        i->on_cursor = 0;
        i->cursor_inventory = NULL;
    }
    sd_unlock();
    return removed;
}

STANDIN_API void* standin_inventory_of(void* unit)
{
    sd_unit* u = sd_unit_of(unit);
    return u ? u->inventory : NULL;
}

STANDIN_API void* standin_cursor_item(void* inventory)
{
    sd_unit* owner = sd_unit_of_inventory(inventory);
    return owner ? *(void**)(owner->inventory + INVENTORY_CURSOR) : NULL;
}

STANDIN_API int standin_set_cursor_item(void* inventory, void* item)
{
    sd_unit* owner = sd_unit_of_inventory(inventory);
    sd_unit* i = sd_unit_of(item);
    /* A NULL item is allowed and empties the cursor; a pointer that is not NULL must be a known
       item that is in no inventory and on no cursor. */
    if (!owner || (item && (!i || !i->is_item || i->on_cursor || *field(i, ITEM_OWNER_INVENTORY)))) return 0;
    sd_lock();
    sd_unit* old = *(sd_unit**)(owner->inventory + INVENTORY_CURSOR);
    /* The displaced item goes into no chain; it stays loose until a caller adds it somewhere. */
    if (old) {
        old->on_cursor = 0;
        old->cursor_inventory = NULL;
    }
    *(sd_unit**)(owner->inventory + INVENTORY_CURSOR) = i;
    if (i) {
        i->on_cursor = 1;
        i->cursor_inventory = owner->inventory;
    }
    sd_unlock();
    return 1;
}

STANDIN_API int standin_item_placed(void* item)
{
    sd_unit* i = sd_unit_of(item);
    return i && i->is_item && i->placed;
}

STANDIN_API uint32_t standin_item_serial(void* item)
{
    sd_unit* i = sd_unit_of(item);
    return i && i->is_item ? i->serial : 0;
}

static void trace_item(sd_unit* owner, sd_unit* i, const char* where)
{
    sd_text t = {0};
    sd_text_printf(&t,
                   "{\"items\":%u,\"serial\":%u,\"class\":%u,\"quality\":%u,\"page\":%u,\"node\":%u,\"x\":%u,"
                   "\"y\":%u,\"placed\":%d,\"where\":\"%s\"}",
                   *(uint32_t*)(owner->any + 0x0C), i->serial, class_of(i), *(uint32_t*)(i->data + ITEM_QUALITY),
                   i->data[ITEM_LOCATION], i->data[ITEM_NODE], column_of(i), row_of(i), i->placed, where);
    sd_record_line(&t);
}

/* Records one line per chained item and one for the cursor item, which the chain does not contain,
   and returns the number of lines. */
STANDIN_API size_t standin_trace_items(void* unit)
{
    sd_unit* owner = sd_unit_of(unit);
    if (!owner) return 0;
    size_t n = 0;
    sd_lock();
    /* a chain never holds more items than live; the bound stops a looped chain */
    const size_t most = sd_index_count();
    for (sd_unit* i = first_of(owner); i && n < most; i = next_of(i), ++n) trace_item(owner, i, "chain");
    sd_unit* cursor = *(sd_unit**)(owner->inventory + INVENTORY_CURSOR);
    if (cursor) {
        trace_item(owner, cursor, "cursor");
        ++n;
    }
    sd_unlock();
    return n;
}

STANDIN_API void standin_set_player_name(void* player, const char* name)
{
    sd_unit* u = sd_unit_of(player);
    if (!u) return;
    uint8_t* data = sd_player_data(u);
    if (!data) return;
    /* Zeroing 16 bytes and copying at most 15 keeps the name terminated; a NULL name leaves it
       empty. */
    memset(data, 0, 16);
    if (name) strncpy((char*)data, name, 15);
}

STANDIN_API void standin_set_hireling(void* player, void* hireling)
{
    sd_unit* u = sd_unit_of(player);
    if (!u) return;
    sd_unit* h = sd_unit_of(hireling);
    sd_lock();
    /* The former hireling is released only if it still names this player as master. A hireling
       pointer that is not a known unit just clears the link. */
    if (u->hireling && u->hireling->master == u) u->hireling->master = NULL;
    u->hireling = h;
    if (h) h->master = u;
    sd_unlock();
}

STANDIN_API void* standin_hireling(void* player)
{
    sd_unit* u = sd_unit_of(player);
    return u ? u->hireling : NULL;
}

/* Answers 1 when the chain starting at first holds another item of quality 7 with the same unique
   index. Items on page 4, the stash, do not count, nor does the item itself. */
STANDIN_API uint32_t standin_carries_one(void* item, void* first)
{
    sd_unit* i = sd_unit_of(item);
    sd_unit* o = sd_unit_of(first);
    if (!i || !i->is_item || *(uint32_t*)(i->data + ITEM_QUALITY) != 7) return 0;
    uint32_t index = *(uint32_t*)(i->data + ITEM_UNIQUE);
    uint32_t carries = 0;
    sd_lock();
    /* Bounds the walk by the number of indexed units, so a looped chain still ends. */
    const size_t most = sd_index_count();
    for (size_t n = 0; o && o->is_item && n < most && !carries; o = next_of(o), ++n)
        carries = o != i && o->data[ITEM_LOCATION] != 4 && *(uint32_t*)(o->data + ITEM_QUALITY) == 7 &&
                  *(uint32_t*)(o->data + ITEM_UNIQUE) == index;
    sd_unlock();
    return carries;
}

STANDIN_API void* standin_inventory_first(void* inventory)
{
    sd_unit* owner = sd_unit_of_inventory(inventory);
    return owner ? first_of(owner) : NULL;
}

STANDIN_API void* standin_next_item(void* item)
{
    sd_unit* i = sd_unit_of(item);
    return i && i->is_item ? next_of(i) : NULL;
}

/* Changes only the page byte: the item keeps its chain, position and placed flag, and no fit test
   is run. Later overlap tests count it on the new page. */
STANDIN_API void standin_set_item_page(void* item, uint32_t page)
{
    sd_unit* i = sd_unit_of(item);
    if (i && i->is_item) i->data[ITEM_LOCATION] = (uint8_t)page;
}
