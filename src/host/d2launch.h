#pragma once
// D2Launch.dll: the launch screen. Bound so that its code can be patched; no routine or variable of it
// is used through a pointer.
#include "host/library.h"

class D2Launch {
public:
    static void Init();

private:
    static void SetFunctions();
};
