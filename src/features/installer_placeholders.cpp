// Dormant installers of the feature Parts, placeholders until their modules are written. Nothing calls
// them at start-up.
#include "host/installers.h"

void InstallLifeTextRecord()
{
}
