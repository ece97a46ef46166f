// The character's extended file with the folder's shared row: its load and a save outside the game's.
#include "stash/character_files.h"

#include <cstdio>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/character_notice.h"
#include "stash/page_encoding.h"
#include "stash/save_file.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/shared_row.h"
#include "stash/stash_types.h"

// The literal is split after \xF1 because a hex escape takes each hex digit that follows, so "ado"
// would otherwise run its a and d into the character code.
const char OwnRowPastBoundNotice[] =
    "El alijo de %.15s tiene m\xE1s p\xE1ginas de las que Velmora guarda (est\xE1 da\xF1" "ado o no lo escribi\xF3 "
    "Velmora): el personaje no se ha cargado y el archivo queda como estaba. Rev\xEDsalo con velmora-stash "
    "check o avisa al administrador del servidor.";
const char KeptHirelingItemsNotice[] =
    "Los objetos de un mercenario anterior de %.15s siguen guardados en su alijo, sin perderse: el "
    "mercenario actual lleva los suyos. Para recuperarlos, qu\xEDtale todo lo que lleva y guarda la partida; "
    "al volver a entrar, los llevar\xE1 \xE9l.";
const char SharedRowPastBoundNotice[] =
    "El cofre compartido de esta carpeta tiene m\xE1s p\xE1ginas de las que Velmora guarda (est\xE1 da\xF1" "ado "
    "o no lo escribi\xF3 Velmora): %.15s no se ha cargado y el archivo queda como estaba. Avisa al "
    "administrador del servidor.";

namespace {

constexpr char Source[] = "m_MultiPages_ExtendedSaveFile";

}  // namespace

// Builds the image once, then takes one of three ways: character file and shared row together,
// character file alone, or a log line when the build did not complete.
bool SaveExtendedData(UnitAny* ptChar)
{
    ExtendedImageBuild build = BuildExtendedImage(ptChar, Source);
    // Without a buffer there is nothing to free, so this is the one early return; later failures
    // only clear saved and run on to FreeExtendedImage.
    if (!build.buffer)
        return false;
    const BYTE* buffer = build.buffer;
    const DWORD position = build.position;
    bool saved = build.built;
    if (saved && SavesSharedRow(ptChar)) {
        // the character's save order without a game file: both temporary files, then both moves
        const char* name = CharName(ptChar);
        saved = WriteExtendedTemporary(name, buffer, position);
        // The shared row is prepared from the same image while both old files are still in place.
        // If that fails, the character's temporary file is deleted, so that neither half of the
        // save goes ahead.
        if (saved && !PrepareSharedRowSave(ptChar, buffer, position)) {
            char temporary[SavePathSize];
            if (ComposeSavePath(name, SaveFileUse::Temporary, temporary))
                DeleteFileA(temporary);
            saved = false;
        }
        // The empty digest stands for no game file, since none is written in this save. The
        // character's file moves first, and the shared row is finished only if that move
        // succeeded.
        saved = saved && CommitExtendedTemporary(name, GameFileDigest{});
        if (saved)
            FinishSharedRowSave(ptChar);
    } else if (saved)
        saved = WriteExtendedSaveFile(CharName(ptChar), buffer, position);
    else
        D2String::LogMsg("Extended save file of %.15s not written; the old file stays", CharName(ptChar));
    FreeExtendedImage(build, Source);
    return saved;
}

// Order matters here: paths, shared row, own file, then the shared row's contents. The first
// non-zero result ends the load and is returned.
DWORD ReadAndLoadExtendedSaveFile(UnitAny* ptChar)
{
    const char* name = CharName(ptChar);
    char path[SavePathSize];
    char temporary[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Extended, path) || !ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        return ExtendedFilePathTooLong;  // its saves could not be written
    // The shared row first: its lock taken and a save it committed finished, before the character's own
    // file (which that save may have written) is read.
    DWORD result = OpenSharedRow(ptChar);
    if (result)
        return result;
    DWORD size = 0;
    BYTE* image = ReadExtendedSaveFile(name, &size);
    // OpenSharedRow has succeeded by now, so each failure from here on must call CloseSharedRow
    // before returning.
    if (!image) {
        CloseSharedRow(ptChar);
        return ExtendedFileUnreadable;
    }
    result = LoadExtendedSaveFile(ptChar, image, size);
    Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
    // The same result code can come from either row, so it is tested right after each load to
    // choose the notice that names the right file.
    if (result == StashRowPastBound)
        TellCharacter(ptChar, OwnRowPastBoundNotice);
    if (!result) {
        result = LoadSharedRow(ptChar);
        if (result == StashRowPastBound)
            TellCharacter(ptChar, SharedRowPastBoundNotice);
    }
    // On success the shared row is left open; the hireling notice is sent only when both loads
    // returned 0.
    if (result)
        CloseSharedRow(ptChar);
    else if (KeptItemsWaitForTheHireling(ptChar))
        TellCharacter(ptChar, KeptHirelingItemsNotice);
    if (result)
        D2String::LogMsg("Extended save file %s not loaded (result %lu): the character's load fails", path,
                         static_cast<unsigned long>(result));
    return result;
}
