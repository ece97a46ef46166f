#include "host/startup.h"

void OnLibraryNotification(std::uint32_t reason)
{
    (void)reason;
}
