/*
 * Appends single lines to two separate text files, opening and closing the file within each call,
 * so nothing stays open between calls.
 */
#include "messages/debug_log.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr char DebugLogName[] = "debug_log.txt";
constexpr char DebugLog2Name[] = "debug_log2.txt";

} // namespace

void WriteDebugLog(const char* text)
{
    std::FILE* file = std::fopen(DebugLogName, "a");
    if (file == nullptr)
        return;
    std::fprintf(file, "%s\n", text);
    std::fclose(file);
}

void WriteDebugLog2(const char* text)
{
    std::ofstream stream(DebugLog2Name, std::ios::out | std::ios::app);
    stream << text << std::endl;
}
