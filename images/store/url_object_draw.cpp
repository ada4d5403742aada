// Drawing a URL object: its picture (through its mask when it has one), the
// fallback picture of a broken object, or the grey crossed placeholder; and
// background tiling, which draws from a pre-enlarged tile when the area
// needs many tiles.
#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "images/store/memory_check.h"
#include "images/store/store_host.h"
#include "images/store/stored_url_object.h"

namespace {

// Tiling from the picture itself up to this many tiles.
constexpr long long kTilesBeforeEnlarging = 25;

// Whether the bytes of both rectangles at the display's depth, plus 64 KB,
// are free; the user is warned when they are not.
bool DrawFitsInMemory(CDC32* dc, const RECT& a, const RECT& b) {
  const long long bits = std::max(1, ::GetDeviceCaps(dc->m_hDC, BITSPIXEL));
  auto bytes = [bits](const RECT& r) {
    const long long w = std::max<long long>(0, r.right - r.left);
    const long long h = std::max<long long>(0, r.bottom - r.top);
    // Rounds each row up to a multiple of four bytes, one step further when it already is one: 10
    // pixels at 24 bits give 30 and count as 32, 8 pixels at 32 bits give 32 and count as 36.
    return ((w * bits / 8 + 4) & ~3LL) * h;
  };
  return HasEnoughMemory(static_cast<std::uint64_t>(bytes(a) + bytes(b) + 0xFFFF),
                         [] { GetURLObjectStoreHost().WarnLowMemory(); });
}

// Rectangle leaves out the right and bottom edges, so the diagonals aim at right - 1 and bottom -
// 1 to stay inside the frame. The old pen and brush are put back before returning, as the DC
// belongs to the caller.
void DrawPlaceholder(CDC32* dc, const RECT& r) {
  HDC hdc = dc->m_hDC;
  HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(LTGRAY_BRUSH));
  HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
  ::Rectangle(hdc, r.left, r.top, r.right, r.bottom);
  ::MoveToEx(hdc, r.left, r.top, nullptr);
  ::LineTo(hdc, r.right - 1, r.bottom - 1);
  ::MoveToEx(hdc, r.right - 1, r.top, nullptr);
  ::LineTo(hdc, r.left, r.bottom - 1);
  ::SelectObject(hdc, oldPen);
  ::SelectObject(hdc, oldBrush);
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

int StoredURLObject::DrawWithFallback(CDC32* dc, const RECT& dst, RECT src, int fallback) {
  if (!dc) return 0;
  // An all-transparent picture was freed at load time; drawing nothing is the correct result and
  // counts as drawn.
  if (!picture_ && (flags_ & kUrlObjectAllTransparent) && !(flags_ & kUrlObjectLoadFailed)) return 1;
  src.left = std::max<LONG>(src.left, 0);
  src.top = std::max<LONG>(src.top, 0);
  // A negative right or bottom edge asks for everything up to the picture's own edge.
  if (src.right < 0) src.right = width_;
  if (src.bottom < 0) src.bottom = height_;
  if (!DrawFitsInMemory(dc, dst, src)) {
    DrawPlaceholder(dc, dst);
    return 0;
  }
  ImageData* picture = picture_.get();
  if (!picture) {
    // Without a picture and without a recorded failure the object simply has not been loaded, so
    // the broken picture would be misleading.
    if ((flags_ & kUrlObjectNoHolder) || !(flags_ & kUrlObjectLoadFailed)) {
      DrawPlaceholder(dc, dst);
      return 0;
    }
    ImageData& broken = FallbackPicture(fallback);
    SIZE size;
    broken.GetSize(&size);
    // The source part was meant for the real picture and may start beyond the fallback: if that
    // were 32 wide, a left edge of 40 would leave nothing to draw.
    if (size.cx <= src.left || size.cy <= src.top || !broken.IsValid()) {
      DrawPlaceholder(dc, dst);
      return 0;
    }
    // From its origin on, the rest of the fallback is fitted into dst, whatever part was asked
    // for.
    src.right = size.cx;
    src.bottom = size.cy;
    picture = &broken;
  } else if (flags_ & kUrlObjectHasTransparency) {
    // When the masked draw answers 0, control falls through to the plain draw below, and only if
    // that fails too does the placeholder appear.
    if (const int drawn = picture->Draw(dc, &dst, &src, 1)) return drawn;
  }
  const int drawn = picture->Draw(dc, &dst, &src, 0);
  if (!drawn) DrawPlaceholder(dc, dst);
  return drawn;
}

ImageData* StoredURLObject::EnlargedTile(ImageData& from, int cols, int rows) {
  if (tile_ && tileCols_ == cols && tileRows_ == rows) return tile_.get();
  tile_.reset();
  tileCols_ = tileRows_ = 0;
  // A copy of the picture is enlarged: the held one stays as it was read,
  // so that later tilings start from the same tile.
  auto copy = std::make_unique<ImageData>();
  copy->flags = from.flags;
  copy->transparentColor = from.transparentColor;
  copy->transparentIndex = from.transparentIndex;
  copy->image = new ImageDescriptor{};
  copy->mask = from.mask ? new ImageDescriptor{} : nullptr;
  const int bpp = from.GetBitsPerPixel();
  SIZE size;
  from.GetSize(&size);
  // The mask has one bit per pixel. On failure the caller gets null and goes on tiling from the
  // picture itself.
  if (AllocateImage(copy->image, size.cx, size.cy, bpp) != 0 ||
      (copy->mask && AllocateImage(copy->mask, size.cx, size.cy, 1) != 0))
    return nullptr;
  auto copyRows = [](const ImageDescriptor& in, ImageDescriptor& out) {
    if (in.palette && out.palette) {
      std::copy(in.palette, in.palette + in.colors, out.palette);
      out.colors = in.colors;
      out.header->biClrUsed = in.header->biClrUsed;
    }
    const int height = ImageHeight(in);
    // Both sides are addressed from the top, so the copy does not depend on the order in which
    // either image stores its rows.
    for (int y = 0; y < height; ++y)
      std::copy(ImageRowFromTop(in, y), ImageRowFromTop(in, y) + in.rowWidth, ImageRowFromTop(out, y));
    out.imageType = in.imageType;
  };
  copyRows(*from.image, *copy->image);
  if (copy->mask) copyRows(*from.mask, *copy->mask);
  if (!copy->Tile(cols, rows)) return nullptr;
  // Kept only after Tile succeeded, so a failed attempt leaves no tile behind and the next call
  // tries again.
  tile_ = std::move(copy);
  tileCols_ = cols;
  tileRows_ = rows;
  return tile_.get();
}

int StoredURLObject::TileWithFallback(CDC32* dc, RECT dst, const RECT& clip, BOOL repeatX, BOOL repeatY, int fallback) {
  if (!dc) return 0;
  if (!picture_ && (flags_ & kUrlObjectAllTransparent) && !(flags_ & kUrlObjectLoadFailed)) return 1;
  SIZE tile;
  GetSize(&tile);
  // An axis that does not repeat is cut to a single tile, and the loops below need no special case
  // for it.
  if (!repeatX) dst.right = dst.left + tile.cx;
  if (!repeatY) dst.bottom = dst.top + tile.cy;
  const RECT area{std::max(dst.left, clip.left), std::max(dst.top, clip.top), std::min(dst.right, clip.right),
                  std::min(dst.bottom, clip.bottom)};
  if (tile.cx <= 0 || tile.cy <= 0 || Empty(area)) return 0;
  // How far into a tile the visible area begins. With dst.left 0, a clip from 130 and tiles 50
  // wide, the phase is 30: the first column shows tile pixels 30 to 49.
  const int phaseX = (area.left - dst.left) % tile.cx;
  const int phaseY = (area.top - dst.top) % tile.cy;

  ImageData* picture = picture_ && picture_->IsValid() ? picture_.get() : nullptr;
  if (!picture && (flags_ & kUrlObjectLoadFailed) && FallbackPicture(fallback).IsValid())
    picture = &FallbackPicture(fallback);
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  // Counts the cut first tile as a whole one and rounds up: an area 200 wide with phase 30 and
  // tiles of 50 gives 279 / 50 = 5 columns, drawn as 20, 50, 50, 50 and 30 pixels.
  const long long cols = (areaWidth + phaseX + tile.cx - 1) / tile.cx;
  const long long rows = (areaHeight + phaseY + tile.cy - 1) / tile.cy;
  if (picture && cols * rows >= kTilesBeforeEnlarging) {
    // Aims at a tile about a sixth of the area wide and a quarter high. For 600 by 400 and a 10 by
    // 10 picture both counts are 10, so 24 draws of 100 by 100 replace 2400 when the phases are 0.
    const int nx = (areaWidth / 6 + tile.cx - 1) / tile.cx;
    const int ny = (areaHeight / 4 + tile.cy - 1) / tile.cy;
    // One by one would only copy the picture. A count can also be 0 for a very narrow or low area,
    // hence the lower bound of 1 in the call.
    if (!(nx <= 1 && ny < 2)) {
      if (ImageData* enlarged = EnlargedTile(*picture, std::max(nx, 1), std::max(ny, 1))) {
        picture = enlarged;
        // The phases need no new computation: they are smaller than the original tile, and the
        // enlarged one repeats that tile from its own corner.
        enlarged->GetSize(&tile);
      }
    }
  }
  const bool masked = flags_ & kUrlObjectHasTransparency;
  // The step must use the old offset before it is set to 0. Starting at phase 30 in a tile of 50,
  // the first step is 20 and the later ones 50; the inner loop works the same way across.
  for (int y = area.top, top = phaseY; y < area.bottom; y += tile.cy - top, top = 0) {
    const int h = std::min<int>(tile.cy - top, area.bottom - y);
    for (int x = area.left, left = phaseX; x < area.right; x += tile.cx - left, left = 0) {
      const int w = std::min<int>(tile.cx - left, area.right - x);
      const RECT to{x, y, x + w, y + h};
      const RECT from{left, top, left + w, top + h};
      if (!picture) {
        // Draws its own placeholder when it has to, so its answer is not needed here.
        DrawWithFallback(dc, to, from, fallback);
      } else if (!(masked && picture->Draw(dc, &to, &from, 1)) && !picture->Draw(dc, &to, &from, 0)) {
        DrawPlaceholder(dc, to);
      }
    }
  }
  // Once the loops have run the answer is 1, even if single tiles ended as placeholders.
  return 1;
}

BOOL StoredURLObject::Draw(CDC32* dc, const RECT& dst, const RECT& src, BOOL) {
  // The sense is turned round for callers: TRUE means that the picture could not be drawn, FALSE
  // that it was.
  return DrawWithFallback(dc, dst, src, kBrokenPicture) == 0;
}

BOOL StoredURLObject::DrawWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& src, BOOL) {
  return DrawWithFallback(dc, dst, src, kBrokenPictureSmall) == 0;
}

BOOL StoredURLObject::DrawTiled(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY) {
  // TRUE here means that nothing was tiled: there was no DC, no usable tile size or no visible
  // area.
  return TileWithFallback(dc, dst, clip, repeatX, repeatY, kBrokenPicture) == 0;
}

BOOL StoredURLObject::DrawTiledWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX,
                                                 BOOL repeatY) {
  return TileWithFallback(dc, dst, clip, repeatX, repeatY, kBrokenPictureSmall) == 0;
}
