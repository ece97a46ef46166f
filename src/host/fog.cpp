#include "host/fog.h"

#include "host/binding_table.h"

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

void Fog::SetFunctions()
{
    const Binding table[] = {
        {&D2FogAssert, 10024, ByOrdinal, Unverified},
        {&D2FogMemAlloc, 10042, ByOrdinal, Unverified},
        {&D2FogMemDeAlloc, 10043, ByOrdinal, Given},
        {&D2AllocMem, 10045, ByOrdinal, Unverified},
        {&D2FreeMem, 10046, ByOrdinal, Unverified},
        {&D2FogGetSavePath, 10115, ByOrdinal, Unverified},
        {&D2EncodeValue, 10128, ByOrdinal, Unverified},
        {&D2DecodeValue, 10130, ByOrdinal, Unverified},
        {&D2Fog10212, 10212, ByOrdinal, Unverified},
        {&D2GetInstructionPointer, 10265, ByOrdinal, Unverified},
    };
    FillBindings<Fog>(table);
}
