// The imaging kit's in-memory picture: a packed DIB (header, colour table,
// rows bottom-up padded to 4 bytes) with the fields the program's loaders and
// picture holder read and write, and the kit's operations on it. Readers of
// BMP and GIF files live beside it (bmp_reader.h, gif_reader.h).
#pragma once

#include "platform/gdi/wingdi.h"

// Error numbers of the kit (0 is success).
inline constexpr int kImageBadData = -5;    // the file's content is not a picture the kit reads
inline constexpr int kImageNoFile = -4;     // the file could not be opened
inline constexpr int kImagePngFailed = -3;  // the PNG decoder failed
inline constexpr int kImageJpegColorSpace = -11;
inline constexpr int kImageNoMemory = -14;
inline constexpr int kImageBadSize = -16;  // no width, no height, an unsupported depth or too large
inline constexpr int kImageNoDescriptor = -42;
inline constexpr int kImageJpegFailed = -43;

// Largest side of a picture the kit allocates, and largest pixel count, so
// that a hostile header cannot ask for gigabytes.
inline constexpr int kImageMaxSide = 32767;
inline constexpr long long kImageMaxPixels = 64LL * 1024 * 1024;

struct ImageDescriptor {
  BYTE* buffer;        // first byte of the bottom row
  int startX, startY;  // processing area, inclusive
  int endX, endY;
  int rowWidth;              // bytes per row
  RGBQUAD* palette;          // the colour table inside the header block, or null
  int colors;                // entries in the palette
  int imageType;             // 1 grey, 0 colour
  BITMAPINFOHEADER* header;  // followed by the colour table
  HBITMAP dibSection;        // a DIB section holding the same pixels, or null
};

// Allocates a zeroed picture of width x height at 1, 8, 24 or 32 bits per
// pixel (4 and 16 are refused). Palettes of 1- and 8-bit pictures start as a
// grey ramp. 0, kImageBadSize or kImageNoMemory; the descriptor is unchanged on
// failure.
int AllocateImage(ImageDescriptor* image, int width, int height, int bitsPerPixel);
// Frees the picture's memory and zeroes the descriptor.
void FreeImage(ImageDescriptor* image);
int ImageWidth(const ImageDescriptor& image);
int ImageHeight(const ImageDescriptor& image);
int ImageBitsPerPixel(const ImageDescriptor& image);
// Row y counted from the top of the picture.
BYTE* ImageRowFromTop(const ImageDescriptor& image, int y);
// The header as the BITMAPINFO of StretchDIBits.
inline const BITMAPINFO* ImageBitmapInfo(const ImageDescriptor& image) {
  return reinterpret_cast<const BITMAPINFO*>(image.header);
}
// Converts a packed DIB (header, colours, bits; 1, 4, 8, 16, 24 or 32 bits)
// into a newly allocated picture (4 bits become 8, 16 become 24).
int ImageFromPackedDib(ImageDescriptor* image, const BYTE* dib, size_t size);
