#pragma once
// Starting a program and waiting for it, with its output in a file.
#include <string>

struct ProcessResult {
    int exitCode = -999;  // -999: the program could not be started
    std::string output;   // stdout and stderr together
};

// commandLine as CreateProcess takes it (program quoted by the caller if needed); workDir may be empty.
ProcessResult RunProcess(const std::string& commandLine, const std::string& workDir, const std::string& outputFile);

std::string ThisProgramPath();
std::string DirectoryOf(const std::string& path);
std::string ReadFileText(const std::string& path);
bool MakeDirectories(const std::string& path);
std::string Quote(const std::string& arg);
