/*
 * Redirects one image draw call to AnimatedImageStub while its switch is on.
 */
#include "features/animated_image.h"

#include "host/installers.h"
#include "host/switches.h"
#include "features/animated_image_sites.h"
#include "patch/site_changes.h"

namespace {

}  // namespace

void InstallAnimatedImage()
{
    if (!AnimatedImageActive)
        return;
    // Expanded from the list behind the Target enum, so orders match.
    const DWORD targets[] = {ANIMATED_IMAGE_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(animated_image_sites::Changes, targets);
}
