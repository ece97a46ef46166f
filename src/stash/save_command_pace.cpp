/*
 * Grants or refuses a requested save from two tick records, one per player data address and one of
 * the last save run by anyone; the address serves only as a map key and is never read through.
 */
#include "stash/save_command_pace.h"

#include <map>

namespace {

std::map<const void*, DWORD>& LastAsked()
{
    static std::map<const void*, DWORD> last;
    return last;
}

bool Ran = false;
DWORD LastEnd = 0;
DWORD LastLength = 0;

}  // namespace

bool SaveCommandAllowed(const void* playerData, DWORD now)
{
    auto found = LastAsked().find(playerData);
    // Tick differences wrap as the count does.
    if (found != LastAsked().end() && now - found->second < SaveCommandInterval)
        return false;
    // A save of 200 ms holds back every client until 800 ms after its end.
    if (Ran && now - LastEnd < LastLength * SaveCommandIdleShare)
        return false;
    // Refusals return before this, so asking again does not lengthen the wait.
    LastAsked()[playerData] = now;
    return true;
}

void SaveCommandRan(const void* playerData, DWORD start, DWORD end)
{
    (void)playerData;
    Ran = true;
    LastEnd = end;
    LastLength = end - start;
}

void ForgetSaveCommandPaceOf(const void* playerData) { LastAsked().erase(playerData); }

void ForgetSaveCommandPaces()
{
    LastAsked().clear();
    Ran = false;
    LastEnd = LastLength = 0;
}
