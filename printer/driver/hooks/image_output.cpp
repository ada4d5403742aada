/*
 * Gets pictures into the document by two routes. DrawBitmap offers a bitmap source, with any
 * alternative text found for it, to the device's bitmap collector. WriteAndPlace converts surface
 * pixels to 24-bit rows, writes them as a media image and draws that image by the name the device
 * gave it. CaptureRasterArea ties the two together: it trims the area to the clip and the surface,
 * tries the collector, and converts the pixels itself only when the collector declines.
 */
#include "printer/driver/hooks/image_output.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "printer/driver/document/media_image.h"

using GrendakBase::SharedString;

namespace {

constexpr ElementMatrix kIdentityMatrix{1, 0, 0, 1, 0, 0};

}  // namespace

bool FindImageAltText(const IntEdgeRect& rect, DeviceClass& device, SharedString& text) {
  for (const ImageAltRect& alt : device.ImageAltRects()) {
    const IntEdgeRect& r = alt.rect;
    // The comparison is strict, so whole-pixel edges may differ by at most 1: 10 matches 11 but
    // not 12. Without a match the caller's text is left as it was.
    if (std::abs(r.left - rect.left) < 2 && std::abs(r.right - rect.right) < 2 && std::abs(r.top - rect.top) < 2 &&
        std::abs(r.bottom - rect.bottom) < 2) {
      text = alt.text;
      return true;
    }
  }
  return false;
}

bool DrawBitmap(DeviceClass& device, BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                const IntEdgeRect& destination) {
  SharedString alt = device.ImageAlt();
  // Text already set on the device wins; the rectangles are searched only when it is empty.
  if (alt.Length() == 0) FindImageAltText(destination, device, alt);
  IntEdgeRect placed = destination;
  return device.Bitmaps().AddBitmap(placed, source, clip, sourceRect, alt);
}

ImagePlacement RectanglePlacement(double left, double top, double width, double height) {
  return {kImageRectangleMode, {left, left + width, top, top + height}, kIdentityMatrix};
}

ImagePlacement MatrixPlacement(double x, double y, const ElementMatrix& matrix) {
  // Edges run left, right, top, bottom, so this rectangle has no extent and only marks a position.
  // The matrix must supply the size.
  return {kImageMatrixMode, {x, x, y, y}, matrix};
}

bool WriteAndPlace(DeviceClass& device, SURFOBJ* surface, const ArgbPalette& palette, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, CLIPOBJ* clip, const ImagePlacement& placement,
                   std::optional<std::uint32_t> colourKey) {
  std::vector<unsigned char> rows;
  // A failed conversion returns before the device has been touched, so no media is left without a
  // placement.
  if (!ConvertTo24Bit(surface, x, y, width, height, palette, rows)) return false;
  // The image points into rows, which must stay unchanged until WriteMedia has returned.
  MediaImage image{kMediaJpeg,
                   3,
                   static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(height),
                   rows.data(),
                   0,
                   colourKey.has_value(),
                   colourKey.value_or(0),
                   nullptr,
                   kBlueGreenRed};
  SharedString name;
  device.WriteMedia(image, name);
  rows = {};
  ClipRectList clips;
  CollectClipRects(clip, clips);
  device.DrawImage(placement.mode, name, placement.destination, placement.matrix, clips.data(),
                   static_cast<std::uint32_t>(clips.size()), 0);
  return true;
}

bool CaptureRasterArea(DeviceClass& device, SURFOBJ* surface, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom, CLIPOBJ* clip, XLATEOBJ* translation, std::uint8_t rop,
                       std::uint32_t colour) {
  // A missing surface, like an area that is empty after trimming, counts as success because there
  // is nothing to capture.
  if (!surface) return true;
  const EngineClipSource clipSource(clip, 0, 0);
  IntEdgeRect bounds{};
  if (clipSource.Complexity() != kClipTrivial && clipSource.Bounds(bounds)) {
    left = std::max(left, bounds.left);
    right = std::min(right, bounds.right);
    top = std::max(top, bounds.top);
    bottom = std::min(bottom, bounds.bottom);
  }
  // Keeps the pixel reads inside the surface: an area from -5 to 20 becomes 0 to 20.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<std::int32_t>(surface->sizlBitmap.cx));
  bottom = std::min(bottom, static_cast<std::int32_t>(surface->sizlBitmap.cy));
  if (right <= left || bottom <= top) return true;
  EngineBitmapSource source(surface, translation, rop, colour);
  const IntEdgeRect area{left, right, top, bottom};
  if (DrawBitmap(device, source, nullptr, area, area)) return true;
  ArgbPalette palette;
  GetSourcePaletteArgb(translation, false, palette);
  // A rectangle clip has already cut the area; only a complex one masks it.
  CLIPOBJ* mask = clipSource.Complexity() == kClipComplex ? clip : nullptr;
  // Source and destination are the same rectangle, so the pixels land one to one where the engine
  // drew them.
  return WriteAndPlace(device, surface, palette, left, top, right - left, bottom - top, mask,
                       RectanglePlacement(left, top, right - left, bottom - top));
}
