// Copies between a driver's surface and the memory DCs the engine draws with.
#include "platform/gdi/ddi/eng_canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/ddi/ddi_objects.h"
#include "platform/gdi/top_down_dib.h"

namespace ddi {
namespace {

// The pixel memory belongs to the bitmap, so *bits is valid until the bitmap is deleted. If
// CreateDIBSection fails, the handle and *bits are both null.
HBITMAP NewDib(int width, int height, BYTE** bits) {
  const BITMAPINFO info = TopDownRgb32Info(width, height);
  void* memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  *bits = static_cast<BYTE*>(memory);
  return bitmap;
}

// lDelta is negative when the top row lies last in memory: with lDelta -8, row 2 starts 16 bytes
// before pvScan0. The product is widened so that a tall surface cannot overflow 32 bits.
BYTE* Row(SURFOBJ* so, int y) { return static_cast<BYTE*>(so->pvScan0) + static_cast<long long>(y) * so->lDelta; }

// One source pixel as 0x00RRGGBB.
ULONG SourcePixel(SURFOBJ* so, XLATEOBJ* xlo, int x, int y) {
  const BYTE* row = Row(so, y);
  switch (so->iBitmapFormat) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 and shifts it right by 5.
    case BMF_1BPP: return XLATEOBJ_iXlate(xlo, (row[x / 8] >> (7 - x % 8)) & 1);
    // Even columns sit in the high half of the byte: x = 5 reads the low half of byte 2.
    case BMF_4BPP: return XLATEOBJ_iXlate(xlo, x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    case BMF_8BPP: return XLATEOBJ_iXlate(xlo, row[x]);
    case BMF_24BPP: return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    case BMF_32BPP: return (row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16));
    default: return 0;
  }
}

// Zero marks a format the canvas cannot draw on, and the EngCanvas constructor then leaves the
// canvas empty.
int BytesPerPixel(const SURFOBJ* so) {
  return so->iBitmapFormat == BMF_24BPP ? 3 : so->iBitmapFormat == BMF_32BPP ? 4 : 0;
}

}  // namespace

QRect ToQRect(const RECTL& r) {
  // Edges may come swapped: left 30 and right 10 give x 10 and width 20.
  const LONG l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
  const LONG t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
  return QRect(l, t, rr - l, b - t);
}

QRect SurfaceRect(const SURFOBJ* so) { return QRect(0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy); }

EngCanvas::EngCanvas(SURFOBJ* target, QRect area, CLIPOBJ* clip) : target_(target) {
  if (!target || BytesPerPixel(target) == 0) return;
  const QRegion visible = ClipRegion(clip, SurfaceRect(target)).intersected(area);
  // Just the bounding box of what is visible gets copied, so a small clip keeps a large call
  // cheap.
  area_ = visible.boundingRect();
  if (area_.isEmpty()) return;
  bitmap_ = NewDib(area_.width(), area_.height(), &bits_);
  if (!bitmap_) return;
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
  const int bytes = BytesPerPixel(target);
  for (int y = 0; y < area_.height(); ++y) {
    const BYTE* from = Row(target, area_.top() + y) + area_.left() * bytes;
    BYTE* to = bits_ + static_cast<size_t>(y) * area_.width() * 4;
    for (int x = 0; x < area_.width(); ++x) std::memcpy(to + x * 4, from + x * bytes, 3);
  }
  // Callers keep using surface coordinates: with area_ starting at x 100, surface x 130 lands in
  // bitmap column 30.
  SetViewportOrgEx(dc_, -area_.left(), -area_.top(), nullptr);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const QRect& r : visible) {
    // A clip region is in device units, which the viewport origin does not move, so the offset is
    // subtracted here. QRect::right() is the last column inside, hence the + 1.
    HRGN part = CreateRectRgn(r.left() - area_.left(), r.top() - area_.top(), r.right() + 1 - area_.left(),
                              r.bottom() + 1 - area_.top());
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  SelectClipRgn(dc_, region);
  DeleteObject(region);
}

// Writes back the whole bounding box; pixels outside the clip still hold what the constructor
// read. The target must therefore outlive the canvas and not be drawn on by other means meanwhile.
EngCanvas::~EngCanvas() {
  if (!dc_) return;
  // GdiFlush: the DC's painter ends before its bytes are read.
  SelectObject(dc_, old_);
  const int bytes = BytesPerPixel(target_);
  for (int y = 0; y < area_.height(); ++y) {
    BYTE* to = Row(target_, area_.top() + y) + area_.left() * bytes;
    const BYTE* from = bits_ + static_cast<size_t>(y) * area_.width() * 4;
    // Three bytes per pixel: the fourth byte of a 32-bit target keeps its value.
    for (int x = 0; x < area_.width(); ++x) std::memcpy(to + x * bytes, from + x * 4, 3);
  }
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

// Converts the whole source up front, so later blits need no translation. For a null or empty
// source, or a failed bitmap, Dc() stays null.
EngSourceDc::EngSourceDc(SURFOBJ* source, XLATEOBJ* translation) {
  if (!source || source->sizlBitmap.cx <= 0 || source->sizlBitmap.cy <= 0) return;
  width_ = source->sizlBitmap.cx;
  height_ = source->sizlBitmap.cy;
  bitmap_ = NewDib(width_, height_, &bits_);
  if (!bitmap_) return;
  for (int y = 0; y < height_; ++y) {
    auto* to = reinterpret_cast<ULONG*>(bits_ + static_cast<size_t>(y) * width_ * 4);
    for (int x = 0; x < width_; ++x) to[x] = SourcePixel(source, translation, x, y);
  }
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
}

EngSourceDc::~EngSourceDc() {
  if (dc_) {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

QImage EngSourceDc::Image() const {
  if (!bits_) return {};
  // The inner QImage merely points at bits_; copy() gives the caller pixels that survive this
  // object.
  return QImage(bits_, width_, height_, width_ * 4, QImage::Format_RGB32).copy();
}

}  // namespace ddi
