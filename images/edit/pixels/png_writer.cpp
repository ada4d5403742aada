/*
 * Writes a work picture as an 8-bit PNG, with an alpha channel only when some pixel needs it.
 * WritePngPicture owns the file and the row buffer, while CompressPng feeds libpng row by row.
 * That split lets a libpng error jump out of the inner function without skipping the cleanup in
 * the outer one.
 */
#include <png.h>

#include <cstdio>
#include <vector>

#include "images/edit/pixels/picture_writers.h"
#include "platform/image/image_descriptor.h"

namespace {

// Kept free of objects with destructors, because of the long jump.
int CompressPng(std::FILE* file, const WorkPicture& picture, bool alpha, png_bytep row) {
  // Without handlers of its own, libpng reports an error by jumping to png_jmpbuf, which the
  // setjmp below must have filled first.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return kImageNoMemory;
  png_infop info = png_create_info_struct(png);
  // The info check comes first, so one branch handles both a failed allocation and every later
  // libpng error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return kImagePngFailed;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* source = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      png_bytep target = row + x * channels;
      // PNG stores red first; alpha passes unchanged, since both sides use straight alpha.
      target[0] = source[x * 4 + 2];
      target[1] = source[x * 4 + 1];
      target[2] = source[x * 4];
      if (alpha) target[3] = source[x * 4 + 3];
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

int WritePngPicture(const std::string& nativePath, const WorkPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return kImageBadSize;
  std::FILE* file = std::fopen(nativePath.c_str(), "wb");
  if (!file) return kImageNoFile;
  // Sized for four channels; an opaque picture fills only three quarters of it.
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 4);
  int result = CompressPng(file, picture, picture.HasTransparency(), row.data());
  if (std::fclose(file) != 0 && result == 0) result = kImageNoFile;
  return result;
}
