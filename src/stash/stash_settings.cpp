// Build-time settings of the multi-page stash: initialised globals that nothing changes at run time.
#include "stash/save_paths.h"
#include "stash/stash_types.h"

DWORD maxSelfPages = 99;
DWORD nbPagesPerIndex = 10;
DWORD nbPagesPerIndex2 = 100;
DWORD ShowSharedOnEntry = 0;
char ServerSavePath[ServerSavePathSize] = "C:\\Users\\Administrator\\Desktop\\Server\\pvpgn\\var\\charsave";
