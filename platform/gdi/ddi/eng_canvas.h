// The engine draws on a driver's surface through the drawing layer's own
// DCs, so that what the engine draws for a driver is what a memory DC draws:
// the part of the surface a call touches is copied into a 32-bit memory DC
// (in surface coordinates, clipped as the clip object says), drawn on, and
// copied back when the canvas ends. Internal.
#pragma once

#include <QImage>
#include <QRect>

#include "platform/gdi/ddi/ddi.h"

namespace ddi {

class EngCanvas {
 public:
  EngCanvas(SURFOBJ* target, QRect area, CLIPOBJ* clip);
  ~EngCanvas();
  EngCanvas(const EngCanvas&) = delete;
  EngCanvas& operator=(const EngCanvas&) = delete;
  // Nothing to draw: no 24- or 32-bit surface, or nothing left of the area.
  bool Empty() const { return !dc_; }
  HDC Dc() const { return dc_; }

 private:
  SURFOBJ* target_;
  QRect area_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  BYTE* bits_ = nullptr;
};

// A source surface (1, 4, 8, 24 or 32 bits, colours through the
// translation) as a 32-bit memory DC in its own coordinates.
class EngSourceDc {
 public:
  EngSourceDc(SURFOBJ* source, XLATEOBJ* translation);
  ~EngSourceDc();
  EngSourceDc(const EngSourceDc&) = delete;
  EngSourceDc& operator=(const EngSourceDc&) = delete;
  HDC Dc() const { return dc_; }
  // The pixels as the DC holds them, for transforms the DC calls lack.
  QImage Image() const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  BYTE* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// A device colour (0x00RRGGBB) as a COLORREF.
inline COLORREF DeviceToColorRef(ULONG c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
QRect ToQRect(const RECTL& r);  // normalised, right and bottom excluded
QRect SurfaceRect(const SURFOBJ* so);

}  // namespace ddi
