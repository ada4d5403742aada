/*
 * Builds, reads and frees a picture that lives in one heap block: header, then palette, then rows
 * with the bottom one first. AllocateImage lays out that block and points the descriptor's fields
 * into it, so FreeImage releases everything through the header pointer. ImageFromPackedDib checks
 * a source DIB's sizes, allocates through AllocateImage and then fills the rows through
 * ImageRowFromTop. It works on a local descriptor and hands it to the caller at the end, so an
 * error leaves the caller's descriptor unchanged.
 */
#include "platform/image/image_descriptor.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi/dib.h"

// The descriptor is overwritten on success without freeing what it held, so a caller that reuses
// one must call FreeImage first.
int AllocateImage(ImageDescriptor* image, int width, int height, int bpp) {
  if (!image) return kImageNoDescriptor;
  if (width <= 0 || height <= 0 || width > kImageMaxSide || height > kImageMaxSide ||
      static_cast<long long>(width) * height > kImageMaxPixels)
    return kImageBadSize;
  if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return kImageBadSize;
  int colours = bpp <= 8 ? 1 << bpp : 0;
  int stride = gdi::DibStride(width, bpp);
  size_t headerBytes = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colours) * sizeof(RGBQUAD);
  size_t total = headerBytes + static_cast<size_t>(stride) * height;
  auto* block = static_cast<BYTE*>(std::calloc(1, total));
  if (!block) return kImageNoMemory;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bpp);
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(stride) * height;
  header->biClrUsed = static_cast<DWORD>(colours);
  auto* palette = colours ? reinterpret_cast<RGBQUAD*>(block + sizeof(BITMAPINFOHEADER)) : nullptr;
  for (int i = 0; i < colours; ++i) {
    // With 1 bit the ramp is 0 and 255; with 8 bits entry i is simply i.
    BYTE v = static_cast<BYTE>(i * 255 / (colours - 1));
    palette[i] = {v, v, v, 0};
  }
  *image = ImageDescriptor{};
  image->buffer = block + headerBytes;
  image->endX = width - 1;
  image->endY = height - 1;
  image->rowWidth = stride;
  image->palette = palette;
  image->colors = colours;
  image->header = header;
  return 0;
}

void FreeImage(ImageDescriptor* image) {
  if (!image) return;
  if (image->dibSection) DeleteObject(image->dibSection);
  // The header is the start of the block, so this also releases the palette and the rows; neither
  // may be freed separately.
  std::free(image->header);
  *image = ImageDescriptor{};
}

int ImageWidth(const ImageDescriptor& image) { return image.header ? image.header->biWidth : 0; }
int ImageHeight(const ImageDescriptor& image) { return image.header ? std::abs(image.header->biHeight) : 0; }
int ImageBitsPerPixel(const ImageDescriptor& image) { return image.header ? image.header->biBitCount : 0; }

// Row 0 of a picture 3 high is the third row in memory: 3 - 1 - 0 = 2 strides past the buffer's
// start. No range check is made on y.
BYTE* ImageRowFromTop(const ImageDescriptor& image, int y) {
  return image.buffer + static_cast<size_t>(ImageHeight(image) - 1 - y) * image.rowWidth;
}

int ImageFromPackedDib(ImageDescriptor* image, const BYTE* dib, size_t size) {
  if (!image) return kImageNoDescriptor;
  if (!dib || size < sizeof(BITMAPINFOHEADER)) return kImageBadData;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  if (!gdi::DibHeaderValid(h)) return kImageBadData;
  int width = h.biWidth, height = std::abs(h.biHeight);
  size_t headerBytes = h.biSize + static_cast<size_t>(gdi::DibColorCount(h)) * 4;
  size_t stride = static_cast<size_t>(gdi::DibStride(width, h.biBitCount));
  // Dividing the remaining bytes by the stride avoids a product that could overflow, and the first
  // test keeps the subtraction from wrapping.
  if (size < headerBytes || (size - headerBytes) / stride < static_cast<size_t>(height)) return kImageBadData;
  const BYTE* bits = dib + headerBytes;
  const auto* colours = reinterpret_cast<const RGBQUAD*>(dib + h.biSize);
  int colourCount = h.biCompression == BI_RGB ? gdi::DibColorCount(h) : 0;
  int bpp = h.biBitCount == 4 ? 8 : h.biBitCount == 16 ? 24 : h.biBitCount;
  if (h.biCompression == BI_BITFIELDS && h.biBitCount == 32) bpp = 24;
  ImageDescriptor made;
  if (int err = AllocateImage(&made, width, height, bpp)) return err;
  if (made.palette) {
    // Clears the grey ramp, so entries past the source's colours are black, as when 16 colours go
    // into a table of 256.
    std::memset(made.palette, 0, sizeof(RGBQUAD) * static_cast<size_t>(made.colors));
    for (int i = 0; i < colourCount && i < made.colors; ++i) {
      RGBQUAD c;
      std::memcpy(&c, colours + i, sizeof c);
      made.palette[i] = {c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
    }
  }
  bool direct = bpp == h.biBitCount && h.biCompression == BI_RGB;
  QImage decoded;
  if (!direct) decoded = gdi::DibToImage(reinterpret_cast<const BITMAPINFO*>(dib), bits, 0, height);
  for (int line = 0; line < height; ++line) {
    // Line numbers of the source as stored; the picture is bottom-up.
    int top = h.biHeight < 0 ? line : height - 1 - line;
    BYTE* out = ImageRowFromTop(made, top);
    const BYTE* in = bits + static_cast<size_t>(line) * stride;
    if (direct) {
      std::memcpy(out, in, static_cast<size_t>(made.rowWidth));
    } else if (h.biBitCount == 4) {
      // The left pixel of a pair is the high half: 0x3A gives 3, then 10.
      for (int x = 0; x < width; ++x) out[x] = static_cast<BYTE>((in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    } else {
      const auto* row = reinterpret_cast<const QRgb*>(decoded.constScanLine(top));
      for (int x = 0; x < width; ++x) {
        out[3 * x] = static_cast<BYTE>(qBlue(row[x]));
        out[3 * x + 1] = static_cast<BYTE>(qGreen(row[x]));
        out[3 * x + 2] = static_cast<BYTE>(qRed(row[x]));
      }
    }
  }
  *image = made;
  return 0;
}
