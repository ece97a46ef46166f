#include "host/d2direct3d.h"

#include "host/binding_table.h"

decltype(D2Direct3D::WindowWidth) D2Direct3D::WindowWidth = nullptr;
decltype(D2Direct3D::WindowHeight) D2Direct3D::WindowHeight = nullptr;

void D2Direct3D::Init()
{
    Library<D2Direct3D>::Name = "D2Direct3D.dll";
    Library<D2Direct3D>::Offset = Library<D2Direct3D>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Direct3D::SetFunctions()
{
    const Binding table[] = {
        {&WindowWidth, 0x20400, ByOffset, Unverified},
        {&WindowHeight, 0x20440, ByOffset, Unverified},
    };
    FillBindings<D2Direct3D>(table);
}
