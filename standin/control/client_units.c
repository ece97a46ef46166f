/* Client and server units apart, as in the game: the server tells the local client of its character, the
 * character's hireling and their items with messages on the network, and the client's frame makes or
 * moves its own units from them; nothing else changes a client unit. The messages are the stand-in's own
 * (the game's own item messages are not modelled): ids and layouts in standin/README.md. */
#include <string.h>

#include "control.h"

/* Each message: its id, the stand-in's mark, then its fields; a message of the same id without the mark or
 * of another length is the game's own business. */
enum {
    MSG_CHARACTER = 0x59,  /* id 4, class 4, name 16 */
    MSG_HIRELING = 0x81,   /* owner id 4, class 4, id 4 */
    MSG_ITEM = 0x9C,       /* where 1, length 2, owner type 1, owner id 4, item id 4, the item's encoding */
    MSG_GONE = 0x0A,       /* type 1, id 4 */
    MSG_STAT = 0x1F,       /* type 1, id 4, stat 2, index 2, value 4 */
    MSG_STATE = 0xA8,      /* type 1, id 4, state 2, on 1 */
    MSG_MARK = 0xD2,
    CHARACTER_SIZE = 26,
    HIRELING_SIZE = 14,
    ITEM_HEADER = 14,
    GONE_SIZE = 7,
    STAT_SIZE = 15,
    STATE_SIZE = 10,
    ITEM_IN_INVENTORY = 0,
    ITEM_ON_CURSOR = 1,
    PLAYER_DATA_NET_CLIENT = 0x9C,
    D2COMMON_NEW_PLAYER_DATA = 0x30980,
    ITEM_ENCODING_MOST = 1024,
};

static void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
static uint32_t get32(const uint8_t* p) { uint32_t v; memcpy(&v, p, 4); return v; }
static uint32_t type_of(const sd_unit* u) { return *(const uint32_t*)(u->any + 0x00); }
static uint32_t class_of(const sd_unit* u) { return *(const uint32_t*)(u->any + 0x04); }
static uint32_t id_of(const sd_unit* u) { return *(const uint32_t*)(u->any + 0x0C); }
static void put16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

/* The start of the messages about one unit (gone, stat, state): id, mark, the unit's type and id. */
static void put_unit_head(uint8_t* message, uint8_t id, const sd_unit* u)
{
    message[0] = id;
    message[1] = MSG_MARK;
    message[2] = (uint8_t)type_of(u);
    put32(message + 3, id_of(u));
}

static void* net_client_of(sd_unit* character)
{
    uint8_t* data = sd_player_data(character);
    return data ? *(void**)(data + PLAYER_DATA_NET_CLIENT) : NULL;
}

/* The server character an item or hireling belongs to. */
static sd_unit* character_of(sd_unit* u)
{
    if (u && u->is_item) {
        uint8_t* holder = u->cursor_inventory ? u->cursor_inventory : *(uint8_t**)(u->data + ITEM_OWNER_INVENTORY);
        u = sd_unit_of_inventory(holder);
    }
    if (u && u->master) u = u->master;
    return u && u->side == STANDIN_SERVER && type_of(u) == STANDIN_UNIT_PLAYER ? u : NULL;
}

/* Once the client has a character of its own, it has its own players and items: a server's player or
 * item is none of its business, wherever it lies (a stash page's list, a vendor). */
static int g_client_has_character;

void sd_client_units_reset(void) { g_client_has_character = 0; }

int sd_known_to_client(sd_unit* u)
{
    if (!u || u->side != STANDIN_SERVER) return 0;
    uint32_t type = type_of(u);
    if (type == STANDIN_UNIT_PLAYER || type == STANDIN_UNIT_ITEM) return g_client_has_character;
    return u->master && u->master->told_client;
}

STANDIN_API void* standin_find_client_unit(uint32_t id, uint32_t type)
{
    sd_unit* u = sd_index_find(STANDIN_CLIENT, type, id);
    if (u) return u;
    /* a unit the world made for both sides (no client unit of its own, none the client stands apart from) */
    u = sd_index_find(STANDIN_SERVER, type, id);
    return u && !u->twin && !sd_known_to_client(u) ? u : NULL;
}

static int send_item(void* client, sd_unit* owner, sd_unit* item)
{
    uint8_t message[ITEM_HEADER + ITEM_ENCODING_MOST];
    uint32_t n = standin_encode_item(item, message + ITEM_HEADER, ITEM_ENCODING_MOST);
    if (!n) return 0;
    message[0] = MSG_ITEM;
    message[1] = MSG_MARK;
    message[2] = item->on_cursor ? ITEM_ON_CURSOR : ITEM_IN_INVENTORY;
    put16(message + 3, ITEM_HEADER + n);
    message[5] = (uint8_t)type_of(owner);
    put32(message + 6, id_of(owner));
    put32(message + 10, id_of(item));
    standin_net_send_to_client(client, message, ITEM_HEADER + n);
    return 1;
}

static void send_stat(void* client, sd_unit* u, uint32_t stat, int32_t index, int32_t value)
{
    uint8_t message[STAT_SIZE];
    put_unit_head(message, MSG_STAT, u);
    put16(message + 7, stat);
    put16(message + 9, (uint32_t)index);
    put32(message + 11, (uint32_t)value);
    standin_net_send_to_client(client, message, sizeof message);
}

static void send_state(void* client, sd_unit* u, uint32_t state)
{
    uint8_t message[STATE_SIZE];
    put_unit_head(message, MSG_STATE, u);
    put16(message + 7, state);
    message[9] = (uint8_t)standin_state(u, state);
    standin_net_send_to_client(client, message, sizeof message);
}

/* A unit's stats and the states it is in. */
static int send_stats_of(void* client, sd_unit* u)
{
    int sent = 0;
    for (int k = 0; k < u->nstats; ++k, ++sent) send_stat(client, u, u->stats[k].stat, u->stats[k].index, u->stats[k].value);
    for (uint32_t state = 0; state < 256; ++state)
        if (standin_state(u, state)) {
            send_state(client, u, state);
            ++sent;
        }
    return sent;
}

static int send_items_of(void* client, sd_unit* owner)
{
    int sent = 0;
    for (void* item = standin_inventory_first(owner->inventory); item; item = standin_next_item(item))
        sent += send_item(client, owner, sd_unit_of(item));
    sd_unit* cursor = sd_unit_of(standin_cursor_item(owner->inventory));
    if (cursor) sent += send_item(client, owner, cursor);
    return sent;
}

static int send_hireling(void* client, sd_unit* character, sd_unit* hireling)
{
    uint8_t message[HIRELING_SIZE];
    message[0] = MSG_HIRELING;
    message[1] = MSG_MARK;
    put32(message + 2, id_of(character));
    put32(message + 6, class_of(hireling));
    put32(message + 10, id_of(hireling));
    standin_net_send_to_client(client, message, sizeof message);
    return 1;
}

STANDIN_API int standin_send_character(void* player)
{
    sd_unit* c = sd_unit_of(player);
    void* client = c && c->side == STANDIN_SERVER ? net_client_of(c) : NULL;
    if (!client || c->told_client) return 0;
    c->told_client = 1;
    uint8_t message[CHARACTER_SIZE] = {0};
    message[0] = MSG_CHARACTER;
    message[1] = MSG_MARK;
    put32(message + 2, id_of(c));
    put32(message + 6, class_of(c));
    uint8_t* data = sd_player_data(c);
    if (data) memcpy(message + 10, data, 15);
    standin_net_send_to_client(client, message, sizeof message);
    /* the client has its own player from its next frame on; until then none */
    if (standin_client_player() == (void*)c) standin_set_client_player(NULL);
    return 1 + send_stats_of(client, c) + (c->hireling ? send_hireling(client, c, c->hireling) : 0);
}

STANDIN_API int standin_tell_client_stat(void* unit, uint32_t stat, int32_t index)
{
    sd_unit* u = sd_unit_of(unit);
    sd_unit* character = character_of(u);
    void* client = character && character->told_client ? net_client_of(character) : NULL;
    if (!client) return 0;
    send_stat(client, u, stat, index, standin_stat(u, stat, index));
    return 1;
}

STANDIN_API int standin_tell_client_state(void* unit, uint32_t state)
{
    sd_unit* u = sd_unit_of(unit);
    sd_unit* character = character_of(u);
    void* client = character && character->told_client && state < 256 ? net_client_of(character) : NULL;
    if (!client) return 0;
    send_state(client, u, state);
    return 1;
}

STANDIN_API int standin_tell_client_hireling(void* player)
{
    sd_unit* c = sd_unit_of(player);
    void* client = c && c->told_client && c->hireling ? net_client_of(c) : NULL;
    return client ? send_hireling(client, c, c->hireling) : 0;
}

STANDIN_API int standin_send_character_items(void* player)
{
    sd_unit* c = sd_unit_of(player);
    void* client = c && c->told_client ? net_client_of(c) : NULL;
    if (!client) return 0;
    return send_items_of(client, c) + (c->hireling ? send_items_of(client, c->hireling) : 0);
}

STANDIN_API int standin_tell_client_item(void* item)
{
    sd_unit* i = sd_unit_of(item);
    sd_unit* character = character_of(i);
    void* client = character && character->told_client ? net_client_of(character) : NULL;
    if (!client) return 0;
    sd_unit* owner = sd_unit_of_inventory(i->cursor_inventory ? i->cursor_inventory
                                                              : *(uint8_t**)(i->data + ITEM_OWNER_INVENTORY));
    return owner ? send_item(client, owner, i) : 0;
}

STANDIN_API int standin_tell_client_gone(void* player, void* unit)
{
    sd_unit* u = sd_unit_of(unit);
    sd_unit* character = sd_unit_of(player);
    void* client = u && character && character->told_client ? net_client_of(character) : NULL;
    if (!client) return 0;
    uint8_t message[GONE_SIZE];
    put_unit_head(message, MSG_GONE, u);
    standin_net_send_to_client(client, message, sizeof message);
    return 1;
}

/* ---- the client's side ---- */

static sd_unit* client_unit(uint32_t type, uint32_t id) { return sd_index_find(STANDIN_CLIENT, type, id); }

static void twin_with_server(sd_unit* client, uint32_t type, uint32_t id)
{
    sd_unit* server = sd_index_find(STANDIN_SERVER, type, id);
    if (server) standin_set_twin(server, client);
}

/* The client's character: made with its player data from D2Common's allocation (in the pool of the one
 * game the process plays, which its release takes it back to), its name; the client's player from now on. */
static void apply_character(const uint8_t* m)
{
    uint32_t id = get32(m + 2);
    sd_unit* c = client_unit(STANDIN_UNIT_PLAYER, id);
    if (!c) {
        c = sd_new_unit(STANDIN_CLIENT, STANDIN_UNIT_PLAYER, get32(m + 6), id);
        if (!c) return;
        HMODULE d2common = GetModuleHandleA("D2Common.dll");
        void* (__stdcall* new_data)(void* pool) =
            d2common ? (void* (__stdcall*)(void*))((uint8_t*)d2common + D2COMMON_NEW_PLAYER_DATA) : NULL;
        void* data = new_data ? new_data(*(void**)((uint8_t*)standin_game() + 0x1C)) : NULL;
        if (data) *(void**)(c->any + UNIT_DATA) = data;
    }
    char name[16] = {0};
    memcpy(name, m + 10, 15);
    standin_set_player_name(c, name);
    twin_with_server(c, STANDIN_UNIT_PLAYER, id);
    standin_set_client_player(c);
    g_client_has_character = 1;
}

static void apply_hireling(const uint8_t* m)
{
    sd_unit* owner = client_unit(STANDIN_UNIT_PLAYER, get32(m + 2));
    if (!owner) return;
    uint32_t id = get32(m + 10);
    sd_unit* h = client_unit(STANDIN_UNIT_MONSTER, id);
    if (!h) h = sd_new_unit(STANDIN_CLIENT, STANDIN_UNIT_MONSTER, get32(m + 6), id);
    if (!h) return;
    standin_set_hireling(owner, h);
    twin_with_server(h, STANDIN_UNIT_MONSTER, id);
}

static void apply_item(const uint8_t* m, uint32_t length)
{
    sd_unit* owner = client_unit(m[5], get32(m + 6));
    if (!owner) return;
    uint32_t id = get32(m + 10);
    const uint8_t* record = m + ITEM_HEADER;
    uint32_t left = length - ITEM_HEADER;
    sd_unit* item = client_unit(STANDIN_UNIT_ITEM, id);
    if (item) {
        uint8_t* holder = item->cursor_inventory ? item->cursor_inventory : *(uint8_t**)(item->data + ITEM_OWNER_INVENTORY);
        if (holder) standin_inv_remove(holder, item);
    } else {
        item = sd_decode_item(STANDIN_CLIENT, id, record, left, NULL);
        if (!item) return;
        twin_with_server(item, STANDIN_UNIT_ITEM, id);
    }
    uint32_t page, x, y;
    int cursor;
    sd_item_place_of(record, &page, &x, &y, &cursor);
    sd_place_item(owner, item, page, x, y, m[2] == ITEM_ON_CURSOR);
}

STANDIN_API int standin_client_apply(const uint8_t* m, uint32_t length)
{
    if (!m || length < 2 || m[1] != MSG_MARK) return 0;
    switch (m[0]) {
    case MSG_CHARACTER:
        if (length != CHARACTER_SIZE) return 0;
        apply_character(m);
        return 1;
    case MSG_HIRELING:
        if (length != HIRELING_SIZE) return 0;
        apply_hireling(m);
        return 1;
    case MSG_ITEM:
        if (length <= ITEM_HEADER || (uint32_t)(m[3] | m[4] << 8) != length) return 0;
        apply_item(m, length);
        return 1;
    case MSG_STAT: {
        if (length != STAT_SIZE) return 0;
        sd_unit* u = client_unit(m[2], get32(m + 3));
        if (u) standin_set_stat(u, (uint32_t)(m[7] | m[8] << 8), (int16_t)(m[9] | m[10] << 8), (int32_t)get32(m + 11));
        return 1;
    }
    case MSG_STATE: {
        if (length != STATE_SIZE) return 0;
        sd_unit* u = client_unit(m[2], get32(m + 3));
        if (u) standin_set_state(u, (uint32_t)(m[7] | m[8] << 8), m[9] != 0);
        return 1;
    }
    case MSG_GONE: {
        if (length != GONE_SIZE) return 0;
        sd_unit* u = client_unit(m[2], get32(m + 3));
        if (u) standin_free_unit(u);
        return 1;
    }
    default:
        return 0;
    }
}
