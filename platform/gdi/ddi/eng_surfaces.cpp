// Surfaces, palettes and the last error: what a driver makes through the
// engine to draw on and describe its colours.
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/ddi/ddi_feeder.h"
#include "platform/gdi/ddi/ddi_objects.h"

namespace ddi {
namespace {

// One lock guards both the surface and the palette sets. It is not recursive: code that holds it
// must not call AsEngSurface.
std::mutex& SurfaceMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& LiveSurfaces() {
  // The set is never freed, so it remains usable while other static objects are destroyed at exit.
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}
std::unordered_set<const void*>& LivePalettes() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

int BitsOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

}  // namespace

// Looks the address up before casting, so an unknown or deleted handle gives null and is never
// dereferenced. The lock covers just the lookup; the pointer is good until EngDeleteSurface is
// called.
EngSurface* AsEngSurface(HSURF h) {
  std::lock_guard lock(SurfaceMutex());
  return LiveSurfaces().count(h) ? reinterpret_cast<EngSurface*>(h) : nullptr;
}

// The surface borrows the image's pixels without copying, so the image must outlive it and stay
// unchanged. Formats other than Mono are described as 32-bit, so callers must pass one or the
// other. The result is not in LiveSurfaces and has no handle.
EngSurface WrapImage(const QImage& image) {
  EngSurface s;
  static_cast<SURFOBJ&>(s) = SURFOBJ{};
  s.sizlBitmap = {image.width(), image.height()};
  s.iBitmapFormat = image.format() == QImage::Format_Mono ? BMF_1BPP : BMF_32BPP;
  // Sources are only read.
  auto* bits = const_cast<uchar*>(image.constBits());
  s.pvBits = bits;
  s.pvScan0 = bits;
  s.lDelta = static_cast<LONG>(image.bytesPerLine());
  s.cjBits = static_cast<ULONG>(image.sizeInBytes());
  s.fjBitmap = BMF_TOPDOWN;
  return s;
}

}  // namespace ddi

using namespace ddi;

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, void* pvBits) {
  const int bits = BitsOf(iFormat);
  if (bits == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Bytes needed for one row, rounded up: 10 pixels at 1 bit need 2 bytes, and the default stride
  // then rounds that to 4.
  const long long minimum = (static_cast<long long>(sizl.cx) * bits + 7) / 8;
  // The sign of lWidth is dropped; BMF_TOPDOWN alone decides the row order.
  long long stride = lWidth != 0 ? std::abs(static_cast<long long>(lWidth)) : ((minimum + 3) / 4) * 4;
  if (stride < minimum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const long long size = stride * sizl.cy;
  auto* surface = new (std::nothrow) EngSurface;
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  static_cast<SURFOBJ&>(*surface) = SURFOBJ{};
  BYTE* memory = static_cast<BYTE*>(pvBits);
  if (!memory) {
    // The limit applies to memory the engine allocates itself, not to a buffer the caller
    // supplies.
    if (size > kMaxSurfaceBytes) {
      delete surface;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    surface->owned.reset(new (std::nothrow) BYTE[static_cast<size_t>(size)]);
    if (!surface->owned) {
      delete surface;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    memory = surface->owned.get();
    if (!(fl & BMF_NOZEROINIT)) std::memset(memory, 0, static_cast<size_t>(size));
  }
  // The handle is the object's own address, which AsEngSurface finds again in LiveSurfaces.
  surface->hsurf = reinterpret_cast<HSURF>(surface);
  surface->sizlBitmap = sizl;
  surface->cjBits = static_cast<ULONG>(size);
  surface->pvBits = memory;
  surface->iBitmapFormat = iFormat;
  surface->iType = STYPE_BITMAP;
  surface->fjBitmap = static_cast<USHORT>(fl & BMF_TOPDOWN);
  // A bottom-up bitmap's first scan line is the last in memory.
  if (fl & BMF_TOPDOWN) {
    surface->pvScan0 = memory;
    surface->lDelta = static_cast<LONG>(stride);
  } else {
    // With 3 rows of 8 bytes, pvScan0 is memory + 16 and lDelta is -8, so row 2 starts at memory.
    surface->pvScan0 = memory + stride * (sizl.cy - 1);
    surface->lDelta = -static_cast<LONG>(stride);
  }
  std::lock_guard lock(SurfaceMutex());
  // Registered last, so another thread cannot look up a surface whose fields are still being
  // filled in.
  LiveSurfaces().insert(surface);
  return reinterpret_cast<HBITMAP>(surface);
}

BOOL EngDeleteSurface(HSURF hsurf) {
  EngSurface* surface = AsEngSurface(hsurf);
  if (!surface) return FALSE;
  {
    // AsEngSurface has already released the lock; holding it across that call would deadlock. The
    // entry goes before the memory does, so the set does not list a freed surface.
    std::lock_guard lock(SurfaceMutex());
    LiveSurfaces().erase(surface);
  }
  delete surface;
  return TRUE;
}

// Locking is a lookup with no count, which is why EngUnlockSurface has nothing to undo.
SURFOBJ* EngLockSurface(HSURF hsurf) { return AsEngSurface(hsurf); }

void EngUnlockSurface(SURFOBJ*) {}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  EngSurface* surface = AsEngSurface(hsurf);
  DdiFeeder* feeder = DdiFeeder::FromHdev(hdev);
  // Both handles are checked before any field changes, so a failed call leaves the surface as it
  // was.
  if (!surface || !feeder) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  surface->hdev = hdev;
  surface->dhpdev = feeder->Dhpdev();
  surface->hooks = flHooks;
  surface->feeder = feeder;
  return TRUE;
}

BOOL EngMarkBandingSurface(HSURF hsurf) {
  EngSurface* surface = AsEngSurface(hsurf);
  if (!surface) return FALSE;
  surface->banding = true;
  return TRUE;
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl) return FALSE;
  const int bytes = BitsOf(pso->iBitmapFormat) / 8;
  // 16-bit surfaces give 2 here and 1- and 4-bit ones give 0, so all formats below 24 bits are
  // refused.
  if (bytes < 3) return FALSE;
  // The rectangle is cut to the surface. If nothing is left, the loops do not run and the call
  // still succeeds.
  const LONG left = std::max<LONG>(0, prcl->left), top = std::max<LONG>(0, prcl->top);
  const LONG right = std::min(pso->sizlBitmap.cx, prcl->right), bottom = std::min(pso->sizlBitmap.cy, prcl->bottom);
  for (LONG y = top; y < bottom; ++y) {
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + static_cast<long long>(y) * pso->lDelta;
    // Copies the low bytes of iColor as they lie in memory, so 0x00RRGGBB is stored blue, green,
    // red.
    for (LONG x = left; x < right; ++x) std::memcpy(row + x * bytes, &iColor, static_cast<size_t>(bytes));
  }
  return TRUE;
}

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG, FLONG, FLONG) {
  if (iMode == PAL_INDEXED && cColors > 0 && !pulColors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* palette = new EngPalette;
  palette->mode = iMode;
  // Other modes keep no colour table, and pulColors is not read for them.
  if (iMode == PAL_INDEXED) palette->colours.assign(pulColors, pulColors + cColors);
  std::lock_guard lock(SurfaceMutex());
  LivePalettes().insert(palette);
  return reinterpret_cast<HPALETTE>(palette);
}

BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard lock(SurfaceMutex());
  // erase() both checks and removes the handle under one lock, so a second delete returns FALSE.
  if (!LivePalettes().erase(hpal)) return FALSE;
  delete reinterpret_cast<EngPalette*>(hpal);
  return TRUE;
}

void EngSetLastError(ULONG iError) { SetLastError(iError); }

ULONG EngGetLastError() { return GetLastError(); }
