// The saves of a game the stash came into too late to install.
#include "stash/late_save_guard.h"

#include <cstdio>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_notice.h"
#include "stash/save_file.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/stash_types.h"

// In the game's own code page, as its chat shows it.
const char LateSaveRefusedNotice[] =
    "El alijo no est\xE1 activo en esta partida (se carg\xF3 con el juego ya empezado): %.15s no se ha "
    "guardado, para que no se separe de los objetos de su alijo. Cierra el juego y vuelve a abrirlo con "
    "velmora-launch.";

namespace {

bool Active = false;

// The extended file beside the character names the game file on disk as its own: a game file written now
// would no longer be that one. (One that names another is set aside at the next load whatever is written.)
bool ItemsAreInTheExtendedFile(const char* name)
{
    char path[SavePathSize];
    std::vector<BYTE> bytes;
    PairRecord record;
    return ComposeSavePath(name, SaveFileUse::Extended, path) && ReadWholeFile(path, bytes, ExtendedFileMaxSize) &&
           ReadPairRecord(bytes.data(), static_cast<DWORD>(bytes.size()), record) && record.own.Known() &&
           record.own == DigestGameFile(name);
}

}  // namespace

void ActivateLateSaveGuard() { Active = true; }
bool LateSaveGuardActive() { return Active; }

bool LateSaveGuardRefuses(UnitAny* ptChar)
{
    const char* name = CharName(ptChar);
    if (!name || !name[0] || !ItemsAreInTheExtendedFile(name))
        return false;
    D2String::LogMsg("Save of %.15s refused: the stash was loaded into a running game and the character's items "
                     "are in its extended file; both files are left as they were", name);
    TellCharacter(ptChar, LateSaveRefusedNotice);
    return true;
}
