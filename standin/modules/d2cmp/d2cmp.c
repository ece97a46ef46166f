/* D2Cmp.dll: the image release that the sprite release calls: recorded, and the frames of a stand-in
 * cell-file record freed (the record itself stays); anything else fails a verdict. */
#include "module.h"

int __stdcall d2cmp_VD2FreeImage(void* cell_file) SD_SYMBOL(d2cmp_VD2FreeImage);
int __stdcall d2cmp_VD2FreeImage(void* cell_file)
{
    standin_record_call("D2Cmp::VD2FreeImage", "p=i", cell_file, 1);
    standin_release_cellfile(cell_file);
    return 1;
}

SD_MODULE("D2Cmp.dll", NULL, 0)
