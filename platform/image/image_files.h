// Picture files into pictures of the imaging kit: GIF and BMP through the
// kit's readers, JPEG through libjpeg, PNG through libpng, and the bitmap
// resources of the current resource module. Paths are the program's
// (Windows-form) paths. The per-kind loaders answer 0 or a kit error number;
// LoadImageFile keeps a recognised file's picture even when its rows could
// not all be decoded (they stay zero) and tells the loader's answer apart, so
// that the picture holder can refuse a broken file.
#pragma once

#include "platform/image/gif_reader.h"
#include "platform/image/image_descriptor.h"

namespace pl {
class FileResource;
}

// 0 not a picture the loaders read, 1 GIF, 2 JPEG, 3 BMP, 4 PNG.
enum ImageFileKind { kNotAnImage = 0, kGifImage = 1, kJpegImage = 2, kBmpImage = 3, kPngImage = 4 };

struct JpegHeaderInfo {
  int width;
  int height;
  int bitsPerPixel;  // components x 8
  int colorSpace;    // the decoder's default output space: 0 unknown, 1 grey, 2 RGB, 3 YCbCr, 4 CMYK, 5 YCCK
};

int DetectImageFileKind(const char16_t* path);
int ReadImageFileHeader(const char16_t* path, GifHeaderInfo* gif, JpegHeaderInfo* jpeg);
// A new picture (delete with FreeImage and delete), or null for a file of
// kind 0. transparentIndex gets the GIF's transparent index, else -1;
// loadResult (when given) the kind's loader answer: 0 or a kit error number.
ImageDescriptor* LoadImageFile(const char16_t* path, int* transparentIndex, unsigned flags, int* loadResult = nullptr);
// A BITMAP resource's picture: its file is a BMP or a PNG, either arriving
// as the packed DIB of a bitmap resource would. The picture is left empty
// for a file of neither kind.
void LoadResourcePicture(const pl::FileResource& resource, ImageDescriptor* image);
// The bitmap resource of that id in the current resource module; a missing
// resource gives a zeroed descriptor (no pixels), never null.
ImageDescriptor* LoadBitmapResourceImage(int resourceId);

int ReadJPEGHeader(const char16_t* path, JpegHeaderInfo* info);
int LoadGIFFile(const char16_t* path, ImageDescriptor* image);
int LoadJPEGFile(const char16_t* path, ImageDescriptor* image);
int LoadBMPFile(const char16_t* path, ImageDescriptor* image);
int LoadPNGFile(const char16_t* path, ImageDescriptor* image);
