// Reading back what the image writers wrote: container headers, their
// inflated pixels, and decoded JPEG files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace document_test {

// The 20-byte header, which is four bytes of magic and four little-endian numbers, and the data
// behind it. The length is kept as stored, for the test to compare.
struct Container {
  std::string magic;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t paletteEntries = 0;
  std::uint32_t length = 0;
  std::vector<unsigned char> data;  // inflated
};

// Goes from the last byte to the first, so 02 01 00 00 gives 258. The cast keeps bytes above 127
// from being sign-extended.
inline std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Inflates into size bytes; an empty file gives an empty container.
inline Container ReadContainer(const std::string& bytes, std::size_t size) {
  Container container;
  if (bytes.size() < 20) return container;
  container.magic = bytes.substr(0, 4);
  container.width = LittleEndianAt(bytes, 4);
  container.height = LittleEndianAt(bytes, 8);
  container.paletteEntries = LittleEndianAt(bytes, 12);
  container.length = LittleEndianAt(bytes, 16);
  // The spare byte lets data one byte too long show up as a wrong size; anything longer fails to
  // inflate and leaves data empty.
  container.data.resize(size + 1);
  uLongf inflated = container.data.size();
  if (uncompress(container.data.data(), &inflated, reinterpret_cast<const Bytef*>(bytes.data() + 20),
                 bytes.size() - 20) != Z_OK) {
    container.data.clear();
  } else {
    container.data.resize(inflated);
  }
  return container;
}

// Stays at zero sizes without pixels when the file cannot be opened.
struct DecodedJpeg {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> rgb;
};

inline DecodedJpeg DecodeJpeg(const std::string& path) {
  DecodedJpeg decoded;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return decoded;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  // The standard error exit ends the process, so a damaged file stops the test program instead of
  // returning.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  decoded.width = info.output_width;
  decoded.height = info.output_height;
  // The output sizes are valid only once decompression has started. Three bytes a pixel suits
  // colour files, which the library decodes to RGB by default.
  decoded.rgb.resize(std::size_t{decoded.width} * decoded.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = decoded.rgb.data() + std::size_t{info.output_scanline} * decoded.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return decoded;
}

}  // namespace document_test
