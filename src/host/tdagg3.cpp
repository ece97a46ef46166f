/*
 * Stores the module's name and load address; there are no pointers to bind.
 */
#include "host/tdagg3.h"

void TDAgg3::Init()
{
    Library<TDAgg3>::Name = "TDAgg3.dll";
    Library<TDAgg3>::Offset = Library<TDAgg3>::LoadDiabloLibrary();
}
