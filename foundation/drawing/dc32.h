// Device contexts with a 32-bit logical origin. Pages can be far taller than
// the 16-bit coordinates the graphics layer accepts, so the view draws in
// logical coordinates: every operation here subtracts the origin and clamps
// the result to -32767..32767 before it reaches the DC. The DC also keeps a
// copy of the text style it last applied, and a serial number that tells view
// items whether they were already drawn into it.
//
// Font linking: the text calls decide, as the program always did, whether a
// run needs linking; the linked routine then measures and draws the run with
// the selected font, whose missing characters the toolkit's font fallback
// supplies (it stands in for the font-link service).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/drawing/view_text_style.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

class CDC32 : public CDC {
 public:
  CDC32();
  ~CDC32() override;

  // Coordinates.
  void SetOrigin(POINT origin) { origin_ = origin; }
  POINT GetOrigin() const { return origin_; }
  void LogicalToDevicePoint(POINT& p) const;
  void LogicalToDeviceRect(RECT& r) const;
  void LogicalToDevicePoints(POINT* points, int count) const;
  void LogicalToDeviceRectUnclamped(RECT& r) const;
  void DeviceToLogicalPoints(POINT* points, int count) const;
  void DeviceToLogicalRect(RECT& r) const;
  static int Clamp(long long v);

  // Drawing in logical coordinates.
  POINT MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL DrawRectangle(const RECT& r);
  BOOL DrawRectangle(int x1, int y1, int x2, int y2);
  BOOL DrawEllipse(const RECT& r);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL BitBlt(int x, int y, int width, int height, CDC32* source, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC32* source, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
  void InvertRectLogical(const RECT& r);
  void FillRectLogical(const RECT& r, CBrush* brush);
  void FrameRectLogical(const RECT& r, CBrush* brush);
  void FillSolidRectLogical(const RECT& r, COLORREF colour);
  void Draw3dRectLogical(const RECT& r, COLORREF topLeft, COLORREF bottomRight);
  // 0 without drawing when the point buffer cannot be allocated.
  int DrawPolygon(const POINT* points, int count);
  BOOL SetPixelLogical(int x, int y, COLORREF colour);
  int ExcludeClipRectLogical(const RECT& r);
  int IntersectClipRectLogical(const RECT& r);
  BOOL TextOutLogical(int x, int y, LPCTSTR text);
  // Copies from source the four border strips, 2 x halfWidth wide, centred
  // on the edges of r (repairs the pixels under an outline).
  void CopyFrameFrom(CDC32* source, const RECT& r, int halfWidth);
  // Always true: the DC keeps no logical clip of its own.
  BOOL RectMayBeVisible(const RECT&) const { return TRUE; }

  // Text with font linking.
  SIZE GetTextExtentLinked(LPCTSTR text, int count, int charset, int* widths);
  BOOL TextOutLinked(int x, int y, LPCTSTR text, int count, int charset);
  // Whether a run takes the font-linked routine (see the .cpp).
  bool UsesFontLinking(LPCTSTR text, int count, int charset) const;

  // Text-style bookkeeping. Every change of the remembered style takes a
  // stamp no DC had before, so that whoever left a style in the DC can tell
  // it is there still without comparing styles; a DC that never remembered
  // one holds the unset style at stamp 0.
  BOOL StyleEquals(const ViewTextStyle& style) const { return StyleSlot().Equals(style); }
  void RememberStyle(const ViewTextStyle& style);
  void ResetStyle();
  const ViewTextStyle& RememberedStyle() const { return StyleSlot(); }
  std::uint64_t StyleStamp() const { return styleStamp_; }
  // The font mapper's character height for a size in points at the
  // attribute DC's resolution (negative).
  int PointsToFontHeight(double points) const;
  int GetSerial() const { return serial_; }

  // The framework's slots, overridden.
  int GetClipBox(LPRECT r) const override;
  BOOL PtVisible(int x, int y) const override { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(const RECT* r) const override { return ::RectVisible(m_hDC, r); }
  BOOL TextOut(int x, int y, LPCTSTR text, int count) override;
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, LPCTSTR text, UINT count, const int* dx) override {
    return ::ExtTextOutW(m_hDC, x, y, options, r, text, count, dx);
  }
  SIZE TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabs, const int* positions, int origin) override;
  int DrawText(LPCTSTR text, int count, LPRECT r, UINT format) override {
    return ::DrawTextW(m_hDC, text, count, r, format);
  }
  int DrawTextEx(LPTSTR text, int count, LPRECT r, UINT format, DRAWTEXTPARAMS* params) override {
    return ::DrawTextExW(m_hDC, text, count, r, format, params);
  }
  BOOL GrayString(CBrush* brush, BOOL (*output)(HDC, LPARAM, int), LPARAM data, int count, int x, int y, int w,
                  int h) override {
    return CDC::GrayString(brush, output, data, count, x, y, w, h);
  }
  int Escape(int escape, int count, LPCSTR in, LPVOID out) override { return CDC::Escape(escape, count, in, out); }

  // The application's link-all-text switch: text that needs linking goes
  // through the linked routine even without characters of 256 and above.
  static void SetLinkAllText(int on);
  static int GetLinkAllText();

 protected:
  static int NextSerial();
  POINT Device(int x, int y) const;

  // Made on first use: a DC borrowed to draw one picture never styles text,
  // and button paints must not allocate.
  ViewTextStyle& StyleSlot() const {
    if (!textStyle_) textStyle_ = std::make_unique<ViewTextStyle>();
    return *textStyle_;
  }
  mutable std::unique_ptr<ViewTextStyle> textStyle_;
  std::uint64_t styleStamp_ = 0;
  POINT origin_{0, 0};
  RECT logicalClip_{0, 0, 0, 0};  // never set
  int serial_;
};

// A DC the caller attaches (typically a memory DC). BeginDraw selects the
// default user-interface font and takes a new serial; EndDraw puts the old
// font back and sets the serial to 0.
class DDC : public CDC32 {
 public:
  void BeginDraw();
  void EndDraw();

 private:
  HGDIOBJ replacedFont_ = nullptr;
};

// DCs on windows, each owning the DC it acquires; the constructor raises
// the framework's resource exception when there is none to acquire.
class CWindowDC32 : public CDC32 {
 public:
  // Null window: the screen.
  explicit CWindowDC32(CWnd* window);
  ~CWindowDC32() override;

 private:
  HWND hwnd_;
};

class CClientDC32 : public CDC32 {
 public:
  // Null window: the screen.
  explicit CClientDC32(CWnd* window);
  ~CClientDC32() override;

 private:
  HWND hwnd_;
};

class CPaintDC32 : public CDC32 {
 public:
  explicit CPaintDC32(CWnd* window);
  ~CPaintDC32() override;
  PAINTSTRUCT m_ps = {};

 private:
  HWND hwnd_;
};

// CPaintDC32 drawing in the default user-interface font, as DDC::BeginDraw.
class DPaintDC : public CPaintDC32 {
 public:
  explicit DPaintDC(CWnd* window);
  ~DPaintDC() override;

 private:
  HGDIOBJ replacedFont_ = nullptr;
};

// SaveDC when made, RestoreDC(-1) at the end of the scope if the save worked.
class SaveDCGuard {
 public:
  explicit SaveDCGuard(CDC* dc) : dc_(dc), saved_(dc && dc->SaveDC() != 0) {}
  ~SaveDCGuard() {
    if (saved_) dc_->RestoreDC(-1);
  }
  SaveDCGuard(const SaveDCGuard&) = delete;
  SaveDCGuard& operator=(const SaveDCGuard&) = delete;

 private:
  CDC* dc_;
  bool saved_;
};
