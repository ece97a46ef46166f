/*
 * Applies the AnimatedImageSites table when AnimatedImageActive is on, giving the stub's address
 * for its own symbol and 0 for others.
 */
#include "features/animated_image.h"

#include "host/installers.h"
#include "host/switches.h"
#include "patch/site_changes.h"

namespace {

DWORD AnimatedImageSiteAddress(SiteSymbol symbol)
{
    return symbol == SiteSymbol::AnimatedImageStub ? reinterpret_cast<DWORD>(&AnimatedImageStub) : 0;
}

}  // namespace

void InstallAnimatedImage()
{
    if (!AnimatedImageActive)
        return;
    ApplySiteChanges(sites::AnimatedImageSites, AnimatedImageSiteAddress);
}
