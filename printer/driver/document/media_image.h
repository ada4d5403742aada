// An image as the bitmap hooks and the bitmap collector hand it over.
#pragma once

#include <cstdint>

enum MediaKind : std::int32_t {
  kMediaZlib = 0,
  kMediaJpeg = 1,
};

enum MediaType : std::int32_t {
  kMediaTypePng = 1,
  kMediaTypeJpeg = 2,
  kMediaTypeOpaque = 3,       // "zl1": 0, red, green, blue
  kMediaTypeTransparent = 4,  // "zl2": alpha, red, green, blue, or palette indices
  kMediaTypeMask = 5,         // "zlm": one alpha byte a pixel
};

constexpr std::int32_t kBlueGreenRed = 2;

struct MediaImage {
  std::int32_t kind;
  std::int32_t bytesPerPixel;  // 1 palette indices, 3 colours, 4 alpha and colours
  std::uint32_t width;
  std::uint32_t height;
  // For 1 byte a pixel the palette first; rows padded to 4 bytes.
  const unsigned char* pixels;
  std::uint32_t paletteSize;  // bytes, four an entry
  bool hasAlpha;
  // For 3-byte JPEG images with alpha and no plane: pixels of the key's
  // colour take its top byte as alpha, all others 255.
  std::uint32_t colourKey;
  const unsigned char* alphaPlane;  // width bytes a row, unpadded; may be null
  std::int32_t byteOrder;           // kBlueGreenRed, else red, green, blue
};

// Rows of the given bytes a pixel are padded to a multiple of 4 bytes.
inline std::uint32_t RowStride(std::int32_t bytesPerPixel, std::uint32_t width) {
  return (static_cast<std::uint32_t>(bytesPerPixel) * width + 3) & ~3u;
}
