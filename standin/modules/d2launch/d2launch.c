/* D2Launch.dll: the launch screen's version line, which a test runs with a box of D2Win's. */
#include "module.h"

void __cdecl d2launch_version_line(void* box) SD_SYMBOL(d2launch_version_line);

/* arg: the box; 0 for a fresh one of D2Win::D2CreateTextBox (ordinal 10017). */
static int run_version_line(uintptr_t arg)
{
    void* box = (void*)arg;
    if (!box) {
        static DWORD version_box[12] = {4, 100, 560, 200, 20, 0, 0, 0, 0, 0, 0, 2};
        void*(__fastcall * create)(DWORD*) =
            (void*(__fastcall*)(DWORD*))(void*)GetProcAddress(GetModuleHandleA("D2Win.dll"), (LPCSTR)10017);
        box = create ? create(version_box) : NULL;
    }
    d2launch_version_line(box);
    return 0;
}

static const standin_entry kEntries[] = {
    {"draw_version_line", run_version_line},
};

SD_MODULE("D2Launch.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
