/*
 * Binds three static pointers to Storm.dll: Init finds the module and SetFunctions passes on the
 * pointers' addresses.
 */
#include "host/storm.h"

#include "host/binding_table.h"
#include "host/bindings/storm_rows.h"

decltype(Storm::D2StormMPQOpenFile) Storm::D2StormMPQOpenFile = nullptr;
decltype(Storm::D2Storm503) Storm::D2Storm503 = nullptr;
// D2FreeMessage calls through this pointer, so it needs a completed Init.
decltype(Storm::D2FreeWinMessage) Storm::D2FreeWinMessage = nullptr;

void Storm::Init()
{
    Library<Storm>::Name = "Storm.dll";
    Library<Storm>::Offset = Library<Storm>::LoadDiabloLibrary();
    SetFunctions();
}

void Storm::SetFunctions()
{
    // One address a row of StormRows, in the rows' order.
    void* const variables[] = {
        &D2StormMPQOpenFile,
        &D2Storm503,
        &D2FreeWinMessage,
    };
    FillBindings<Storm>(StormRows, variables);
}
