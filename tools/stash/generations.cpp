#include "generations.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace stash_tool {

namespace fs = std::filesystem;

std::string CharacterPaths::file(const char* extension) const
{
    return (fs::path(folder) / (name + extension)).string();
}

std::string CharacterPaths::characterGeneration(int n) const { return character() + ".backup" + std::to_string(n); }
std::string CharacterPaths::extendedGeneration(int n) const { return extended() + ".backup" + std::to_string(n); }

bool KeepCurrentAsGeneration(const CharacterPaths& paths, std::string& reason)
{
    std::error_code error;
    for (int n = SaveGenerations; n >= 2; --n) {
        for (bool extended : {false, true}) {
            const std::string older = extended ? paths.extendedGeneration(n - 1) : paths.characterGeneration(n - 1);
            const std::string newer = extended ? paths.extendedGeneration(n) : paths.characterGeneration(n);
            fs::remove(newer, error);
            if (fs::exists(older, error))
                fs::rename(older, newer, error);
        }
    }
    for (bool extended : {false, true}) {
        const std::string from = extended ? paths.extended() : paths.character();
        const std::string to = extended ? paths.extendedGeneration(1) : paths.characterGeneration(1);
        fs::remove(to, error);
        if (!fs::exists(from, error))
            continue;
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) {
            reason = "cannot copy " + from + " to " + to + ": " + error.message();
            return false;
        }
    }
    return true;
}

std::string LastWriteText(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return "";
    const std::time_t when = status.st_mtime;
    const std::tm* utc = std::gmtime(&when);
    if (!utc)
        return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
    return text;
}

}  // namespace stash_tool
