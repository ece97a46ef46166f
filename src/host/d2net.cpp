#include "host/d2net.h"

#include "host/binding_table.h"

decltype(D2Net::D2NetSendPacketToClient) D2Net::D2NetSendPacketToClient = nullptr;
decltype(D2Net::D2SendToServer) D2Net::D2SendToServer = nullptr;

void D2Net::Init()
{
    Library<D2Net>::Name = "D2Net.dll";
    Library<D2Net>::Offset = Library<D2Net>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Net::SetFunctions()
{
    const Binding table[] = {
        {&D2NetSendPacketToClient, 10002, ByOrdinal, Unverified},
        {&D2SendToServer, 10024, ByOrdinal, Unverified},
    };
    FillBindings<D2Net>(table);
}
