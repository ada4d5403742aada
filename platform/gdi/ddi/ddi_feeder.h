// The core that feeds a printer graphics driver: it loads the driver, runs
// its enable calls, owns the objects each call hands over, sends every drawing
// call to the hook the driver's surface takes (or draws it with the engine's
// own services when the surface takes none), and runs the document, page and
// band calls. When a driver refuses a path, the core flattens its curves and
// asks again; a refused fill arrives as PATCOPY rectangles of exactly the
// pixels the engine would fill. A banding surface gets each band in turn with
// its origin and the drawing calls of the page that reach it, replayed from
// a record.
//
// Its clients hand it device pixels: the printer DC, and any program that
// prints pages through a driver. Internal to the drawing layer.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/ddi/ddi.h"
#include "platform/gdi/ddi/ddi_objects.h"

namespace ddi {

// Surfaces the engine allocates are at most this large, so that a page too
// big for memory is printed in bands.
constexpr long long kMaxSurfaceBytes = 256LL << 20;

// A clip in device pixels; none is the whole page.
using DrawClip = std::optional<QRegion>;

// A brush as a call uses it: solid colours by value, patterns as a copy of
// their own, so that a banded page replays them after the DC has let go.
class DrawBrush {
 public:
  // From a drawing-layer brush; a null or hollow brush paints nothing.
  static DrawBrush From(HGDIOBJ brush, COLORREF dcBrushColor);
  static DrawBrush Solid(COLORREF colour);
  bool Paints() const { return handle_ != nullptr; }
  HBRUSH Handle() const { return handle_ ? static_cast<HBRUSH>(handle_.get()) : nullptr; }

 private:
  std::shared_ptr<void> handle_;
};

struct DrawPen {
  COLORREF colour = 0;
  bool geometric = false;
  int width = 1;  // device pixels
  ULONG endCap = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
  bool alternate = false;
};

struct DrawText {
  LOGFONTW font{};
  std::u16string text;
  std::vector<POINTL> positions;  // each glyph's baseline origin
  COLORREF colour = 0;
  std::optional<QRect> opaque;
  COLORREF opaqueColour = 0;
};

class DdiFeeder {
 public:
  DdiFeeder();
  ~DdiFeeder();
  DdiFeeder(const DdiFeeder&) = delete;
  DdiFeeder& operator=(const DdiFeeder&) = delete;

  static DdiFeeder* FromHdev(HDEV hdev);

  // Loads the driver and runs DrvEnableDriver, DrvEnablePDEV,
  // DrvCompletePDEV and DrvEnableSurface; false with the last error set.
  bool Open(const std::u16string& driverPath, const std::u16string& deviceName, const DEVMODEW* devmode,
            HANDLE printer);
  DHPDEV Dhpdev() const { return dhpdev_; }
  const GDIINFO& Caps() const { return caps_; }
  const DEVINFO& Info() const { return info_; }
  QSize PageSize() const;
  // Between pages: a new device for devmode takes over the document, as a
  // program resetting its device context gets (DrvResetPDEV); false with the
  // last error set, leaving the old device in place.
  bool Reset(const DEVMODEW* devmode);

  bool StartDoc(const std::u16string& name, DWORD jobId);
  bool StartPage();
  // Sends the page, band by band on a banding surface.
  bool EndPage();
  bool EndDoc();
  // Drops the page being drawn and ends the document as aborted.
  bool AbortDoc();
  bool InDocument() const { return inDocument_; }
  // Answers the driver's answer; 0 when it takes no escapes.
  ULONG Escape(ULONG code, ULONG inSize, const void* in, ULONG outSize, void* out);

  void StrokePath(PathFigures figures, DrawClip clip, DrawPen pen, int rop2);
  void FillPath(PathFigures figures, DrawClip clip, DrawBrush brush, int rop2, bool winding);
  // A block transfer of rop3 (the ternary code, 0..255) to dest; source is a
  // 32-bit image, or a one-bit one read through its colour table, whose pixel
  // `from` lands on dest's top-left, when the rop uses one.
  void BitBlt(QRect dest, std::shared_ptr<const QImage> source, QPoint from, DrawClip clip, DrawBrush brush,
              DWORD rop3);
  void StretchBlt(QRect dest, std::shared_ptr<const QImage> source, QRect from, DrawClip clip, bool halftone);
  // The source's rectangle from onto a parallelogram of the page: its top-left,
  // top-right and bottom-left corners land on corners (device pixels).
  void PlgBlt(std::array<QPointF, 3> corners, std::shared_ptr<const QImage> source, QRect from, DrawClip clip,
              bool halftone);
  void TextOut(DrawText text, DrawClip clip);

 private:
  struct Band {
    QPoint origin;
  };
  using Op = std::function<void(const Band&)>;
  // A call of the page with the part of the page it can reach, when known:
  // a band it cannot reach is not sent it.
  struct PageOp {
    Op op;
    std::optional<QRect> reach;
  };

  // The driver's hook at index; with a flag, only when the surface takes it.
  template <typename Fn>
  Fn Hook(FLONG flag, ULONG index) const {
    auto* surface = static_cast<EngSurface*>(surface_);
    if (flag && (!surface || !(surface->hooks & flag))) return nullptr;
    auto found = hooks_.find(index);
    return found == hooks_.end() ? nullptr : reinterpret_cast<Fn>(found->second);
  }
  void Run(Op op, std::optional<QRect> reach);
  EngClip ClipFor(const DrawClip& clip, const Band& band) const;
  EngFont& FontFor(const LOGFONTW& lf);
  void SendRects(const QRegion& region, const DrawClip& clip, const DrawBrush& brush, int rop2, const Band& band);
  void Close();

  HMODULE library_ = nullptr;
  std::map<ULONG, PFN> hooks_;
  DHPDEV dhpdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  GDIINFO caps_{};
  DEVINFO info_{};
  std::vector<BYTE> devmode_;
  std::u16string deviceName_;
  HANDLE printer_ = nullptr;
  bool inDocument_ = false;
  bool inPage_ = false;
  std::vector<PageOp> page_;
  std::map<std::string, std::unique_ptr<EngFont>> fonts_;  // by the bytes of their LOGFONTW
};

}  // namespace ddi
