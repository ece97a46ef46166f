#pragma once
// What the launcher checks of the plug-in file before it starts the game.
#include <string>

enum class PluginFileState { Library32, Missing, NotLibrary32 };

// Reads the file's PE headers: a 32-bit x86 DLL is the only kind a 32-bit Game.exe can load.
PluginFileState CheckPluginFile(const std::wstring& path);
