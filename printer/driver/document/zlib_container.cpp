/*
 * Writes an image as a 20-byte header followed by one zlib stream of its rows and palette. The
 * type decides the row length and the mark in the header; Compress leaves room for the header in
 * front of its output, so the finished buffer goes out whole. On any failure the file is deleted
 * and the exception passed on.
 */
#include "printer/driver/document/zlib_container.h"

#include <zlib.h>

#include <memory>
#include <new>

#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/file_handle.h"
#include "printer/driver/base/file_write.h"
#include "printer/driver/base/files.h"
#include "printer/driver/document/media_image.h"

namespace {

constexpr int kCompressionLevel = 6;
constexpr std::size_t kHeaderSize = 20;

void PutLittleEndian(unsigned char* at, std::uint32_t value) {
  // Shifting makes the byte order the same on every machine: 800 becomes 20 03 00 00 in
  // hexadecimal.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Compressed {
  std::unique_ptr<unsigned char[]> bytes;  // the header's room, then the stream
  std::size_t size;
};

Compressed Compress(const unsigned char* data, std::size_t size) {
  // Room for data that does not shrink: 1,000,000 bytes get 1,010,013. compress2 then replaces
  // length with the size really used.
  uLongf length = size + size / 100 + 13;
  Compressed compressed{std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[kHeaderSize + length]), 0};
  if (!compressed.bytes ||
      compress2(compressed.bytes.get() + kHeaderSize, &length, data, size, kCompressionLevel) != Z_OK) {
    throw GrendakBase::OutOfMemoryException();
  }
  compressed.size = kHeaderSize + length;
  return compressed;
}

}  // namespace

void WriteZlibContainer(const GrendakBase::SharedString& path, std::int32_t type, std::uint32_t width,
                        std::uint32_t height, std::uint32_t paletteEntries, const unsigned char* data) {
  try {
    std::size_t rowLength = 0;
    char mark = 0;
    if (type == kMediaTypeOpaque || type == kMediaTypeTransparent) {
      const bool indexed = type == kMediaTypeTransparent && paletteEntries > 0;
      // Indexed rows are padded to a multiple of four: width 5 takes 8 bytes, against 20 at four
      // bytes a pixel.
      rowLength = indexed ? (width + 3) & ~std::size_t{3} : std::size_t{width} * 4;
      mark = type == kMediaTypeOpaque ? '1' : '2';
    } else if (type == kMediaTypeMask) {
      rowLength = width;
      // Clears whatever count the caller gave, so the header and the data size agree.
      paletteEntries = 0;
      mark = 'm';
    } else {
      throw GrendakBase::FileWrongFormatException(path);
    }
    // The palette must follow the rows directly in data, four bytes an entry.
    if (!data) throw GrendakBase::NullPointerException();
    // The header goes in front of the compressed bytes: one write.
    const Compressed file = Compress(data, rowLength * height + std::size_t{paletteEntries} * 4);
    unsigned char* header = file.bytes.get();
    header[0] = 'z';
    header[1] = 'l';
    header[2] = static_cast<unsigned char>(mark);
    header[3] = 0;
    PutLittleEndian(header + 4, width);
    PutLittleEndian(header + 8, height);
    PutLittleEndian(header + 12, paletteEntries);
    PutLittleEndian(header + 16, static_cast<std::uint32_t>(file.size - kHeaderSize));
    GrendakBase::FileHandle handle;
    handle.Open(path, u"wb");
    GrendakBase::WriteAll(handle.Stream(), header, file.size);
  } catch (...) {
    // Reached for a wrong type or null data too, so a file already at this path goes as well.
    GrendakBase::DeleteIfExists(path);
    throw;
  }
}
