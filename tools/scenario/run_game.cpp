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
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// SizeOfImage from the PE header of a module file; 0 when it cannot be read.
std::uint32_t image_size(const fs::path& dll)
{
    const std::string bytes = read_text(dll);
    if (bytes.size() < 0x40) return 0;
    std::uint32_t nt = 0;
    std::memcpy(&nt, bytes.data() + 0x3C, 4);
    if (nt + 0x54 > bytes.size()) return 0;
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + nt + 0x50, 4);  // signature 4, file header 20, SizeOfImage at 56
    return size;
}

std::uint32_t plugin_base(const std::string& output)
{
    const std::string said = "plugin Velmora.dll loaded at 0x";
    const std::size_t at = output.find(said);
    if (at == std::string::npos) return 0;
    return static_cast<std::uint32_t>(std::strtoul(output.c_str() + at + said.size(), nullptr, 16));
}

}  // namespace

std::string command_line(const std::string& program, const std::vector<std::string>& words)
{
    std::string line = quote(program);
    for (const std::string& w : words) line += " " + quote(w);
    return line;
}

GameResult run_game(const fs::path& folder, const std::vector<GameCommand>& commands, const fs::path& records_file,
                    const fs::path& output_file, unsigned timeout_seconds)
{
    std::error_code ec;
    fs::remove(records_file, ec);
    std::vector<std::string> words = {"--record", fs::absolute(records_file).string()};
    for (const GameCommand& c : commands) words.insert(words.end(), c.begin(), c.end());
    const fs::path exe = fs::absolute(folder / "Game.exe");
    std::string line = command_line(exe.string(), words);
    if (line.size() >= 32767)
        throw RunError("the scenario needs a Game.exe command line of " + std::to_string(line.size()) +
                       " characters, more than Windows allows (32766); use fewer frames or shorter texts");

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(fs::absolute(output_file).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) throw RunError("cannot write " + output_file.string());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    const std::string dir = fs::absolute(folder).string();
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
    const DWORD start_error = GetLastError();
    CloseHandle(out);
    if (!started) throw RunError("cannot start " + exe.string() + " (Windows error " + std::to_string(start_error) + ")");

    const DWORD waited = WaitForSingleObject(pi.hProcess, timeout_seconds * 1000u);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        throw RunError("Game.exe did not end within " + std::to_string(timeout_seconds) + " s and was stopped (see " +
                       output_file.string() + ")");
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    GameResult r;
    r.exit_code = static_cast<int>(code);
    r.output = read_text(output_file);
    std::istringstream lines(read_text(records_file));
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) r.records.push_back(l);
    }
    r.plugin_base = plugin_base(r.output);
    if (r.plugin_base) r.plugin_size = image_size(folder / "Velmora.dll");
    return r;
}

}  // namespace scenario
