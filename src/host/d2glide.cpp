#include "host/d2glide.h"

#include "host/binding_table.h"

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
    const Binding table[] = {
        {&WindowWidth, 0x20400, ByOffset, Unverified},
        {&WindowHeight, 0x20440, ByOffset, Unverified},
        {&SpritesInited, 0x20480, ByOffset, Unverified},
    };
    FillBindings<D2Glide>(table);
}
