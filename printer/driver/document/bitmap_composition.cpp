// Composing a collection into one image and writing it. Every copy is
// bounds-checked: pieces that do not tile exactly are cut, never written
// outside the canvas or read outside their own pixels.
#include <algorithm>
#include <cstring>

#include "printer/driver/document/bitmap_collector.h"
#include "printer/driver/geometry/rounding.h"

namespace {

// Target of one composition: writes go through image into image.rows, so the ComposedImage must
// outlive the canvas. Source strips are packed without row padding, whereas canvas rows are stride
// bytes apart.
struct Canvas {
  ComposedImage& image;
  std::uint32_t bytesPerPixel;
  std::uint32_t stride;
  // Palette position of opaque black, the index CopyRow treats as open in an indexed mask row.
  unsigned char maskIndex = 0;
};

// Zero pixels for 32 bits; for palette indices the first transparent
// entry, put in front when the palette has none.
Canvas MakeCanvas(ComposedImage& image, const BitmapPalette* palette) {
  Canvas canvas{image, image.indexed ? 1u : 4u, RowStride(image.indexed ? 1 : 4, image.width)};
  unsigned char fill = 0;
  if (image.indexed) {
    image.palette = palette ? *palette : BitmapPalette{};
    // The entries' fourth byte is alpha, so the first fully transparent colour serves as
    // background.
    const auto clear =
        std::find_if(image.palette.begin(), image.palette.end(), [](const PaletteEntry& e) { return e[3] == 0; });
    if (clear == image.palette.end()) {
      // Putting the entry in front moves the other colours up by one. ConvertBitmapStrip stores
      // index + 1 under the same condition, so both tests must stay alike: palette {black, white}
      // becomes {clear, black, white}, and a stored black pixel is 1.
      image.palette.insert(image.palette.begin(), PaletteEntry{0, 0, 0, 0});
    } else {
      fill = static_cast<unsigned char>(clear - image.palette.begin());
    }
    // Searched after the insertion above, because that can move black, for example from 0 to 1.
    const auto black = std::find(image.palette.begin(), image.palette.end(), PaletteEntry{0, 0, 0, 255});
    if (black != image.palette.end()) canvas.maskIndex = static_cast<unsigned char>(black - image.palette.begin());
  }
  image.rows.assign(std::size_t{canvas.stride} * image.height, fill);
  // Points into rows, so whoever resizes rows later has to set pixels again.
  image.pixels = image.rows.data();
  return canvas;
}

// Copies a strip's source row part [from, from + count) to the canvas at
// (x, y), cut to the canvas; mask (when given) passes only its opaque pixels.
void CopyRow(Canvas& canvas, const StripRecord& strip, const unsigned char* pixels, std::uint32_t row, std::int64_t x,
             std::int64_t y, const unsigned char* maskRow) {
  const ComposedImage& image = canvas.image;
  // Strips shorter than their band simply run out of rows here, and the fill stays visible below
  // them.
  if (row >= strip.height || y < 0 || y >= image.height) return;
  const std::uint32_t bpp = canvas.bytesPerPixel;
  const unsigned char* from = pixels + strip.offset + std::size_t{row} * strip.width * bpp;
  unsigned char* to = canvas.image.rows.data() + static_cast<std::size_t>(y) * canvas.stride;
  // Clips in strip columns. With x = -3, a strip 10 wide and a canvas 5 wide, first is 3 and last
  // is min(10, 5 + 3) = 8, so strip columns 3 to 7 land on canvas columns 0 to 4.
  const std::int64_t first = std::max<std::int64_t>(0, -x);
  const std::int64_t last = std::min<std::int64_t>(strip.width, std::int64_t{image.width} - x);
  if (first >= last) return;
  if (!maskRow) {
    std::memcpy(to + (x + first) * bpp, from + first * bpp, static_cast<std::size_t>(last - first) * bpp);
    return;
  }
  for (std::int64_t i = first; i < last; ++i) {
    // Four-byte pixels lead with alpha, so 255 there means opaque. Indexed masks are compared with
    // the black index instead.
    const bool open = bpp == 4 ? maskRow[i * 4] == 255 : maskRow[i] == canvas.maskIndex;
    if (open) std::memcpy(to + (x + i) * bpp, from + i * bpp, bpp);
  }
}

// Lays strips out by their order and pixel sizes, not by scaling destinations: the first pass
// grows the bounds and adds up the size, the second fills the canvas band by band. It needs a
// non-empty list with tiles in reading order.
bool ComposeByBounds(const std::vector<StripRecord>& strips, const unsigned char* pixels, const BitmapPalette* palette,
                     ComposedImage& image) {
  const StripRecord& first = strips.front();
  image.destination = first.destination;
  image.width = first.width;
  image.height = first.height;
  image.transparent = first.transparent;
  // A lone four-byte strip is used in place. image.pixels then borrows the store's memory, so the
  // store must not be cleared before the image is written. Indexed strips still need the canvas
  // for its palette and row stride.
  if (strips.size() == 1 && !image.indexed) {
    image.pixels = pixels + first.offset;
    return true;
  }
  IntEdgeRect& bounds = image.destination;
  for (std::size_t i = 1; i < strips.size(); ++i) {
    const IntEdgeRect& d = strips[i].destination;
    // A strip adds to one dimension at most. Four 100 by 50 tiles in a 2 by 2 grid: the second
    // extends right (width 200), the third extends down (height 100), and the fourth extends
    // nothing.
    if (d.left < bounds.left) {
      bounds.left = d.left;
      image.width += strips[i].width;
    } else if (d.right > bounds.right) {
      bounds.right = d.right;
      image.width += strips[i].width;
    } else if (d.top < bounds.top) {
      bounds.top = d.top;
      image.height += strips[i].height;
    } else if (d.bottom > bounds.bottom) {
      bounds.bottom = d.bottom;
      image.height += strips[i].height;
    }
  }
  Canvas canvas = MakeCanvas(image, palette);
  std::size_t next = 0;
  std::uint32_t y = 0;
  while (next < strips.size() && y < image.height) {
    const StripRecord& bandFirst = strips[next];
    std::size_t end = next;
    bool reachedRight = false;
    while (end < strips.size()) {
      // A band ends before a strip that starts at the band's bottom edge, or after one that
      // touches the right bound. The end > next test guarantees at least one strip per band, so
      // the outer loop advances.
      if (end > next && strips[end].destination.top == bandFirst.destination.bottom) break;
      reachedRight = strips[end].destination.right == bounds.right;
      ++end;
      if (reachedRight) break;
    }
    // A band that stops short of the right bound leaves fill pixels showing, which makes the whole
    // image transparent.
    if (!reachedRight) image.transparent = true;
    for (std::uint32_t row = 0; row < bandFirst.height; ++row) {
      // x advances by pixel widths, so neighbours touch whatever scale their destinations have.
      std::int64_t x = 0;
      for (std::size_t i = next; i < end; ++i) {
        CopyRow(canvas, strips[i], pixels, row, x, std::int64_t{y} + row, nullptr);
        x += strips[i].width;
      }
    }
    for (std::size_t i = next; i < end; ++i) {
      image.transparent = image.transparent || strips[i].transparent || strips[i].height < bandFirst.height;
    }
    y += bandFirst.height;
    next = end;
  }
  // Either rows were left unfilled or strips did not fit into the height.
  if (y < image.height || next < strips.size()) image.transparent = true;
  return true;
}

// The y scale of stacked one-row strips, from how far they actually reach.
float StackedYScale(const std::vector<StripRecord>& strips, float yScale) {
  // Counts source rows, with pieces side by side counted once. Destinations 0 to 4, 4 to 8 and 8
  // to 13 give 13 / 3, about 4.33 per row, in place of the passed scale.
  std::uint32_t rows = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const IntEdgeRect& d = strips[i].destination;
    if (i == 0) {
      rows += strips[i].height;
      continue;
    }
    const IntEdgeRect& previous = strips[i - 1].destination;
    if (d.top == previous.top && d.bottom == previous.bottom) continue;
    // A gap or overlap means the strips are not one stack, so the caller's scale stands.
    if (d.top != previous.bottom) return yScale;
    rows += strips[i].height;
  }
  return static_cast<float>(strips.back().destination.bottom - strips.front().destination.top) /
         static_cast<float>(rows);
}

// The scales are destination units per source pixel: ComposeByScale divides by them to reach
// canvas pixels and multiplies to get back. fillRegion is read in fill region mode, the page size
// in the others.
struct ScaleInput {
  std::int32_t mode;
  float xScale;
  float yScale;
  IntEdgeRect fillRegion;
  std::int32_t pageWidth;
  std::int32_t pageHeight;
};

// Places strips by dividing their destinations by the scale, then draws them in order, later ones
// over earlier ones. The list is taken by value because paint modes are rewritten below. An empty
// list, a zero scale or an empty extent yields false.
bool ComposeByScale(std::vector<StripRecord> strips, const unsigned char* pixels, const BitmapPalette* palette,
                    ScaleInput in, ComposedImage& image) {
  if (strips.empty() || in.xScale == 0 || in.yScale == 0) return false;
  if (in.mode == kCollectionThinStrips) in.yScale = StackedYScale(strips, in.yScale);
  const bool inRegion = in.mode == kCollectionInFillRegion;
  const double originX = inRegion ? in.fillRegion.left : 0;
  const double originY = inRegion ? in.fillRegion.top : 0;
  // The minimum starts at the far edge, in source pixels, so that the first strip lying inside
  // pulls it down.
  double minX = (inRegion ? in.fillRegion.right - in.fillRegion.left : in.pageWidth) / double{in.xScale};
  double minY = (inRegion ? in.fillRegion.bottom - in.fillRegion.top : in.pageHeight) / double{in.yScale};
  double maxX = 0;
  double maxY = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> placed(strips.size());
  double previousY = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const StripRecord& strip = strips[i];
    const double x = (strip.destination.left - originX) / in.xScale;
    double y = (strip.destination.top - originY) / in.yScale;
    // Stacked rows follow the previous strip by whole source rows rather than by their own
    // destination. Tops 0, 4 and 8 at scale 4.33 would give 0, 0.92 and 1.85; this gives exactly
    // 0, 1 and 2.
    if (i > 0 && strip.rowPlacement == kRowBelow) y = previousY + strips[i - 1].height;
    if (i > 0 && strip.rowPlacement == kRowBeside) y = previousY;
    previousY = y;
    placed[i] = {static_cast<std::int64_t>(RoundHalfAway(x)), static_cast<std::int64_t>(RoundHalfAway(y))};
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + strip.width);
    maxY = std::max(maxY, y + strip.height);
  }
  // Looks for XOR, AND, XOR on one rectangle, the classic way to draw a picture through a mask. On
  // such a triple the first picture is dropped, the 1 bit strip becomes the mask, and the last is
  // painted through it. Writing the bound as i + 2 avoids unsigned wrap-around on short lists.
  for (std::size_t i = 0; i + 2 < strips.size(); ++i) {
    StripRecord* s = &strips[i];
    const bool sameRects = placed[i] == placed[i + 1] && placed[i] == placed[i + 2] && s[0].width == s[1].width &&
                           s[0].width == s[2].width && s[0].height == s[1].height && s[0].height == s[2].height;
    if (sameRects && s[0].rop == kRopSourceXor && s[1].rop == kRopSourceAnd && s[2].rop == kRopSourceXor &&
        s[1].format == kBitmap1Bit) {
      s[0].paintMode = kPaintSkip;
      s[1].paintMode = kPaintMask;
      s[2].paintMode = kPaintThroughMask;
    }
  }
  const double left = RoundHalfAway(minX);
  const double top = RoundHalfAway(minY);
  const double right = RoundHalfAway(maxX);
  const double bottom = RoundHalfAway(maxY);
  if (right <= left || bottom <= top) return false;
  image.width = static_cast<std::uint32_t>(right - left);
  image.height = static_cast<std::uint32_t>(bottom - top);
  Canvas canvas = MakeCanvas(image, palette);
  const StripRecord* mask = nullptr;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const StripRecord& strip = strips[i];
    // The pointer stays valid because strips does not change size after this point. The mask
    // itself puts nothing on the canvas.
    if (strip.paintMode == kPaintMask) mask = &strip;
    if (strip.paintMode != kPaintCopy && strip.paintMode != kPaintThroughMask) continue;
    const StripRecord* through = strip.paintMode == kPaintThroughMask ? mask : nullptr;
    for (std::uint32_t row = 0; row < strip.height; ++row) {
      const unsigned char* maskRow =
          through && row < through->height
              ? pixels + through->offset + std::size_t{row} * through->width * canvas.bytesPerPixel
              : nullptr;
      // Without a matching mask row the strip's row is left out; passing a null maskRow to CopyRow
      // would copy it unmasked.
      if (through && (!maskRow || through->width < strip.width)) continue;
      CopyRow(canvas, strip, pixels, row, placed[i].first - static_cast<std::int64_t>(left),
              placed[i].second - static_cast<std::int64_t>(top) + row, maskRow);
    }
  }
  // With several strips nobody checks for gaps between them, so the result counts as transparent.
  image.transparent = strips.size() > 1 ||
                      std::any_of(strips.begin(), strips.end(), [](const StripRecord& s) { return s.transparent; });
  // Goes back to page units from the unrounded extents, then adds the region's origin again. The
  // initializer gives both x edges before both y edges.
  image.destination = {static_cast<std::int32_t>(RoundHalfAway(minX * in.xScale) + originX),
                       static_cast<std::int32_t>(RoundHalfAway(maxX * in.xScale) + originX),
                       static_cast<std::int32_t>(RoundHalfAway(minY * in.yScale) + originY),
                       static_cast<std::int32_t>(RoundHalfAway(maxY * in.yScale) + originY)};
  return true;
}

// Opaque where the mask is black; outside the mask, nothing.
void ApplyMask(ComposedImage& image, const std::vector<unsigned char>& mask, const IntEdgeRect& maskRect,
               std::uint32_t maskWidth, std::uint32_t maskHeight) {
  // The pixels may still be the store's own bytes. They are copied first, so that the changes
  // below touch the image alone.
  if (image.pixels != image.rows.data()) {
    const std::size_t size = std::size_t{image.width} * image.height * 4;
    image.rows.assign(image.pixels, image.pixels + size);
    image.pixels = image.rows.data();
  }
  // Advances on covered rows only. With the image at top 10 and the mask at top 12, two rows are
  // cleared and the third uses mask row 0. maskColumn works the same way within a row.
  std::uint32_t maskRow = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    unsigned char* row = image.rows.data() + std::size_t{y} * image.width * 4;
    const std::int64_t pageY = std::int64_t{image.destination.top} + y;
    const bool rowInside = pageY >= maskRect.top && pageY < maskRect.bottom && maskRow < maskHeight;
    const unsigned char* from = rowInside ? mask.data() + std::size_t{maskRow} * maskWidth * 4 : nullptr;
    std::uint32_t maskColumn = 0;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      unsigned char* p = row + std::size_t{x} * 4;
      const std::int64_t pageX = std::int64_t{image.destination.left} + x;
      if (!from || pageX < maskRect.left || pageX >= maskRect.right || maskColumn >= maskWidth) {
        std::memset(p, 0, 4);
        continue;
      }
      const unsigned char* m = from + std::size_t{maskColumn++} * 4;
      // Bytes 1 to 3 hold the mask's colour and byte 0 is the image's alpha. The image's colour
      // bytes stay as they are.
      p[0] = m[1] == 0 && m[2] == 0 && m[3] == 0 ? 255 : 0;
    }
    if (rowInside) ++maskRow;
  }
}

}  // namespace

// Fills image from the collected strips, choosing the method by mode_. The result may point into
// store_, so it is usable until the collection is cleared or appended to.
bool BitmapCollector::ComposeCollection(ComposedImage& image) {
  if (strips_.empty()) return false;
  image.indexed = format_ == kPixelsIndexed;
  // An unknown key gives a null palette, and MakeCanvas then starts from an empty one.
  const auto found = palettes_.find(paletteKey_);
  const BitmapPalette* palette = found == palettes_.end() ? nullptr : &found->second;
  const unsigned char* pixels = store_->Data();
  switch (mode_) {
    case kCollectionTiling: return ComposeByBounds(strips_, pixels, palette, image);
    case kCollectionThinStrips:
    case kCollectionInFillRegion:
    case kCollectionApproximate:
      return ComposeByScale(strips_, pixels, palette, {mode_, xScale_, yScale_, fillRegion_, pageWidth_, pageHeight_},
                            image);
    default: return false;
  }
}

// Composes the pending strips, then either keeps the result as a mask or writes it. Each way out,
// exceptions included, clears the collection, so a later flush cannot output the same strips
// again.
void BitmapCollector::FlushBitmap() {
  ComposedImage image;
  bool composed = false;
  try {
    composed = ComposeCollection(image);
  } catch (...) {
    ClearCollection();
    throw;
  }
  if (composed && maskMode_ == kMaskCapturing) {
    if (!image.indexed) {
      // Copied because the pixels may belong to the store that ClearCollection is about to empty.
      // An indexed image leaves the previously captured mask untouched.
      maskPixels_.assign(image.pixels, image.pixels + std::size_t{image.width} * image.height * 4);
      maskRect_ = image.destination;
      maskWidth_ = image.width;
      maskHeight_ = image.height;
    }
    ClearCollection();
    return;
  }
  try {
    if (composed) WriteImage(image);
  } catch (...) {
    ClearCollection();
    throw;
  }
  ClearCollection();
}

void BitmapCollector::WriteImage(ComposedImage& image) {
  if (maskMode_ == kMaskApplying) {
    if (!maskPixels_.empty() && !image.indexed) ApplyMask(image, maskPixels_, maskRect_, maskWidth_, maskHeight_);
    // A mask serves one image: it is dropped here even when it was not applied, and shrink_to_fit
    // asks for its memory back.
    maskPixels_.clear();
    maskPixels_.shrink_to_fit();
    image.transparent = true;
  }
  // Declared at this level because media keeps a pointer into it until WriteMedia has run.
  std::vector<unsigned char> indexed;
  MediaImage media{kMediaJpeg,        4, image.width, image.height, image.pixels, 0,
                   image.transparent, 0, nullptr,     kBlueGreenRed};
  // Indexed data goes out as one block, palette first and rows after it: three entries take 12
  // bytes, and the rows start at byte 12. The stride is passed as width, so padding bytes count as
  // columns.
  if (image.indexed) {
    const std::uint32_t stride = RowStride(1, image.width);
    indexed.reserve(image.palette.size() * 4 + image.rows.size());
    for (const PaletteEntry& entry : image.palette) indexed.insert(indexed.end(), entry.begin(), entry.end());
    indexed.insert(indexed.end(), image.rows.begin(), image.rows.end());
    media = {kMediaZlib,     1,
             stride,         image.height,
             indexed.data(), static_cast<std::uint32_t>(image.palette.size() * 4),
             false,          0,
             nullptr,        1};
  }
  GrendakBase::SharedString name;
  // Fills in name, which the page entry below refers to, so the media has to be written first.
  mediaWriter_.WriteMedia(media, folder_, name);
  const IntEdgeRect& d = image.destination;
  pageWriter_.WriteBitmapImage(alt_, name, d.left, d.top, d.right - d.left, d.bottom - d.top, yOffset_);
}
