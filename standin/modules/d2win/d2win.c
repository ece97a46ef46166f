/* D2Win.dll's text and cell-file routines, and its fill routine that a test runs. Fonts: one current
 * font for D2SetFontSize and D2SetTextFont alike, each answering the previous one. Text widths: 8
 * pixels a character. */
#include <string.h>
#include <wchar.h>

#include "module.h"

static volatile LONG g_font;

void __cdecl d2win_fill_area(void) SD_SYMBOL(d2win_fill_area);

uint32_t __fastcall d2win_D2GetPixelLen(const wchar_t* text) SD_SYMBOL(d2win_D2GetPixelLen);
uint32_t __fastcall d2win_D2GetPixelLen(const wchar_t* text)
{
    uint32_t width = text ? (uint32_t)wcslen(text) * 8 : 0;
    standin_record_call("D2Win::D2GetPixelLen", "w=u", text, width);
    return width;
}

/* The cell-file loader: the world's rules and the sprite files of the game folder decide (standin.h). */
void* __fastcall d2win_D2LoadCellFile(const char* path, int type) SD_SYMBOL(d2win_D2LoadCellFile);
void* __fastcall d2win_D2LoadCellFile(const char* path, int type)
{
    void* result = standin_load_cellfile(path);
    standin_record_call("D2Win::D2LoadCellFile", "ai=p", path, type, result);
    return result;
}

void __fastcall d2win_D2PrintString(const wchar_t* text, int x, int y, int colour, int flag) SD_SYMBOL(d2win_D2PrintString);
void __fastcall d2win_D2PrintString(const wchar_t* text, int x, int y, int colour, int flag)
{
    standin_record_call("D2Win::D2PrintString", "wiiii;u", text, x, y, colour, flag, (uint32_t)g_font);
}

/* D2PrintPopup, ordinal 10085: recorded with its text and the font it is drawn in. */
void __fastcall d2win_D2PrintPopup(const wchar_t* text, uint32_t x, uint32_t y, uint32_t colour, uint32_t mode)
    SD_SYMBOL(d2win_D2PrintPopup);
void __fastcall d2win_D2PrintPopup(const wchar_t* text, uint32_t x, uint32_t y, uint32_t colour, uint32_t mode)
{
    standin_record_call("D2Win::D2PrintPopup", "wuuuu;u", text, x, y, colour, mode, (uint32_t)g_font);
}

int __fastcall d2win_D2SetFontSize(int size) SD_SYMBOL(d2win_D2SetFontSize);
int __fastcall d2win_D2SetFontSize(int size)
{
    int previous = (int)InterlockedExchange(&g_font, size);
    standin_record_call("D2Win::D2SetFontSize", "i=i", size, previous);
    return previous;
}

uint32_t __fastcall d2win_D2SetTextFont(uint32_t font) SD_SYMBOL(d2win_D2SetTextFont);
uint32_t __fastcall d2win_D2SetTextFont(uint32_t font)
{
    uint32_t previous = (uint32_t)InterlockedExchange(&g_font, (LONG)font);
    standin_record_call("D2Win::D2SetTextFont", "u=u", font, previous);
    return previous;
}

uint32_t __fastcall d2win_GetTextWidthFileNo(const wchar_t* text, uint32_t* width, uint32_t* file_no)
    SD_SYMBOL(d2win_GetTextWidthFileNo);
uint32_t __fastcall d2win_GetTextWidthFileNo(const wchar_t* text, uint32_t* width, uint32_t* file_no)
{
    uint32_t w = text ? (uint32_t)wcslen(text) * 8 : 0;
    if (width) *width = w;
    if (file_no) *file_no = (uint32_t)g_font;
    standin_record_call("D2Win::GetTextWidthFileNo", "wpp=u", text, width, file_no, w);
    return w;
}

static int run_fill_area(uintptr_t arg) { (void)arg; d2win_fill_area(); return 0; }

static const standin_entry kEntries[] = {
    {"fill_area", run_fill_area}, /* row 4 */
};

SD_MODULE("D2Win.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
