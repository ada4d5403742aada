// Printer DCs: opening the printer and its driver, and the DC's state turned
// into the core's drawing calls.
#include "platform/gdi/printer_dc.h"

#include <algorithm>
#include <cstring>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/print/winspool.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_out.h"

namespace gdi {
namespace {

// Turns the DC's clip into the form the core takes. No clip gives nullopt, which is not the same
// as an empty region: PrinterText takes nullopt as unlimited and narrows it to its rectangle,
// where an empty region would stay empty.
ddi::DrawClip ClipOf(const Dc& dc) { return dc.s.hasClip ? ddi::DrawClip(dc.s.clip) : std::nullopt; }

// Device pixels become the driver interface's fixed-point numbers with 4 fraction bits, 16 units
// to a pixel: (10, 3) gives (160, 48).
POINTFIX Fix(QPoint p) { return {p.x() * 16, p.y() * 16}; }

// Makes one figure of each line: its first point is the figure's start and the others form a
// single run of straight segments.
ddi::PathFigures FiguresOf(const std::vector<QPolygon>& lines, bool closed) {
  ddi::PathFigures figures;
  for (const QPolygon& line : lines) {
    // A line of fewer than two points has no segment and is left out, so there can be fewer
    // figures than lines, or none.
    if (line.size() < 2) continue;
    ddi::PathFigure f{Fix(line.first()), {ddi::PathRun{}}, closed};
    for (qsizetype i = 1; i < line.size(); ++i) f.runs[0].points.push_back(Fix(line[i]));
    figures.push_back(std::move(f));
  }
  return figures;
}

// The DC's pen; false for a null pen.
bool PenOf(Dc& dc, ddi::DrawPen& out) {
  Pen* pen = dc.CurrentPen();
  if (!pen || pen->Type() == PS_NULL) return false;
  // The DC pen has no fixed colour of its own; it takes the one set on the DC.
  out.colour = pen->dcPen ? dc.s.dcPenColor : pen->color;
  const int width = dc.ToDeviceLengthX(pen->width);
  // The width is judged after mapping to device units. A cosmetic pen of width 1 that maps to 4
  // pixels is drawn as a geometric one, while width 0 stays cosmetic and is raised to one pixel
  // below.
  out.geometric = (pen->style & PS_GEOMETRIC) || width > 1;
  out.width = std::max(1, width);
  const UINT cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
  // Round is the fallback for caps and joins, since the round styles are the zero values of their
  // masks.
  out.endCap = cap == PS_ENDCAP_FLAT ? ENDCAP_BUTT : cap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE : ENDCAP_ROUND;
  out.join = join == PS_JOIN_BEVEL ? JOIN_BEVEL : join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
  out.alternate = pen->Type() == PS_ALTERNATE;
  return true;
}

// A transfer copies a 32-bit surface's colour bytes whatever its alpha says,
// as a memory DC's transfers do.
QImage OpaquePixels(const QImage& surface, const QRect& from) {
  if (surface.depth() != 32) return surface.copy(from).convertToFormat(QImage::Format_RGB32);
  // The surface's own bytes are viewed as RGB32, so nothing is blended or scaled by alpha: a pixel
  // 0x00FF0000 stays red. copy() then makes an image with its own memory, which no longer depends
  // on the surface.
  return QImage(surface.constBits(), surface.width(), surface.height(), surface.bytesPerLine(), QImage::Format_RGB32)
      .copy(from);
}

}  // namespace

std::vector<BYTE> PrinterDefaultDevMode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  // A size of zero means that the first call failed for a reason other than the missing buffer, so
  // there is nothing to read.
  if (!needed || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  PRINTER_INFO_2W info{};
  std::memcpy(&info, buffer.data(), sizeof info);
  if (!info.pDevMode) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(info.pDevMode);
  // The block is the public part plus the driver's private bytes, for example 220 + 40 = 260. It
  // is copied out because pDevMode points into buffer, which ends with this function.
  return std::vector<BYTE>(bytes, bytes + info.pDevMode->dmSize + info.pDevMode->dmDriverExtra);
}

PrinterDevice::~PrinterDevice() {
  // The handle is still null when OpenPrinterW failed. feeder is a member, so it is destroyed
  // after this body has run.
  if (printer) ClosePrinter(printer);
}

// Opens the printer, finds its driver, settles the device mode and starts the driver, and makes
// the DC last, so a failure before that leaves no DC to delete. On the early returns device is the
// only owner, and its destructor closes the printer.
Dc* NewPrinterDc(LPCWSTR name, const void* devmode) {
  auto device = std::make_shared<PrinterDevice>();
  if (!OpenPrinterW(name, &device->printer, nullptr)) return nullptr;
  pl::PrinterDriverFiles files;
  if (!pl::GetPrinterDriverFiles(device->printer, files)) return nullptr;
  std::vector<BYTE> mode;
  // The table's device mode is read only when the caller gives none. dm may point into mode, so
  // mode must live until Open returns; with neither, the core gets null.
  if (!devmode) mode = PrinterDefaultDevMode(device->printer);
  const auto* dm = static_cast<const DEVMODEW*>(devmode ? devmode : mode.empty() ? nullptr : mode.data());
  if (!device->feeder.Open(files.driver, name, dm, device->printer)) {
    // Closing the printer keeps the driver's error.
    const DWORD error = GetLastError();
    // The reset destroys the device here. Left to the end of the function, its destructor would
    // run after SetLastError and could replace the error.
    device.reset();
    SetLastError(error);
    return nullptr;
  }
  HDC hdc = CreateCompatibleDC(nullptr);
  Dc* dc = AsDc(hdc);
  // This member is what marks the DC as a printer's: PrinterOf and ExtEscape test it. The DC now
  // owns the device.
  dc->printer = std::move(device);
  return dc;
}

int PrinterDeviceCaps(const PrinterDevice& device, int index) {
  const GDIINFO& caps = device.feeder.Caps();
  switch (index) {
    case TECHNOLOGY: return static_cast<int>(caps.ulTechnology);
    case HORZSIZE: return static_cast<int>(caps.ulHorzSize);
    case VERTSIZE: return static_cast<int>(caps.ulVertSize);
    case HORZRES: return static_cast<int>(caps.ulHorzRes);
    case VERTRES: return static_cast<int>(caps.ulVertRes);
    case LOGPIXELSX: return static_cast<int>(caps.ulLogPixelsX);
    case LOGPIXELSY: return static_cast<int>(caps.ulLogPixelsY);
    case BITSPIXEL: return static_cast<int>(caps.cBitsPixel);
    case PLANES: return static_cast<int>(caps.cPlanes);
    // Counts above 32767 are answered as -1, so a driver with 16777216 colours gives -1.
    case NUMCOLORS: return caps.ulNumColors > 0x7FFF ? -1 : static_cast<int>(caps.ulNumColors);
    case ASPECTX: return static_cast<int>(caps.ulAspectX);
    case ASPECTY: return static_cast<int>(caps.ulAspectY);
    case ASPECTXY: return static_cast<int>(caps.ulAspectXY);
    case PHYSICALWIDTH: return caps.szlPhysSize.cx;
    case PHYSICALHEIGHT: return caps.szlPhysSize.cy;
    case PHYSICALOFFSETX: return caps.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return caps.ptlPhysOffset.y;
    default: return 0;
  }
}

void PrinterStroke(Dc& dc, const std::vector<QPolygon>& lines, bool closed) {
  ddi::DrawPen pen;
  // With a null pen there is nothing to stroke, and the core is not called.
  if (!PenOf(dc, pen)) return;
  dc.printer->feeder.StrokePath(FiguresOf(lines, closed), ClipOf(dc), pen, dc.s.rop2);
}

void PrinterBezier(Dc& dc, const std::vector<QPoint>& points) {
  ddi::DrawPen pen;
  if (points.size() < 4 || !PenOf(dc, pen)) return;
  ddi::PathFigure f{Fix(points[0]), {ddi::PathRun{true, {}}}, false};
  // After the start point each curve takes three points, two controls and an end. Seven points
  // give curves at i = 1 and 4; with six, the last two make no whole curve and are ignored.
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    for (size_t k = 0; k < 3; ++k) f.runs[0].points.push_back(Fix(points[i + k]));
  dc.printer->feeder.StrokePath({f}, ClipOf(dc), pen, dc.s.rop2);
}

void PrinterPolygon(Dc& dc, const QPolygon& polygon) {
  ddi::PathFigures figures = FiguresOf({polygon}, true);
  // The fill goes first so that the outline, drawn next, lies over its edge. With a null pen the
  // fill alone remains.
  dc.printer->feeder.FillPath(figures, ClipOf(dc), ddi::DrawBrush::From(dc.s.brush, dc.s.dcBrushColor), dc.s.rop2,
                              dc.s.polyFillMode == WINDING);
  PrinterStroke(dc, {polygon}, true);
}

void PrinterEllipse(Dc& dc, const QRect& box) {
  // Control points at 0.5523 of the radius make quarter curves within a
  // thousandth of the radius of a circle.
  constexpr double kKappa = 0.5522847498;
  // QRect's right() is left + width - 1, hence the + 1: a box from 0 with width 10 has right 9,
  // centre 5 and radius 5.
  const double cx = (box.left() + box.right() + 1) / 2.0, cy = (box.top() + box.bottom() + 1) / 2.0;
  const double rx = box.width() / 2.0, ry = box.height() / 2.0, kx = rx * kKappa, ky = ry * kKappa;
  // The cast drops what is finer than a sixteenth of a pixel; a centre at 5.5 is kept exactly, as
  // 88.
  auto fix = [](double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; };
  ddi::PathFigure f{fix(cx + rx, cy), {ddi::PathRun{true, {}}}, true};
  // Twelve points make four curves, from the rightmost point through the bottom, left and top, and
  // the last point is the start again. For a radius of 5 the controls lie about 2.76 from the
  // axes.
  f.runs[0].points = {fix(cx + rx, cy + ky), fix(cx + kx, cy + ry), fix(cx, cy + ry),      fix(cx - kx, cy + ry),
                      fix(cx - rx, cy + ky), fix(cx - rx, cy),      fix(cx - rx, cy - ky), fix(cx - kx, cy - ry),
                      fix(cx, cy - ry),      fix(cx + kx, cy - ry), fix(cx + rx, cy - ky), fix(cx + rx, cy)};
  // The outline does not cross itself, so either fill rule covers the same area.
  dc.printer->feeder.FillPath({f}, ClipOf(dc), ddi::DrawBrush::From(dc.s.brush, dc.s.dcBrushColor), dc.s.rop2, false);
  ddi::DrawPen pen;
  if (PenOf(dc, pen)) dc.printer->feeder.StrokePath({f}, ClipOf(dc), pen, dc.s.rop2);
}

void PrinterFill(Dc& dc, const QRect& box, HGDIOBJ brush, DWORD rop) {
  // The brush is the caller's, not the one selected in the DC. Bits 16 to 23 of the rop hold its
  // three-operand code: PATCOPY, 0x00F00021, gives 0xF0.
  dc.printer->feeder.BitBlt(box, nullptr, QPoint(), ClipOf(dc), ddi::DrawBrush::From(brush, dc.s.dcBrushColor),
                            (rop >> 16) & 0xFF);
}

void PrinterBlt(Dc& dc, const QRect& dest, Dc* source, const QRect& from, DWORD rop) {
  const DWORD rop3 = (rop >> 16) & 0xFF;
  const ddi::DrawBrush brush = ddi::DrawBrush::From(dc.s.brush, dc.s.dcBrushColor);
  // A rop that ignores the source takes this path even when a source is given, so its surface is
  // not read.
  if (!source || !RopUsesSource(rop)) {
    dc.printer->feeder.BitBlt(dest, nullptr, QPoint(), ClipOf(dc), brush, rop3);
    return;
  }
  // Painting on the source has to end before its surface is read.
  source->EndPainting();
  auto pixels = std::make_shared<const QImage>(OpaquePixels(source->Surface(), from));
  // StretchBlt takes neither brush nor rop, so only a plain copy (SRCCOPY, code 0xCC) can be
  // scaled there. The image is already cut to from, so its source rectangle starts at (0, 0).
  if (from.size() != dest.size() && rop3 == 0xCC) {
    dc.printer->feeder.StretchBlt(dest, pixels, QRect(QPoint(), from.size()), ClipOf(dc), dc.s.stretchMode == HALFTONE);
    return;
  }
  if (from.size() != dest.size())
    pixels = std::make_shared<const QImage>(pixels->scaled(dest.size(), Qt::IgnoreAspectRatio));
  dc.printer->feeder.BitBlt(dest, pixels, QPoint(), ClipOf(dc), brush, rop3);
}

void PrinterDib(Dc& dc, const QRect& dest, const QImage& image, const QRect& from, DWORD rop) {
  const DWORD rop3 = (rop >> 16) & 0xFF;
  auto pixels = std::make_shared<const QImage>(OpaquePixels(image, from));
  // Unlike PrinterBlt, a plain copy goes to StretchBlt even when the sizes are equal.
  if (rop3 == 0xCC) {
    dc.printer->feeder.StretchBlt(dest, pixels, QRect(QPoint(), from.size()), ClipOf(dc), dc.s.stretchMode == HALFTONE);
    return;
  }
  if (from.size() != dest.size())
    pixels = std::make_shared<const QImage>(pixels->scaled(dest.size(), Qt::IgnoreAspectRatio));
  dc.printer->feeder.BitBlt(dest, pixels, QPoint(), ClipOf(dc), ddi::DrawBrush::From(dc.s.brush, dc.s.dcBrushColor),
                            rop3);
}

void PrinterText(Dc& dc, QPoint origin, UINT align, UINT options, const QRect* rect, const char16_t* text, int count,
                 const int* dx) {
  const DeviceFont device = DeviceFontOf(dc);
  FontEngine* engine = &device.engine;
  const TEXTMETRICW& tm = engine->Metrics();
  std::vector<int> scaled;
  int extra = dc.s.charExtra;
  if (TextScales(dc)) {
    scaled = DeviceAdvances(dc, text, count, dx);
    // dx now points into scaled, which must stay alive until the advances below are taken.
    if (!scaled.empty()) dx = scaled.data();
    extra = 0;  // already in the scaled advances when there is any
  }
  ddi::DrawText run;
  run.font = device.logFont;
  run.text.assign(text, static_cast<size_t>(count));
  run.colour = dc.s.textColor;
  run.opaqueColour = dc.s.bkColor;
  std::vector<int> advances;
  int width = 0;
  for (int i = 0; i < count; ++i) {
    // Advances given by the caller are used as they are; the extra spacing is added only to the
    // font's own.
    const int advance = dx ? dx[i] : engine->Advance(text[i]) + extra;
    advances.push_back(advance);
    width += advance;
  }
  int x = origin.x();
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it is compared whole and first; otherwise
  // centred text would be set as right-aligned.
  if ((align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if (align & TA_RIGHT)
    x -= width;
  const int y = origin.y();
  // TA_BASELINE (24) likewise contains TA_BOTTOM (8) and is tested first. With y 100, ascent 12
  // and descent 3 the baseline is 100 for TA_BASELINE, 97 for TA_BOTTOM and 112 for the top.
  const int baseline = (align & TA_BASELINE) == TA_BASELINE ? y
                       : (align & TA_BOTTOM)                ? y - tm.tmDescent
                                                            : y + tm.tmAscent;
  for (int i = 0; i < count; ++i) {
    run.positions.push_back(POINTL{x, baseline});
    x += advances[i];
  }
  // An ETO_OPAQUE rectangle is filled whatever the background mode and replaces the text's own
  // box. That box needs the first position, hence the test for count.
  if (rect && (options & ETO_OPAQUE))
    run.opaque = *rect;
  else if (dc.s.bkMode == OPAQUE && count > 0)
    run.opaque = QRect(run.positions[0].x, baseline - tm.tmAscent, width, tm.tmHeight);
  ddi::DrawClip clip = ClipOf(dc);
  // The rectangle can only narrow the DC's clip; without one it becomes the clip.
  if (rect && (options & ETO_CLIPPED)) clip = clip ? clip->intersected(*rect) : QRegion(*rect);
  dc.printer->feeder.TextOut(std::move(run), std::move(clip));
}

}  // namespace gdi

using namespace gdi;

namespace {

// Gives the job calls below their device, or null with ERROR_INVALID_HANDLE when the DC is not a
// printer's. The DC keeps ownership, so the pointer is good only while the DC lives.
PrinterDevice* PrinterOf(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (dc && dc->printer) return dc->printer.get();
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  PrinterDevice* device = PrinterOf(hdc);
  if (!device) return SP_ERROR;
  const std::u16string name = lpdi && lpdi->lpszDocName ? lpdi->lpszDocName : u"";
  // Jobs are numbered per DC from 1, so a started job's number is positive. The number is used up
  // even if StartDoc fails: after a failed job 1 the next is 2.
  const DWORD job = ++device->jobs;
  return device->feeder.StartDoc(name, job) ? static_cast<int>(job) : SP_ERROR;
}

int EndDoc(HDC hdc) {
  PrinterDevice* device = PrinterOf(hdc);
  // The null test comes first, so the core is not reached for a DC without a printer, and both
  // failures give SP_ERROR.
  return device && device->feeder.EndDoc() ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  PrinterDevice* device = PrinterOf(hdc);
  return device && device->feeder.AbortDoc() ? 1 : SP_ERROR;
}

int StartPage(HDC hdc) {
  PrinterDevice* device = PrinterOf(hdc);
  return device && device->feeder.StartPage() ? 1 : SP_ERROR;
}

int EndPage(HDC hdc) {
  PrinterDevice* device = PrinterOf(hdc);
  return device && device->feeder.EndPage() ? 1 : SP_ERROR;
}

int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  Dc* dc = AsDc(hdc);
  // Negative sizes are refused because the casts below would turn them into huge unsigned lengths.
  // These cases return 0 and, unlike PrinterOf, set no error here.
  if (!dc || !dc->printer || cjInput < 0 || cjOutput < 0) return 0;
  return static_cast<int>(dc->printer->feeder.Escape(static_cast<ULONG>(iEscape), static_cast<ULONG>(cjInput), lpInData,
                                                     static_cast<ULONG>(cjOutput), lpOutData));
}
