/*
 * Starts one run of the game and collects what it left behind. The commands go to a text file, a
 * command line is built with every path made absolute, and the child runs in its own folder with
 * stdout and stderr sent to one file. After it ends, or is stopped for its time, the handles are
 * closed before anything is read back. The result is then put together from the exit code, the
 * printed output and the records file, and the plug-in's address comes from a line of that output.
 * Failures to write the commands, start the child or finish in time leave as RunError.
 */
#include "run_game.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "run_errors.h"

namespace scenario {
namespace fs = std::filesystem;
namespace {

// A word with no blank or quote passes unchanged, backslashes included. An empty word must be
// quoted, or it would vanish from the command line.
std::string quote(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
    // Backslashes are literal unless they come before a quote: double those, escape the quote.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become 2 * 2 + 1 = 5: four that read as two, and one that
        // escapes the quote. Before any other character the count stays as it was.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// SizeOfImage from the PE header of a module file; 0 when it cannot be read.
std::uint32_t image_size(const fs::path& dll)
{
    const std::string bytes = read_text(dll);
    // The header offset read below takes the 4 bytes from 0x3C, which end at 0x40.
    if (bytes.size() < 0x40) return 0;
    std::uint32_t nt = 0;
    std::memcpy(&nt, bytes.data() + 0x3C, 4);
    if (nt + 0x54 > bytes.size()) return 0;
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + nt + 0x50, 4);  // signature 4, file header 20, SizeOfImage at 56
    return size;
}

// Where Game.exe said it loaded the plug-in ("plugin NAME loaded at 0x..."), and the file's name.
std::uint32_t plugin_base(const std::string& output, std::string& file)
{
    const std::string said = " loaded at 0x";
    for (std::size_t line = 0; line < output.size();) {
        std::size_t end = output.find('\n', line);
        if (end == std::string::npos) end = output.size();
        const std::string l = output.substr(line, end - line);
        const std::size_t at = l.find(said);
        if (l.rfind("plugin ", 0) == 0 && at != std::string::npos) {
            // 7 is the length of "plugin ". In "plugin Velmora.dll loaded at 0x10000000" `at` is
            // 18, so 11 characters are taken: Velmora.dll.
            file = l.substr(7, at - 7);
            return static_cast<std::uint32_t>(std::strtoul(l.c_str() + at + said.size(), nullptr, 16));
        }
        line = end + 1;
    }
    return 0;
}

}  // namespace

std::string command_file_text(const std::vector<GameCommand>& commands)
{
    std::string text = "# Game.exe's commands for one scenario, written by velmora-scenario. To play them again, in\n"
                       "# the game folder beside this file: Game.exe --record ../records.jsonl --commands ../game-commands.txt\n";
    for (const GameCommand& c : commands) {
        std::string line;
        for (const std::string& w : c) {
            // Words carry no double quote (hover texts escape it), so quoting needs no escapes.
            const bool plain = !w.empty() && w.find_first_of(" \t") == std::string::npos;
            line += (line.empty() ? "" : " ") + (plain ? w : "\"" + w + "\"");
        }
        text += line + "\n";
    }
    return text;
}

GameResult run_game(const fs::path& folder, const std::vector<GameCommand>& commands, const fs::path& commands_file,
                    const fs::path& records_file, const fs::path& output_file, unsigned timeout_seconds,
                    const std::string& launcher_plugin)
{
    std::error_code ec;
    // Records of an earlier run must not pass for this one's. With `ec` given, a file that is not
    // there is no error.
    fs::remove(records_file, ec);
    {
        std::ofstream file(commands_file, std::ios::binary | std::ios::trunc);
        file << command_file_text(commands);
        // Closing flushes the buffer, so a failed write shows in the test below, and the child
        // finds the file complete.
        file.close();
        if (!file) throw RunError("cannot write " + commands_file.generic_string());
    }
    // The child's working directory is the game folder, so a relative path would be looked up from
    // there.
    const fs::path exe = fs::absolute(folder / (launcher_plugin.empty() ? "Game.exe" : "velmora-launch.exe"));
    std::string line = quote(exe.string());
    if (!launcher_plugin.empty()) line += " --plugin " + quote(launcher_plugin);
    line += " --record " + quote(fs::absolute(records_file).string()) + " --commands " +
                       quote(fs::absolute(commands_file).string());

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(fs::absolute(output_file).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) throw RunError("cannot write " + output_file.generic_string());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    const std::string dir = fs::absolute(folder).string();
    // In a job of its own, so that a run stopped for its time stops the game a launcher started too.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, dir.c_str(), &si, &pi);
    // Read at once, because CloseHandle may replace the last error.
    const DWORD start_error = GetLastError();
    CloseHandle(out);
    if (!started) {
        if (job) CloseHandle(job);
        throw RunError("cannot start " + exe.generic_string() + " (Windows error " + std::to_string(start_error) + ")");
    }
    // The process is still suspended here, so it enters the job before it can start another.
    if (job) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);

    const DWORD waited = WaitForSingleObject(pi.hProcess, timeout_seconds * 1000u);
    if (waited != WAIT_OBJECT_0) {
        if (job) TerminateJobObject(job, 99);
        TerminateProcess(pi.hProcess, 99);
        // Termination only begins with the calls above; this waits up to 5 seconds for the process
        // to be gone.
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (job) CloseHandle(job);
        throw RunError("Game.exe did not end within " + std::to_string(timeout_seconds) + " s and was stopped (see " +
                       output_file.generic_string() + ")");
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Closing the last handle of the job ends what still runs in it, before the files are read.
    if (job) CloseHandle(job);

    GameResult r;
    r.exit_code = static_cast<int>(code);
    r.output = read_text(output_file);
    std::istringstream lines(read_text(records_file));
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Blank lines are dropped, so an index in `records` counts only lines with content.
        if (!l.empty()) r.records.push_back(l);
    }
    std::string plugin_file;
    r.plugin_base = plugin_base(r.output, plugin_file);
    if (r.plugin_base) r.plugin_size = image_size(folder / plugin_file);
    return r;
}

}  // namespace scenario
