/*
 * Measures text in chunks of 65,536 units instead of keeping it whole. The write methods gather
 * units in a pending buffer, which is measured and emptied when full; asking for the total
 * measures the remainder as well.
 */
#include "foundation/files/byte_count_stream.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/text/multibyte.h"

namespace {

// Large enough that the shifts of a stateful code page at the joins weigh
// nothing, small enough to stay in the cache.
constexpr size_t kChunk = 1 << 16;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

int64_t ChunkBytes(int codePage, const char16_t* text, int length) {
  // These two code pages are UTF-16 in either byte order, so the size is two bytes a unit without
  // converting.
  if (codePage == 1200 || codePage == 1201) return 2 * static_cast<int64_t>(length);
  // With no output buffer the call only returns the size needed; zero means failure and leads to
  // the UTF-8 count.
  const int bytes = WideCharToMultiByte(static_cast<UINT>(codePage), 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes > 0) return bytes;
  return WideCharToMultiByte(65001, 0, text, length, nullptr, 0, nullptr, nullptr);
}

}  // namespace

CorvelStreamByteCount::CorvelStreamByteCount(int encoding) : CorvelStreamBase(encoding) { pending_.reserve(kChunk); }

bool CorvelStreamByteCount::PutChar(char16_t character, int) {
  pending_.push_back(character);
  if (pending_.size() >= kChunk) CountPending(false);
  return true;
}

bool CorvelStreamByteCount::Write(const char16_t* text) {
  return text ? WriteSized(text, std::u16string_view(text).size()) : true;
}

bool CorvelStreamByteCount::WriteSized(const char16_t* text, size_t length) {
  if (!text) return true;
  while (length > 0) {
    // The inner minimum keeps the unsigned subtraction from wrapping. CountPending leaves at most
    // one unit behind, so each round takes something and the loop ends.
    const size_t taken = std::min(length, kChunk - std::min(pending_.size(), kChunk));
    pending_.insert(pending_.end(), text, text + taken);
    text += taken;
    length -= taken;
    if (pending_.size() >= kChunk) CountPending(false);
  }
  return true;
}

int64_t CorvelStreamByteCount::Bytes() {
  // This counts a trailing high surrogate too, so ask only when the last pair written is complete.
  CountPending(true);
  return bytes_;
}

void CorvelStreamByteCount::CountPending(bool all) {
  // A pair split between two chunks would count as two broken characters.
  size_t counted = pending_.size();
  if (!all && counted > 0 && IsHighSurrogate(pending_[counted - 1])) --counted;
  if (counted > 0) bytes_ += ChunkBytes(GetCodePage(), pending_.data(), static_cast<int>(counted));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(counted));
}
