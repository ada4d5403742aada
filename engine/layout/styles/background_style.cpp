/*
 * Works out a run's background once per resolver, keeps it in the run's view cache, and paints its
 * colour and picture. The painting helpers resolve first, which gives them a reference to the
 * picture, then paint, then release; leaving out the last step would leak the picture. Picture
 * positions are worked out in device coordinates, where they are combined with the picture's own
 * size, and drawing is confined to the overlap of area and clip.
 */
#include "engine/layout/styles/background_style.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "foundation/drawing/dc32.h"

void ReleaseBackground(BackgroundInfo* info) {
  if (info->image) info->image->Release();
  info->image = nullptr;
}

void ResolveBackground(Run* run, ViewStyleResolver* resolver, BackgroundInfo* out) {
  // Whatever out held is released before it is overwritten, so callers must pass an initialised
  // info, never raw memory.
  ReleaseBackground(out);
  *out = BackgroundInfo();
  if (!run || !resolver) return;
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  if (cache && cache->background && cache->background->resolver == resolver) {
    cache->background->CopyTo(*out);
    return;
  }
  BackgroundInfo info;
  COLORREF colour = 0;
  if (resolver->GetBackgroundColor(run, &colour)) {
    info.hasColor = 1;
    info.color = colour;
  }
  CString address;
  if (resolver->GetBackgroundImage(run, &address, &info)) {
    info.image = GetPageImage(address, resolver);
    // A failed load counts as no picture, so the position is cleared below as well.
    if (info.image && (info.image->GetFlags() & kUrlObjectLoadFailed)) ReleaseImage(info.image);
  }
  if (!info.image) info.hasPosition = 0;
  // With no cache to keep it, the picture reference passes straight to out and must not be
  // released here.
  if (!cache) {
    *out = info;
    return;
  }
  // An entry that gets this far was made for another resolver; its picture reference is dropped
  // before the entry is replaced.
  if (cache->background) ReleaseBackground(&cache->background->info);
  cache->background = std::make_unique<CachedBackgroundInfo>();
  cache->background->info = info;
  cache->background->resolver = resolver;
  cache->background->CopyTo(*out);
}

void PaintBackground(const BackgroundInfo& info, CDC32* dc, const RECT& area, const RECT& clip) {
  if (!info.image || !dc) return;
  RECT device = area;
  RECT deviceClip{std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
                  std::min(area.bottom, clip.bottom)};
  if (deviceClip.right <= deviceClip.left || deviceClip.bottom <= deviceClip.top) return;
  dc->LogicalToDeviceRect(device);
  dc->LogicalToDeviceRect(deviceClip);
  if (!info.hasPosition) {
    info.image->DrawTiled(dc, device, deviceClip, info.repeatX, info.repeatY);
    return;
  }
  const SIZE size = info.image->GetSize();
  // A zero size would make the repeat steps below divide by zero.
  if (size.cx <= 0 || size.cy <= 0) return;
  // A percentage puts that point of the picture on the same point of the area: 30 with an extent
  // of 200 and a picture of 15 gives start + 60 - 5, as 4.5 rounds away from zero. Otherwise value
  // is a plain offset from start.
  auto origin = [](LONG start, LONG extent, LONG picture, LONG value, LONG percent) {
    if (!percent) return start + value;
    return start + static_cast<LONG>(std::lround(value * extent / 100.0)) -
           static_cast<LONG>(std::lround(value * picture / 100.0));
  };
  RECT tiled;
  tiled.left = origin(device.left, device.right - device.left, size.cx, info.x, info.xIsPercent);
  tiled.top = origin(device.top, device.bottom - device.top, size.cy, info.y, info.yIsPercent);
  // A repeated axis reaches back by whole pictures to cover the area.
  if (info.repeatX) {
    // The count of pictures is rounded up, so the start lands on or before the edge and the
    // pattern stays in step. From 115 back to 20 with a width of 10 is 10 pictures: tiling starts
    // at 15 and the clip cuts the first 5.
    if (tiled.left > device.left) tiled.left -= ((tiled.left - device.left + size.cx - 1) / size.cx) * size.cx;
    tiled.right = std::max(device.right, tiled.left + size.cx);
  } else {
    tiled.right = tiled.left + size.cx;
  }
  if (info.repeatY) {
    if (tiled.top > device.top) tiled.top -= ((tiled.top - device.top + size.cy - 1) / size.cy) * size.cy;
    tiled.bottom = std::max(device.bottom, tiled.top + size.cy);
  } else {
    tiled.bottom = tiled.top + size.cy;
  }
  info.image->DrawTiled(dc, tiled, deviceClip, info.repeatX, info.repeatY);
}

void PaintRunBackgroundImage(Run* run, ViewStyleResolver* resolver, CDC32* dc, const RECT& area, const RECT& clip) {
  BackgroundInfo info;
  ResolveBackground(run, resolver, &info);
  PaintBackground(info, dc, area, clip);
  ReleaseBackground(&info);
}

void PaintPageBackground(Run* body, ViewStyleResolver* resolver, CDC32* dc, const RECT& area) {
  BackgroundInfo info;
  ResolveBackground(body, resolver, &info);
  // The mask keeps only red, green and blue. The fill must come first, since the picture goes on
  // top and may not cover the whole area.
  dc->FillSolidRectLogical(area, info.hasColor ? info.color & 0xFFFFFF : RGB(255, 255, 255));
  PaintBackground(info, dc, area, area);
  ReleaseBackground(&info);
}
