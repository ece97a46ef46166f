/*
 * Connects the class's function pointers to Fog.dll. Init sets the name, uses it to find or load
 * the module, keeps the handle as base address and calls SetFunctions, which passes on where each
 * pointer is stored. Calls through the pointers are valid only after that.
 */
#include "host/fog.h"

#include "host/binding_table.h"
#include "host/bindings/fog_rows.h"

decltype(Fog::D2FogAssert) Fog::D2FogAssert = nullptr;
decltype(Fog::D2FogMemAlloc) Fog::D2FogMemAlloc = nullptr;
decltype(Fog::D2FogMemDeAlloc) Fog::D2FogMemDeAlloc = nullptr;
decltype(Fog::D2AllocMem) Fog::D2AllocMem = nullptr;
decltype(Fog::D2FreeMem) Fog::D2FreeMem = nullptr;
decltype(Fog::D2FogGetSavePath) Fog::D2FogGetSavePath = nullptr;
decltype(Fog::D2EncodeValue) Fog::D2EncodeValue = nullptr;
decltype(Fog::D2DecodeValue) Fog::D2DecodeValue = nullptr;
decltype(Fog::D2Fog10212) Fog::D2Fog10212 = nullptr;
decltype(Fog::D2GetInstructionPointer) Fog::D2GetInstructionPointer = nullptr;

void Fog::Init()
{
    Library<Fog>::Name = "Fog.dll";
    Library<Fog>::Offset = Library<Fog>::LoadDiabloLibrary();
    SetFunctions();
}

// D2Assert has no place in the table: it is an ordinary function defined in this library, not a
// pointer.
void Fog::SetFunctions()
{
    // One address a row of FogRows, in the rows' order.
    void* const variables[] = {
        &D2FogAssert,
        &D2FogMemAlloc,
        &D2FogMemDeAlloc,
        &D2AllocMem,
        &D2FreeMem,
        &D2FogGetSavePath,
        &D2EncodeValue,
        &D2DecodeValue,
        &D2Fog10212,
        &D2GetInstructionPointer,
    };
    FillBindings<Fog>(FogRows, variables);
}
