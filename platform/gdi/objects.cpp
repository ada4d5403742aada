// GDI object handles: the live-object registry, stock objects, creation,
// deletion and GetObject.
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/base/system/last_error.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_counters.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/live_handle_memo.h"

namespace gdi {
namespace {

// Hands out GDI handles that are plain object pointers, and keeps a set of the live ones so that a
// handle can be checked before it is dereferenced. The Create functions fill in an object and pass
// it through Keep, which registers it; stock objects are built together on the first request.
// Lookup tests a handle against the set, with a small per-thread memo in front of it. DeleteObject
// unregisters an object before freeing it, and Unregister reports the removal to an epoch that the
// memos are checked against. The mutex guards the set, not the contents of the objects.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
// Allocated once and never destroyed, so handles can still be looked up while other static objects
// are being torn down.
std::unordered_set<const void*>& Live() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}
// Shared by all threads: Unregister reports removals to it, and Lookup stamps the handles it
// remembers with its current value.
LiveHandleEpoch& ObjectEpoch() {
  static LiveHandleEpoch epoch;
  return epoch;
}

// Registers the object and returns the same pointer with its own type. Call it last, once the
// fields are set, because other threads can look the object up from then on.
template <typename T>
T* Keep(T* o) {
  Register(o);
  return o;
}

// Builds the object for one stock index, neither registered nor marked as stock; GetStockObject
// does both. An index without a stock object, such as 9 in the Windows numbering, gives null.
Object* MakeStock(int i) {
  auto stockBrush = [](COLORREF c, UINT style = BS_SOLID) {
    auto* b = new Brush;
    b->style = style;
    b->color = c;
    return b;
  };
  auto stockPen = [](COLORREF c, UINT style = PS_SOLID) {
    auto* p = new Pen;
    p->style = style;
    p->color = c;
    return p;
  };
  auto stockFont = [](const char16_t* face, LONG height, BYTE pitch) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = pitch;
    // Copies the letters without their terminator, two bytes each (12 for "System"); the zeroed
    // structure supplies the terminator, so a face name must stay shorter than the array.
    std::memcpy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) * 2);
    auto* f = new Font;
    f->logFont = lf;
    f->engine = MakeFontEngine(lf);
    return f;
  };
  switch (i) {
    case WHITE_BRUSH: return stockBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return stockBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return stockBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return stockBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return stockBrush(RGB(0, 0, 0));
    case NULL_BRUSH: return stockBrush(0, BS_NULL);
    case WHITE_PEN: return stockPen(RGB(255, 255, 255));
    case BLACK_PEN: return stockPen(RGB(0, 0, 0));
    case NULL_PEN: return stockPen(0, PS_NULL);
    // Same style and colour as WHITE_BRUSH; the flag is what tells the two apart. DC_PEN differs
    // from BLACK_PEN in the same way.
    case DC_BRUSH: {
      auto* b = stockBrush(RGB(255, 255, 255));
      b->dcBrush = true;
      return b;
    }
    case DC_PEN: {
      auto* p = stockPen(0);
      p->dcPen = true;
      return p;
    }
    case SYSTEM_FONT: return stockFont(u"System", 16, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return stockFont(u"System", 16, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FIXED_FONT: return stockFont(u"Fixedsys", 15, FIXED_PITCH | FF_MODERN);
    case OEM_FIXED_FONT: return stockFont(u"Fixedsys", 12, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return stockFont(u"Courier New", 13, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return stockFont(u"MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS);
    // A negative height asks for a character height of 11, where the positive heights above ask
    // for a cell height.
    case DEFAULT_GUI_FONT: return stockFont(u"MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: {
      auto* p = new Palette;
      static const BYTE kColours[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                           {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                           {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                           {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (const auto& c : kColours) p->entries.push_back({c[0], c[1], c[2], 0});
      return p;
    }
    default: return nullptr;
  }
}

}  // namespace

// Counts registrations, stock objects included, and is never lowered by a deletion. It is atomic
// because ObjectsMade reads it without the registry lock.
static std::atomic<std::uint64_t> g_objectsMade{0};

void Register(Object* o) {
  std::lock_guard lock(RegistryMutex());
  Live().insert(o);
  ++g_objectsMade;
}

std::uint64_t ObjectsMade() { return g_objectsMade; }
void Unregister(Object* o) {
  {
    std::lock_guard lock(RegistryMutex());
    Live().erase(o);
  }
  // Must follow the erase. If the epoch moved first, a Lookup in between could read the new epoch,
  // still find the handle in the set and remember it as live after its removal.
  ObjectEpoch().Removed();
}
// Returns the object behind a live handle, else null. The handle is only compared as an address
// until it is known to be live, so a stale one is not dereferenced.
Object* Lookup(HGDIOBJ h) {
  if (!h) return nullptr;
  // A page's text takes turns among a few fonts, each looked up per word.
  thread_local LiveHandleMemo<8> recent;
  // Read before the set is searched: if a removal lands between the two steps, the handle is
  // remembered under the older epoch and is not taken for current later.
  const std::uint64_t now = ObjectEpoch().Now();
  if (recent.Knows(h, now)) return static_cast<Object*>(h);
  {
    std::lock_guard lock(RegistryMutex());
    // Misses are not remembered, since the same address may be registered as a new object at any
    // moment.
    if (!Live().count(h)) return nullptr;
  }
  recent.Remember(h, now);
  return static_cast<Object*>(h);
}

}  // namespace gdi

using namespace gdi;

// The first call builds the whole table under call_once; later calls only read it. An index
// outside 0 to DC_PEN gives null, as does a gap in the numbering.
HGDIOBJ GetStockObject(int i) {
  static Object* stock[DC_PEN + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureGuiApplication();
    for (int k = 0; k <= DC_PEN; ++k) {
      if ((stock[k] = MakeStock(k))) {
        // Marked before it is registered, so that DeleteObject cannot find it in the registry
        // while it still looks like an ordinary object.
        stock[k]->stock = true;
        Register(stock[k]);
      }
    }
  });
  return i >= 0 && i <= DC_PEN ? stock[i] : nullptr;
}

// Returns FALSE for an unknown handle and for a bitmap that is still selected into a device
// context; both are left untouched.
BOOL DeleteObject(HGDIOBJ h) {
  Object* o = Lookup(h);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects are never freed
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedInto) return FALSE;
  // Unregister before freeing. In the other order the allocator could give the address to a new
  // object, and this call would then strike that one from the registry.
  Unregister(o);
  delete o;
  return TRUE;
}

// Device contexts are recognised by AsDc and tried first; the other kinds come from the object
// registry. A handle that neither knows gives 0.
DWORD GetObjectType(HGDIOBJ h) {
  if (Dc* dc = AsDc(static_cast<HDC>(h))) return dc->screen ? OBJ_DC : OBJ_MEMDC;
  Object* o = Lookup(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
  }
  return 0;
}

int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  Object* o = Lookup(h);
  if (!o) return 0;
  // With a null pv the result is the size needed; otherwise it is the number of bytes copied, the
  // smaller of c and size. A palette's 2-byte count asked for with c = 4 copies and returns 2.
  auto give = [&](const void* data, int size) {
    if (!pv) return size;
    int n = c < size ? c : size;
    if (n <= 0) return 0;
    std::memcpy(pv, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: {
      auto* p = static_cast<Pen*>(o);
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
      auto* b = static_cast<Brush*>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return give(&lb, sizeof lb);
    }
    case Kind::Font: return give(&static_cast<Font*>(o)->logFont, sizeof(LOGFONTW));
    case Kind::Palette: {
      // Only the number of entries is given here; the colours themselves come from
      // GetPaletteEntries.
      WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
      return give(&n, sizeof n);
    }
    case Kind::Region: return 0;
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      DIBSECTION ds{};
      ds.dsBm.bmWidth = b->image.width();
      ds.dsBm.bmHeight = b->image.height();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2
      // words, so 4 bytes.
      ds.dsBm.bmWidthBytes = ((b->image.width() * b->bitsPixel + 15) / 16) * 2;
      if (b->dibSection) {
        // A DIB section hands out its pixels, so the row length has to be the image's real one,
        // not the word-rounded figure above.
        ds.dsBm.bmWidthBytes = static_cast<LONG>(b->image.bytesPerLine());
        ds.dsBm.bmBits = b->image.bits();
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->image.width();
        // Negative because the rows run from the top down, as QImage stores them; bmHeight above
        // stays positive.
        ds.dsBmih.biHeight = -b->image.height();
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(b->bitsPixel);
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b->image.sizeInBytes());
        // The full DIBSECTION goes only to a caller with room for it; a smaller c gets the leading
        // BITMAP. A size query with null pv and c = 0 therefore reports the size of BITMAP for a
        // DIB section too.
        if (c >= static_cast<int>(sizeof(DIBSECTION))) return give(&ds, sizeof ds);
      }
      return give(&ds.dsBm, sizeof ds.dsBm);
    }
  }
  return 0;
}

// A negative width is taken as 0; the style is stored as given, without a check.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  EnsureGuiApplication();
  auto* p = new Pen;
  p->style = static_cast<UINT>(iStyle);
  p->width = cWidth < 0 ? 0 : cWidth;
  p->color = color;
  return reinterpret_cast<HPEN>(Keep(p));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD, const DWORD*) {
  if (!plbrush) return nullptr;
  return CreatePen(static_cast<int>(iPenStyle), static_cast<int>(cWidth), plbrush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  EnsureGuiApplication();
  auto* b = new Brush;
  b->color = color;
  return reinterpret_cast<HBRUSH>(Keep(b));
}

// An index outside the hatch range is refused before anything is allocated.
HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  EnsureGuiApplication();
  auto* b = new Brush;
  b->style = BS_HATCHED;
  b->hatch = iHatch;
  b->color = color;
  return reinterpret_cast<HBRUSH>(Keep(b));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  Bitmap* bm = AsBitmap(hbm);
  if (!bm) return nullptr;
  auto* b = new Brush;
  b->style = BS_PATTERN;
  // The brush holds a QImage of its own and keeps no pointer to the Bitmap object. Whether the
  // source was monochrome is recorded separately, as the RGB32 format no longer shows it.
  b->pattern = bm->image.convertToFormat(QImage::Format_RGB32);
  b->mono = bm->Monochrome();
  return reinterpret_cast<HBRUSH>(Keep(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  if (!lpPackedDIB || iUsage != DIB_RGB_COLORS) return nullptr;
  const auto* bmi = static_cast<const BITMAPINFO*>(lpPackedDIB);
  // In a packed DIB the pixels follow the header and its colour table directly, so DibHeaderSize
  // gives their offset.
  QImage img = DibToImage(bmi, static_cast<const uchar*>(lpPackedDIB) + DibHeaderSize(bmi), 0, 0x7fffffff);
  if (img.isNull()) return nullptr;
  EnsureGuiApplication();
  auto* b = new Brush;
  b->style = BS_DIBPATTERNPT;
  b->pattern = img.convertToFormat(QImage::Format_RGB32);
  return reinterpret_cast<HBRUSH>(Keep(b));
}

HBRUSH CreateHalftoneBrush() {
  EnsureGuiApplication();
  auto* b = new Brush;
  b->style = BS_PATTERN;
  b->mono = true;
  b->pattern = QImage(8, 8, QImage::Format_RGB32);
  // A checkerboard: pixels whose x + y is odd are white, so (0,0) is black and (1,0) is white.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->pattern.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return reinterpret_cast<HBRUSH>(Keep(b));
}

// The meaning of lbHatch depends on the style: a hatch index, a bitmap handle or a pointer to a
// packed DIB.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // This is the shared stock brush; deleting it reports TRUE and frees nothing.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), 0);
    default: return nullptr;
  }
}

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palNumEntries == 0) return nullptr;
  auto* p = new Palette;
  p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return reinterpret_cast<HPALETTE>(Keep(p));
}

// A null out returns the total number of entries, whatever the start index.
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* out) {
  Palette* p = AsPalette(hpal);
  if (!p) return 0;
  UINT n = static_cast<UINT>(p->entries.size());
  if (!out) return n;
  if (iStart >= n) return 0;
  // iStart is below n here, so the subtraction cannot wrap. With 20 entries, a start of 18 and 5
  // asked for, 2 are copied.
  UINT count = std::min(cEntries, n - iStart);
  std::memcpy(out, p->entries.data() + iStart, count * sizeof(PALETTEENTRY));
  return count;
}

// Compares squared RGB distances and keeps the first of equals. In the default palette RGB(130, 0,
// 0) gives index 1, (128, 0, 0), at distance 4. The initial -1 means nothing has been compared
// yet.
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  Palette* p = AsPalette(h);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  long bestDistance = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// Swaps the handle in the device context's state and returns the previous one. Both handles are
// checked first, so a failed call changes nothing.
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  Dc* dc = AsDc(hdc);
  if (!dc || !AsPalette(hPal)) return nullptr;
  HGDIOBJ old = dc->s.palette;
  dc->s.palette = hPal;
  return static_cast<HPALETTE>(old);
}

// True colour: there is nothing to realise.
UINT RealizePalette(HDC hdc) { return AsDc(hdc) ? 0 : GDI_ERROR; }
