#include "host/d2gdi.h"

#include "host/binding_table.h"
#include "host/bindings/d2gdi_rows.h"

decltype(D2Gdi::ForegroundRenderWidth) D2Gdi::ForegroundRenderWidth = nullptr;

void D2Gdi::Init()
{
    Library<D2Gdi>::Name = "D2Gdi.dll";
    Library<D2Gdi>::Offset = Library<D2Gdi>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Gdi::SetFunctions()
{
    // One address a row of D2GdiRows, in the rows' order.
    void* const variables[] = {
        &ForegroundRenderWidth,
    };
    FillBindings<D2Gdi>(D2GdiRows, variables);
}
