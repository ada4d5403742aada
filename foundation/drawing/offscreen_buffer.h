// Flicker-free painting through one process-wide offscreen bitmap, handed to
// one painter at a time and kept between paints: grown at once when too
// small (in steps of 32 pixels), shrunk only after a long run of requests for
// which it was far too large, so that resizing a window does not reallocate
// it on every paint. The memory DC buffered painting draws through is kept
// with it, the bitmap left selected, so that a paint makes no DC, surface
// or painter of its own.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

class OffscreenBitmap : public CBitmap {
 public:
  static constexpr int kReallocationLimit = 100;

  OffscreenBitmap() = default;
  OffscreenBitmap(const OffscreenBitmap&) = delete;
  OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;
  ~OffscreenBitmap() override;

  // The bitmap sized for the request, or null when another painter holds it
  // or it cannot be made; marks it in use. Zero depth or planes take the
  // screen's. The caller selects it into a DC of its own.
  CBitmap* Ensure(SIZE size, int bitsPerPixel, int planes);
  // As Ensure, but answers the kept memory DC with the bitmap selected, its
  // state as a new memory DC's but for the bitmap (the caller saves and
  // restores any state it changes); null when the bitmap cannot be had.
  HDC EnsureSelected(SIZE size, int bitsPerPixel, int planes);
  void Release() { inUse_ = false; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool InUse() const { return inUse_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  int planes_ = 0;
  bool inUse_ = false;
  int oversizeCount_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ dcOwnBitmap_ = nullptr;  // what the kept DC held before the bitmap

  bool Prepare(SIZE size, int bitsPerPixel, int planes);
  void Deselect();
};

// The two process-wide bitmaps, made on first use.
OffscreenBitmap* GetSharedOffscreenBitmap();
OffscreenBitmap* GetSecondOffscreenBitmap();

// A memory DC over the shared offscreen bitmap (its kept DC, the state it
// is handed in restored when the buffer ends). When the bitmap cannot be
// had, IsValid is false and the caller paints on its target directly.
class CBufferDC : public CDC {
 public:
  CBufferDC(SIZE size, CDC* target);
  // The size of the window's whole window rectangle.
  CBufferDC(CWnd* window, CDC* target);
  ~CBufferDC() override;
  bool IsValid() const { return bitmap_ != nullptr; }
  // Copies rect of the buffer to the same place in target (SRCCOPY).
  BOOL BlitTo(CDC* target, const RECT& rect);

 private:
  OffscreenBitmap* bitmap_ = nullptr;
  int savedLevel_ = 0;
};
