/*
 * Binds the Glide renderer's variables: Init finds the module, then SetFunctions hands over the
 * addresses of the three pointers. Start-up runs Init only if D2Glide is already in the process,
 * so check D2GlideLoaded before reading through them.
 */
#include "host/d2glide.h"

#include "host/binding_table.h"
#include "host/bindings/d2glide_rows.h"

decltype(D2Glide::WindowWidth) D2Glide::WindowWidth = nullptr;
decltype(D2Glide::WindowHeight) D2Glide::WindowHeight = nullptr;
decltype(D2Glide::SpritesInited) D2Glide::SpritesInited = nullptr;

void D2Glide::Init()
{
    Library<D2Glide>::Name = "D2Glide.dll";
    Library<D2Glide>::Offset = Library<D2Glide>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Glide::SetFunctions()
{
    // One address a row of D2GlideRows, in the rows' order.
    void* const variables[] = {
        &WindowWidth,
        &WindowHeight,
        &SpritesInited,
    };
    FillBindings<D2Glide>(D2GlideRows, variables);
}
