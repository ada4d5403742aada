// The kit's BMP reader: uncompressed Windows bitmaps of 1, 4, 8, 16, 24 and
// 32 bits (4-bit pictures load as 8 bits, 16- and masked 32-bit ones as 24).
// Paths are native.
#pragma once

#include <string>

#include "platform/image/image_descriptor.h"

// Reads the file's bitmap information header; 0, kImageNoFile or kImageBadData.
int ReadBMPHeader(const std::string& path, BITMAPINFOHEADER* info);
// The depth a BMP of this header has once loaded.
int BMPLoadedBitsPerPixel(const BITMAPINFOHEADER& info);
// Reads the pixels into a picture allocated with the header's width, height
// and loaded depth.
int LoadBMP(const std::string& path, ImageDescriptor* image);
