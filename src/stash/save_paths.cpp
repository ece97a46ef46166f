#include "stash/save_paths.h"

#include <cstring>

#include "host/module_presence.h"
#include "host/modules.h"
#include "messages/d2string.h"

namespace {

const char* Extension(SaveFileUse use)
{
    switch (use) {
    case SaveFileUse::Temporary: return ".d2~";
    case SaveFileUse::Backup: return ".d2x.backup";
    case SaveFileUse::Character: return ".d2s";
    case SaveFileUse::CharacterBackup: return ".d2s.backup";
    case SaveFileUse::SharedMarkBackup: return ".shared.backup";
    case SaveFileUse::SetAside: return ".d2x.apartado";
    case SaveFileUse::Extended: break;
    }
    return ".d2x";
}

}  // namespace

bool RealmServerLoaded() { return ModuleLoaded(L"d2server.dll"); }

bool SaveDirectory(char (&directory)[SavePathSize])
{
    directory[0] = '\0';
    if (RealmServerLoaded()) {
        // The setting names a folder; one written without a closing separator (as the default is) gets
        // one, so the files go into that folder and not beside it under a run-together name.
        const std::size_t length = strnlen(ServerSavePath, sizeof ServerSavePath);
        const bool closed = length > 0 && (ServerSavePath[length - 1] == '\\' || ServerSavePath[length - 1] == '/');
        const std::size_t total = length + (closed ? 0 : 1);
        if (length == 0 || total >= SavePathSize)
            return false;
        std::memcpy(directory, ServerSavePath, length);
        if (!closed)
            directory[length] = '\\';
        directory[total] = '\0';
        return true;
    }
    if (!Fog::D2FogGetSavePath)
        return false;
    Fog::D2FogGetSavePath(directory, SavePathSize);
    directory[SavePathSize - 1] = '\0';
    // An empty answer is no folder (the game's own does not fit): the name alone would be a path into
    // the current directory.
    return directory[0] != '\0';
}

bool ComposeSavePath(const char* name, SaveFileUse use, char (&path)[SavePathSize])
{
    path[0] = '\0';
    const std::size_t nameLength = name ? strnlen(name, CharNameBytes) : 0;
    if (nameLength == 0 || nameLength >= CharNameBytes) {
        D2String::LogMsg("Extended save file: no character name");
        return false;
    }
    // The name comes with the character; the game never makes one with these, and with them the file
    // would lie outside the save folder.
    for (std::size_t i = 0; i < nameLength; ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') {
            D2String::LogMsg("Extended save file: the name %.15s is no file name", name);
            return false;
        }
    char directory[SavePathSize];
    const char* extension = Extension(use);
    const std::size_t extensionLength = std::strlen(extension);
    if (!SaveDirectory(directory) ||
        std::strlen(directory) + nameLength + extensionLength >= SavePathSize) {
        D2String::LogMsg("Extended save file of %.15s: the path does not fit in %u bytes", name,
                         static_cast<unsigned>(SavePathSize));
        return false;
    }
    const std::size_t directoryLength = std::strlen(directory);
    std::memcpy(path, directory, directoryLength);
    std::memcpy(path + directoryLength, name, nameLength);
    std::memcpy(path + directoryLength + nameLength, extension, extensionLength + 1);
    return true;
}
