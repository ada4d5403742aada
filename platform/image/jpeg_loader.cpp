// JPEG header reading and decoding through libjpeg. A decoder error jumps
// back to the call that set up the decoder, which then frees everything.
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// jerror.h after jpeglib.h.
#include <jerror.h>

#include "platform/image/image_files.h"
#include "platform/image/image_paths.h"
#include "platform/image/native_loaders.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;  // right after the standard manager
  bool dataEnded;     // the scan data stopped before the picture was complete
};

void JPEGErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}
// libjpeg only warns when the data runs out and pads the rest of the picture
// with grey: that picture is broken, not loaded.
void NoteWarning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(info->err)->dataEnded = true;
}

std::FILE* OpenJpeg(const std::string& native) { return native.empty() ? nullptr : std::fopen(native.c_str(), "rb"); }

// Runs header reading (and decoding when image is given) on an open file.
// Kept free of objects with destructors, because of the long jump.
int Decode(std::FILE* file, JpegHeaderInfo* header, ImageDescriptor* image) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JPEGErrorExit;
  errors.base.output_message = Quiet;
  errors.base.emit_message = NoteWarning;
  errors.dataEnded = false;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return kImageJpegFailed;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return kImageJpegFailed;
  }
  int defaultSpace = info.out_color_space;
  jpeg_start_decompress(&info);
  if (header) {
    header->width = static_cast<int>(info.output_width);
    header->height = static_cast<int>(info.output_height);
    header->bitsPerPixel = info.output_components * 8;
    header->colorSpace = defaultSpace;
  }
  int result = 0;
  if (image) {
    if (!image->header || ImageWidth(*image) != static_cast<int>(info.output_width) ||
        ImageHeight(*image) != static_cast<int>(info.output_height) ||
        ImageBitsPerPixel(*image) != info.output_components * 8) {
      jpeg_destroy_decompress(&info);
      return kImageBadSize;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    if (!row) {
      jpeg_destroy_decompress(&info);
      return kImageNoMemory;
    }
    switch (info.out_color_space) {
      case JCS_GRAYSCALE: image->imageType = 1; break;
      case JCS_RGB: image->imageType = 0; break;
      case JCS_YCbCr:
      case JCS_CMYK:
      case JCS_YCCK: result = kImageJpegColorSpace; break;
      default: result = kImageJpegFailed; break;
    }
    if (result == 0) {
      // The first row decoded is the top of the picture: the last row in memory.
      BYTE* out = image->buffer + static_cast<size_t>(image->endY) * image->rowWidth;
      while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
        if (info.output_components == 1) {
          std::memcpy(out, row[0], info.output_width);
        } else {
          for (JDIMENSION x = 0; x < info.output_width; ++x) {
            out[3 * x] = row[0][3 * x + 2];
            out[3 * x + 1] = row[0][3 * x + 1];
            out[3 * x + 2] = row[0][3 * x];
          }
        }
        out -= image->rowWidth;
      }
      jpeg_finish_decompress(&info);
      if (errors.dataEnded) result = kImageJpegFailed;
    }
  }
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace

namespace image_internal {

int ReadJPEGHeaderAt(const std::string& native, JpegHeaderInfo* info) {
  std::FILE* file = OpenJpeg(native);
  if (!file) return kImageNoFile;
  JpegHeaderInfo header{};
  int result = Decode(file, &header, nullptr);
  std::fclose(file);
  if (result == 0 && info) *info = header;
  return result;
}

int LoadJPEGAt(const std::string& native, ImageDescriptor* image) {
  std::FILE* file = OpenJpeg(native);
  if (!file) return kImageNoFile;
  int result = Decode(file, nullptr, image);
  std::fclose(file);
  return result;
}

}  // namespace image_internal

int ReadJPEGHeader(const char16_t* path, JpegHeaderInfo* info) {
  return image_internal::ReadJPEGHeaderAt(image_internal::NativeImagePath(path), info);
}

int LoadJPEGFile(const char16_t* path, ImageDescriptor* image) {
  return image_internal::LoadJPEGAt(image_internal::NativeImagePath(path), image);
}
