/*
 * Binds the plug-in's pointers to the routines and variables of D2gfx.dll. They start null and are
 * usable only after Init, which names the module, stores its base address and then has the
 * pointers filled from the row table.
 */
#include "host/d2gfx.h"

#include "host/binding_table.h"
#include "host/bindings/d2gfx_rows.h"

decltype(D2Gfx::D2GetResolution) D2Gfx::D2GetResolution = nullptr;
decltype(D2Gfx::D2DrawLine) D2Gfx::D2DrawLine = nullptr;
decltype(D2Gfx::D2FillArea) D2Gfx::D2FillArea = nullptr;
decltype(D2Gfx::D2DrawImage) D2Gfx::D2DrawImage = nullptr;
decltype(D2Gfx::D2DrawVerticalCropImage) D2Gfx::D2DrawVerticalCropImage = nullptr;
decltype(D2Gfx::RenderMode) D2Gfx::RenderMode = nullptr;
decltype(D2Gfx::WindowWidth) D2Gfx::WindowWidth = nullptr;
decltype(D2Gfx::WindowHeight) D2Gfx::WindowHeight = nullptr;

void D2Gfx::Init()
{
    Library<D2Gfx>::Name = "D2gfx.dll";
    // Name must be set first, because the loader looks the module up by it.
    Library<D2Gfx>::Offset = Library<D2Gfx>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Gfx::SetFunctions()
{
    // One address a row of D2GfxRows, in the rows' order.
    void* const variables[] = {
        &D2GetResolution,
        &D2DrawLine,
        &D2FillArea,
        &D2DrawImage,
        &D2DrawVerticalCropImage,
        &RenderMode,
        &WindowWidth,
        &WindowHeight,
    };
    // The void* array drops the pointer types, so the compiler cannot catch two swapped entries.
    FillBindings<D2Gfx>(D2GfxRows, variables);
}
