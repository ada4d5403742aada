// The objects behind GDI handles. A handle is the address of one of these;
// the live set is kept so that a stale or foreign handle is refused rather
// than followed. Internal to the drawing layer: it holds Qt types.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/wingdi.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  UINT style = PS_SOLID;  // full style word (type, end cap, geometric bit)
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour comes from the DC
  int Type() const { return static_cast<int>(style & PS_STYLE_MASK); }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;
  // For pattern brushes: the tile; a monochrome tile (mono == true) takes the
  // DC's text colour for 0 bits and its background colour for 1 bits.
  QImage pattern;
  bool mono = false;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  QImage image;  // always Format_RGB32 (or ARGB32 for 32-bit DIB sections with alpha)
  int bitsPixel = 32;
  bool dibSection = false;
  std::vector<RGBQUAD> colorTable;  // as given for a DIB section of 8 bits or less
  std::unique_ptr<uchar[]> ownedBits;
  struct Dc* selectedInto = nullptr;
  bool Monochrome() const { return bitsPixel == 1; }
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  QRegion region;
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW logFont{};
  std::shared_ptr<FontEngine> engine;
  // The last realisation at another size, for a DC whose mapping scales.
  LOGFONTW deviceLogFont{};
  std::shared_ptr<FontEngine> deviceEngine;
};

// Registry of live handles.
void Register(Object* o);
void Unregister(Object* o);
Object* Lookup(HGDIOBJ h);
template <typename T>
T* As(HGDIOBJ h, Kind k) {
  Object* o = Lookup(h);
  return o && o->kind == k ? static_cast<T*>(o) : nullptr;
}
inline Pen* AsPen(HGDIOBJ h) { return As<Pen>(h, Kind::Pen); }
inline Brush* AsBrush(HGDIOBJ h) { return As<Brush>(h, Kind::Brush); }
inline Font* AsFont(HGDIOBJ h) { return As<Font>(h, Kind::Font); }
inline Bitmap* AsBitmap(HGDIOBJ h) { return As<Bitmap>(h, Kind::Bitmap); }
inline Region* AsRegion(HGDIOBJ h) { return As<Region>(h, Kind::Region); }
inline Palette* AsPalette(HGDIOBJ h) { return As<Palette>(h, Kind::Palette); }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }
// A palette-relative or palette-index colour is drawn as its RGB part (true colour).
inline COLORREF PlainColor(COLORREF c) { return c & 0x00FFFFFF; }

}  // namespace gdi
