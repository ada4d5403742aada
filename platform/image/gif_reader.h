// The kit's GIF reader on giflib: the first image of a file, placed on the
// logical screen, in 8 bits per pixel with the file's colour table (1 bit
// when the table has two entries). Paths are native.
#pragma once

#include <string>

#include "platform/image/image_descriptor.h"

struct GifHeaderInfo {
  int width;
  int height;
  int bitsPerPixel;      // 1 when the colour table has 1 bit per entry, else 8
  int transparentIndex;  // of the first image; -1 when none is declared
};

// 0, kImageNoFile or kImageBadData.
int ReadGIFHeader(const std::string& path, GifHeaderInfo* info);
// Reads the first image into a picture allocated with the header's size and depth.
int LoadGIF(const std::string& path, ImageDescriptor* image);
