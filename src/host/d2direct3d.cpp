/*
 * Init names and loads the renderer library, stores its offset, then binds the two window-size
 * pointers to their rows. Both stay null until then, so they must not be dereferenced earlier.
 */
#include "host/d2direct3d.h"

#include "host/binding_table.h"
#include "host/bindings/d2direct3d_rows.h"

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
    // One address a row of D2Direct3DRows, in the rows' order.
    void* const variables[] = {
        &WindowWidth,
        &WindowHeight,
    };
    FillBindings<D2Direct3D>(D2Direct3DRows, variables);
}
