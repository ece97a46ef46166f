#include "host/d2ddraw.h"

#include "host/binding_table.h"
#include "host/bindings/d2ddraw_rows.h"

decltype(D2DDraw::WindowHeight) D2DDraw::WindowHeight = nullptr;

void D2DDraw::Init()
{
    Library<D2DDraw>::Name = "D2DDraw.dll";
    Library<D2DDraw>::Offset = Library<D2DDraw>::LoadDiabloLibrary();
    SetFunctions();
}

void D2DDraw::SetFunctions()
{
    // One address a row of D2DDrawRows, in the rows' order.
    void* const variables[] = {
        &WindowHeight,
    };
    FillBindings<D2DDraw>(D2DDrawRows, variables);
}
