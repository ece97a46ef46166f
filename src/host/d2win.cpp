/*
 * Fills the static pointers through which the library calls D2Win.dll. Init must run before any of
 * them is used: it stores the module's name and load address, and SetFunctions then offers each
 * pointer's address so that it can be written. A repeated Init goes through the same steps again.
 */
#include "host/d2win.h"

#include "host/binding_table.h"
#include "host/bindings/d2win_rows.h"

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
    // One address a row of D2WinRows, in the rows' order.
    void* const variables[] = {
        &D2GetPixelLen,
        &D2PrintPopup,
        &D2LoadCellFile,
        &D2PrintString,
        &D2DisplayBlendedText,
        &D2SetFontSize,
        &D2CreateTextBox,
        &D2PrintLineOnTextBox,
        &GetTextWidthFileNo,
        &D2UnloadCellFile,
        &D2SetTextFont,
    };
    // Rows and addresses are matched by position: a swapped pair would put one routine's address
    // in a pointer of another type, and the void* array hides that from the compiler.
    FillBindings<D2Win>(D2WinRows, variables);
}
