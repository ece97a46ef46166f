#include "command_line.h"

#include <cwchar>

namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program name: up to the next blank, or between quotes, with no escapes (Windows' own rule).
const wchar_t* SkipProgramName(const wchar_t* p)
{
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && !Blank(*p)) ++p;
    }
    return p;
}

// One argument by the C runtime's rules (backslashes before a quote escape, quotes group), decoded into
// word; returns where it ends, so the text after it can be passed on exactly as written.
const wchar_t* ReadArgument(const wchar_t* p, std::wstring& word)
{
    word.clear();
    bool quoted = false;
    while (*p && (quoted || !Blank(*p))) {
        std::size_t backslashes = 0;
        while (*p == L'\\') {
            ++backslashes;
            ++p;
        }
        if (*p == L'"') {
            word.append(backslashes / 2, L'\\');
            if (backslashes % 2) {
                word += L'"';
            } else if (quoted && p[1] == L'"') {
                word += L'"';
                ++p;
            } else {
                quoted = !quoted;
            }
            ++p;
        } else {
            word.append(backslashes, L'\\');
            if (*p && (quoted || !Blank(*p))) word += *p++;
        }
    }
    return p;
}

const wchar_t* SkipBlanks(const wchar_t* p)
{
    while (Blank(*p)) ++p;
    return p;
}

}  // namespace

LaunchOptions ParseCommandLine(const wchar_t* commandLine)
{
    LaunchOptions options;
    const wchar_t* p = SkipBlanks(SkipProgramName(commandLine));
    std::wstring word;
    while (*p) {
        const wchar_t* next = ReadArgument(p, word);
        if (word == L"--") {
            p = SkipBlanks(next);
            break;
        }
        if (word == L"--help" || word == L"-h" || word == L"/?") {
            options.help = true;
        } else if (word == L"--plugin") {
            next = ReadArgument(SkipBlanks(next), word);
            if (word.empty()) {
                options.error = L"--plugin needs the plug-in file's name, for instance --plugin VelmoraDormant.dll";
                return options;
            }
            options.plugin = word;
        } else {
            break;  // the first of the game's own arguments
        }
        p = SkipBlanks(next);
    }
    options.gameArguments = p;
    return options;
}
