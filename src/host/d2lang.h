#pragma once
// D2Lang.dll: the string tables.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Lang {
public:
    static void Init();

    static wchar_t* (__fastcall* D2GetStringFromIndex)(WORD index);

private:
    static void SetFunctions();
};
