// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "images/edit/pixels/picture_writers.h"
#include "platform/image/image_descriptor.h"

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and the cast in
// JpegWriterFailed relies on both sharing one address.
struct JpegWriterError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// CompressJpeg, which cleans up and reports kImageJpegFailed.
void JpegWriterFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegWriterError*>(info->err)->jump, 1); }

// Blends one pixel onto white with rounding and swaps blue and red for libjpeg. Channel 100 at
// alpha 128 gives (12800 + 32385 + 127) / 255 = 177.
void OnWhite(const std::uint8_t* pixel, std::uint8_t* rgb) {
  const int alpha = pixel[3];
  for (int c = 0; c < 3; ++c)
    rgb[2 - c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Kept free of objects with destructors, because of the long jump.
int CompressJpeg(std::FILE* file, const WorkPicture& picture, int quality, std::uint8_t* row) {
  jpeg_compress_struct info;
  JpegWriterError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegWriterFailed;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return kImageJpegFailed;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; the quality comes after, or the
  // defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* source = picture.Row(static_cast<int>(info.next_scanline));
    for (int x = 0; x < picture.width; ++x) OnWhite(source + x * 4, row + x * 3);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

}  // namespace

int WriteJpegPicture(const std::string& nativePath, const WorkPicture& picture, int quality) {
  if (picture.width <= 0 || picture.height <= 0) return kImageBadSize;
  std::FILE* file = std::fopen(nativePath.c_str(), "wb");
  if (!file) return kImageNoFile;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  int result = CompressJpeg(file, picture, std::clamp(quality, 1, 100), row.data());
  // Closing flushes the last buffered bytes, so a full disk may show only here; an earlier
  // compression error keeps its own code.
  if (std::fclose(file) != 0 && result == 0) result = kImageNoFile;
  return result;
}
