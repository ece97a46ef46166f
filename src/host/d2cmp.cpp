#include "host/d2cmp.h"

#include "host/binding_table.h"
#include "host/bindings/d2cmp_rows.h"

decltype(D2Cmp::VD2FreeImage) D2Cmp::VD2FreeImage = nullptr;

void D2Cmp::Init()
{
    Library<D2Cmp>::Name = "D2Cmp.dll";
    Library<D2Cmp>::Offset = Library<D2Cmp>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Cmp::SetFunctions()
{
    // One address a row of D2CmpRows, in the rows' order.
    void* const variables[] = {
        &VD2FreeImage,
    };
    FillBindings<D2Cmp>(D2CmpRows, variables);
}
