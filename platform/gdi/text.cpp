// Fonts and text output: font handles, metrics, extents, TextOut/ExtTextOut
// and tabbed text.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/text_out.h"

namespace gdi {

// The stock font stands in when none is selected, so callers get a usable reference without a
// check.
Font& FontOf(Dc& dc) {
  Font* f = dc.CurrentFont();
  return f ? *f : *AsFont(GetStockObject(SYSTEM_FONT));
}

FontEngine* EngineOf(Dc& dc) { return FontOf(dc).engine.get(); }

// The scaled engine is cached in the font itself, one size at a time. The returned references
// point into the font, so use them before another DC with a different scale realises the same
// font.
DeviceFont DeviceFontOf(Dc& dc) {
  Font& font = FontOf(dc);
  if (!TextScales(dc)) return {font.logFont, *font.engine};
  LOGFONTW lf = font.logFont;
  // A height of 0 asks for the default cell, which the logical engine knows.
  const int height = lf.lfHeight != 0 ? lf.lfHeight : font.engine->Metrics().tmHeight;
  // The sign is kept because a negative height means character height and a positive one cell
  // height. At three times the scale, -12 becomes -36. The floor of 1 stops a strong reduction
  // from reaching 0, which would ask for the default size.
  lf.lfHeight = (height < 0 ? -1 : 1) * std::max(1, dc.ToDeviceLengthY(std::abs(height)));
  lf.lfWidth = dc.ToDeviceLengthX(std::abs(lf.lfWidth));
  // When rounding leaves the size as it was, the logical engine serves and no second one is made.
  if (lf.lfHeight == font.logFont.lfHeight && lf.lfWidth == font.logFont.lfWidth) return {font.logFont, *font.engine};
  // Height and width suffice as the cache key, since the other fields are copied from the font's
  // own logFont.
  if (!font.deviceEngine || font.deviceLogFont.lfHeight != lf.lfHeight || font.deviceLogFont.lfWidth != lf.lfWidth) {
    font.deviceLogFont = lf;
    font.deviceEngine = MakeFontEngine(lf);
  }
  return {font.deviceLogFont, *font.deviceEngine};
}

namespace {

// The engine's advances plus the character extra; the low half of a
// surrogate pair advances by 0.
std::vector<int> SpacedAdvances(FontEngine& engine, const char16_t* text, int count, int extra) {
  std::vector<int> spaced;
  for (int i = 0; i < count;) {
    int start = i;
    spaced.push_back(engine.Advance(NextCodePoint(text, count, i)) + extra);
    if (i - start == 2) spaced.push_back(0);
  }
  return spaced;
}

}  // namespace

std::vector<int> DeviceAdvances(Dc& dc, const char16_t* text, int count, const int* dx) {
  if (!dx) {
    // Empty tells the caller to pass no dx and let the engine place the glyphs.
    if (!dc.s.charExtra) return {};
    return SpacedAdvances(DeviceFontOf(dc).engine, text, count, dc.ToDeviceLengthX(dc.s.charExtra));
  }
  // Each character placed at its scaled logical position, so that rounding
  // never adds up along the run.
  std::vector<int> device;
  device.reserve(static_cast<size_t>(count));
  long long at = 0;
  int placed = 0;
  for (int i = 0; i < count; ++i) {
    at += dx[i];
    // The absolute value is scaled and the sign put back, so negative positions round as positive
    // ones do. At half scale, two advances of 3 end at 3 pixels however 1.5 is rounded; scaled one
    // by one they would end at 2 or 4.
    const int next = dc.ToDeviceLengthX(static_cast<int>(std::llabs(at))) * (at < 0 ? -1 : 1);
    device.push_back(next - placed);
    placed = next;
  }
  return device;
}

// A negative count means the text is null-terminated; a null pointer gives 0 whatever the count.
int Length(const char16_t* s, int c) {
  if (!s) return 0;
  if (c >= 0) return c;
  return static_cast<int>(std::char_traits<char16_t>::length(s));
}

// Works in device pixels throughout: advances, then width, then alignment and baseline, then the
// area reported as drawn, and last the painting. The backgrounds are painted before the glyphs,
// which they would otherwise cover.
void DrawTextRun(Dc& dc, QPoint origin, UINT align, UINT options, const QRect* rect, const char16_t* text, int count,
                 const int* dx, bool underlineAt, int underlineIndex) {
  // A printer DC takes the unscaled arguments, so this must come before dx is replaced.
  if (dc.printer) {
    PrinterText(dc, origin, align, options, rect, text, count, dx);
    return;
  }
  FontEngine* engine = EngineOf(dc);
  // Declared out here because dx may point into it until the glyphs are drawn.
  std::vector<int> spaced;
  if (TextScales(dc)) {
    engine = &DeviceFontOf(dc).engine;
    spaced = DeviceAdvances(dc, text, count, dx);
    dx = spaced.empty() ? nullptr : spaced.data();
  } else if (!dx && dc.s.charExtra) {
    // Character extra spacing goes through explicit advances.
    spaced = SpacedAdvances(*engine, text, count, dc.s.charExtra);
    dx = spaced.data();
  }
  // An opaque rectangle without characters (a background fill) asks nothing
  // of the font, whose first engine would otherwise be loaded for it.
  const TEXTMETRICW tm = count > 0 ? engine->Metrics() : TEXTMETRICW{};
  int width = 0;
  // Explicit advances replace the font's own, so the width that alignment and background use must
  // be their sum.
  if (dx)
    for (int i = 0; i < count; ++i) width += dx[i];
  else if (count > 0)
    width = engine->Extent(text, count);
  int x = origin.x(), y = origin.y();
  // The TA_CENTER bits include the TA_RIGHT bit, so the whole mask is compared and centring is
  // tested first; otherwise centred text would be treated as right-aligned.
  if ((align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if (align & TA_RIGHT)
    x -= width;
  // TA_BASELINE likewise includes the TA_BOTTOM bit. With ascent 8 and descent 2, y = 20 puts the
  // baseline at 20 for TA_BASELINE, 18 for TA_BOTTOM and 28 for the top.
  int baseline = (align & TA_BASELINE) == TA_BASELINE ? y : (align & TA_BOTTOM) ? y - tm.tmDescent : y + tm.tmAscent;
  // Glyphs may overhang their advances and the font's ascent and descent:
  // a line's height on every side is allowed for.
  const int overhang = std::max<int>(tm.tmHeight, 1);
  // Negative advances can make the width negative, so the left edge is the smaller end and the
  // size is the absolute width.
  QRect reached = count > 0 ? QRect(std::min(x, x + width), baseline - tm.tmAscent, std::abs(width), tm.tmHeight)
                                  .adjusted(-overhang, -overhang, overhang, overhang)
                            : QRect();
  // Clipping limits the glyph area first; the opaque fill then adds its whole rectangle, which is
  // painted even where no glyph reaches.
  if (rect && (options & ETO_CLIPPED)) reached &= *rect;
  if (rect && (options & ETO_OPAQUE)) reached |= *rect;
  dc.NoteDrawn(reached);
  QPainter& p = dc.Painter();
  dc.ApplyClip(p);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (rect && (options & ETO_CLIPPED)) {
    // Intersecting with the visible region keeps the caller's rectangle from widening the DC's own
    // clip.
    QRegion clip = dc.Visible().intersected(*rect);
    p.setClipRegion(clip);
  }
  if (rect && (options & ETO_OPAQUE)) p.fillRect(*rect, QColor::fromRgb(dc.DrawColor(dc.s.bkColor)));
  if (dc.s.bkMode == OPAQUE && count > 0)
    p.fillRect(QRect(x, baseline - tm.tmAscent, width, tm.tmHeight), QColor::fromRgb(dc.DrawColor(dc.s.bkColor)));
  QColor ink = QColor::fromRgb(dc.DrawColor(dc.s.textColor));
  // The pen is set only when it differs, which spares the painter a state change between runs of
  // one colour.
  if (p.pen().color() != ink || p.pen().style() != Qt::SolidLine) p.setPen(QPen(ink, 0));
  if (count > 0) engine->Draw(p, x, baseline, text, count, dx);
  if (underlineAt && underlineIndex >= 0 && underlineIndex < count) {
    int before = engine->Extent(text, underlineIndex);
    int w = engine->Advance(text[underlineIndex]);
    p.fillRect(QRect(x + before, baseline + 1, w, 1), ink);
  }
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  EnsureGuiApplication();
  auto* f = new Font;
  f->logFont = *lf;
  // The caller's name may fill the array without a terminator, and later readers take its length.
  f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  f->engine = MakeFontEngine(f->logFont);
  Register(f);
  return reinterpret_cast<HFONT>(f);
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic);
  lf.lfUnderline = static_cast<BYTE>(bUnderline);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // Stops one short of the array's end; the zeroed structure supplies the terminator.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  Dc* dc = AsDc(hdc);
  if (!dc || !tm) return FALSE;
  *tm = EngineOf(*dc)->Metrics();
  return TRUE;
}

// With a null name the result is the size needed, terminator included; otherwise it is the number
// of characters written, also with the terminator. "Arial" into a buffer of 4 gives "Ari" and
// returns 4.
int GetTextFaceW(HDC hdc, int c, LPWSTR name) {
  Dc* dc = AsDc(hdc);
  if (!dc) return 0;
  Font* f = dc->CurrentFont();
  const char16_t* face = f ? f->logFont.lfFaceName : u"System";
  int n = static_cast<int>(std::char_traits<char16_t>::length(face));
  if (!name) return n + 1;
  if (c <= 0) return 0;
  int copy = std::min(n, c - 1);
  std::memcpy(name, face, static_cast<size_t>(copy) * 2);
  name[copy] = 0;
  return copy + 1;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR s, int c, LPSIZE size) {
  Dc* dc = AsDc(hdc);
  if (!dc || !size || c < 0 || (!s && c > 0)) return FALSE;
  FontEngine* engine = EngineOf(*dc);
  size->cx = engine->Extent(s, c) + dc->s.charExtra * c;
  size->cy = engine->Metrics().tmHeight;
  return TRUE;
}

// Each dx entry is the running total up to and including that character, not its own width. The
// fit counts UTF-16 units, while the size covers the whole text even when only part of it fits.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR s, int c, int nMaxExtent, int* fit, int* dx, LPSIZE size) {
  Dc* dc = AsDc(hdc);
  if (!dc || !size || c < 0 || (!s && c > 0)) return FALSE;
  FontEngine* engine = EngineOf(*dc);
  int total = 0, fitted = 0;
  for (int i = 0; i < c;) {
    int start = i;
    total += engine->Advance(NextCodePoint(s, c, i)) + dc->s.charExtra;
    // Both halves of a surrogate pair get the same total, so the fit cannot end between them.
    // Advances of 5 with a limit of 12 give totals 5, 10, 15 and a fit of 2.
    for (int k = start; k < i; ++k) {
      if (dx) dx[k] = total;
      if (total <= nMaxExtent) fitted = k + 1;
    }
  }
  if (fit) *fit = fitted;
  size->cx = total;
  size->cy = engine->Metrics().tmHeight;
  return TRUE;
}

// Both ends are included, so the caller's array needs last - first + 1 entries.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int* out) {
  Dc* dc = AsDc(hdc);
  if (!dc || !out || last < first) return FALSE;
  FontEngine* engine = EngineOf(*dc);
  for (UINT ch = first; ch <= last; ++ch) out[ch - first] = engine->Advance(ch);
  return TRUE;
}

// The swap leaves the old spacing in extra, which is returned. A bad DC gives 0x80000000, since 0
// and small negative values are real spacings.
int SetTextCharacterExtra(HDC hdc, int extra) {
  Dc* dc = AsDc(hdc);
  if (!dc) return static_cast<int>(0x80000000);
  std::swap(dc->s.charExtra, extra);
  CountTextStateChange();
  return extra;
}

int GetTextCharacterExtra(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->s.charExtra : static_cast<int>(0x80000000);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR s, UINT c, const int* dx) {
  Dc* dc = AsDc(hdc);
  if (!dc || (!s && c > 0)) return FALSE;
  if (dc->log)
    Record(dc, "ExtTextOut " + std::to_string(x) + "," + std::to_string(y) + " \"" +
                   QString::fromUtf16(s, static_cast<qsizetype>(c)).toStdString() + "\"");
  // Under TA_UPDATECP the current position replaces x and y, which are then ignored.
  QPoint origin =
      (dc->s.textAlign & TA_UPDATECP) ? dc->ToDevice(dc->s.current.x(), dc->s.current.y()) : dc->ToDevice(x, y);
  QRect rect;
  if (r) rect = dc->ToDeviceRect(r->left, r->top, r->right, r->bottom);
  DrawTextRun(*dc, origin, dc->s.textAlign, options, r ? &rect : nullptr, s, static_cast<int>(c), dx, false, -1);
  // The current position is kept in logical units, so the width is summed from the logical
  // advances and not from the scaled ones used in drawing.
  if (dc->s.textAlign & TA_UPDATECP) {
    int width = 0;
    if (dx)
      for (UINT i = 0; i < c; ++i) width += dx[i];
    else
      width = EngineOf(*dc)->Extent(s, static_cast<int>(c)) + dc->s.charExtra * static_cast<int>(c);
    dc->s.current.rx() += width;
  }
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR s, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, s, static_cast<UINT>(c), nullptr);
}

namespace {

// Splits text at tabs into runs and their x offsets; returns the total width.
int LayoutTabs(FontEngine& engine, const char16_t* s, int c, int nTabs, const int* tabs, int tabOrigin, int startX,
               std::vector<std::pair<int, std::pair<int, int>>>* runs) {
  // The default stops are eight average characters apart.
  int defaultTab = 8 * engine.Metrics().tmAveCharWidth;
  int x = 0, runStart = 0;
  // Takes and returns offsets from the start of the text, while the stops are measured from
  // tabOrigin. With one stop width of 40, startX 10 and tabOrigin 0, offset 35 is absolute 45; the
  // next multiple is 80, so the result is 70.
  auto nextStop = [&](int at) {
    int absolute = startX + at - tabOrigin;
    if (nTabs <= 0 || !tabs) return (absolute / std::max(1, defaultTab) + 1) * defaultTab + tabOrigin - startX;
    if (nTabs == 1) {
      int step = std::abs(tabs[0]);
      return step > 0 ? (absolute / step + 1) * step + tabOrigin - startX : at;
    }
    // Takes the first listed stop beyond the position, so the list is expected in ascending order.
    // Past the last stop a tab adds no space.
    for (int i = 0; i < nTabs; ++i)
      if (std::abs(tabs[i]) > absolute) return std::abs(tabs[i]) + tabOrigin - startX;
    return at;
  };
  // Runs one step past the text so that the last run is recorded without a closing tab. The end
  // test comes first, so s[c] is not read.
  for (int i = 0; i <= c; ++i) {
    if (i == c || s[i] == u'\t') {
      if (runs) runs->push_back({x, {runStart, i - runStart}});
      x += engine.Extent(s + runStart, i - runStart);
      if (i < c) x = nextStop(x);
      runStart = i + 1;
    }
  }
  return x;
}

}  // namespace

LONG TabbedTextOutW(HDC hdc, int x, int y, LPCWSTR s, int c, int nTabs, const int* tabs, int tabOrigin) {
  Dc* dc = AsDc(hdc);
  if (!dc || !s || c < 0) return 0;
  Record(dc, "TabbedTextOut " + std::to_string(x) + "," + std::to_string(y));
  FontEngine& engine = *EngineOf(*dc);
  std::vector<std::pair<int, std::pair<int, int>>> runs;
  int width = LayoutTabs(engine, s, c, nTabs, tabs, tabOrigin, x, &runs);
  QPoint origin = dc->ToDevice(x, y);
  // Each run already has its left offset from the layout. Centre and right alignment are masked
  // off, or every piece would be shifted by its own width.
  for (const auto& run : runs)
    DrawTextRun(*dc, origin + QPoint(dc->ToDeviceLengthX(run.first), 0), dc->s.textAlign & ~(TA_CENTER | TA_RIGHT), 0,
                nullptr, s + run.second.first, run.second.second, nullptr, false, -1);
  // The width goes in the low 16 bits and the height in the high 16.
  return MAKELONG(width, engine.Metrics().tmHeight);
}

DWORD GetTabbedTextExtentW(HDC hdc, LPCWSTR s, int c, int nTabs, const int* tabs) {
  Dc* dc = AsDc(hdc);
  if (!dc || !s || c < 0) return 0;
  FontEngine& engine = *EngineOf(*dc);
  // No position is given here, so the stops count from the start of the text; a null run list asks
  // for the width alone.
  int width = LayoutTabs(engine, s, c, nTabs, tabs, 0, 0, nullptr);
  return static_cast<DWORD>(MAKELONG(width, engine.Metrics().tmHeight));
}
