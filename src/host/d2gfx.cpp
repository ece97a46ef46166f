#include "host/d2gfx.h"

#include "host/binding_table.h"

decltype(D2Gfx::D2GetResolution) D2Gfx::D2GetResolution = nullptr;
decltype(D2Gfx::D2DrawLine) D2Gfx::D2DrawLine = nullptr;
decltype(D2Gfx::D2FillArea) D2Gfx::D2FillArea = nullptr;
decltype(D2Gfx::D2DrawImage) D2Gfx::D2DrawImage = nullptr;
decltype(D2Gfx::D2DrawVerticalCropImage) D2Gfx::D2DrawVerticalCropImage = nullptr;
decltype(D2Gfx::D2GetRenderMode) D2Gfx::D2GetRenderMode = nullptr;
decltype(D2Gfx::WindowWidth) D2Gfx::WindowWidth = nullptr;
decltype(D2Gfx::WindowHeight) D2Gfx::WindowHeight = nullptr;

void D2Gfx::Init()
{
    Library<D2Gfx>::Name = "D2gfx.dll";
    Library<D2Gfx>::Offset = Library<D2Gfx>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Gfx::SetFunctions()
{
    const Binding table[] = {
        {&D2GetResolution, 10031, ByOrdinal, Unverified},
        {&D2DrawLine, 10010, ByOrdinal, Unverified},
        {&D2FillArea, 10014, ByOrdinal, Given},
        {&D2DrawImage, 10041, ByOrdinal, Given},
        {&D2DrawVerticalCropImage, 10074, ByOrdinal, Given},
        {&D2GetRenderMode, 10005, ByOrdinal, Unverified},
        {&WindowWidth, 0x20400, ByOffset, Unverified},
        {&WindowHeight, 0x20440, ByOffset, Unverified},
    };
    FillBindings<D2Gfx>(table);
}
