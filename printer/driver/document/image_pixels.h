// An image turned into what its file holds: a zlib container's palette and
// rows, or a JPEG's colour rows and mask. One-pixel-wide or one-row images
// are doubled to two, which the converter needs.
#pragma once

#include <cstdint>
#include <vector>

#include "printer/driver/document/media_image.h"

struct PreparedImage {
  std::int32_t type = 0;  // a MediaType; 0 when nothing is written
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t paletteEntries = 0;
  std::vector<unsigned char> data;  // the palette, then the rows
  std::vector<unsigned char> mask;  // JPEG only: one alpha byte a pixel, or empty
};

PreparedImage PrepareImage(const MediaImage& image);
