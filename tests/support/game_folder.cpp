/*
 * Builds a game folder from the files beside the test program, runs Game.exe or the launcher from
 * it, and turns the record file and printed text into a GameRun. MakeGameFolder comes first and
 * returns the path that RunGame and RunLauncher take; RunGameIn chains the two steps. Both runners
 * only assemble a command line and leave the run and the parsing to RunLine. The record and output
 * files have fixed names inside the folder, so two runs at the same time need two folders.
 */
#include "game_folder.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "exe_version.h"
#include "process.h"

namespace {

const char* const kModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll", "D2Win.dll",
                                "D2Lang.dll", "D2Net.dll", "Fog.dll", "Storm.dll", "D2Cmp.dll", "D2Launch.dll",
                                "D2DDraw.dll", "D2Direct3D.dll", "D2Gdi.dll", "D2Glide.dll",
                                "d2server.dll"};  // loaded only by --load d2server.dll

// Deletes the files directly in dir; subfolders stay, which is why MakeGameFolder removes Sources
// separately.
void EmptyFolder(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir + "\\" + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// Works depth first, because RemoveDirectoryA removes a directory only once it is empty. When dir
// does not exist the search finds nothing and the final call just fails, so a first run needs no
// check.
void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // The search also returns the folder itself and its parent; following them would
            // recurse without end or delete outside the tree.
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + "\\" + name);
            else DeleteFileA((dir + "\\" + name).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

// Copies the tree under from\relative to to\relative, leaving out the files named in `without`.
void CopyTree(const std::string& from, const std::string& to, const std::string& relative,
              const std::vector<std::string>& without)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((from + "\\" + relative + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    MakeDirectories(to + "\\" + relative);
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        // Stays relative to the root of the copy, so it serves both sides and is also the form
        // that without uses, starting with "Sources\".
        std::string path = relative + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from, to, path, without);
            continue;
        }
        bool skip = false;
        // Compares the whole relative path without regard to case, as Windows file names do; a
        // bare file name would match nothing below the top folder.
        for (const std::string& w : without) skip = skip || _stricmp(w.c_str(), path.c_str()) == 0;
        if (!skip) CopyFileA((from + "\\" + path).c_str(), (to + "\\" + path).c_str(), FALSE);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

} // namespace

std::string GameBuildDir() { return DirectoryOf(ThisProgramPath()); }

bool SetFileVersion(const std::string& exePath, const std::string& version)
{
    return SetExeFileVersion(exePath, version);
}

std::string MakeGameFolder(const std::string& name, const GameFolderOptions& options)
{
    std::string build = GameBuildDir();
    // The folder is a sibling of the build directory: a build in C:\b\game puts the game "x" in
    // C:\b\test-games\x.
    std::string dir = DirectoryOf(build) + "\\test-games\\" + name;
    MakeDirectories(dir);
    EmptyFolder(dir);
    std::string exe = dir + "\\Game.exe";
    // An empty version selects a different executable, since SetFileVersion needs a version block
    // to change.
    CopyFileA((build + (options.version.empty() ? "\\GameNoVersion.exe" : "\\Game.exe")).c_str(), exe.c_str(), FALSE);
    if (!options.version.empty() && options.version != "1.0.13.60") SetFileVersion(exe, options.version);
    for (const char* m : kModules) {
        bool skip = false;
        // A module is matched by its full file name, extension included, in any case: "d2net.dll"
        // leaves out D2Net.dll.
        for (const std::string& w : options.without) skip = skip || _stricmp(w.c_str(), m) == 0;
        if (!skip) CopyFileA((build + "\\" + m).c_str(), (dir + "\\" + m).c_str(), FALSE);
    }
    CopyFileA((build + "\\standin.dll").c_str(), (dir + "\\standin.dll").c_str(), FALSE);
    if (options.plugin)
        CopyFileA((build + "\\" + options.pluginFile).c_str(), (dir + "\\" + options.pluginFile).c_str(), FALSE);
    if (options.launcher)
        CopyFileA((build + "\\velmora-launch.exe").c_str(), (dir + "\\velmora-launch.exe").c_str(), FALSE);
    // Runs even when no sprites are wanted, so that those of an earlier folder of this name do not
    // remain.
    RemoveTree(dir + "\\Sources");
    if (options.sprites) CopyTree(build, dir, "Sources", options.withoutSprites);
    return dir;
}

std::string BareGameFolder(const std::string& name)
{
    GameFolderOptions options;
    options.plugin = false;
    return MakeGameFolder(name, options);
}

namespace {

// Takes the record path apart from cmd, which must already name the same file; the records are
// read once RunProcess has returned.
GameRun RunLine(const std::string& folder, const std::string& cmd, const std::string& record)
{
    ProcessResult p = RunProcess(cmd, folder, folder + "\\output.txt");
    Records r = ParseRecords(ReadFileText(record));
    GameRun run;
    run.exitCode = p.exitCode;
    run.boxes = std::move(r.boxes);
    run.calls = std::move(r.calls);
    run.verdicts = std::move(r.verdicts);
    run.observations = std::move(r.observations);
    run.messages = std::move(r.messages);
    run.changes = std::move(r.changes);
    run.exitHandlersRan = r.exitHandlersRan;
    run.output = p.output;
    return run;
}

} // namespace

GameRun RunGame(const std::string& folder, const std::vector<std::string>& commands)
{
    std::string record = folder + "\\records.jsonl";
    // Removes the previous run's records, so a game that ends before recording gives none instead
    // of old ones.
    DeleteFileA(record.c_str());
    std::string cmd = Quote(folder + "\\Game.exe") + " --record " + Quote(record);
    for (const std::string& c : commands) cmd += " " + Quote(c);
    return RunLine(folder, cmd, record);
}

GameRun RunLauncher(const std::string& folder, const std::string& launcherOptions,
                    const std::vector<std::string>& commands, const std::string& rawTail)
{
    std::string record = folder + "\\records.jsonl";
    DeleteFileA(record.c_str());
    std::string cmd = Quote(folder + "\\velmora-launch.exe");
    // Added unquoted, so one string can carry several launcher options; rawTail is treated the
    // same way. Each entry of commands is quoted and arrives as a single argument.
    if (!launcherOptions.empty()) cmd += " " + launcherOptions;
    cmd += " --launched --record " + Quote(record);
    for (const std::string& c : commands) cmd += " " + Quote(c);
    if (!rawTail.empty()) cmd += " " + rawTail;
    return RunLine(folder, cmd, record);
}

GameRun RunGameIn(const std::string& name, const std::vector<std::string>& commands, const GameFolderOptions& options)
{
    return RunGame(MakeGameFolder(name, options), commands);
}

std::vector<RecordedCall> GameRun::callsTo(const std::string& routine) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.routine == routine) out.push_back(c);
    return out;
}

// Looks for line as a whole line, not as part of one. With output "ab\nb\n" and line "b", the
// match at 1 fails because "a" precedes it, and the one at 3 succeeds. A carriage return also
// counts as the end, so Windows line endings match.
bool GameRun::printed(const std::string& line) const
{
    std::size_t at = 0;
    while ((at = output.find(line, at)) != std::string::npos) {
        bool starts = at == 0 || output[at - 1] == '\n';
        std::size_t end = at + line.size();
        bool ends = end == output.size() || output[end] == '\n' || output[end] == '\r';
        if (starts && ends) return true;
        // Moves on by one character only, so that overlapping matches are tried as well.
        ++at;
    }
    return false;
}
