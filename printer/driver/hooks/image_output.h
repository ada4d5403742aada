// Images into the document: offered to the sink's bitmap collector first,
// else converted, written as a media file and placed; and areas of the
// driver's own raster surface captured after the engine drew there.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/hooks/bitmap_source.h"
#include "printer/driver/hooks/clip_source.h"

// The text of the first image-alt rectangle whose edges each lie within
// 2 pixels of the image's.
bool FindImageAltText(const IntEdgeRect& rect, DeviceClass& device, GrendakBase::SharedString& text);
// True when the bitmap collector took the drawing.
bool DrawBitmap(DeviceClass& device, BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                const IntEdgeRect& destination);

// Where a written image goes: a rectangle of the page, or a position with
// a matrix for the rest.
struct ImagePlacement {
  std::int32_t mode;
  EdgeRect destination;
  ElementMatrix matrix;
};
ImagePlacement RectanglePlacement(double left, double top, double width, double height);
ImagePlacement MatrixPlacement(double x, double y, const ElementMatrix& matrix);

// The source rectangle (x, y, width, height) converted with the palette,
// written, and placed inside the clip; a colour key makes its pixels of
// that colour transparent. False when the pixels cannot be converted.
bool WriteAndPlace(DeviceClass& device, SURFOBJ* surface, const ArgbPalette& palette, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, CLIPOBJ* clip, const ImagePlacement& placement,
                   std::optional<std::uint32_t> colourKey = std::nullopt);
// False only when the pixels cannot be converted.
bool CaptureRasterArea(DeviceClass& device, SURFOBJ* surface, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom, CLIPOBJ* clip, XLATEOBJ* translation, std::uint8_t rop,
                       std::uint32_t colour);
