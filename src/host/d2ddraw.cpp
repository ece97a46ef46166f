#include "host/d2ddraw.h"

#include "host/binding_table.h"

decltype(D2DDraw::WindowHeight) D2DDraw::WindowHeight = nullptr;

void D2DDraw::Init()
{
    Library<D2DDraw>::Name = "D2DDraw.dll";
    Library<D2DDraw>::Offset = Library<D2DDraw>::LoadDiabloLibrary();
    SetFunctions();
}

void D2DDraw::SetFunctions()
{
    const Binding table[] = {
        {&WindowHeight, 0x20400, ByOffset, Unverified},
    };
    FillBindings<D2DDraw>(table);
}
