/*
 * Loads a whole archive into memory, finds the end record near its tail and walks the central
 * directory from there. Each directory record leads to a local header, whose data is unpacked,
 * checked against its CRC and handed to the callback. The byte accessors do no range checks of
 * their own, so the code asks Has, or limits the index, before reading fields. A bad entry is
 * skipped and the walk goes on, but a bad directory record ends it.
 */
#include "foundation/files/zip_archive.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
// These sizes cover the fixed part of each record; names, extra fields and comments come on top.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr int kStored = 0;
constexpr int kDeflated = 8;
constexpr int kMadeOnUnix = 3;
constexpr uint32_t kFileTypeMask = 0170000;
constexpr uint32_t kSymbolicLink = 0120000;
constexpr int kUtf8Names = 0x800;

// Keeps a reference, so the string must outlive this view and stay unchanged.
class Bytes {
 public:
  explicit Bytes(const std::string& data) : data_(data) {}
  // Subtracting instead of adding avoids overflow with large offsets. With 100 bytes, Has(90, 20)
  // compares 20 with the 10 left and fails.
  bool Has(size_t at, size_t count) const { return at <= data_.size() && count <= data_.size() - at; }
  // Low byte first: 50 4b reads as 0x4b50. The caller must have checked the range.
  uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::string Slice(size_t at, size_t count) const { return data_.substr(at, count); }

 private:
  // Going through unsigned char stops bytes from 0x80 up being sign-extended into the higher bits.
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(data_[at]); }
  const std::string& data_;
};

bool ReadWholeFile(const CString& path, std::string& out) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The end record: searched backwards over a comment of at most 64 KB.
bool FindEndRecord(const Bytes& bytes, size_t size, size_t& at) {
  if (size < kEndRecordSize) return false;
  // For 100000 bytes the search goes down to 100000 - 22 - 65535 = 34443; smaller files are
  // searched to their start.
  const size_t lowest = size > kEndRecordSize + 0xffff ? size - kEndRecordSize - 0xffff : 0;
  // The index is decreased in the test, so the first place tried is size - 22 and the last is
  // lowest. This also ends correctly at 0, although the index is unsigned.
  for (size_t i = size - kEndRecordSize + 1; i-- > lowest;) {
    if (bytes.U32(i) == kEndOfDirectory) {
      at = i;
      return true;
    }
  }
  return false;
}

// Unpacks into a buffer of exactly the declared size. A stream that needs more room does not reach
// its end, and one that gives less fails the total_out comparison.
bool Inflate(const std::string& packed, size_t size, std::string& out) {
  out.assign(size, '\0');
  z_stream stream{};
  // Negative window bits select raw deflate data, without the zlib header and trailer, as ZIP
  // stores it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  return complete;
}

std::u16string EntryName(const std::string& raw, bool utf8) {
  if (utf8) return pl::FromUtf8(raw);
  // Names without the UTF-8 flag are read byte for byte.
  std::u16string name;
  for (unsigned char c : raw) name += static_cast<char16_t>(c);
  return name;
}

// The entry of the directory record at `at`, with its data; false when it
// is damaged, too large or packed another way.
bool ReadEntry(const Bytes& bytes, const std::string& data, size_t at, ZipEntry& entry) {
  const uint32_t madeBy = bytes.U16(at + 4);
  const uint32_t flags = bytes.U16(at + 8);
  const int method = static_cast<int>(bytes.U16(at + 10));
  const uint32_t crc = bytes.U32(at + 16);
  const size_t packedSize = bytes.U32(at + 20);
  const size_t size = bytes.U32(at + 24);
  const size_t nameLength = bytes.U16(at + 28);
  const uint32_t external = bytes.U32(at + 38);
  const size_t local = bytes.U32(at + 42);
  entry.name = EntryName(bytes.Slice(at + kDirectoryEntrySize, nameLength), flags & kUtf8Names);
  entry.isFolder = !entry.name.empty() && entry.name.back() == u'/';
  // The high byte of madeBy names the system; for Unix, the upper half of the external attributes
  // is the file mode. A mode of 0120777 masks to 0120000, a link.
  entry.isLink = (madeBy >> 8) == kMadeOnUnix && ((external >> 16) & kFileTypeMask) == kSymbolicLink;
  if (flags & 1) return false;  // encrypted
  // The size limit is tested before Inflate allocates a buffer of that size.
  if (size > kMaxZipEntrySize || !bytes.Has(local, kLocalHeaderSize) || bytes.U32(local) != kLocalHeader) return false;
  // The name and extra lengths come from the local header, because its extra field may differ in
  // length from the directory's.
  const size_t start = local + kLocalHeaderSize + bytes.U16(local + 26) + bytes.U16(local + 28);
  if (!bytes.Has(start, packedSize)) return false;
  const std::string packed = data.substr(start, packedSize);
  if (method == kStored) {
    if (packedSize != size) return false;
    entry.data = packed;
  } else if (method != kDeflated || !Inflate(packed, size, entry.data)) {
    return false;
  }
  // The checksum covers the unpacked data, so it checks stored and deflated entries alike.
  return crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())) == crc;
}

}  // namespace

// Entries are visited during the walk, so the callback may already have received some when the
// answer turns out false.
bool ReadZipArchive(const CString& path, const std::function<void(const ZipEntry&)>& visit) {
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  const Bytes bytes(data);
  size_t end = 0;
  if (!FindEndRecord(bytes, data.size(), end)) return false;
  const size_t count = bytes.U16(end + 10);
  size_t at = bytes.U32(end + 16);
  bool whole = true;
  for (size_t i = 0; i < count; ++i) {
    // Without a valid record its length is unknown, and so is the place of the next one, so the
    // walk cannot continue.
    if (!bytes.Has(at, kDirectoryEntrySize) || bytes.U32(at) != kDirectoryEntry) return false;
    // A record with a five-letter name and no extra field or comment takes 46 + 5 = 51 bytes.
    const size_t length = kDirectoryEntrySize + bytes.U16(at + 28) + bytes.U16(at + 30) + bytes.U16(at + 32);
    if (!bytes.Has(at, length)) return false;
    ZipEntry entry;
    if (ReadEntry(bytes, data, at, entry)) {
      visit(entry);
    } else {
      whole = false;
    }
    at += length;
  }
  return whole;
}
