// The multi-page stash's installer, a placeholder until the stash is written. Nothing calls it at start-up.
#include "host/installers.h"

void InstallMultiPageStash()
{
}
