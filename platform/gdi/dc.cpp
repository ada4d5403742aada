// Device contexts: state, SaveDC levels, object selection and the mapping from
// logical to device coordinates.
#include "platform/gdi/dc.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/drawn_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/gdi/gdi_counters.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/live_handle_memo.h"
#include "platform/gdi/printer_dc.h"

namespace gdi {
namespace {

// Guards the set of live DCs. NewDc inserts, AsDc searches and DeleteDC erases under this lock,
// which is held for the set operation alone and not while a Dc is used.
std::mutex& DcMutex() {
  static std::mutex m;
  return m;
}
// Allocated once and not freed, so a DC call made during static destruction at exit still finds a
// valid set.
std::unordered_set<const void*>& LiveDcs() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}
// A bare change counter. Relaxed ordering is enough because no other data is published through it;
// a reader compares two values to learn whether a font may have changed in between.
std::atomic<std::uint64_t> textStateChanges{0};

// Moved on by DeleteDC. AsDc's per-thread memos are keyed on it, so one deletion makes every
// thread search the set again.
LiveHandleEpoch& DcEpoch() {
  static LiveHandleEpoch epoch;
  return epoch;
}

// Builds a Dc with the stock objects selected and a 1x1 surface of its own, so drawing has a
// target before any bitmap is selected. It joins the live set last, and AsDc therefore cannot hand
// out a half-filled Dc.
Dc* NewDc(bool screen) {
  EnsureGuiApplication();
  auto* dc = new Dc;
  dc->screen = screen;
  dc->s.pen = GetStockObject(BLACK_PEN);
  dc->s.brush = GetStockObject(WHITE_BRUSH);
  dc->s.font = GetStockObject(SYSTEM_FONT);
  // Filling in the font is a font change as well, so anything remembered against an earlier count
  // is looked up afresh.
  CountTextStateChange();
  dc->s.palette = GetStockObject(DEFAULT_PALETTE);
  // This depth is what GetDeviceCaps reports for BITSPIXEL on a plain memory DC until a bitmap is
  // selected: 1, although the image itself is stored as RGB32.
  dc->defaultBitmap.bitsPixel = screen ? 32 : 1;
  dc->defaultBitmap.image = QImage(1, 1, QImage::Format_RGB32);
  dc->defaultBitmap.image.fill(screen ? qRgb(0, 0, 0) : qRgb(0, 0, 0));
  std::lock_guard lock(DcMutex());
  LiveDcs().insert(dc);
  return dc;
}

}  // namespace

// Turns a handle into its Dc, or null when it is null or not live. The handle is the Dc's address,
// so it must be found in the set before it is dereferenced.
Dc* AsDc(HDC h) {
  if (!h) return nullptr;
  // Text measuring asks for its DC on every word.
  thread_local LiveHandleMemo<2> recent;
  // Read before the set is searched, and the same value goes to Remember. If a DC is deleted in
  // between, the entry is filed under the old epoch and does not count as known in the new one.
  const std::uint64_t now = DcEpoch().Now();
  if (recent.Knows(h, now)) return reinterpret_cast<Dc*>(h);
  {
    std::lock_guard lock(DcMutex());
    if (!LiveDcs().count(h)) return nullptr;
  }
  recent.Remember(h, now);
  return reinterpret_cast<Dc*>(h);
}

void CountTextStateChange() { textStateChanges.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t TextStateChanges() { return textStateChanges.load(std::memory_order_relaxed); }

// Bounds a device coordinate symmetrically: 40000 becomes 32767 and -32768 becomes -32767. It
// takes a long long so that the sums in ToDevice can exceed int before being cut.
int Clamp16(long long v) { return static_cast<int>(std::clamp<long long>(v, -32767, 32767)); }

// Translates a GDI binary raster operation to Qt's mode, with the pen as Qt's source and the
// surface as its destination.
QPainter::CompositionMode Rop2Mode(int rop2) {
  switch (rop2) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    // Where NOT stands in the R2 name matters: MASKNOTPEN inverts the pen, while MASKPENNOT below
    // inverts the destination.
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

void Record(Dc* dc, const std::string& line) {
  if (dc && dc->log) dc->log->push_back(line);
}

// The bitmap is looked up by handle on each call. When the lookup yields nothing, the DC falls
// back to its own 1x1 bitmap, so callers get a usable reference either way.
Bitmap& Dc::Target() {
  Bitmap* b = AsBitmap(s.bitmap);
  return b ? *b : defaultBitmap;
}

// Keeps one painter across drawing calls and rebuilds it when the surface has changed or the
// painter was ended. The old one is ended first, because Qt allows a single active painter per
// image.
QPainter& Dc::Painter() {
  QImage* surface = &Surface();
  if (!painter_ || paintingOn_ != surface || !painter_->isActive()) {
    EndPainting();
    painter_ = std::make_unique<QPainter>(surface);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    paintingOn_ = surface;
  }
  return *painter_;
}

// Safe to repeat: without a painter it does nothing but clear fields already empty. SelectObject,
// RestoreDC and DeleteDC call it before the image under the painter is swapped or destroyed.
void Dc::EndPainting() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  paintingOn_ = nullptr;
}

// The painter outlives a single drawing call, so a DC without a clip has to switch clipping off
// explicitly or the previous region would stay in force.
void Dc::ApplyClip(QPainter& p) {
  if (s.hasClip)
    p.setClipRegion(s.clip);
  else
    p.setClipping(false);
}

// Reports the noted area cut to the present surface, which may be smaller than the one drawn on
// earlier. A dead handle, a printer DC and an untouched DC all give the empty rectangle.
RECT DrawnArea(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc || dc->printer) return RECT{0, 0, 0, 0};
  const QRect area = dc->drawn & dc->Surface().rect();
  if (area.isEmpty()) return RECT{0, 0, 0, 0};
  // QRect's right and bottom name the last pixel, RECT's the one after. An area at (2,3) sized 4x5
  // has right 5 and bottom 7, and comes out as {2, 3, 6, 8}.
  return RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

QRect Dc::Bounds() { return printer ? QRect(QPoint(), printer->feeder.PageSize()) : Surface().rect(); }

QRegion Dc::Visible() {
  QRegion bounds(Bounds());
  return s.hasClip ? bounds.intersected(s.clip) : bounds;
}

bool Dc::Shows(const QRect& r) {
  const QRect inside = r.intersected(Bounds());
  return !inside.isEmpty() && (!s.hasClip || s.clip.intersects(inside));
}

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. In MM_LOMETRIC with zero origins, (100, 100) gives 100 * 96 / 254 = 37.8, so (38, -38).
QPoint Dc::ToDevice(int x, int y) const {
  long long dx, dy;
  if (s.mapMode == MM_TEXT) {
    // Widened before subtracting, since coordinates near the int limits would overflow; the clamp
    // at the end brings the result back into range.
    dx = static_cast<long long>(x) - s.windowOrg.x() + s.viewportOrg.x();
    dy = static_cast<long long>(y) - s.windowOrg.y() + s.viewportOrg.y();
  } else {
    dx = std::llround(static_cast<double>(static_cast<long long>(x) - s.windowOrg.x()) * s.viewportExt.width() /
                      s.windowExt.width()) +
         s.viewportOrg.x();
    dy = std::llround(static_cast<double>(static_cast<long long>(y) - s.windowOrg.y()) * s.viewportExt.height() /
                      s.windowExt.height()) +
         s.viewportOrg.y();
  }
  return QPoint(Clamp16(dx), Clamp16(dy));
}

// The inverse of ToDevice, with the extents swapped and no clamp. Rounding loses detail: in
// MM_LOMETRIC logical 100 maps to device 38, which comes back as 101.
QPoint Dc::ToLogical(int x, int y) const {
  if (s.mapMode == MM_TEXT)
    return QPoint(x - s.viewportOrg.x() + s.windowOrg.x(), y - s.viewportOrg.y() + s.windowOrg.y());
  return QPoint(static_cast<int>(std::lround(static_cast<double>(x - s.viewportOrg.x()) * s.windowExt.width() /
                                             s.viewportExt.width())) +
                    s.windowOrg.x(),
                static_cast<int>(std::lround(static_cast<double>(y - s.viewportOrg.y()) * s.windowExt.height() /
                                             s.viewportExt.height())) +
                    s.windowOrg.y());
}

// Orders the corners after mapping, because a negative extent flips an axis. In MM_LOMETRIC (0, 0,
// 254, 254) maps to (0, 0) and (96, -96), giving a 96x96 rectangle whose top is -96.
QRect Dc::ToDeviceRect(int l, int t, int r, int b) const {
  QPoint a = ToDevice(l, t), c = ToDevice(r, b);
  int x1 = std::min(a.x(), c.x()), x2 = std::max(a.x(), c.x());
  int y1 = std::min(a.y(), c.y()), y2 = std::max(a.y(), c.y());
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

// Scales a width, so origins play no part and the extents' signs are dropped. A mirrored axis does
// not turn a positive length negative; the sign of w itself is kept.
int Dc::ToDeviceLengthX(int w) const {
  if (s.mapMode == MM_TEXT) return w;
  return static_cast<int>(
      std::lround(static_cast<double>(w) * std::abs(s.viewportExt.width()) / std::abs(s.windowExt.width())));
}
int Dc::ToDeviceLengthY(int h) const {
  if (s.mapMode == MM_TEXT) return h;
  return static_cast<int>(
      std::lround(static_cast<double>(h) * std::abs(s.viewportExt.height()) / std::abs(s.windowExt.height())));
}

// On a monochrome surface the colour goes to black or white by weighted brightness, the weights
// adding up to 100. Pure green gives 255 * 59 / 100 = 150 and becomes white; pure red gives 76 and
// becomes black.
QRgb Dc::DrawColor(COLORREF c) {
  c = PlainColor(c);
  if (!Monochrome()) return ToRgb(c);
  int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return luminance >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

// Like the two below, this resolves the selected handle on each call, so the Dc keeps no pointer
// to the object.
Pen* Dc::CurrentPen() { return AsPen(s.pen); }
Brush* Dc::CurrentBrush() { return AsBrush(s.brush); }
Font* Dc::CurrentFont() { return AsFont(s.font); }

}  // namespace gdi

using namespace gdi;

// The reference DC is ignored: the result holds a 1x1 monochrome bitmap whatever was passed, and
// needs a bitmap selected before drawing of any size.
HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(NewDc(false)); }

// Only the exact driver name "DISPLAY" gives a display DC. Any other name, or null, leads to a
// printer, named by a non-empty device or else by the driver; with neither, the result is null.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void* devmode) {
  if (!driver || std::u16string_view(driver) != u"DISPLAY") {
    // A printer by its name, the driver name being the spooler's.
    LPCWSTR printer = device && *device ? device : driver;
    return printer ? reinterpret_cast<HDC>(NewPrinterDc(printer, devmode)) : nullptr;
  }
  Dc* dc = NewDc(false);
  dc->display = true;
  return reinterpret_cast<HDC>(dc);
}

// One DC shared by all callers, made on first use. DeleteDC answers TRUE for it but leaves it
// alive, and SelectObject refuses to put a bitmap in it.
HDC GetScreenDC() {
  static Dc* screen = NewDc(true);
  return reinterpret_cast<HDC>(screen);
}

BOOL DeleteDC(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc || dc->screen) return dc ? TRUE : FALSE;
  dc->EndPainting();
  // Releases the bitmap, which would otherwise keep pointing at the deleted Dc and be refused by
  // SelectObject everywhere else.
  if (Bitmap* b = AsBitmap(dc->s.bitmap)) b->selectedInto = nullptr;
  {
    std::lock_guard lock(DcMutex());
    LiveDcs().erase(dc);
  }
  // Comes after the erase and before the delete. A thread that sees the new epoch searches a set
  // that no longer holds this DC.
  DcEpoch().Removed();
  delete dc;
  return TRUE;
}

// Pushes a copy of the whole state and returns the new depth, so the first save returns 1. That
// number is what RestoreDC accepts as a positive level; 0 means failure.
int SaveDC(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  int levels = static_cast<int>(dc->saved.size());
  // Negative counts go back from the newest save. With three levels, -1 gives 3 and -3 gives 1; -4
  // gives 0 and is refused, as is n = 0.
  int target = n < 0 ? levels + n + 1 : n;  // the level to return to
  if (target < 1 || target > levels) return FALSE;
  // Copied out first, since the resize below destroys this entry together with all newer ones.
  DcState restored = dc->saved[static_cast<size_t>(target - 1)];
  dc->saved.resize(static_cast<size_t>(target - 1));
  // The selectedInto marks must follow the bitmap that is in the DC, and the painter must let go
  // of the old image before the state is replaced.
  if (restored.bitmap != dc->s.bitmap) {
    dc->EndPainting();
    if (Bitmap* b = AsBitmap(dc->s.bitmap)) b->selectedInto = nullptr;
    if (Bitmap* b = AsBitmap(restored.bitmap)) b->selectedInto = dc;
  }
  dc->s = restored;
  CountTextStateChange();
  return TRUE;
}

// Puts the object in the slot for its kind and returns the previous handle, which callers keep to
// select back. Null means nothing was changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Dc* dc = AsDc(hdc);
  Object* o = Lookup(h);
  if (!dc || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::Pen: old = dc->s.pen, dc->s.pen = h; break;
    case Kind::Brush: old = dc->s.brush, dc->s.brush = h; break;
    case Kind::Font:
      old = dc->s.font, dc->s.font = h;
      CountTextStateChange();
      break;
    case Kind::Palette: return nullptr;  // SelectPalette selects palettes
    case Kind::Region: {
      int type = SelectClipRgn(hdc, static_cast<HRGN>(h));
      // For a region the result is the clip type returned by SelectClipRgn, cast to a handle, and
      // not an object that can be selected back.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(type));
    }
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      // The stock bitmap stands for a memory DC's own 1x1 monochrome bitmap.
      static Bitmap* ownBitmap = [] {
        auto* p = new Bitmap;
        p->bitsPixel = 1;
        p->stock = true;
        p->image = QImage(1, 1, QImage::Format_RGB32);
        Register(p);
        return p;
      }();
      // A bitmap can be in one DC at a time. Selecting it again into the same DC is allowed, as is
      // the shared stock bitmap.
      if (dc->screen || (!b->stock && b->selectedInto && b->selectedInto != dc)) return nullptr;
      dc->EndPainting();
      // Done before the new mark is set, so reselecting the same bitmap clears its mark here and
      // sets it again below.
      if (Bitmap* prev = AsBitmap(dc->s.bitmap)) prev->selectedInto = nullptr;
      // A null slot means the DC's own bitmap, which has no handle. The stock one is returned in
      // its place, and selecting it later sets the slot back to null.
      old = dc->s.bitmap ? dc->s.bitmap : ownBitmap;
      dc->s.bitmap = b->stock ? nullptr : h;
      if (!b->stock) b->selectedInto = dc;
      // A new surface has no clip region of its own.
      dc->s.hasClip = false;
      dc->s.clip = QRegion();
      return old;
    }
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = AsDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_PAL: return dc->s.palette;
    case OBJ_BITMAP: return dc->s.bitmap;
    default: return nullptr;
  }
}

// A printer DC answers through its own table. For the rest, an index not listed gives 0, the same
// value as for a dead handle.
int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = AsDc(hdc);
  if (!dc) return 0;
  if (dc->printer) return PrinterDeviceCaps(*dc->printer, index);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return dc->screen || dc->display ? 32 : dc->Target().bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0;
    case SIZEPALETTE: return 0;
    case HORZRES:
    case VERTRES: {
      // A memory DC reports the size of the surface it draws on, so the answer changes with the
      // selected bitmap and is 1 before one is selected.
      if (!dc->screen) return index == HORZRES ? dc->Surface().width() : dc->Surface().height();
      QScreen* screen = QGuiApplication::primaryScreen();
      // Used when Qt reports no primary screen, so that callers still get a non-zero size.
      QSize size = screen ? screen->size() : QSize(1024, 768);
      return index == HORZRES ? size.width() : size.height();
    }
    default: return 0;
  }
}

// Defines a setter that returns the former value and its getter. The setter stores v unchecked, so
// it suits only fields that need no range test; the modes below are written out for that reason.
#define DC_SETTER(Name, Getter, field, Type, invalid)     \
  Type Name(HDC hdc, Type v) {                            \
    Dc* dc = AsDc(hdc);                                   \
    if (!dc) return invalid;                              \
    Type old = static_cast<Type>(dc->s.field);            \
    dc->s.field = v;                                      \
    return old;                                           \
  }                                                       \
  Type Getter(HDC hdc) {                                  \
    Dc* dc = AsDc(hdc);                                   \
    return dc ? static_cast<Type>(dc->s.field) : invalid; \
  }
// The last argument is the answer for a dead handle. SetTextAlign uses GDI_ERROR since 0 is a real
// alignment, TA_LEFT | TA_TOP.
DC_SETTER(SetTextColor, GetTextColor, textColor, COLORREF, CLR_INVALID)
DC_SETTER(SetBkColor, GetBkColor, bkColor, COLORREF, CLR_INVALID)
DC_SETTER(SetStretchBltMode, GetStretchBltMode, stretchMode, int, 0)
DC_SETTER(SetTextAlign, GetTextAlign, textAlign, UINT, GDI_ERROR)
#undef DC_SETTER

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  // After the swap the parameter holds the former mode, which is returned. The other swapping
  // setters below work the same way.
  std::swap(dc->s.bkMode, mode);
  return mode;
}
int GetBkMode(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->s.bkMode : 0;
}
int SetROP2(HDC hdc, int rop2) {
  Dc* dc = AsDc(hdc);
  // The R2 codes run without gaps from R2_BLACK to R2_WHITE, so a range test is enough. 0 lies
  // outside it and can stand for failure.
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  std::swap(dc->s.rop2, rop2);
  return rop2;
}
int GetROP2(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->s.rop2 : 0;
}
int SetPolyFillMode(HDC hdc, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  std::swap(dc->s.polyFillMode, mode);
  return mode;
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  std::swap(dc->s.dcBrushColor, c);
  return c;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  std::swap(dc->s.dcPenColor, c);
  return c;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  // Written before the new origin is stored, as the caller needs the former one to put it back.
  if (old) *old = {dc->s.brushOrg.x(), dc->s.brushOrg.y()};
  dc->s.brushOrg = QPoint(x, y);
  return TRUE;
}
BOOL GdiFlush() { return TRUE; }

// Changes the scale only; both origins stay as they were. The extents are always reset, so custom
// ones must be set after the mode and not before.
int SetMapMode(HDC hdc, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  dc->s.mapMode = mode;
  // Fixed metric modes at 96 dots per inch; y grows upward in all of them.
  auto fixed = [&](int windowUnitsPerInch) {
    dc->s.windowExt = QSize(windowUnitsPerInch, windowUnitsPerInch);
    dc->s.viewportExt = QSize(96, -96);
  };
  switch (mode) {
    case MM_TEXT:
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      dc->s.windowExt = QSize(1, 1);
      dc->s.viewportExt = QSize(1, 1);
      break;
    // Units per inch of each mode: tenths of a millimetre give 254, hundredths 2540, and twips
    // 1440. In MM_TWIPS 1440 units therefore span 96 pixels.
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
  }
  return old;
}
int GetMapMode(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->s.mapMode : 0;
}

namespace {
// Shared by the four origin functions; the member pointer picks the origin. With offset the point
// is added to the present one: (10, 5) moved by (3, -2) becomes (13, 3).
BOOL SetPointField(HDC hdc, QPoint DcState::*field, int x, int y, LPPOINT old, bool offset) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  QPoint& p = dc->s.*field;
  if (old) *old = {p.x(), p.y()};
  p = offset ? p + QPoint(x, y) : QPoint(x, y);
  return TRUE;
}
BOOL SetExtent(HDC hdc, QSize DcState::*field, int x, int y, LPSIZE old) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  QSize& e = dc->s.*field;
  if (old) *old = {e.width(), e.height()};
  // Other modes have fixed extents, so the call succeeds without effect. The old extent has been
  // reported by then.
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  // A zero extent would end up as a divisor in ToDevice or ToLogical.
  if (x == 0 || y == 0) return FALSE;
  e = QSize(x, y);
  if (dc->s.mapMode == MM_ISOTROPIC) {
    // Isotropic: the smaller scale wins on both axes.
    QSize w = dc->s.windowExt, v = dc->s.viewportExt;
    double sx = std::abs(static_cast<double>(v.width()) / w.width());
    double sy = std::abs(static_cast<double>(v.height()) / w.height());
    // Only the viewport is trimmed, whichever extent was set. A 100x100 window with a 200x100
    // viewport has scales 2 and 1, so the viewport width is cut to 100.
    if (sx > sy)
      dc->s.viewportExt.setWidth(static_cast<int>(std::lround(w.width() * sy)) * (v.width() < 0 ? -1 : 1));
    else if (sy > sx)
      dc->s.viewportExt.setHeight(static_cast<int>(std::lround(w.height() * sx)) * (v.height() < 0 ? -1 : 1));
  }
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT o) { return SetPointField(h, &DcState::windowOrg, x, y, o, false); }
BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT o) {
  return SetPointField(h, &DcState::viewportOrg, x, y, o, false);
}
BOOL OffsetWindowOrgEx(HDC h, int x, int y, LPPOINT o) { return SetPointField(h, &DcState::windowOrg, x, y, o, true); }
BOOL OffsetViewportOrgEx(HDC h, int x, int y, LPPOINT o) {
  return SetPointField(h, &DcState::viewportOrg, x, y, o, true);
}
BOOL GetWindowOrgEx(HDC h, LPPOINT p) {
  Dc* dc = AsDc(h);
  if (!dc || !p) return FALSE;
  *p = {dc->s.windowOrg.x(), dc->s.windowOrg.y()};
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, LPPOINT p) {
  Dc* dc = AsDc(h);
  if (!dc || !p) return FALSE;
  *p = {dc->s.viewportOrg.x(), dc->s.viewportOrg.y()};
  return TRUE;
}
// In MM_ISOTROPIC call this before SetViewportExtEx. From 1x1 extents, window 100x50 and then
// viewport 300x200 gives 300x150; the other order first trims the viewport to 200x200 and ends at
// 200x100.
BOOL SetWindowExtEx(HDC h, int x, int y, LPSIZE o) { return SetExtent(h, &DcState::windowExt, x, y, o); }
BOOL SetViewportExtEx(HDC h, int x, int y, LPSIZE o) { return SetExtent(h, &DcState::viewportExt, x, y, o); }

// Converts the points in place. A null array is accepted only with a count of 0. Results are
// clamped, so far-off points do not survive a trip back through DPtoLP.
BOOL LPtoDP(HDC hdc, LPPOINT pts, int c) {
  Dc* dc = AsDc(hdc);
  if (!dc || (!pts && c)) return FALSE;
  for (int i = 0; i < c; ++i) {
    QPoint d = dc->ToDevice(pts[i].x, pts[i].y);
    pts[i] = {d.x(), d.y()};
  }
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT pts, int c) {
  Dc* dc = AsDc(hdc);
  if (!dc || (!pts && c)) return FALSE;
  for (int i = 0; i < c; ++i) {
    QPoint l = dc->ToLogical(pts[i].x, pts[i].y);
    pts[i] = {l.x(), l.y()};
  }
  return TRUE;
}
