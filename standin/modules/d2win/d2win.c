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

/* Text boxes: D2CreateTextBox answers a record of its own holding the template's twelve words (null for
 * a null template) and records the control type, x, y, width and height; D2PrintLineOnTextBox records
 * the box, the narrow text and the colour, and keeps the last line in the box. */
typedef struct sd_text_box {
    uint32_t magic; /* "TBOX" */
    uint32_t words[12];
    char last_line[256];
} sd_text_box;

void* __fastcall d2win_D2CreateTextBox(DWORD* box_template) SD_SYMBOL(d2win_D2CreateTextBox);
void* __fastcall d2win_D2CreateTextBox(DWORD* box_template)
{
    sd_text_box* box = NULL;
    if (box_template) {
        box = (sd_text_box*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *box);
        if (box) {
            box->magic = 0x584F4254u;
            memcpy(box->words, box_template, sizeof box->words);
        }
    }
    const DWORD none[5] = {0};
    const DWORD* w = box_template ? box_template : none;
    standin_record_call("D2Win::D2CreateTextBox", "uuuuu=p", w[0], w[1], w[2], w[3], w[4], box);
    return box;
}

void __fastcall d2win_D2PrintLineOnTextBox(void* box, const char* text, DWORD colour) SD_SYMBOL(d2win_D2PrintLineOnTextBox);
void __fastcall d2win_D2PrintLineOnTextBox(void* box, const char* text, DWORD colour)
{
    sd_text_box* b = (sd_text_box*)box;
    if (b && b->magic == 0x584F4254u && text) {
        strncpy(b->last_line, text, sizeof b->last_line - 1);
        b->last_line[sizeof b->last_line - 1] = 0;
    }
    standin_record_call("D2Win::D2PrintLineOnTextBox", "pau", box, text, (uint32_t)colour);
}

static int run_fill_area(uintptr_t arg) { (void)arg; d2win_fill_area(); return 0; }

static const standin_entry kEntries[] = {
    {"fill_area", run_fill_area}, /* the fill-area site */
};

SD_MODULE("D2Win.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
