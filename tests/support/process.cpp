/*
 * Runs a program to its end with stdout and stderr in one file, and supplies the path, file and
 * quoting helpers used around such a run. RunProcess waits without a time limit, then reads the
 * file back through ReadFileText. The command line travels as one string, so callers pass
 * arguments through Quote before joining them.
 */
#include "process.h"

#include <windows.h>

#include <fstream>
#include <sstream>

ProcessResult RunProcess(const std::string& commandLine, const std::string& workDir, const std::string& outputFile)
{
    ProcessResult result;
    // TRUE makes the file handle inheritable; without it the child could not write to the file.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a writable buffer, so it gets a copy.
    std::string cmd = commandLine;
    BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             workDir.empty() ? nullptr : workDir.c_str(), &si, &pi);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!ok) return result;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    result.exitCode = static_cast<int>(code);
    result.output = ReadFileText(outputFile);
    return result;
}

std::string ThisProgramPath()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A file that cannot be opened reads as empty text. Binary mode keeps "\r\n" as written.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool MakeDirectories(const std::string& path)
{
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string parent = DirectoryOf(path);
    // Creates missing parents first, stopping at a path with no directory part.
    if (parent != path && parent != ".") MakeDirectories(parent);
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string Quote(const std::string& arg)
{
    // An empty argument is quoted too, or it would vanish from the command line.
    if (arg.find_first_of(" \t\"") == std::string::npos && !arg.empty()) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}
