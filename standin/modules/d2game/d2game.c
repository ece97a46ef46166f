/* D2Game.dll: every routine of its layout file records its call; nothing here needs a body of its own. */
#include "module.h"

SD_MODULE("D2Game.dll", NULL, 0)
