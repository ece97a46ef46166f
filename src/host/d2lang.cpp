#include "host/d2lang.h"

#include "host/binding_table.h"
#include "host/bindings/d2lang_rows.h"

decltype(D2Lang::D2GetStringFromIndex) D2Lang::D2GetStringFromIndex = nullptr;

void D2Lang::Init()
{
    Library<D2Lang>::Name = "D2Lang.dll";
    Library<D2Lang>::Offset = Library<D2Lang>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Lang::SetFunctions()
{
    // One address a row of D2LangRows, in the rows' order.
    void* const variables[] = {
        &D2GetStringFromIndex,
    };
    FillBindings<D2Lang>(D2LangRows, variables);
}
