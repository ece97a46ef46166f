#include "host/d2lang.h"

#include "host/binding_table.h"

decltype(D2Lang::D2GetStringFromIndex) D2Lang::D2GetStringFromIndex = nullptr;

void D2Lang::Init()
{
    Library<D2Lang>::Name = "D2Lang.dll";
    Library<D2Lang>::Offset = Library<D2Lang>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Lang::SetFunctions()
{
    const Binding table[] = {
        {&D2GetStringFromIndex, 10004, ByOrdinal, Unverified},
    };
    FillBindings<D2Lang>(table);
}
