// Installers of the other dormant modules, placeholders until those modules are written. Nothing calls
// them at start-up.
#include "host/installers.h"

void InstallItemUseHandlers()
{
}
