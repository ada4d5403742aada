/*
 * Encodes rows of red, green and blue through libjpeg and puts transparency into a mask container
 * next to the image. Compress keeps the library's jump-based error handling to itself and reports
 * only success or failure. WriteJpegFile turns a failure into an exception, holds the open file
 * and removes both files when a later step goes wrong.
 */
#include "printer/driver/document/jpeg_file.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/file_handle.h"
#include "printer/driver/base/files.h"
#include "printer/driver/document/media_image.h"
#include "printer/driver/document/media_names.h"
#include "printer/driver/document/zlib_container.h"

namespace {

// manager must stay the first member: the library hands back a pointer to it, which JumpOut casts
// to the whole struct.
struct JumpingErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->jump, 1); }

// The library's default would print its messages to stderr.
void Silent(j_common_ptr) {}

// The library's error exit jumps back here: nothing in this function has a
// destructor, and nothing may throw through the library's frames.
bool Compress(jpeg_compress_struct* info, FILE* file, std::uint32_t width, std::uint32_t height,
              const unsigned char* rows, int quality) {
  JumpingErrors errors;
  info->err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOut;
  errors.manager.output_message = Silent;
  // Set before jpeg_create_compress, which can itself report an error. The caller zeroes info, so
  // destroying a barely started one is harmless.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(info);
    return false;
  }
  jpeg_create_compress(info);
  jpeg_stdio_dest(info, file);
  info->image_width = width;
  info->image_height = height;
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  // Needs in_color_space already set, and overwrites the coding and quality settings, so those
  // come after it.
  jpeg_set_defaults(info);
  info->arith_code = FALSE;
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  const std::size_t rowLength = static_cast<std::size_t>(width) * 3;
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows + info->next_scanline * rowLength);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  jpeg_destroy_compress(info);
  return true;
}

}  // namespace

void WriteJpegFile(const GrendakBase::SharedString& path, std::uint32_t width, std::uint32_t height,
                   const unsigned char* rows, const unsigned char* alphaPlane, std::int32_t quality) {
  const GrendakBase::SharedString maskPath = MaskFileName(path, kMediaTypeMask);
  GrendakBase::FileHandle file;
  file.Open(path, u"wb");
  try {
    jpeg_compress_struct info{};
    // Buffered bytes may fail only on their way to the disk, so the flush counts as part of the
    // write.
    if (!Compress(&info, file.Stream(), width, height, rows, quality) || std::fflush(file.Stream()) != 0) {
      throw GrendakBase::FileWriteException(path);
    }
    if (alphaPlane) {
      WriteZlibContainer(maskPath, kMediaTypeMask, width, height, 0, alphaPlane);
    } else {
      GrendakBase::DeleteIfExists(maskPath);
    }
    file.Close();
  } catch (...) {
    file.Close();
    GrendakBase::DeleteIfExists(path);
    GrendakBase::DeleteIfExists(maskPath);
    throw;
  }
}
