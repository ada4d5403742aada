// An element's CSS box: width, margins, border widths and paddings in pixels,
// resolved against the container's width and cached in the run's view cache.
#pragma once

#include "platform/base/system/windef.h"

class Run;
class StyleSet;

struct BoxMetrics {
  int width = 0;
  RECT margins{};  // left, top, right, bottom
  RECT borders{};
  RECT paddings{};
};

// One side property (margin-top, padding-left, width...) in pixels:
// percentages against containerWidth, em and ex against the font size;
// specified tells whether the style gave a usable value.
int GetBoxSide(const StyleSet* style, int propertyId, int containerWidth, double fontSizePoints, bool* specified);

// The run's box from its view cache when one was stored for this width and
// defaults flag; false otherwise.
bool FindCachedBoxMetrics(Run* run, int containerWidth, int useDefaults, BoxMetrics* out);
// The run's box for the container width; served from the run's view cache
// while the width and defaults flag match, else computed and stored there.
BoxMetrics GetBoxMetrics(Run* run, const StyleSet* style, int containerWidth, double fontSizePoints, int useDefaults);
