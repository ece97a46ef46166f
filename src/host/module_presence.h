#pragma once
// Whether a module is loaded in this process, answered from the loader's own list. GetModuleHandle answers
// a name that is not loaded only after searching the DLL path for it: about a millisecond under Wine, where
// servers often run, and a save asks once for every file name it composes.
#include <windows.h>

// fileName: the module's file name, e.g. L"d2server.dll" (compared without regard to case).
bool ModuleLoaded(const wchar_t* fileName);
