/*
 * Binds the class's two routine pointers to D2Net.dll: Init names the module, finds or loads it,
 * and SetFunctions passes the pointers' addresses on.
 */
#include "host/d2net.h"

#include "host/binding_table.h"
#include "host/bindings/d2net_rows.h"

// The type comes from the class declaration, so a changed signature is edited in the header alone.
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
    // One address a row of D2NetRows, in the rows' order.
    void* const variables[] = {
        &D2NetSendPacketToClient,
        &D2SendToServer,
    };
    FillBindings<D2Net>(D2NetRows, variables);
}
