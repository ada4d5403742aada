#include "platform/image/image_files.h"

#include <png.h>

#include <QString>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/image/image_paths.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

using image_internal::NativeImagePath;

namespace {

// Reads up to n leading bytes; the count read.
size_t ReadLeading(const char16_t* path, BYTE* out, size_t n) {
  std::string native = NativeImagePath(path);
  std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
  if (!f) return 0;
  size_t got = std::fread(out, 1, n, f);
  std::fclose(f);
  return got;
}

}  // namespace

BOOL IsBMPFile(const char16_t* path) {
  BYTE head[sizeof(BITMAPFILEHEADER)];
  return ReadLeading(path, head, sizeof head) == sizeof head && head[0] == 'B' && head[1] == 'M';
}

BOOL IsPNGFile(const char16_t* path) {
  BYTE head[8];
  return ReadLeading(path, head, sizeof head) == sizeof head && png_sig_cmp(head, 0, 8) == 0;
}

int ReadImageFileHeader(const char16_t* path, GifHeaderInfo* gif, JpegHeaderInfo* jpeg) {
  if (!path || !*path) return kNotAnImage;
  std::string native = NativeImagePath(path);
  GifHeaderInfo gifInfo{};
  if (!native.empty() && ReadGIFHeader(native, &gifInfo) == 0) {
    if (gif) *gif = gifInfo;
    return kGifImage;
  }
  JpegHeaderInfo jpegInfo{};
  if (ReadJPEGHeader(path, &jpegInfo) == 0) {
    if (jpeg) *jpeg = jpegInfo;
    // CMYK and YCCK pictures are not shown.
    return jpegInfo.colorSpace <= 2 ? kJpegImage : kNotAnImage;
  }
  if (IsBMPFile(path)) return kBmpImage;
  if (IsPNGFile(path)) return kPngImage;
  return kNotAnImage;
}

int DetectImageFileKind(const char16_t* path) { return ReadImageFileHeader(path, nullptr, nullptr); }

int LoadGIFFile(const char16_t* path, ImageDescriptor* image) {
  std::string native = NativeImagePath(path);
  GifHeaderInfo info{};
  if (int err = ReadGIFHeader(native, &info)) return err;
  if (int err = AllocateImage(image, info.width, info.height, info.bitsPerPixel)) return err;
  return LoadGIF(native, image);
}

int LoadBMPFile(const char16_t* path, ImageDescriptor* image) {
  std::string native = NativeImagePath(path);
  BITMAPINFOHEADER info{};
  if (int err = ReadBMPHeader(native, &info)) return err;
  if (int err = AllocateImage(image, info.biWidth, std::abs(info.biHeight), BMPLoadedBitsPerPixel(info))) return err;
  return LoadBMP(native, image);
}

ImageDescriptor* LoadImageFile(const char16_t* path, int* transparentIndex, unsigned, int* loadResult) {
  if (transparentIndex) *transparentIndex = -1;
  if (loadResult) *loadResult = kImageNoDescriptor;
  auto image = std::unique_ptr<ImageDescriptor>(new (std::nothrow) ImageDescriptor{});
  if (!image) return nullptr;
  GifHeaderInfo gif{};
  JpegHeaderInfo jpeg{};
  int result = 0;
  switch (ReadImageFileHeader(path, &gif, &jpeg)) {
    case kGifImage:
      result = LoadGIFFile(path, image.get());
      if (transparentIndex) *transparentIndex = gif.transparentIndex;
      break;
    case kJpegImage:
      result = AllocateImage(image.get(), jpeg.width, jpeg.height, jpeg.bitsPerPixel);
      if (result == 0) result = LoadJPEGFile(path, image.get());
      break;
    case kBmpImage: result = LoadBMPFile(path, image.get()); break;
    case kPngImage: result = LoadPNGFile(path, image.get()); break;
    default: return nullptr;
  }
  if (loadResult) *loadResult = result;
  return image.release();
}

ImageDescriptor* LoadBitmapResourceImage(int resourceId) {
  auto* image = new (std::nothrow) ImageDescriptor{};
  if (!image) return nullptr;
  const pl::FileResource* resource =
      pl::FindFileResource(AfxGetResourceHandle(), u"BITMAP", pl::ResourceId::Number(static_cast<UINT>(resourceId)));
  if (!resource) return image;
  // Resource pictures are BMP or PNG files; both arrive as the packed DIB of
  // a bitmap resource would.
  std::u16string path = QString::fromStdString(resource->Path()).toStdU16String();
  if (IsBMPFile(path.c_str()))
    LoadBMPFile(path.c_str(), image);
  else if (IsPNGFile(path.c_str()))
    LoadPNGFile(path.c_str(), image);
  return image;
}
