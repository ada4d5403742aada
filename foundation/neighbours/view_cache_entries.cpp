/*
 * Copies cached layout results out to callers and stores new box metrics. The getters compare no
 * keys, so whether an entry still applies must be settled before they are called.
 */
#include "foundation/neighbours/view_cache_entries.h"

#include "foundation/urls/url_object.h"

void CachedBackgroundInfo::CopyTo(BackgroundInfo& destination) const {
  // The old image must be released before the assignment overwrites its pointer. If both sides
  // name the same image, the entry's own reference keeps it alive meanwhile.
  if (destination.image) destination.image->Release();
  destination = info;
  if (destination.image) destination.image->AddRef();
}

void CachedBoxMetrics::Get(LONG& outWidth, RECT& outMargins, RECT& outBorders, RECT& outPaddings) const {
  outWidth = width;
  outMargins = margins;
  outBorders = borders;
  outPaddings = paddings;
}

void CachedBoxMetrics::Set(LONG newWidth, const RECT& newMargins, const RECT& newBorders, const RECT& newPaddings,
                           LONG base, LONG flag) {
  width = newWidth;
  margins = newMargins;
  borders = newBorders;
  paddings = newPaddings;
  percentageBase = base;
  defaultsFlag = flag;
}
