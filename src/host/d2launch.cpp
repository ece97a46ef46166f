/*
 * Records the launch module's name and load address; SetFunctions binds nothing.
 */
#include "host/d2launch.h"

void D2Launch::Init()
{
    Library<D2Launch>::Name = "D2Launch.dll";
    Library<D2Launch>::Offset = Library<D2Launch>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Launch::SetFunctions()
{
}
