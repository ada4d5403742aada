// ZIP archives built in memory for tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zip_test {

// A ZIP archive of the entries: deflated ones packed, a link marked as made
// on Unix with the link file type.
struct ZipFileEntry {
  // A name ending in a slash makes a folder for the reader; for a link, data holds the target
  // path.
  std::string name;
  std::string data;
  bool deflate = false;
  bool link = false;
};

// Low byte first, as the reader's U16 expects: 0x4b50 is written as 50 4b.
inline void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

inline void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// Packs to raw deflate data, the form the reader's Inflate takes. The buffer has the size
// deflateBound gives, so one call with Z_FINISH completes the stream; it is then cut to the bytes
// really written.
inline std::string Deflated(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Local headers with their data and the directory records grow in two separate strings, joined at
// the end. This lets each record be written in the same pass as its entry.
inline std::string ZipArchive(const std::vector<ZipFileEntry>& entries) {
  std::string file;
  std::string directory;
  for (const ZipFileEntry& e : entries) {
    const std::string packed = e.deflate ? Deflated(e.data) : e.data;
    // Taken over the unpacked data, because the reader checks after unpacking.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
    // Noted before the header is appended, so it points to the header's first byte.
    const uint32_t offset = static_cast<uint32_t>(file.size());
    Put32(file, 0x04034b50);
    Put16(file, 20);
    Put16(file, 0x800);  // UTF-8 names
    Put16(file, e.deflate ? 8 : 0);
    Put32(file, 0);
    Put32(file, crc);
    Put32(file, static_cast<uint32_t>(packed.size()));
    Put32(file, static_cast<uint32_t>(e.data.size()));
    Put16(file, static_cast<uint32_t>(e.name.size()));
    // No extra field, so the data begins right after the name.
    Put16(file, 0);
    file += e.name + packed;
    Put32(directory, 0x02014b50);
    // The 3 in the high byte marks the entry as made on Unix; without it the reader would ignore
    // the link file type.
    Put16(directory, (3 << 8) | 20);
    Put16(directory, 20);
    Put16(directory, 0x800);
    Put16(directory, e.deflate ? 8 : 0);
    Put32(directory, 0);
    Put32(directory, crc);
    Put32(directory, static_cast<uint32_t>(packed.size()));
    Put32(directory, static_cast<uint32_t>(e.data.size()));
    Put16(directory, static_cast<uint32_t>(e.name.size()));
    Put32(directory, 0);  // extra and comment lengths
    Put32(directory, 0);  // disk and internal attributes
    // The Unix mode belongs in the upper 16 bits: a link with type 0120000, or a regular file with
    // type 0100000.
    Put32(directory, (e.link ? 0120777u : 0100644u) << 16);
    Put32(directory, offset);
    directory += e.name;
  }
  // Must be taken before the directory is appended, since the end record stores where it begins.
  const uint32_t start = static_cast<uint32_t>(file.size());
  file += directory;
  Put32(file, 0x06054b50);
  Put32(file, 0);
  // The count is written twice, for this disk and for the whole archive; the reader uses the
  // second, at offset 10.
  Put16(file, static_cast<uint32_t>(entries.size()));
  Put16(file, static_cast<uint32_t>(entries.size()));
  Put32(file, static_cast<uint32_t>(directory.size()));
  Put32(file, start);
  // No archive comment, so the end record is exactly the last 22 bytes.
  Put16(file, 0);
  return file;
}

}  // namespace zip_test
