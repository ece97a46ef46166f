/* The stand-in's network. Single-player Diablo II runs the game server (D2Game) and the client (D2Client)
 * in one process; so does the stand-in. One server-side game (GameStruct) holds its NetClient records in a
 * list (the first at GameStruct+0x88, the next at NetClient+0x4A8, null after the last); the first is the
 * local client, the one the stand-in's D2Client plays. Messages to the local client wait in its queue until
 * the client's frame handles them; messages to the other clients are recorded and go no further. Messages
 * to the server reach its receive path at once. Every message is recorded with its direction, its client
 * and its bytes. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

enum {
    GAME_POOL = 0x1C,
    GAME_FLAG = 0x70,
    GAME_FIRST_CLIENT = 0x88,
    CLIENT_NEXT = 0x4A8,
    CLIENT_GAME = 0x1A8,
    GAME_SIZE = 0x100,
    CLIENT_SIZE = 0x500,
};

/* The queue's bounds: a client that stops handling its messages cannot make the process grow without
 * end. A message that does not fit is dropped, and the record says so. */
#define SD_QUEUE_MESSAGES 1024
#define SD_QUEUE_BYTES (1u << 20)

typedef struct sd_message {
    uint8_t* bytes;
    uint32_t length;
} sd_message;

typedef struct sd_net_client {
    uint8_t* record;  /* the game's NetClient */
    sd_message queue[SD_QUEUE_MESSAGES];
    size_t head, count;
    uint32_t queued_bytes;
} sd_net_client;

static uint8_t g_game[GAME_SIZE];
static sd_net_client g_clients[STANDIN_MAX_NET_CLIENTS];
static size_t g_client_count;
static standin_server_receiver g_server;

/* A message the stand-in can read: a test may hand a routine any pointer. */
static int readable_message(const void* bytes, uint32_t length)
{
    return length == 0 || (bytes && !IsBadReadPtr(bytes, length));
}

static void record_message(const char* direction, size_t client, const void* bytes, uint32_t length, const char* outcome)
{
    if (!sd_recording()) return;
    if (!readable_message(bytes, length)) {
        bytes = NULL;
        length = 0;
        outcome = "unreadable message";
    }
    sd_text t = {0};
    sd_text_printf(&t, "{\"message\":\"%s\",\"client\":%u,\"length\":%u,\"bytes\":\"", direction, (unsigned)client, length);
    if (length) sd_text_hex(&t, (const uint8_t*)bytes, length);
    sd_text_printf(&t, "\",\"outcome\":\"%s\"}", outcome);
    sd_record_line(&t);
}

static void free_queue(sd_net_client* c)
{
    for (size_t i = 0; i < c->count; ++i) free(c->queue[(c->head + i) % SD_QUEUE_MESSAGES].bytes);
    c->head = c->count = 0;
    c->queued_bytes = 0;
}

void sd_net_init(void) { standin_set_net_clients(1); }

STANDIN_API void standin_set_net_clients(size_t count)
{
    if (count > STANDIN_MAX_NET_CLIENTS) count = STANDIN_MAX_NET_CLIENTS;
    sd_lock();
    for (size_t i = 0; i < g_client_count; ++i) free_queue(&g_clients[i]);
    /* NetClient records stay allocated for the process's life, like units: the plug-in may hold one. */
    for (size_t i = 0; i < count; ++i) {
        if (!g_clients[i].record) g_clients[i].record = (uint8_t*)calloc(1, CLIENT_SIZE);
        memset(g_clients[i].record, 0, CLIENT_SIZE);
        *(uint32_t*)g_clients[i].record = (uint32_t)(i + 1); /* the client's id, its first word */
        /* the character's status (NetClient 0x0A): an expansion softcore character until told otherwise */
        *(uint16_t*)(g_clients[i].record + 0x0A) = 0x20;
        *(uint8_t**)(g_clients[i].record + CLIENT_GAME) = g_game; /* the game the client plays in */
    }
    for (size_t i = 0; i < count; ++i)
        *(uint8_t**)(g_clients[i].record + CLIENT_NEXT) = i + 1 < count ? g_clients[i + 1].record : NULL;
    *(uint8_t**)(g_game + GAME_FIRST_CLIENT) = count ? g_clients[0].record : NULL;
    g_client_count = count;
    sd_unlock();
}

/* The game's memory pool (GameStruct 0x1C): what Fog's pool routines are handed; its blocks are counted
 * under this pointer. */
static uint8_t g_game_pool[0x40];

STANDIN_API void* standin_game(void)
{
    *(uint8_t**)(g_game + GAME_POOL) = g_game_pool;
    return g_game;
}

STANDIN_API void standin_set_game_flag(uint32_t value) { *(uint32_t*)(g_game + GAME_FLAG) = value; }

STANDIN_API void* standin_net_client(size_t index)
{
    return index < g_client_count ? g_clients[index].record : NULL;
}

STANDIN_API void standin_set_server_receiver(standin_server_receiver receiver) { g_server = receiver; }

/* The index of a NetClient record of the game, from 1; 0 for a pointer that is none of them. */
static size_t client_index(const void* client)
{
    for (size_t i = 0; i < g_client_count; ++i)
        if (g_clients[i].record == client) return i + 1;
    return 0;
}

STANDIN_API int standin_net_send_to_client(const void* client, const void* bytes, uint32_t length)
{
    int queued = 0;
    sd_lock();
    size_t index = client_index(client);
    const char* outcome;
    if (index == 0) outcome = "no such client";
    else if (index != 1) outcome = "remote client";
    else if (!readable_message(bytes, length)) outcome = "unreadable message";
    else {
        sd_net_client* c = &g_clients[0];
        uint8_t* copy = NULL;
        if (c->count == SD_QUEUE_MESSAGES || length > SD_QUEUE_BYTES - c->queued_bytes) outcome = "dropped: queue full";
        else if ((copy = (uint8_t*)malloc(length ? length : 1)) == NULL) outcome = "dropped: no memory";
        else {
            if (length) memcpy(copy, bytes, length);
            c->queue[(c->head + c->count) % SD_QUEUE_MESSAGES] = (sd_message){copy, length};
            ++c->count;
            c->queued_bytes += length;
            queued = 1;
            outcome = "queued";
        }
    }
    sd_unlock();
    record_message("to_client", index, bytes, length, outcome);
    return queued;
}

STANDIN_API int standin_net_send_to_client_id(uint32_t client_id, const void* bytes, uint32_t length)
{
    void* client = NULL;
    sd_lock();
    for (size_t i = 0; i < g_client_count; ++i)
        if (*(uint32_t*)g_clients[i].record == client_id) client = g_clients[i].record;
    sd_unlock();
    if (!client) {
        record_message("to_client", 0, bytes, length, "no such client");
        return 0;
    }
    return standin_net_send_to_client(client, bytes, length);
}

STANDIN_API size_t standin_net_queued(void)
{
    sd_lock();
    size_t n = g_client_count ? g_clients[0].count : 0;
    sd_unlock();
    return n;
}

STANDIN_API uint8_t* standin_net_receive(uint32_t* length)
{
    uint8_t* bytes = NULL;
    *length = 0;
    sd_lock();
    sd_net_client* c = &g_clients[0];
    if (g_client_count && c->count) {
        sd_message m = c->queue[c->head];
        c->head = (c->head + 1) % SD_QUEUE_MESSAGES;
        --c->count;
        c->queued_bytes -= m.length;
        bytes = m.bytes;
        *length = m.length;
    }
    sd_unlock();
    return bytes;
}

STANDIN_API void standin_net_free(uint8_t* message) { free(message); }

STANDIN_API int standin_net_send_to_server(const void* bytes, uint32_t length)
{
    void* client = standin_net_client(0);
    const int delivered = g_server && client && readable_message(bytes, length);
    record_message("to_server", client ? 1 : 0, bytes, length, delivered ? "delivered" : "no server");
    if (delivered) g_server(client, (const uint8_t*)bytes, length);
    return delivered;
}
