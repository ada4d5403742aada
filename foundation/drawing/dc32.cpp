/*
 * Draws through GDI in logical coordinates: methods such as LineTo and BitBlt send their points
 * through Device, which subtracts the origin and clamps, before they call GDI on m_hDC. The window
 * classes attach a DC in their constructor and detach it in their destructor, to give it back with
 * the call that matches how it was acquired. Serials and style stamps come from counters shared by
 * all DCs. DDC and DPaintDC also select the default interface font and later put the previous one
 * back.
 */
#include "foundation/drawing/dc32.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "foundation/drawing/ui_font_table.h"

namespace {
std::atomic<int> serialCounter{0};
std::atomic<std::uint64_t> styleStampCounter{0};
int linkAllText = 0;
}  // namespace

// The increment comes first, so the first serial is 1 and 0 stays free to mark a DC after EndDraw.
int CDC32::NextSerial() { return ++serialCounter; }
void CDC32::SetLinkAllText(int on) { linkAllText = on; }
int CDC32::GetLinkAllText() { return linkAllText; }

CDC32::CDC32() : serial_(NextSerial()) {}
CDC32::~CDC32() = default;

void CDC32::RememberStyle(const ViewTextStyle& style) {
  StyleSlot().CopyFrom(style);
  // The stamp moves even if the style equals the one already remembered, so a holder of the older
  // stamp sees a change.
  styleStamp_ = ++styleStampCounter;
}

void CDC32::ResetStyle() {
  // Dropping the object is enough: the next read makes a default style through StyleSlot.
  textStyle_.reset();
  styleStamp_ = ++styleStampCounter;
}

int CDC32::Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, -32767, 32767)); }

POINT CDC32::Device(int x, int y) const {
  // The subtraction is done in long long because it could overflow an int at the extremes. With
  // origin 100000, y = 100020 gives 20, while y = 0 gives -100000 and is clamped to -32767.
  return POINT{Clamp(static_cast<long long>(x) - origin_.x), Clamp(static_cast<long long>(y) - origin_.y)};
}

void CDC32::LogicalToDevicePoint(POINT& p) const { p = Device(p.x, p.y); }

void CDC32::LogicalToDeviceRect(RECT& r) const {
  // Each corner is clamped by itself, so a rectangle far outside collapses: with origin 100000,
  // top 0 and bottom 10 both become -32767.
  POINT a = Device(r.left, r.top), b = Device(r.right, r.bottom);
  r = RECT{a.x, a.y, b.x, b.y};
}

// Not clamped, so DeviceToLogicalPoints gives the exact values back; a clamped point could not be
// recovered. The caller keeps the differences within range.
void CDC32::LogicalToDevicePoints(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) points[i].x -= origin_.x, points[i].y -= origin_.y;
}

void CDC32::LogicalToDeviceRectUnclamped(RECT& r) const {
  r.left -= origin_.x, r.right -= origin_.x;
  r.top -= origin_.y, r.bottom -= origin_.y;
}

void CDC32::DeviceToLogicalPoints(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) points[i].x += origin_.x, points[i].y += origin_.y;
}

void CDC32::DeviceToLogicalRect(RECT& r) const {
  r.left += origin_.x, r.right += origin_.x;
  r.top += origin_.y, r.bottom += origin_.y;
}

POINT CDC32::MoveTo(int x, int y) {
  POINT d = Device(x, y), old{};
  ::MoveToEx(m_hDC, d.x, d.y, &old);
  return old;
}

BOOL CDC32::LineTo(int x, int y) {
  POINT d = Device(x, y);
  return ::LineTo(m_hDC, d.x, d.y);
}

BOOL CDC32::DrawRectangle(const RECT& r) { return DrawRectangle(r.left, r.top, r.right, r.bottom); }

BOOL CDC32::DrawRectangle(int x1, int y1, int x2, int y2) {
  POINT a = Device(x1, y1), b = Device(x2, y2);
  return ::Rectangle(m_hDC, a.x, a.y, b.x, b.y);
}

BOOL CDC32::DrawEllipse(const RECT& r) {
  RECT d = r;
  LogicalToDeviceRect(d);
  return ::Ellipse(m_hDC, d.left, d.top, d.right, d.bottom);
}

BOOL CDC32::PatBlt(int x, int y, int width, int height, DWORD rop) {
  POINT d = Device(x, y);
  // Sizes are clamped apart from the position and take no origin, since they are lengths and not
  // places.
  return ::PatBlt(m_hDC, d.x, d.y, Clamp(width), Clamp(height), rop);
}

BOOL CDC32::BitBlt(int x, int y, int width, int height, CDC32* source, int xSrc, int ySrc, DWORD rop) {
  POINT d = Device(x, y);
  // The source position goes by the source's own origin, as the two DCs may be scrolled
  // differently. Without a source it is passed on as it is, for raster operations that read none.
  POINT s = source ? source->Device(xSrc, ySrc) : POINT{xSrc, ySrc};
  return ::BitBlt(m_hDC, d.x, d.y, Clamp(width), Clamp(height), source ? source->m_hDC : nullptr, s.x, s.y, rop);
}

BOOL CDC32::StretchBlt(int x, int y, int w, int h, CDC32* source, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  POINT d = Device(x, y);
  POINT s = source ? source->Device(xSrc, ySrc) : POINT{xSrc, ySrc};
  return ::StretchBlt(m_hDC, d.x, d.y, Clamp(w), Clamp(h), source ? source->m_hDC : nullptr, s.x, s.y, Clamp(wSrc),
                      Clamp(hSrc), rop);
}

void CDC32::InvertRectLogical(const RECT& r) {
  RECT d = r;
  LogicalToDeviceRect(d);
  ::InvertRect(m_hDC, &d);
}

void CDC32::FillRectLogical(const RECT& r, CBrush* brush) {
  RECT d = r;
  LogicalToDeviceRect(d);
  ::FillRect(m_hDC, &d, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC32::FrameRectLogical(const RECT& r, CBrush* brush) {
  RECT d = r;
  LogicalToDeviceRect(d);
  ::FrameRect(m_hDC, &d, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC32::FillSolidRectLogical(const RECT& r, COLORREF colour) {
  RECT d = r;
  LogicalToDeviceRect(d);
  // FillSolidRect paints by changing the background colour, so the old one is saved for whatever
  // is drawn next.
  COLORREF old = ::GetBkColor(m_hDC);
  FillSolidRect(&d, colour);
  ::SetBkColor(m_hDC, old);
}

void CDC32::Draw3dRectLogical(const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  RECT d = r;
  LogicalToDeviceRect(d);
  Draw3dRect(&d, topLeft, bottomRight);
}

int CDC32::DrawPolygon(const POINT* points, int count) {
  if (!points || count <= 0) return 0;
  // The converted points go into a copy, which leaves the caller's array untouched. The nothrow
  // form turns a failed allocation into the result 0 instead of an exception in the middle of
  // painting.
  std::unique_ptr<POINT[]> buffer(new (std::nothrow) POINT[static_cast<size_t>(count)]);
  if (!buffer) return 0;
  for (int i = 0; i < count; ++i) buffer[i] = Device(points[i].x, points[i].y);
  return ::Polygon(m_hDC, buffer.get(), count);
}

BOOL CDC32::SetPixelLogical(int x, int y, COLORREF colour) {
  POINT d = Device(x, y);
  return ::SetPixelV(m_hDC, d.x, d.y, colour);
}

int CDC32::ExcludeClipRectLogical(const RECT& r) {
  RECT d = r;
  LogicalToDeviceRect(d);
  return ::ExcludeClipRect(m_hDC, d.left, d.top, d.right, d.bottom);
}

int CDC32::IntersectClipRectLogical(const RECT& r) {
  RECT d = r;
  LogicalToDeviceRect(d);
  return ::IntersectClipRect(m_hDC, d.left, d.top, d.right, d.bottom);
}

BOOL CDC32::TextOutLogical(int x, int y, LPCTSTR text) {
  POINT d = Device(x, y);
  int n = text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
  return ::TextOutW(m_hDC, d.x, d.y, text, n);
}

void CDC32::CopyFrameFrom(CDC32* source, const RECT& r, int h) {
  int w = r.right - r.left, ht = r.bottom - r.top;
  // For r = 10,10,30,20 and h = 2, w is 20 and ht is 10: this strip is 24 x 4 at 8,8 and the next
  // 4 x 14 at 28,8. The strips overlap at the corners, where the same pixels are copied twice.
  BitBlt(r.left - h, r.top - h, w + 2 * h, 2 * h, source, r.left - h, r.top - h, SRCCOPY);
  BitBlt(r.right - h, r.top - h, 2 * h, ht + 2 * h, source, r.right - h, r.top - h, SRCCOPY);
  BitBlt(r.left - h, r.bottom - h, w + 2 * h, 2 * h, source, r.left - h, r.bottom - h, SRCCOPY);
  BitBlt(r.left - h, r.top - h, 2 * h, ht + 2 * h, source, r.left - h, r.top - h, SRCCOPY);
}

int CDC32::GetClipBox(LPRECT r) const {
  int type = ::GetClipBox(m_hDC, r);
  // GDI answers in device coordinates: with a vertical origin of 200, a box from 0 to 50 is
  // returned as 200 to 250.
  if (r) DeviceToLogicalRect(*r);
  return type;
}

BOOL CDC32::TextOut(int x, int y, LPCTSTR text, int count) {
  POINT d = Device(x, y);
  return ::TextOutW(m_hDC, d.x, d.y, text, count);
}

SIZE CDC32::TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabs, const int* positions, int origin) {
  LONG packed = ::TabbedTextOutW(m_hDC, x, y, text, count, tabs, positions, origin);
  // The width is in the low word and the height in the high word; the casts to SHORT keep their
  // signs.
  return SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
}

namespace {
bool HasWideCharacter(LPCTSTR text, int count) {
  for (int i = 0; i < count && text[i]; ++i)
    if (text[i] >= 256) return true;
  return false;
}
}  // namespace

bool CDC32::UsesFontLinking(LPCTSTR text, int count, int charset) const {
  if (!text) return false;
  // Characters are looked at up to the terminating zero.
  bool wide = HasWideCharacter(text, count);
  // Only DEFAULT_CHARSET can need linking without a wide character, so the link-all switch changes
  // the answer for such runs alone. A foreign charset counts only together with a character of 256
  // or above.
  bool needs = charset == DEFAULT_CHARSET || (charset != StyleSlot().charset && wide);
  return needs && (linkAllText || wide);
}

// Both routes measure and draw with the selected font: its fallback fonts
// supply what a linked font would (see the header).
SIZE CDC32::GetTextExtentLinked(LPCTSTR text, int count, int, int* widths) {
  SIZE size{0, 0};
  // Nothing is written to widths here, so a caller must not read them after an empty run.
  if (!text || count <= 0) return size;
  if (!widths) {
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &size);
    return size;
  }
  int fit = 0;
  if (::GetTextExtentExPointW(m_hAttribDC, text, count, 10000, &fit, widths, &size)) return size;
  // Per-character measuring failed: each width is the extent of a prefix.
  for (int i = 0; i < count; ++i) {
    ::GetTextExtentPoint32W(m_hAttribDC, text, i + 1, &size);
    // The width is that of the whole prefix, so widths[i] is the right edge of character i. After
    // the last round, size covers the full run.
    widths[i] = size.cx;
  }
  return size;
}

BOOL CDC32::TextOutLinked(int x, int y, LPCTSTR text, int count, int) {
  POINT d = Device(x, y);
  return ::TextOutW(m_hDC, d.x, d.y, text, count);
}

void DDC::BeginDraw() {
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  // The previous font is kept for EndDraw; null means that nothing was selected and nothing has to
  // be put back.
  replacedFont_ = font && font->m_hObject ? ::SelectObject(m_hDC, font->m_hObject) : nullptr;
  // The font just selected did not come from the remembered style, so that style must not pass as
  // still applied.
  ResetStyle();
  serial_ = NextSerial();
}

void DDC::EndDraw() {
  if (replacedFont_) ::SelectObject(m_hDC, replacedFont_);
  replacedFont_ = nullptr;
  serial_ = 0;
}

namespace {

HDC Acquired(HDC hdc) {
  // Thrown before Attach runs. The derived constructor has then not finished, so its destructor
  // does not run and releases nothing.
  if (!hdc) AfxThrowResourceException();
  return hdc;
}

}  // namespace

CWindowDC32::CWindowDC32(CWnd* window) : hwnd_(window ? window->m_hWnd : nullptr) {
  Attach(Acquired(::GetWindowDC(hwnd_)));
}

CWindowDC32::~CWindowDC32() {
  // Detach comes first so that the base destructor finds no DC to delete: a window's DC has to be
  // released, not deleted.
  if (HDC hdc = Detach()) ::ReleaseDC(hwnd_, hdc);
}

CClientDC32::CClientDC32(CWnd* window) : hwnd_(window ? window->m_hWnd : nullptr) {
  Attach(Acquired(hwnd_ ? ::GetDC(hwnd_) : ::GetWindowDC(nullptr)));
}

CClientDC32::~CClientDC32() {
  if (HDC hdc = Detach()) ::ReleaseDC(hwnd_, hdc);
}

CPaintDC32::CPaintDC32(CWnd* window) : hwnd_(window ? window->m_hWnd : nullptr) {
  // BeginPaint also validates the update region, so this class belongs in the handling of a paint
  // message, once for each.
  Attach(Acquired(::BeginPaint(hwnd_, &m_ps)));
}

CPaintDC32::~CPaintDC32() {
  // EndPaint needs the same window and the same m_ps that BeginPaint filled.
  if (Detach()) ::EndPaint(hwnd_, &m_ps);
}

DPaintDC::DPaintDC(CWnd* window) : CPaintDC32(window) {
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  replacedFont_ = font && font->m_hObject ? ::SelectObject(m_hDC, font->m_hObject) : nullptr;
}

DPaintDC::~DPaintDC() {
  // This runs before the base destructor ends the paint, while the DC is still valid, so the
  // shared font does not stay selected in it.
  if (replacedFont_) ::SelectObject(m_hDC, replacedFont_);
}
