/*
 * Recognises picture files by their leading bytes, not their names, and passes them to the
 * matching loader. ReadHeaderAt makes the choice for both detection and loading. GIF and JPEG
 * headers are parsed at that point because their pictures are allocated here, before the loader
 * fills them; the BMP and PNG loaders get an empty descriptor. Resource bytes already in memory go
 * through the same BMP and PNG signature tests.
 */
#include "platform/image/image_files.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/image/image_paths.h"
#include "platform/image/native_loaders.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

using image_internal::NativeImagePath;

namespace {

using image_internal::DecodePNG;
using image_internal::LoadJPEGAt;
using image_internal::LoadPNGAt;
using image_internal::ReadJPEGHeaderAt;

// The most any kind's signature needs: a BMP's file header.
constexpr size_t kLeadingBytes = sizeof(BITMAPFILEHEADER);

// Reads up to n leading bytes; the count read.
size_t ReadLeading(const std::string& native, BYTE* out, size_t n) {
  // A file that cannot be opened gives 0 bytes, which match no signature, so callers need no
  // separate error path.
  std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
  if (!f) return 0;
  size_t got = std::fread(out, 1, n, f);
  std::fclose(f);
  return got;
}

// A whole file header is required: "BM" followed by three bytes is not taken for a BMP.
bool StartsAsBmp(const BYTE* head, size_t size) { return size >= kLeadingBytes && head[0] == 'B' && head[1] == 'M'; }
bool StartsAsPng(const BYTE* head, size_t size) { return size >= 8 && png_sig_cmp(head, 0, 8) == 0; }

// Each reader refuses a file that lacks its kind's signature, so the file's
// leading bytes, read once, name the one reader worth asking.
int ReadHeaderAt(const std::string& native, GifHeaderInfo* gif, JpegHeaderInfo* jpeg) {
  BYTE head[kLeadingBytes];
  const size_t got = ReadLeading(native, head, sizeof head);
  if (got >= 3 && std::memcmp(head, "GIF", 3) == 0) {
    GifHeaderInfo gifInfo{};
    // Parsing goes into a local, so the caller's structure stays as it was when the header is bad.
    if (ReadGIFHeader(native, &gifInfo) != 0) return kNotAnImage;
    if (gif) *gif = gifInfo;
    return kGifImage;
  }
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
    JpegHeaderInfo jpegInfo{};
    if (ReadJPEGHeaderAt(native, &jpegInfo) != 0) return kNotAnImage;
    // Filled before the colour space is judged, so the caller may receive header values together
    // with kNotAnImage.
    if (jpeg) *jpeg = jpegInfo;
    // CMYK and YCCK pictures are not shown.
    return jpegInfo.colorSpace <= 2 ? kJpegImage : kNotAnImage;
  }
  // BMP and PNG are judged by signature alone; damage further in shows up as the loader's error.
  if (StartsAsBmp(head, got)) return kBmpImage;
  if (StartsAsPng(head, got)) return kPngImage;
  return kNotAnImage;
}

}  // namespace

int ReadImageFileHeader(const char16_t* path, GifHeaderInfo* gif, JpegHeaderInfo* jpeg) {
  if (!path || !*path) return kNotAnImage;
  return ReadHeaderAt(NativeImagePath(path), gif, jpeg);
}

int DetectImageFileKind(const char16_t* path) { return ReadImageFileHeader(path, nullptr, nullptr); }

int LoadGIFFile(const char16_t* path, ImageDescriptor* image) {
  std::string native = NativeImagePath(path);
  GifHeaderInfo info{};
  // The header must come first: LoadGIF refuses a picture whose size differs from the one
  // PictureSize computes.
  if (int err = ReadGIFHeader(native, &info)) return err;
  if (int err = AllocateImage(image, info.width, info.height, info.bitsPerPixel)) return err;
  return LoadGIF(native, image);
}

int LoadBMPFile(const char16_t* path, ImageDescriptor* image) { return LoadBMP(NativeImagePath(path), image); }

ImageDescriptor* LoadImageFile(const char16_t* path, int* transparentIndex, unsigned, int* loadResult) {
  // Both outputs are set before the early returns, so a null result still leaves them defined.
  if (transparentIndex) *transparentIndex = -1;
  if (loadResult) *loadResult = kImageNoDescriptor;
  auto image = std::unique_ptr<ImageDescriptor>(new (std::nothrow) ImageDescriptor{});
  if (!image) return nullptr;
  if (!path || !*path) return nullptr;
  const std::string native = NativeImagePath(path);
  GifHeaderInfo gif{};
  JpegHeaderInfo jpeg{};
  int result = 0;
  switch (ReadHeaderAt(native, &gif, &jpeg)) {
    case kGifImage:
      result = AllocateImage(image.get(), gif.width, gif.height, gif.bitsPerPixel);
      // After a failed allocation the decoder is skipped, and the descriptor is returned without
      // pixels.
      if (result == 0) result = LoadGIF(native, image.get());
      if (transparentIndex) *transparentIndex = gif.transparentIndex;
      break;
    case kJpegImage:
      result = AllocateImage(image.get(), jpeg.width, jpeg.height, jpeg.bitsPerPixel);
      if (result == 0) result = LoadJPEGAt(native, image.get());
      break;
    case kBmpImage: result = LoadBMP(native, image.get()); break;
    case kPngImage: result = LoadPNGAt(native, image.get()); break;
    default: return nullptr;
  }
  if (loadResult) *loadResult = result;
  // Released whatever the result, so callers must check loadResult or the header before using the
  // pixels.
  return image.release();
}

void LoadResourcePicture(const pl::FileResource& resource, ImageDescriptor* image) {
  const std::vector<BYTE>& bytes = resource.Content();
  if (StartsAsBmp(bytes.data(), bytes.size()))
    DecodeBMP(bytes, image);
  else if (StartsAsPng(bytes.data(), bytes.size()))
    DecodePNG(bytes, image);
}

ImageDescriptor* LoadBitmapResourceImage(int resourceId) {
  auto* image = new (std::nothrow) ImageDescriptor{};
  // Null is returned just when the descriptor itself cannot be allocated.
  if (!image) return nullptr;
  const pl::FileResource* resource =
      pl::FindFileResource(AfxGetResourceHandle(), u"BITMAP", pl::ResourceId::Number(static_cast<UINT>(resourceId)));
  if (!resource) return image;
  LoadResourcePicture(*resource, image);
  return image;
}
