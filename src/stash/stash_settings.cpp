// Build-time settings of the multi-page stash: initialised globals that nothing changes at run time.
#include "server_save_path.h"  // made at configure time from VELMORA_SERVER_SAVE_PATH
#include "stash/save_paths.h"
#include "stash/stash_types.h"

DWORD maxSelfPages = 99;
DWORD nbPagesPerIndex = 10;
DWORD nbPagesPerIndex2 = 100;
DWORD ShowSharedOnEntry = 0;
char ServerSavePath[ServerSavePathSize] = VELMORA_SERVER_SAVE_PATH;
