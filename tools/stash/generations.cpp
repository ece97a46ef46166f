/*
 * Keeps numbered backups of a character's save, where generation 1 is the latest and
 * SaveGenerations the oldest. KeepCurrentAsGeneration copies the character file and its extended
 * file to generation 0, shifts each generation up by one, and then does the same for the shared
 * marks. The mark comes from the shared file that matches the character's kind, which
 * KindOfCharacterFile reads from the save's header and SharedFileOf turns into a file name.
 */
#include "generations.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace stash_tool {

namespace fs = std::filesystem;

std::string CharacterPaths::file(const char* extension) const
{
    // The extension is appended as given, so it must bring its own dot, and a dot inside name
    // survives.
    return (fs::path(folder) / (name + extension)).string();
}

std::string CharacterPaths::pendingCharacter() const
{
    return (fs::path(folder) / "velmora-guardando" / (name + ".d2s")).string();
}

std::string CharacterPaths::characterGeneration(int n) const { return character() + ".backup" + std::to_string(n); }
std::string CharacterPaths::extendedGeneration(int n) const { return extended() + ".backup" + std::to_string(n); }

bool KeepCurrentAsGeneration(const CharacterPaths& paths, std::string& reason)
{
    std::error_code error;
    // The copies first, under generation 0's names: a copy that fails leaves the generations as they were.
    for (bool extended : {false, true}) {
        const std::string from = extended ? paths.extended() : paths.character();
        const std::string to = extended ? paths.extendedGeneration(0) : paths.characterGeneration(0);
        // Clears a generation 0 left by a run that broke off; otherwise, with no current file to
        // copy, the stale one would be shifted in as generation 1.
        fs::remove(to, error);
        if (!fs::exists(from, error))
            continue;
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) {
            reason = "cannot copy " + from + " to " + to + ": " + error.message();
            fs::remove(paths.characterGeneration(0), error);
            fs::remove(paths.extendedGeneration(0), error);
            return false;
        }
        // the generation's time is its save's, as history shows it
        const fs::file_time_type saved = fs::last_write_time(from, error);
        if (!error)
            fs::last_write_time(to, saved, error);
    }
    // Runs from the highest number down so that each target is free before its source moves: with
    // three generations, 2 goes to 3, 1 to 2, then 0 to 1.
    for (int n = SaveGenerations; n >= 1; --n) {
        for (bool extended : {false, true}) {
            // Despite the names, older is the lower number and so the more recent save; newer is
            // the slot it moves into.
            const std::string older = extended ? paths.extendedGeneration(n - 1) : paths.characterGeneration(n - 1);
            const std::string newer = extended ? paths.extendedGeneration(n) : paths.characterGeneration(n);
            // Removed even when nothing moves in, so a character file is not paired with an
            // extended file of another save.
            fs::remove(newer, error);
            if (fs::exists(older, error))
                fs::rename(older, newer, error);
        }
    }
    // The marks after the pairs, as the plug-in moves them: a mark left behind is an older one, which can
    // only make a restore refuse.
    for (int n = SaveGenerations; n >= 2; --n) {
        fs::remove(paths.sharedMarkGeneration(n), error);
        if (fs::exists(paths.sharedMarkGeneration(n - 1), error))
            fs::rename(paths.sharedMarkGeneration(n - 1), paths.sharedMarkGeneration(n), error);
    }
    // If the kind or mark cannot be read below, generation 1 then has no mark rather than one from
    // an earlier save.
    fs::remove(paths.sharedMarkGeneration(1), error);
    int kind = 0;
    std::string mark;
    // A shared file that does not exist still reads as success, so an empty mark file is written
    // for it.
    if (KindOfCharacterFile(paths.character(), kind) && ReadSharedMark(paths.folder, kind, mark))
        std::ofstream(paths.sharedMarkGeneration(1), std::ios::binary | std::ios::trunc) << mark;
    return true;
}

// kind is set only on success; a file too short to reach the status byte, or without the four
// signature bytes, is refused.
bool KindOfCharacterFile(const std::string& path, int& kind)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[CharacterStatusAt + 1] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    if (head[0] != 0x55 || head[1] != 0xAA || head[2] != 0x55 || head[3] != 0xAA)
        return false;
    // Keeps just the hardcore (0x04) and expansion (0x20) bits: a status of 0x2C gives 0x24,
    // "hardcore expansion".
    kind = head[CharacterStatusAt] & 0x24;
    return true;
}

std::string KindWords(int kind)
{
    return std::string(kind & 0x04 ? "hardcore" : "softcore") + (kind & 0x20 ? " expansion" : " classic");
}

std::string SharedFileOf(const std::string& folder, int kind, const char* extension)
{
    // The words of KindWords are part of the file name, so changing them there would lose the
    // existing shared files.
    return (fs::path(folder) / ("#shared " + KindWords(kind) + extension)).string();
}

bool ReadSharedMark(const std::string& folder, int kind, std::string& mark)
{
    mark.clear();
    std::error_code error;
    const std::string path = SharedFileOf(folder, kind);
    // No shared file is a valid state, true with an empty mark; only a failed query is false.
    if (!fs::exists(path, error))
        return !error;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char bytes[SharedMarkSize];
    in.read(bytes, sizeof bytes);
    // gcount keeps a file shorter than SharedMarkSize from adding unset bytes to the mark.
    mark.assign(bytes, static_cast<std::size_t>(in.gcount()));
    return true;
}

std::string LastWriteText(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return "";
    const std::time_t when = status.st_mtime;
    // gmtime returns a buffer shared by the whole process, so the text is made from it at once.
    const std::tm* utc = std::gmtime(&when);
    if (!utc)
        return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
    return text;
}

}  // namespace stash_tool
