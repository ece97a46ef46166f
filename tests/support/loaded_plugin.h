#pragma once
// Velmora.dll loaded into this process beside the stand-in's modules, for the tests that compare what its
// start-up bound with what a table says. Run it in a child process: the plug-in stays loaded.
#include <windows.h>

#include <string>
#include <string_view>

// The renderers D2Gdi and D2Glide first, so that the start-up binds them like a game that uses them; null
// when the plug-in does not load.
HMODULE LoadPluginWithRenderers();

// The file name and the module Library<className> of the loaded plug-in is bound to, through its exported
// Name and Offset; false, with `why` saying what is missing or different, when either is not exported or
// the offset is not the load address of the module of that name.
bool BoundModuleOf(HMODULE plugin, std::string_view className, std::string& file, HMODULE& module,
                   std::string& why);
