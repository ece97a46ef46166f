#include "host/d2gdi.h"

#include "host/binding_table.h"

decltype(D2Gdi::ForegroundRenderWidth) D2Gdi::ForegroundRenderWidth = nullptr;

void D2Gdi::Init()
{
    Library<D2Gdi>::Name = "D2Gdi.dll";
    Library<D2Gdi>::Offset = Library<D2Gdi>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Gdi::SetFunctions()
{
    const Binding table[] = {
        {&ForegroundRenderWidth, 0x20400, ByOffset, Unverified},
    };
    FillBindings<D2Gdi>(table);
}
