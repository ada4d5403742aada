// The framework's GDI classes: thin owners of pen, brush, font, bitmap,
// region and palette handles, and CDC with the output/attribute DC pair. The
// last ten CDC operations are virtual so that the program's drawing contexts
// can translate them. Window DCs (CClientDC, CPaintDC, CWindowDC) come with
// the windows layer.
#pragma once

#include "platform/base/objects/afxexcept.h"
#include "platform/gdi/wingdi.h"

// Wraps GDI handles in C++ objects, so that a pen, font or region is deleted when its wrapper goes
// out of scope, and forwards drawing calls to a device context. Each wrapper class builds a handle
// with the matching global GDI call and passes it to Attach in CGdiObject, the shared base that
// holds and deletes it. CDC takes these wrappers as arguments, unpacks their handles and calls
// GDI, drawing through m_hDC and mostly asking for attributes through m_hAttribDC. An object
// selected into a DC has to stay alive until another is selected in its place.
class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)

 public:
  explicit CResourceException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};
// Control does not come back from this call, so a caller needs no return value or cleanup path
// after it.
[[noreturn]] void AfxThrowResourceException();

// One wrapper owns one handle. The derived classes add no data, so this destructor does the
// cleanup for all of them.
class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  // A copy would hold the same handle and delete it a second time, so wrappers are passed by
  // pointer or reference.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // GDI expects a pen, brush, font or bitmap to be selected out of a DC before it is deleted.
  // Declare the object before the code that selects it, and put the old one back before the scope
  // ends.
  ~CGdiObject() override { DeleteObject(); }
  HGDIOBJ m_hObject = nullptr;
  // Gives null for a wrapper that holds nothing. The member is read without a test of the object
  // itself, so the wrapper pointer must not be null.
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int count, LPVOID buffer) const { return ::GetObjectW(m_hObject, count, buffer); }
  BOOL CreateStockObject(int index);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor cannot return the BOOL of CreatePen. Where failure matters, check GetSafeHandle
  // afterwards, or start from the default constructor and call CreatePen directly.
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
  // The handle is only lent: it stays owned by the wrapper and must not outlive it or be deleted
  // by the receiver.
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Explicit because a COLORREF is a plain integer, which could otherwise turn silently into a
  // temporary brush.
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
  BOOL CreateHatchBrush(int index, COLORREF colour) { return Attach(::CreateHatchBrush(index, colour)); }
  BOOL CreatePatternBrush(class CBitmap* bitmap);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
  int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof(LOGFONTW), lf); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
    return Attach(::CreateBitmap(w, h, planes, bits, data));
  }
  BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h);
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreatePolygonRgn(const POINT* p, int n, int mode) { return Attach(::CreatePolygonRgn(p, n, mode)); }
  // The result is written into the region this object already holds, so create one first, even an
  // empty one of 0,0,0,0. A null operand goes on as a null handle, which suits RGN_COPY, where the
  // second is not used. The return value is the kind of region, and an empty result (NULLREGION)
  // is not the same as ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  // Like CombineRgn it needs an existing target region, but the source is dereferenced at once and
  // may not be null.
  int CopyRgn(const CRgn* src) { return ::CombineRgn(*this, *src, nullptr, RGN_COPY); }
  // Reshapes the existing region in place, so the handle stays the same and nothing new has to be
  // attached.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL RectInRegion(const RECT* r) const { return ::RectInRegion(*this, r); }
  BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, *other); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* lp) { return Attach(::CreatePalette(lp)); }
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
    return ::GetPaletteEntries(*this, start, count, out);
  }
  // With no output buffer GDI answers with the total number of entries, so a palette of 256
  // colours gives 256 and nothing is copied.
  int GetEntryCount() const { return static_cast<int>(::GetPaletteEntries(*this, 0, 0, nullptr)); }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  static CPalette* FromHandle(HPALETTE h);
};

// State set through a CDC lives in the DC behind the handle. Setters write to m_hDC while getters
// such as GetTextColor read m_hAttribDC, so they agree only as long as both handles name the same
// DC.
class CDC : public CObject {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  ~CDC() override;

  HDC m_hDC = nullptr;        // output
  HDC m_hAttribDC = nullptr;  // attributes (the same DC here)
  BOOL m_bPrinting = FALSE;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // A temporary wrapper for a handle, kept until the handle's DC is deleted.
  static CDC* FromHandle(HDC hdc);

  // Returns the level that RestoreDC takes. If two saves gave 1 and 2, RestoreDC(1) undoes both,
  // and RestoreDC(-1) undoes just the latest.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

  // The typed overloads hand back the previously selected object. Keep it and select it again
  // before the new one is destroyed.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL background);
  // Call it after SelectPalette, since it maps the palette selected at that moment.
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  CFont* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  POINT SetViewportOrg(int x, int y);
  POINT SetWindowOrg(int x, int y);

  POINT MoveTo(int x, int y);
  // Starts at the current position, which MoveTo sets, and leaves that position at x, y. The end
  // pixel itself is not drawn.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  // The right and bottom edges are exclusive: 0, 0, 10, 10 covers pixels 0 to 9 each way.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
  BOOL Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
  // A null brush is passed on as a null handle instead of being dereferenced; the rectangle
  // pointer has no such cover.
  void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  // Inverting the same rectangle twice restores the pixels, so a caller can erase a mark by
  // repeating the call.
  void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  // A solid fill that leaves the background colour set to the colour, as
  // the framework's does.
  void FillSolidRect(const RECT* r, COLORREF colour);
  // Takes a width and height, unlike the four-integer Rectangle, which takes edges.
  void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
  void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
  // The operation may combine only brush and destination: PATCOPY works, while one that reads a
  // source, such as SRCCOPY, returns FALSE.
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null source is allowed for operations that read none, such as BLACKNESS. For SRCCOPY onto a
  // non-empty area it makes the call fail.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
  }
  // Opposite signs of the two widths, or of the two heights, mirror the picture on that axis: w =
  // -10 with ws = 10 flips it left to right.
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
  }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  // Null removes the clip region altogether; an empty region would instead hide all drawing.
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr); }
  int ExcludeClipRect(const RECT* r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }

  SIZE GetTextExtent(LPCTSTR text, int count) const;
  BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hAttribDC, tm); }

  // The framework's virtual slots, in their order.
  virtual int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  // The inline drawing methods above call GDI directly and do not pass through these virtuals, so
  // an override here changes only its own operation.
  virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  virtual BOOL RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }
  virtual BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
  virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, LPCTSTR text, UINT count, const int* dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, r, text, count, dx);
  }
  virtual SIZE TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabs, const int* positions, int origin);
  // The rectangle is both input and output: with DT_CALCRECT it is resized to fit the text and
  // nothing is drawn. A count of -1 means the text ends at its null.
  virtual int DrawText(LPCTSTR text, int count, LPRECT r, UINT format) {
    return ::DrawTextW(m_hDC, text, count, r, format);
  }
  // The text is not const because DT_MODIFYSTRING lets the call write the shortened string,
  // ellipsis included, back into the buffer, so do not pass a literal with that flag.
  virtual int DrawTextEx(LPTSTR text, int count, LPRECT r, UINT format, DRAWTEXTPARAMS* params) {
    return ::DrawTextExW(m_hDC, text, count, r, format, params);
  }
  // Draws text in the grey text colour (the output function is not used here).
  virtual BOOL GrayString(CBrush* brush, BOOL (*output)(HDC, LPARAM, int), LPARAM data, int count, int x, int y, int w,
                          int h);
  // Device escapes: none is supported on these devices.
  virtual int Escape(int, int, LPCSTR, LPVOID) { return 0; }
};
