// The two entries the layout keeps per element in its ViewCache: the
// element's background and its box metrics.
#pragma once

#include "platform/base/system/windef.h"

class CorvelURLObject;

// Colours computed from a style or an element's attribute carry this flag.
constexpr COLORREF kPaletteRelativeColor = 0x02000000;

// The background of one element as layout computes it.
struct BackgroundInfo {
  LONG hasColor = 0;
  COLORREF color = 0xFFFFFF;
  CorvelURLObject* image = nullptr;  // one counted reference
  LONG repeatX = 1;                  // "repeat" and "repeat-x"
  LONG repeatY = 1;                  // "repeat" and "repeat-y"
  LONG hasPosition = 0;              // computed only with an image
  LONG xIsPercent = 0;               // else pixels
  LONG yIsPercent = 0;
  LONG x = 0;
  LONG y = 0;
};

// The background entry; reused only by the resolver that computed it. The
// ViewCache that owns it drops its image reference before deleting it.
struct CachedBackgroundInfo {
  BackgroundInfo info;
  const void* resolver = nullptr;  // compared, never followed

  // The destination's image reference is dropped, the ten words copied and
  // the new image (if any) referenced, so that entry and destination each
  // hold one.
  void CopyTo(BackgroundInfo& destination) const;
};

// The box-metrics entry; keyed by the percentage base and the defaults flag.
struct CachedBoxMetrics {
  LONG width = 0;
  RECT margins = {};
  RECT borders = {};
  RECT paddings = {};
  LONG percentageBase = 0;
  LONG defaultsFlag = 0;

  void Get(LONG& outWidth, RECT& outMargins, RECT& outBorders, RECT& outPaddings) const;
  void Set(LONG newWidth, const RECT& newMargins, const RECT& newBorders, const RECT& newPaddings, LONG base,
           LONG flag);
};
