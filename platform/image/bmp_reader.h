// The kit's BMP reader: uncompressed Windows bitmaps of 1, 4, 8, 16, 24 and
// 32 bits (4-bit pictures load as 8 bits, 16- and masked 32-bit ones as 24).
// Paths are native.
#pragma once

#include <string>
#include <vector>

#include "platform/image/image_descriptor.h"

// The depth a BMP of this header has once loaded.
int BMPLoadedBitsPerPixel(const BITMAPINFOHEADER& info);
// Allocates the picture with the header's width, height and loaded depth and
// reads the pixels into it; 0, kImageBadData or another kit error (the
// picture then stays allocated, its rows zero).
int DecodeBMP(const std::vector<BYTE>& bytes, ImageDescriptor* image);
// The same for a file: kImageNoFile when it cannot be read.
int LoadBMP(const std::string& path, ImageDescriptor* image);
