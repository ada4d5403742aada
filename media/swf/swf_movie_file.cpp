/*
 * Loads a movie file into memory with its body inflated, and stores one by way of a temporary
 * file. Loading checks the signature and the stated length before it allocates the body, so a
 * header cannot ask for more memory than the limits allow. The 8-byte header is never compressed,
 * which is why both directions work from offset 8. Storing compresses the body again if asked and
 * renames the finished file over the movie.
 */
#include "media/swf/swf_movie_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "media/swf/swf_link_file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace {

constexpr uint64_t kSwfLargeMovie = 2097152;
constexpr uint64_t kSwfMostInflated = 256ull * 1024 * 1024;
// Deflate cannot pack more than this many bytes into one.
constexpr uint64_t kSwfDeflateRatio = 1032;

struct SwfFileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using SwfFile = std::unique_ptr<FILE, SwfFileCloser>;

// Reading looks up an existing file, while any other mode resolves the path for a file that may
// still have to be created.
SwfFile OpenSwfFile(const CString& path, const char* mode) {
  std::string native;
  const auto lookup = mode[0] == 'r' ? pl::PathLookup::kExisting : pl::PathLookup::kCreate;
  if (pl::ToNative(path.View(), lookup, native) != ERROR_SUCCESS) return nullptr;
  return SwfFile(std::fopen(native.c_str(), mode));
}

bool InflateSwfBody(const std::vector<uint8_t>& packed, std::vector<uint8_t>& bytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data() + 8;
  stream.avail_out = static_cast<uInt>(bytes.size() - 8);
  // bytes already has the stated size and caps the output. A stream that stops early or has more
  // to give is accepted too, and bytes is then cut to what was really made.
  const int result = inflate(&stream, Z_FINISH);
  const size_t made = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return false;
  bytes.resize(8 + made);
  return true;
}

}  // namespace

bool SWFStatedLengthAllowed(uint64_t fileLength, uint64_t statedLength) {
  // Checked first because the subtractions below are unsigned and would wrap for lengths under 8.
  if (statedLength < 8 || fileLength < 8) return false;
  if (statedLength - 8 > kSwfMostInflated) return false;
  if (statedLength - 8 > (fileLength - 8) * kSwfDeflateRatio) return false;
  return fileLength <= kSwfLargeMovie || statedLength <= 4 * fileLength;
}

bool LoadSWFMovie(const CString& path, SWFMovieData& movie) {
  SwfFile file = OpenSwfFile(path, "rb");
  if (!file) return false;
  uint8_t header[8];
  if (std::fread(header, 1, 8, file.get()) != 8) return false;
  if ((header[0] != 'F' && header[0] != 'C') || header[1] != 'W' || header[2] != 'S') return false;
  // The length is little-endian. The top byte is widened before the shift, since 24 bits up it
  // could reach the sign bit of an int.
  const uint64_t stated = header[4] | (header[5] << 8) | (header[6] << 16) | (static_cast<uint64_t>(header[7]) << 24);
  if (stated < 8 || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long fileLength = std::ftell(file.get());
  if (fileLength < 8 || std::fseek(file.get(), 8, SEEK_SET) != 0) return false;
  movie.compressed = header[0] == 'C';
  if (!movie.compressed && stated != static_cast<uint64_t>(fileLength)) return false;
  if (movie.compressed && !SWFStatedLengthAllowed(static_cast<uint64_t>(fileLength), stated)) return false;
  movie.bytes.assign(header, header + 8);
  if (!movie.compressed) {
    movie.bytes.resize(stated);
    return std::fread(movie.bytes.data() + 8, 1, stated - 8, file.get()) == stated - 8;
  }
  std::vector<uint8_t> packed(static_cast<size_t>(fileLength) - 8);
  // A short read keeps just the bytes that arrived and leaves it to the inflater to judge them.
  packed.resize(std::fread(packed.data(), 1, packed.size(), file.get()));
  movie.bytes.resize(stated);
  return InflateSwfBody(packed, movie.bytes);
}

// With compress set, the header must already begin with 'C': the letter is changed only to 'F',
// when packing does not make the body smaller.
bool StoreSWFMovie(const CString& path, std::string movie, bool compress) {
  if (movie.size() < 8) return false;
  if (compress) {
    const uLong body = static_cast<uLong>(movie.size() - 8);
    // Goes in as the room available and comes back as the packed length.
    uLongf packedSize = body + body / 4 + 12;
    std::string packed(packedSize, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                                 reinterpret_cast<const Bytef*>(movie.data() + 8), body, Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) return false;
    if (packedSize < body) {
      movie.resize(8);
      movie.append(packed.data(), packedSize);
    } else {
      movie[0] = 'F';
    }
  }
  // Beside the movie, so that putting it in place is a rename on one file
  // system and a failure leaves the movie whole.
  const int slash = path.ReverseFind(u'\\');
  const CString folder = slash >= 0 ? path.Left(slash + 1) : CString(u".\\");
  char16_t temp[MAX_PATH] = {};
  // This call also creates the file, so each later failure has to delete it.
  if (GetTempFileNameW(folder.GetString(), u"SWF", 0, temp) == 0) return false;
  const CString tempPath(temp);
  bool written = false;
  if (SwfFile out = OpenSwfFile(tempPath, "wb")) {
    written = std::fwrite(movie.data(), 1, movie.size(), out.get()) == movie.size();
    // Flushing brings out write errors that fwrite's buffer may hide. The file is closed at the
    // end of this block, before the rename.
    written = std::fflush(out.get()) == 0 && written;
  }
  if (written && MoveFileExW(tempPath.GetString(), path.GetString(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(tempPath.GetString());
  return false;
}
