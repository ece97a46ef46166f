/* D2gfx.dll's drawing routines: they record what they were asked to draw, with the frame and cell file
 * of the draw descriptor (offsets 0 and 52) as seen at the call. */
#include "module.h"

/* Each drawing routine ends in one standin_record_call and draws nothing itself; these two
   variables hold the window size that DllMain sets on load. */
extern uint32_t d2gfx_WindowWidth SD_SYMBOL(d2gfx_WindowWidth);
extern uint32_t d2gfx_WindowHeight SD_SYMBOL(d2gfx_WindowHeight);

/* A null descriptor gives frame 0 and cell file 0; a non-null one must have 56 readable bytes,
   since the cell file is the four bytes at offset 52. */
static uint32_t frame_of(const void* info) { return info ? *(const uint32_t*)info : 0; }
static uint32_t cell_of(const void* info) { return info ? *(const uint32_t*)((const uint8_t*)info + 52) : 0; }

void __stdcall d2gfx_D2FillArea(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint32_t colour, uint32_t mode)
    SD_SYMBOL(d2gfx_D2FillArea);
void __stdcall d2gfx_D2FillArea(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint32_t colour, uint32_t mode)
{
    /* The return address tells which place asked for the fill; it has to be taken in this routine,
       as a helper would see its own caller. */
    standin_record_call("D2Gfx::D2FillArea", "uuuuuu;u", x1, y1, x2, y2, colour, mode,
                        (uint32_t)(uintptr_t)__builtin_return_address(0));
}

void __stdcall d2gfx_D2DrawImage(void* info, uint32_t x, uint32_t y, uint32_t colour, uint32_t mode, uint8_t* palette)
    SD_SYMBOL(d2gfx_D2DrawImage);
void __stdcall d2gfx_D2DrawImage(void* info, uint32_t x, uint32_t y, uint32_t colour, uint32_t mode, uint8_t* palette)
{
    standin_record_call("D2Gfx::D2DrawImage", "puuuup;uu", info, x, y, colour, mode, palette, frame_of(info),
                        cell_of(info));
}

void __stdcall d2gfx_D2DrawVerticalCropImage(void* info, int x, int y, uint32_t start, int percent, int mode)
    SD_SYMBOL(d2gfx_D2DrawVerticalCropImage);
void __stdcall d2gfx_D2DrawVerticalCropImage(void* info, int x, int y, uint32_t start, int percent, int mode)
{
    /* One format letter per value, in the same order: i for the int parameters, u for the unsigned
       ones. */
    standin_record_call("D2Gfx::D2DrawVerticalCropImage", "piiuii;uu", info, x, y, start, percent, mode,
                        frame_of(info), cell_of(info));
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        /* The size is in place before the module is attached. */
        d2gfx_WindowWidth = 800;
        d2gfx_WindowHeight = 600;
        sd_module_attach(instance, "D2gfx.dll", NULL, 0);
    }
    if (reason == DLL_PROCESS_DETACH) sd_module_detach(instance);
    return TRUE;
}
