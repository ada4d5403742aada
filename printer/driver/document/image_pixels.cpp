/*
 * Copies an image's pixels into the layout its file needs. PrepareImage sets the output size and
 * picks a layout by bytes per pixel and kind. The layout functions then fill the output, fetching
 * source pixels through one PixelReader. They loop over the output size, which can exceed the
 * source by one column or row, and the reader makes up the difference.
 */
#include "printer/driver/document/image_pixels.h"

namespace {

// Only 1 changes; 0 stays 0, so the loops over an empty image do nothing.
std::uint32_t Doubled(std::uint32_t size) { return size == 1 ? 2 : size; }

// Reads the image's padded rows; past the last column or row, the last.
class PixelReader {
 public:
  // In one-byte images the palette lies in front of the rows and is skipped. The reader keeps a
  // reference, so the image must outlive it.
  explicit PixelReader(const MediaImage& image)
      : image_(image),
        rows_(image.pixels + (image.bytesPerPixel == 1 ? image.paletteSize : 0)),
        stride_(RowStride(image.bytesPerPixel, image.width)) {}

  const unsigned char* Pixel(std::uint32_t x, std::uint32_t y) const {
    return rows_ + Row(y) * stride_ + Column(x) * static_cast<std::uint32_t>(image_.bytesPerPixel);
  }
  // The alpha plane has width bytes a row, without the padding that the pixel rows have.
  unsigned char PlaneAlpha(std::uint32_t x, std::uint32_t y) const {
    return image_.alphaPlane[Row(y) * image_.width + Column(x)];
  }

 private:
  // For an image one pixel wide, column 1 gives column 0 again. The subtraction would wrap for
  // width 0, but then no pixel is asked for.
  std::uint32_t Column(std::uint32_t x) const { return x < image_.width ? x : image_.width - 1; }
  std::uint32_t Row(std::uint32_t y) const { return y < image_.height ? y : image_.height - 1; }

  const MediaImage& image_;
  const unsigned char* rows_;
  std::uint32_t stride_;
};

// Puts the palette first and the index rows behind it. The palette size is in bytes at four an
// entry, so 1024 bytes make 256 entries.
void PreparePalette(const MediaImage& image, const PixelReader& reader, PreparedImage& out) {
  out.type = kMediaTypeTransparent;
  out.paletteEntries = image.paletteSize / 4;
  out.data.assign(image.pixels, image.pixels + out.paletteEntries * 4);
  // Output rows are padded to a multiple of four: width 5 takes 8 bytes.
  const std::uint32_t rowLength = (out.width + 3) & ~3u;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    const std::size_t start = out.data.size();
    // Growing by a whole row with zeros also fills the padding, which the copy below does not
    // reach.
    out.data.resize(start + rowLength, 0);
    for (std::uint32_t x = 0; x < out.width; ++x) out.data[start + x] = *reader.Pixel(x, y);
  }
}

// Four bytes a pixel: 0, red, green, blue from blue, green, red.
void PrepareOpaque(const PixelReader& reader, PreparedImage& out) {
  out.type = kMediaTypeOpaque;
  out.data.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  unsigned char* to = out.data.data();
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x, to += 4) {
      const unsigned char* p = reader.Pixel(x, y);
      to[0] = 0;
      to[1] = p[2];
      to[2] = p[1];
      to[3] = p[0];
    }
  }
}

void PrepareAlpha(const MediaImage& image, const PixelReader& reader, PreparedImage& out) {
  out.type = kMediaTypeTransparent;
  out.data.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  unsigned char* to = out.data.data();
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x, to += 4) {
      const unsigned char* p = reader.Pixel(x, y);
      // Fully transparent pixels lose their colour: 0, 10, 20, 30 becomes four zeros. Without
      // alpha the first source byte is ignored and the same pixel becomes 255, 10, 20, 30.
      const bool cleared = image.hasAlpha && p[0] == 0;
      to[0] = image.hasAlpha ? p[0] : 255;
      to[1] = cleared ? 0 : p[1];
      to[2] = cleared ? 0 : p[2];
      to[3] = cleared ? 0 : p[3];
    }
  }
}

// Colour rows without padding, and the mask the image's transparency gives.
void PrepareJpeg(const MediaImage& image, const PixelReader& reader, PreparedImage& out) {
  out.type = kMediaTypeJpeg;
  const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
  out.data.resize(pixels * 3);
  // At most one of the three masks applies: a colour key or a separate plane for three-byte
  // pixels, the pixel's own alpha for four-byte ones. If none does, the mask stays empty and is
  // not written to.
  const bool keyMask = image.bytesPerPixel == 3 && image.hasAlpha && !image.alphaPlane;
  const bool planeMask = image.bytesPerPixel == 3 && image.hasAlpha && image.alphaPlane;
  const bool pixelMask = image.bytesPerPixel == 4 && image.hasAlpha;
  if (keyMask || planeMask || pixelMask) out.mask.resize(pixels);
  // Where red, green and blue sit in a source pixel.
  const int red = image.bytesPerPixel == 4 ? 1 : image.byteOrder == kBlueGreenRed ? 2 : 0;
  const int green = image.bytesPerPixel == 4 ? 2 : 1;
  const int blue = image.bytesPerPixel == 4 ? 3 : image.byteOrder == kBlueGreenRed ? 0 : 2;
  const std::uint32_t key = image.colourKey & 0xFFFFFF;
  // The key's top byte is the alpha for matching pixels. With 0x80FF0000, pure red gets 0x80 and
  // other colours get 255.
  const auto keyAlpha = static_cast<unsigned char>(image.colourKey >> 24);
  unsigned char* to = out.data.data();
  unsigned char* alpha = out.mask.data();
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x, to += 3) {
      const unsigned char* p = reader.Pixel(x, y);
      to[0] = p[red];
      to[1] = p[green];
      to[2] = p[blue];
      if (planeMask) {
        *alpha++ = reader.PlaneAlpha(x, y);
      } else if (keyMask) {
        // Built from the output bytes, already in red, green, blue order, so the key compares
        // alike for both source byte orders.
        const std::uint32_t colour = std::uint32_t{to[0]} << 16 | std::uint32_t{to[1]} << 8 | to[2];
        *alpha++ = colour == key ? keyAlpha : 255;
      } else if (pixelMask) {
        *alpha++ = p[0];
      }
    }
  }
}

}  // namespace

PreparedImage PrepareImage(const MediaImage& image) {
  PreparedImage out;
  out.width = Doubled(image.width);
  out.height = Doubled(image.height);
  const PixelReader reader(image);
  switch (image.bytesPerPixel) {
    // One-byte images take the palette layout whatever their kind.
    case 1: PreparePalette(image, reader, out); break;
    case 3:
      if (image.kind == kMediaJpeg) {
        PrepareJpeg(image, reader, out);
      } else {
        PrepareOpaque(reader, out);
      }
      break;
    case 4:
      if (image.kind == kMediaJpeg) {
        PrepareJpeg(image, reader, out);
      } else {
        PrepareAlpha(image, reader, out);
      }
      break;
    // Other pixel sizes leave type 0 and no data, which tells the caller that there is nothing to
    // write.
    default: break;
  }
  return out;
}
