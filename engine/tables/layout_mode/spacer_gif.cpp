/*
 * Builds a transparent single-colour GIF in memory and writes it to a new file. SpacerGifBytes
 * lays down the header, palette and image fields, then EncodePixels compresses the pixels and
 * passes its codes to a CodeWriter, which packs them into bytes and blocks. WriteSpacerGif turns
 * the outcome into a result and asks for the site view to be refreshed.
 */
#include "engine/tables/layout_mode/spacer_gif.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "platform/fs/crt_io.h"

namespace {

constexpr int kMinimumCodeSize = 2;  // two colours still need two bits in GIF
constexpr int kMaxCodeBits = 12;
constexpr int kLastCode = 4095;
constexpr int kMaxSide = 0xFFFF;
constexpr int kTransparentIndex = 1;

void PutWord(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Codes packed least significant bit first, cut into sub-blocks of up to
// 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}

  // Code 4 and then code 1, each in 3 bits, give 4 | (1 << 3) = 12 with 6 bits waiting, so no byte
  // goes out yet. At most 7 bits wait between calls, so a 12-bit code fits the accumulator.
  void Put(int code, int bits) {
    accumulator_ |= static_cast<uint32_t>(code) << pending_;
    pending_ += bits;
    while (pending_ >= 8) {
      PutByte(static_cast<char>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      pending_ -= 8;
    }
  }

  // Leftover bits go out in a last byte padded with zeros; the zero-length block then ends the
  // image data.
  void Finish() {
    if (pending_ > 0) PutByte(static_cast<char>(accumulator_ & 0xFF));
    FlushBlock();
    out_ += '\0';
  }

 private:
  void PutByte(char byte) {
    block_[blockSize_++] = byte;
    if (blockSize_ == block_.size()) FlushBlock();
  }
  void FlushBlock() {
    // A block of length 0 would read as the end of the data, so an empty one is not written.
    if (blockSize_ == 0) return;
    out_ += static_cast<char>(blockSize_);
    out_.append(block_.data(), blockSize_);
    blockSize_ = 0;
  }

  std::string& out_;
  uint32_t accumulator_ = 0;
  int pending_ = 0;
  std::array<char, 255> block_{};
  size_t blockSize_ = 0;
};

// LZW over the four-symbol alphabet of a two-bit code size; the code width
// grows and the table is cleared as decoders expect.
void EncodePixels(std::string& out, size_t count, int index) {
  constexpr int kClear = 1 << kMinimumCodeSize;
  constexpr int kEnd = kClear + 1;
  // next[code][symbol] is the code for that string with the symbol added, or -1 while there is
  // none.
  std::vector<std::array<int16_t, kClear>> next(kLastCode + 1);
  const auto reset = [&] {
    for (auto& entry : next) entry.fill(-1);
  };
  reset();
  CodeWriter writer(out);
  int bits = kMinimumCodeSize + 1;
  int free = kEnd + 1;
  const auto emit = [&](int code) {
    writer.Put(code, bits);
    // The width is tested after the code is written. With free at 6, 7 and 8 the first three codes
    // after a clear take 3 bits, and the fourth takes 4.
    if (free >= (1 << bits) && bits < kMaxCodeBits) ++bits;
  };
  emit(kClear);
  int prefix = index;
  for (size_t i = 1; i < count; ++i) {
    // Six equal pixels of index 1 become the codes 1, 6 and 7, standing for one, two and three
    // pixels.
    if (next[prefix][index] >= 0) {
      prefix = next[prefix][index];
      continue;
    }
    emit(prefix);
    if (free >= kLastCode) {
      // The clear code goes out at the old width; the width and the table start again after it.
      emit(kClear);
      reset();
      bits = kMinimumCodeSize + 1;
      free = kEnd + 1;
    } else {
      next[prefix][index] = static_cast<int16_t>(free++);
    }
    prefix = index;
  }
  emit(prefix);
  emit(kEnd);
  writer.Finish();
}

void MarkSiteFileView() {
  // The hook may be unset, and then nothing is told.
  if (void (*mark)() = GetSpacerImageServices().markSiteFileViewForRefresh) mark();
}

}  // namespace

std::string SpacerGifBytes(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  std::string out = "GIF89a";
  PutWord(out, width);
  PutWord(out, height);
  // A global table of two colours, eight bits of colour resolution.
  out += {static_cast<char>(0xF0), 0, 0};
  // A braced list keeps the zero bytes; a string literal would be cut at the first one.
  out += {0, 0, 0, static_cast<char>(0xFF), static_cast<char>(0xFF), static_cast<char>(0xFF)};
  out += {0x21, static_cast<char>(0xF9), 4, 1, 0, 0, static_cast<char>(kTransparentIndex), 0};
  out += 0x2C;
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out += '\0';
  out += static_cast<char>(kMinimumCodeSize);
  // The sides are widened before multiplying, as 65535 x 65535 does not fit an int.
  EncodePixels(out, static_cast<size_t>(width) * static_cast<size_t>(height), kTransparentIndex);
  out += 0x3B;
  return out;
}

SpacerWriteResult WriteSpacerGif(const CString& path, int width, int height) {
  const std::string bytes = SpacerGifBytes(width, height);
  if (bytes.empty()) return SpacerWriteResult::kFailed;
  // _O_EXCL makes the test for an existing file and the creation one step.
  const int fd = _wopen(path.GetString(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    // errno is read before the hook runs, since that call may change it.
    const bool exists = errno == EEXIST;
    MarkSiteFileView();
    return exists ? SpacerWriteResult::kAlreadyThere : SpacerWriteResult::kFailed;
  }
  const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
  const bool closed = _close(fd) == 0;
  // The file is closed first because Windows does not delete one held open this way. It is this
  // call's own file, as the open succeeded only by creating it.
  if (!written || !closed) _wunlink(path.GetString());
  MarkSiteFileView();
  return written && closed ? SpacerWriteResult::kWritten : SpacerWriteResult::kFailed;
}
