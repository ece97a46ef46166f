// A failed check: one message box, then the process ends with exit code 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "host/modules.h"

namespace {

constexpr char AssertTextFormat[] = "%s\n%d\n%s";
constexpr std::size_t AssertTextSize = 260;
constexpr char AssertTitle[] = "Assert Error";
constexpr int AssertExitCode = 1;

} // namespace

void Fog::D2Assert(int failed, const char* message, const char* file, unsigned line)
{
    if (failed == 0)
        return;
    char text[AssertTextSize] = {};
    std::snprintf(text, sizeof text, AssertTextFormat, file, static_cast<int>(line), message);
    MessageBoxA(nullptr, text, AssertTitle, MB_OK | MB_ICONWARNING);
    std::exit(AssertExitCode);
}
