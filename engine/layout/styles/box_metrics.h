// An element's CSS box: width, margins, border widths and paddings in pixels,
// resolved against the container's width and cached in the run's view cache.
#pragma once

#include "engine/model/history/style_tables.h"
#include "platform/base/system/windef.h"

struct Run;
class StyleSet;

// The font sizes in points that lengths count against: em and ex the
// element's, rem the root element's. A size alone leaves the root at the
// initial font size.
struct BoxFontSize {
  BoxFontSize(double points, double rootPoints = kStyleRootFontPixels * 72.0 / kStylePixelsPerInch)
      : points(points), rootPoints(rootPoints) {}
  double Pixels() const { return points * kStylePixelsPerInch / 72.0; }
  double RootPixels() const { return rootPoints * kStylePixelsPerInch / 72.0; }

  double points;
  double rootPoints;
};

struct BoxMetrics {
  int width = 0;
  RECT margins{};  // left, top, right, bottom
  RECT borders{};
  RECT paddings{};
};

// One side property (margin-top, padding-left, width...) in pixels:
// percentages against containerWidth, em and ex against the font size;
// specified tells whether the style gave a usable value.
int GetBoxSide(const StyleSet* style, int propertyId, int containerWidth, BoxFontSize fontSize, bool* specified);

// False when the style can give none of the box properties: the box is then
// the tag's own, whatever the font size.
bool MayGiveBoxProperties(const StyleSet* style);

// The run's box from its view cache when one was stored for this width and
// defaults flag; false otherwise.
bool FindCachedBoxMetrics(Run* run, int containerWidth, int useDefaults, BoxMetrics* out);
// As above, and also a box stored for the defaults flag from the same style
// at another width, when no percentage of the style ties it to its width.
bool FindCachedBoxMetrics(Run* run, const StyleSet* style, int containerWidth, int useDefaults, BoxMetrics* out);
// The run's box for the container width; served from the run's view cache
// as FindCachedBoxMetrics with the style finds it, else computed and stored
// there (one entry for each defaults flag). standards gives the defaults of a
// standards page, whose gaps scale with the font size.
BoxMetrics GetBoxMetrics(Run* run, const StyleSet* style, int containerWidth, BoxFontSize fontSize, int useDefaults,
                         bool standards = false);
// The run's box worked out and stored without looking in the cache first:
// for callers whose FindCachedBoxMetrics with the style just found nothing.
// A box without defaults from a style that gives no box property is not
// stored: it is the tag's own, worked out at once.
BoxMetrics ComputeAndKeepBoxMetrics(Run* run, const StyleSet* style, int containerWidth, BoxFontSize fontSize,
                                    int useDefaults, bool standards = false);
