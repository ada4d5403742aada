#include "foundation/drawing/offscreen_buffer.h"

namespace {
int Padded(int n) { return (n + 32) & ~31; }
}  // namespace

CBitmap* OffscreenBitmap::Ensure(SIZE size, int bitsPerPixel, int planes) {
  if (bitsPerPixel == 0 || planes == 0) {
    bitsPerPixel = GetDeviceCaps(GetScreenDC(), BITSPIXEL);
    planes = GetDeviceCaps(GetScreenDC(), PLANES);
  }
  if (inUse_) return nullptr;
  int width = Padded(size.cx), height = Padded(size.cy);
  if (!m_hObject || width_ < width || height_ < height || bitsPerPixel_ != bitsPerPixel || planes_ != planes)
    oversizeCount_ = kReallocationLimit;
  else if (width_ - width > width_ / 4 || height_ - height > height_ / 4)
    ++oversizeCount_;
  else
    oversizeCount_ = 0;
  if (oversizeCount_ >= kReallocationLimit) {
    DeleteObject();
    oversizeCount_ = 0;
    width_ = width, height_ = height, bitsPerPixel_ = bitsPerPixel, planes_ = planes;
    if (!CreateBitmap(width, height, static_cast<UINT>(planes), static_cast<UINT>(bitsPerPixel), nullptr))
      return nullptr;
  }
  inUse_ = true;
  return this;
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
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  HDC attrib = target ? target->m_hAttribDC : GetScreenDC();
  if (!shared->Ensure(size, ::GetDeviceCaps(attrib, BITSPIXEL), ::GetDeviceCaps(attrib, PLANES))) return;
  if (!Attach(::CreateCompatibleDC(target ? target->m_hDC : nullptr))) {
    shared->Release();
    return;
  }
  replaced_ = ::SelectObject(m_hDC, shared->m_hObject);
  if (!replaced_) {
    DeleteDC();
    shared->Release();
    return;
  }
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

CBufferDC::~CBufferDC() {
  if (!bitmap_) return;
  ::SelectObject(m_hDC, replaced_);
  bitmap_->Release();
  DeleteDC();
}

BOOL CBufferDC::BlitTo(CDC* target, const RECT& r) {
  if (!IsValid() || !target) return FALSE;
  return ::BitBlt(target->m_hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hDC, r.left, r.top, SRCCOPY);
}
