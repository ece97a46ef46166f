#include "host/d2win.h"

#include "host/binding_table.h"

decltype(D2Win::D2GetPixelLen) D2Win::D2GetPixelLen = nullptr;
decltype(D2Win::D2PrintPopup) D2Win::D2PrintPopup = nullptr;
decltype(D2Win::D2LoadCellFile) D2Win::D2LoadCellFile = nullptr;
decltype(D2Win::D2PrintString) D2Win::D2PrintString = nullptr;
decltype(D2Win::D2DisplayBlendedText) D2Win::D2DisplayBlendedText = nullptr;
decltype(D2Win::D2SetFontSize) D2Win::D2SetFontSize = nullptr;
decltype(D2Win::D2CreateTextBox) D2Win::D2CreateTextBox = nullptr;
decltype(D2Win::D2PrintLineOnTextBox) D2Win::D2PrintLineOnTextBox = nullptr;
decltype(D2Win::GetTextWidthFileNo) D2Win::GetTextWidthFileNo = nullptr;
decltype(D2Win::D2UnloadCellFile) D2Win::D2UnloadCellFile = nullptr;
decltype(D2Win::D2SetTextFont) D2Win::D2SetTextFont = nullptr;

void D2Win::Init()
{
    Library<D2Win>::Name = "D2Win.dll";
    Library<D2Win>::Offset = Library<D2Win>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Win::SetFunctions()
{
    const Binding table[] = {
        {&D2GetPixelLen, 10028, ByOrdinal, Given},
        {&D2PrintPopup, 10085, ByOrdinal, Unverified},
        {&D2LoadCellFile, 10111, ByOrdinal, Given},
        {&D2PrintString, 10150, ByOrdinal, Given},
        {&D2DisplayBlendedText, 10047, ByOrdinal, Unverified},
        {&D2SetFontSize, 10184, ByOrdinal, Given},
        {&D2CreateTextBox, 10017, ByOrdinal, Unverified},
        {&D2PrintLineOnTextBox, 10098, ByOrdinal, Unverified},
        {&GetTextWidthFileNo, 10177, ByOrdinal, Given},
        {&D2UnloadCellFile, 10126, ByOrdinal, Unverified},
        {&D2SetTextFont, 0x12FE0, ByOffset, Given},
    };
    FillBindings<D2Win>(table);
}
