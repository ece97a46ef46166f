/*
 * Zeroes four mouse values through pointers that D2Client::Init must have filled beforehand.
 */
#include "host/d2client.h"

void __fastcall D2Client::D2CleanStatMouseUp()
{
    *StatMouse4 = 0;
    *StatMouse3 = 0;
    *StatMouse2 = 0;
    *StatMouse1 = 0;
}
