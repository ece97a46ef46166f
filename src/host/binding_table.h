#pragma once
// How a module's SetFunctions fills its variables: the module's rows (src/host/bindings) paired with the
// variables' addresses in the same order, then the adapter variables, which hold Velmora's own routines.
// Nothing is verified at run time.
#include <cstddef>
#include <cstring>
#include <span>

#include "host/bindings/binding_row.h"
#include "host/library.h"

struct AdapterBinding {
    void* variable;  // the exported pointer variable, 32 bits wide
    DWORD address;   // Velmora's adapter routine
};

template <class F>
DWORD AdapterAddress(F* routine)
{
    return reinterpret_cast<DWORD>(routine);
}

// Row i fills variables[i].
template <class T, std::size_t RowCount, std::size_t VariableCount>
void FillBindings(const BindingRow (&rows)[RowCount], void* const (&variables)[VariableCount])
{
    static_assert(RowCount == VariableCount, "one variable per row, in the rows' order");
    for (std::size_t i = 0; i < RowCount; ++i) {
        const BindingRow& row = rows[i];
        const DWORD address = row.kind == ByOrdinal ? Library<T>::GetAddressByOrdinal(row.value)
                                                    : Library<T>::GetAddress(row.value);
        // The variables have many pointer types; all are 32-bit addresses.
        std::memcpy(variables[i], &address, sizeof address);
    }
}

inline void FillAdapters(std::span<const AdapterBinding> adapters)
{
    for (const AdapterBinding& adapter : adapters)
        std::memcpy(adapter.variable, &adapter.address, sizeof adapter.address);
}
