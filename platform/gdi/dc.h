// The device context behind an HDC: the selected objects, colours, modes,
// mapping and clipping (as GDI keeps them, with SaveDC levels), and the
// QPainter that draws on the selected bitmap's image. Internal.
#pragma once

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"

namespace gdi {

struct PrinterDevice;

struct DcState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ palette = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  int mapMode = MM_TEXT;
  QPoint windowOrg, viewportOrg;
  QSize windowExt{1, 1}, viewportExt{1, 1};
  bool hasClip = false;
  QRegion clip;  // device coordinates
  QPoint current;
  QPoint brushOrg;
};

struct Dc {
  DcState s;
  std::vector<DcState> saved;
  bool screen = false;
  bool display = false;                     // CreateDC("DISPLAY"), GetDC(nullptr): GetPixel reads the screen
  Bitmap defaultBitmap;                     // the 1x1 monochrome bitmap a new memory DC holds
  int stylePhase = 0;                       // position in a styled pen's pattern, reset by MoveToEx
  std::vector<std::string>* log = nullptr;  // set on a recording DC
  // Set on a printer's DC: its drawing goes to the printer's driver.
  std::shared_ptr<PrinterDevice> printer;
  // The device area drawn on since the DC was made, within the clip as it
  // was then; every drawing call notes what it may have touched.
  QRect drawn;
  void NoteDrawn(const QRect& area) { drawn |= s.hasClip ? area & s.clip.boundingRect() : area; }

  Bitmap& Target();
  // The pixel of the screen at a screen point; CLR_INVALID off every screen.
  static COLORREF ScreenPixel(int x, int y);
  QImage& Surface() { return Target().image; }
  bool Monochrome() { return Target().Monochrome(); }
  // The painter on the surface, begun on first use; ended before a bitmap
  // changes or the surface's bytes are touched directly.
  QPainter& Painter();
  void EndPainting();
  // Applies the clip region (or none) and a ROP2 mode to the painter.
  void ApplyClip(QPainter& p);
  // The device's bounds: the surface's, or a printer's page.
  QRect Bounds();
  // The drawable device area: the bounds within the clip region.
  QRegion Visible();
  // Whether any of a device rectangle is drawable (computed without making
  // a region).
  bool Shows(const QRect& r);

  // Logical to device, with GDI's clamp to -32767..32767.
  QPoint ToDevice(int x, int y) const;
  QRect ToDeviceRect(int l, int t, int r, int b) const;  // normalised, right/bottom exclusive
  int ToDeviceLengthX(int w) const;
  int ToDeviceLengthY(int h) const;
  QPoint ToLogical(int x, int y) const;

  // Colour as drawn on this surface (black or white on a monochrome one).
  QRgb DrawColor(COLORREF c);

  Pen* CurrentPen();
  Brush* CurrentBrush();
  Font* CurrentFont();

 private:
  std::unique_ptr<QPainter> painter_;
  QImage* paintingOn_ = nullptr;
};

Dc* AsDc(HDC h);
// Called wherever a DC's font or character extra changes (TextStateChanges).
void CountTextStateChange();
int Clamp16(long long v);
QPainter::CompositionMode Rop2Mode(int rop2);

// Appends one line to a recording DC's log; callers ask Recording first so
// that a plain DC builds no line.
inline bool Recording(const Dc* dc) { return dc && dc->log; }
void Record(Dc* dc, const std::string& line);

}  // namespace gdi
