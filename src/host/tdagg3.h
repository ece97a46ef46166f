#pragma once
// TDAgg3.dll: bound on request only; the start-up sequence never calls its Init and nothing in it is used.
#include "host/library.h"

class TDAgg3 {
public:
    static void Init();
};
