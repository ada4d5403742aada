#include "engine/document/commands/text_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9u;

// Each step is one-to-one in the lane for a given word, so a lane that
// took one different word ends different.
uint64_t Round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kPrime2, 31) * kPrime1; }

uint64_t Avalanche(uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace

void TextDigest::MixBlock(const char* bytes) {
  uint64_t words[2];
  std::memcpy(words, bytes, sizeof words);
  first_ = Round(first_, words[0]);
  second_ = Round(second_, words[1]);
}

void TextDigest::Add(std::string_view bytes) {
  length_ += bytes.size();
  size_t at = 0;
  if (pendingBytes_ > 0) {
    at = std::min(bytes.size(), kBlock - pendingBytes_);
    std::copy_n(bytes.data(), at, pending_ + pendingBytes_);
    pendingBytes_ += at;
    if (pendingBytes_ < kBlock) return;
    MixBlock(pending_);
    pendingBytes_ = 0;
  }
  for (; at + kBlock <= bytes.size(); at += kBlock) MixBlock(bytes.data() + at);
  std::copy(bytes.data() + at, bytes.data() + bytes.size(), pending_);
  pendingBytes_ = bytes.size() - at;
}

TextDigest::Value TextDigest::Finish() const {
  // The last block's bytes, padded, and the length, which tells padding
  // from bytes of zero.
  char last[kBlock] = {};
  std::copy_n(pending_, pendingBytes_, last);
  uint64_t words[2];
  std::memcpy(words, last, sizeof words);
  const uint64_t first = Round(Round(first_, words[0]), length_);
  const uint64_t second = Round(Round(second_, words[1]), length_ * kPrime3);
  return {Avalanche(first ^ std::rotl(second, 17)), Avalanche(second + first), length_};
}
