#pragma once
// One row per bound variable: where it lives, how it is bound and what the value rests on. Each module's
// SetFunctions walks its own table in order; nothing is verified at run time.
#include <cstring>
#include <span>

#include "host/library.h"

enum BindKind : unsigned char {
    ByOrdinal,  // value = export ordinal
    ByOffset,   // value = offset from the module's load address
    ToAdapter,  // value = address of Velmora's own adapter routine
};

enum ValueStatus : unsigned char {
    Given,       // fixed by the design (a value the features depend on)
    Verified,    // the real 1.13c value
    Unverified,  // chosen; the real module may differ
    Own,         // a routine of Velmora
};

struct Binding {
    void* variable;  // the exported pointer variable, 32 bits wide
    DWORD value;
    BindKind kind;
    ValueStatus status;
};

template <class F>
DWORD AdapterAddress(F* routine)
{
    return reinterpret_cast<DWORD>(routine);
}

template <class T>
void FillBindings(std::span<const Binding> table)
{
    for (const Binding& row : table) {
        DWORD address = row.value;
        if (row.kind == ByOrdinal)
            address = Library<T>::GetAddressByOrdinal(row.value);
        else if (row.kind == ByOffset)
            address = Library<T>::GetAddress(row.value);
        // The variables have many pointer types; all are 32-bit addresses.
        std::memcpy(row.variable, &address, sizeof address);
    }
}
