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

void TextDigest::MixBlock(const char16_t* units) {
  uint64_t words[2];
  std::memcpy(words, units, sizeof words);
  first_ = Round(first_, words[0]);
  second_ = Round(second_, words[1]);
}

void TextDigest::Add(std::u16string_view text) {
  length_ += text.size();
  size_t at = 0;
  if (pendingUnits_ > 0) {
    at = std::min(text.size(), kBlock - pendingUnits_);
    std::copy_n(text.data(), at, pending_ + pendingUnits_);
    pendingUnits_ += at;
    if (pendingUnits_ < kBlock) return;
    MixBlock(pending_);
    pendingUnits_ = 0;
  }
  for (; at + kBlock <= text.size(); at += kBlock) MixBlock(text.data() + at);
  std::copy(text.data() + at, text.data() + text.size(), pending_);
  pendingUnits_ = text.size() - at;
}

TextDigest::Value TextDigest::Finish() const {
  // The last block's units, padded, and the length, which tells padding
  // from units of zero.
  char16_t last[kBlock] = {};
  std::copy_n(pending_, pendingUnits_, last);
  uint64_t words[2];
  std::memcpy(words, last, sizeof words);
  const uint64_t first = Round(Round(first_, words[0]), length_);
  const uint64_t second = Round(Round(second_, words[1]), length_ * kPrime3);
  return {Avalanche(first ^ std::rotl(second, 17)), Avalanche(second + first), length_};
}
