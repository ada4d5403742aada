/*
 * Makes the view's image maps through the installed maker, or as plain ViewImageMap records while
 * none is set.
 */
#include "engine/view/view/paint/view_image_maps.h"

#include <new>

namespace {

ImageMapMaker installedImageMapMaker = nullptr;

}  // namespace

void SetImageMapMaker(ImageMapMaker maker) { installedImageMapMaker = maker; }

std::unique_ptr<ViewImageMap> MakeImageMap(Run* mapRun, const CString& name, int codePage) {
  if (installedImageMapMaker) return installedImageMapMaker(mapRun, name, codePage);
  // Running out of memory gives null here, not an exception, so callers have to check.
  return std::unique_ptr<ViewImageMap>(new (std::nothrow) ViewImageMap(mapRun, name, codePage));
}
