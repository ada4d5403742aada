// PNG decoding through libpng into a bottom-up picture: palette pictures keep
// their palette (2- and 4-bit ones widened to 8 bits), true colour becomes
// BGR, and anything with alpha (an alpha channel, or a transparency chunk on
// a palette, grey or colour picture) becomes premultiplied BGRA.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/image/image_files.h"
#include "platform/image/image_paths.h"
#include "platform/image/native_loaders.h"

namespace {

// Replaces libpng's default, which prints warnings to stderr.
void QuietWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors, because of the long jump.
int Decode(std::FILE* file, ImageDescriptor* image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, QuietWarning);
  if (!png) return kImageNoMemory;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  // Volatile, because both change after setjmp and are read after the jump back, when ordinary
  // locals would be indeterminate.
  png_bytep* volatile rows = nullptr;
  png_bytep volatile scratch = nullptr;
  // Every libpng error after this point lands here again. Freeing is fine at any stage, since both
  // pointers start null; storage already given to image stays with the caller.
  if (!info || !endInfo || setjmp(png_jmpbuf(png))) {
    std::free(scratch);
    std::free(rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    return kImagePngFailed;
  }
  // Has to come before png_read_info, which applies the limits to the header.
  png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
  png_init_io(png, file);
  png_set_sig_bytes(png, 0);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // Each side can be within its limit while the product is not; the 64-bit multiplication keeps it
  // from overflowing.
  if (static_cast<long long>(width) * height > kImageMaxPixels) png_error(png, "picture too large");
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (transparency) png_set_expand(png);
  // One index per byte, values unchanged. A 1-bit palette picture stays packed at 1 bit per pixel.
  if (colour == PNG_COLOR_TYPE_PALETTE && !transparency && (depth == 2 || depth == 4)) png_set_packing(png);
  // Grey with alpha (a channel or a transparency chunk) is drawn as colour.
  if ((colour == PNG_COLOR_TYPE_GRAY && transparency) || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Every picture that ends up in colour is stored blue first, as a DIB is.
  bool toColour = colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA || transparency ||
                  colour == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (toColour) png_set_bgr(png);
  png_set_interlace_handling(png);
  // Transformations must be requested before this call; the depth, channels and row size read
  // below describe their result.
  png_read_update_info(png, info);
  // A 4-bit palette gives 8 * 1 = 8, 16-bit colour 8 * 3 = 24, and colour with transparency 8 * 4
  // = 32.
  int bpp = png_get_bit_depth(png, info) * png_get_channels(png, info);
  bool alpha = bpp > 24;
  if (alpha) bpp = 32;
  if (int err = AllocateImage(image, static_cast<int>(width), static_cast<int>(height), bpp)) {
    png_destroy_read_struct(&png, &info, &endInfo);
    return err;
  }
  if (colour != PNG_COLOR_TYPE_GRAY && colour != PNG_COLOR_TYPE_GRAY_ALPHA) image->imageType = 0;
  if (colour == PNG_COLOR_TYPE_GRAY && !transparency) image->imageType = 1;
  png_colorp palette = nullptr;
  int entries = 0;
  // True colour files may carry a suggested palette, which is skipped here.
  if (png_get_valid(png, info, PNG_INFO_PLTE) && bpp < 24 &&
      png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE) {
    for (int i = 0; i < entries && i < image->colors; ++i)
      image->palette[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  }
  size_t rowBytes = png_get_rowbytes(png, info);
  rows = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
  if (!rows) png_error(png, "out of memory");
  if (alpha) {
    // Alpha rows are decoded aside and premultiplied on the way into the image; the others go
    // straight into its buffer.
    scratch = static_cast<png_bytep>(std::calloc(height, rowBytes));
    if (!scratch) png_error(png, "out of memory");
    for (png_uint_32 i = 0; i < height; ++i) rows[i] = scratch + i * rowBytes;
  } else {
    // libpng delivers the top row first: with height 3, row 0 goes to buffer row 2.
    for (png_uint_32 i = 0; i < height; ++i)
      rows[i] = image->buffer + static_cast<size_t>(height - 1 - i) * image->rowWidth;
  }
  png_read_image(png, rows);
  // Reads the chunks after the pixels, so an error there fails the load too.
  png_read_end(png, endInfo);
  if (alpha) {
    // Premultiplied, bottom row first, as the alpha drawing expects.
    for (png_uint_32 i = 0; i < height; ++i) {
      const BYTE* in = scratch + static_cast<size_t>(height - 1 - i) * rowBytes;
      BYTE* out = image->buffer + static_cast<size_t>(i) * image->rowWidth;
      for (png_uint_32 x = 0; x < width; ++x, in += 4, out += 4) {
        BYTE a = in[3];
        if (a == 0) {
          std::memset(out, 0, 4);
        } else if (a == 255) {
          // Copied as is, because the shift below would turn 255 into 255 * 255 >> 8 = 254.
          std::memcpy(out, in, 4);
        } else {
          // Colour 200 at alpha 128 becomes 25600 >> 8 = 100.
          for (int k = 0; k < 3; ++k) out[k] = static_cast<BYTE>(std::min(255, (in[k] * a) >> 8));
          out[3] = a;
        }
      }
    }
  }
  std::free(scratch);
  std::free(rows);
  png_destroy_read_struct(&png, &info, &endInfo);
  return 0;
}

}  // namespace

namespace image_internal {

// An empty path counts as a missing file. Decode leaves the file open on every return, so it is
// closed here.
int LoadPNGAt(const std::string& native, ImageDescriptor* image) {
  if (!image) return kImageNoDescriptor;
  std::FILE* file = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
  if (!file) return kImageNoFile;
  int result = Decode(file, image);
  std::fclose(file);
  return result;
}

// The stream reads directly from bytes, which must stay unchanged until it is closed; read mode
// means the cast leads to no writes. Empty input is refused as a missing file.
int DecodePNG(const std::vector<BYTE>& bytes, ImageDescriptor* image) {
  if (!image) return kImageNoDescriptor;
  std::FILE* file = bytes.empty() ? nullptr : fmemopen(const_cast<BYTE*>(bytes.data()), bytes.size(), "rb");
  if (!file) return kImageNoFile;
  int result = Decode(file, image);
  std::fclose(file);
  return result;
}

}  // namespace image_internal

int LoadPNGFile(const char16_t* path, ImageDescriptor* image) {
  return image_internal::LoadPNGAt(image_internal::NativeImagePath(path), image);
}
