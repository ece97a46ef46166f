#include "host/d2cmp.h"

#include "host/binding_table.h"

decltype(D2Cmp::VD2FreeImage) D2Cmp::VD2FreeImage = nullptr;

void D2Cmp::Init()
{
    Library<D2Cmp>::Name = "D2Cmp.dll";
    Library<D2Cmp>::Offset = Library<D2Cmp>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Cmp::SetFunctions()
{
    const Binding table[] = {
        {&VD2FreeImage, 10065, ByOrdinal, Given},
    };
    FillBindings<D2Cmp>(table);
}
