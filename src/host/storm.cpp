#include "host/storm.h"

#include "host/binding_table.h"

decltype(Storm::D2StormMPQOpenFile) Storm::D2StormMPQOpenFile = nullptr;
decltype(Storm::D2Storm503) Storm::D2Storm503 = nullptr;
decltype(Storm::D2FreeWinMessage) Storm::D2FreeWinMessage = nullptr;

void Storm::Init()
{
    Library<Storm>::Name = "Storm.dll";
    Library<Storm>::Offset = Library<Storm>::LoadDiabloLibrary();
    SetFunctions();
}

void Storm::SetFunctions()
{
    const Binding table[] = {
        {&D2StormMPQOpenFile, 268, ByOrdinal, Unverified},
        {&D2Storm503, 503, ByOrdinal, Unverified},
        {&D2FreeWinMessage, 511, ByOrdinal, Given},
    };
    FillBindings<Storm>(table);
}
