/* The character's status bits (hardcore, expansion), kept where the game keeps them for the server: in the
 * character's client record, the 16-bit word at NetClient 0x0A, whose low byte is the .d2s status byte. */
#include "control.h"

enum {
    PLAYER_DATA_NET_CLIENT = 156,
    CLIENT_STATUS = 0x0A,
};

static uint8_t* client_of(void* player)
{
    uint8_t* data = sd_player_data(sd_unit_of(player));
    return data ? *(uint8_t**)(data + PLAYER_DATA_NET_CLIENT) : NULL;
}

STANDIN_API void standin_set_character_status(void* player, uint32_t status)
{
    if (!sd_unit_of(player)) return;
    if (!client_of(player)) standin_set_net_client(player, standin_net_client(0));
    uint8_t* client = client_of(player);
    if (client) *(uint16_t*)(client + CLIENT_STATUS) = (uint16_t)(status & 0xFF);
}

STANDIN_API uint32_t standin_character_status(void* player)
{
    uint8_t* client = client_of(player);
    return client ? *(uint16_t*)(client + CLIENT_STATUS) & 0xFFu : STANDIN_STATUS_EXPANSION;
}
