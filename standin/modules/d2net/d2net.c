/* D2Net.dll: its two message routines put their message on the stand-in's network (standin.h). */
#include "module.h"

uint32_t __stdcall d2net_D2NetSendPacketToClient(uint32_t unused, uint32_t client_id, const void* data, uint32_t length)
    SD_SYMBOL(d2net_D2NetSendPacketToClient);
/* Under __stdcall the routine itself pops its four arguments, 16 bytes, so the unused one must
   stay or the caller's stack pointer ends up wrong. */
uint32_t __stdcall d2net_D2NetSendPacketToClient(uint32_t unused, uint32_t client_id, const void* data, uint32_t length)
{
    standin_record_call("D2Net::D2NetSendPacketToClient", "uupu", unused, client_id, data, length);
    standin_net_send_to_client_id(client_id, data, length);
    /* The answer is the length passed in, whatever became of the send. */
    return length;
}

uint32_t __stdcall d2net_D2SendToServer(uint32_t length, uint32_t unused, const void* data) SD_SYMBOL(d2net_D2SendToServer);
uint32_t __stdcall d2net_D2SendToServer(uint32_t length, uint32_t unused, const void* data)
{
    standin_record_call("D2Net::D2SendToServer", "uup", length, unused, data);
    /* The network call takes data before length, the reverse of this routine's order. */
    standin_net_send_to_server(data, length);
    return length;
}

SD_MODULE("D2Net.dll", NULL, 0)
