/*
 * Lends one cached bitmap to one painter at a time, either alone or already selected into a kept
 * memory DC. Prepare does the shared work for both ways: it refuses while the bitmap is in use,
 * reallocates when needed and marks it taken. Each success must be matched by Release, which
 * CBufferDC does in its destructor after restoring the DC.
 */
#include "foundation/drawing/offscreen_buffer.h"

namespace {
// The next multiple of 32 strictly above n: 0 gives 32, 32 gives 64 and 640 gives 672.
int Padded(int n) { return (n + 32) & ~31; }
}  // namespace

OffscreenBitmap::~OffscreenBitmap() {
  Deselect();
  if (dc_) ::DeleteDC(dc_);
}

bool OffscreenBitmap::Prepare(SIZE size, int bitsPerPixel, int planes) {
  if (bitsPerPixel == 0 || planes == 0) {
    bitsPerPixel = GetDeviceCaps(GetScreenDC(), BITSPIXEL);
    planes = GetDeviceCaps(GetScreenDC(), PLANES);
  }
  if (inUse_) return false;
  int width = Padded(size.cx), height = Padded(size.cy);
  // An unfit bitmap jumps straight to the limit and is replaced below. One that fits counts as
  // oversized when either side wastes over a quarter: 672 for a padded 128 wastes 544, above 168.
  // A single better fit restarts the count.
  if (!m_hObject || width_ < width || height_ < height || bitsPerPixel_ != bitsPerPixel || planes_ != planes)
    oversizeCount_ = kReallocationLimit;
  else if (width_ - width > width_ / 4 || height_ - height > height_ / 4)
    ++oversizeCount_;
  else
    oversizeCount_ = 0;
  if (oversizeCount_ >= kReallocationLimit) {
    // A bitmap cannot be deleted while a DC holds it.
    Deselect();
    DeleteObject();
    oversizeCount_ = 0;
    width_ = width, height_ = height, bitsPerPixel_ = bitsPerPixel, planes_ = planes;
    if (!CreateBitmap(width, height, static_cast<UINT>(planes), static_cast<UINT>(bitsPerPixel), nullptr)) return false;
  }
  inUse_ = true;
  return true;
}

CBitmap* OffscreenBitmap::Ensure(SIZE size, int bitsPerPixel, int planes) {
  if (!Prepare(size, bitsPerPixel, planes)) return nullptr;
  // A bitmap can be in only one DC at a time, so the kept one gives it up before the caller
  // selects it.
  Deselect();
  return this;
}

HDC OffscreenBitmap::EnsureSelected(SIZE size, int bitsPerPixel, int planes) {
  if (!Prepare(size, bitsPerPixel, planes)) return nullptr;
  if (!dc_) dc_ = ::CreateCompatibleDC(nullptr);
  if (dc_ && !dcOwnBitmap_) dcOwnBitmap_ = ::SelectObject(dc_, m_hObject);
  if (!dcOwnBitmap_) {
    // Prepare has already marked the bitmap as taken.
    Release();
    return nullptr;
  }
  return dc_;
}

void OffscreenBitmap::Deselect() {
  if (!dcOwnBitmap_) return;
  ::SelectObject(dc_, dcOwnBitmap_);
  dcOwnBitmap_ = nullptr;
}

OffscreenBitmap* GetSharedOffscreenBitmap() {
  static OffscreenBitmap bitmap;
  return &bitmap;
}

OffscreenBitmap* GetSecondOffscreenBitmap() {
  static OffscreenBitmap bitmap;
  return &bitmap;
}

CBufferDC::CBufferDC(SIZE size, CDC* target) {
  HDC attrib = target ? target->m_hAttribDC : GetScreenDC();
  const int bitsPerPixel = ::GetDeviceCaps(attrib, BITSPIXEL), planes = ::GetDeviceCaps(attrib, PLANES);
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  const HDC dc = shared->EnsureSelected(size, bitsPerPixel, planes);
  if (!dc) return;
  savedLevel_ = ::SaveDC(dc);
  if (!savedLevel_) {
    shared->Release();
    return;
  }
  Attach(dc);
  bitmap_ = shared;
}

namespace {

SIZE WindowSize(CWnd* window) {
  RECT r = {0, 0, 0, 0};
  if (window) window->GetWindowRect(&r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

CBufferDC::CBufferDC(CWnd* window, CDC* target) : CBufferDC(WindowSize(window), target) {}

// Restoring to the saved level also drops levels the painter left above it. Release comes last, so
// the next painter gets the DC in its restored state.
CBufferDC::~CBufferDC() {
  if (!bitmap_) return;
  ::RestoreDC(m_hDC, savedLevel_);
  Detach();  // the DC stays with the bitmap
  bitmap_->Release();
}

BOOL CBufferDC::BlitTo(CDC* target, const RECT& r) {
  if (!IsValid() || !target) return FALSE;
  return ::BitBlt(target->m_hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hDC, r.left, r.top, SRCCOPY);
}
