#include "foundation/drawing/view_text_style.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Sixteen bytes at a time, without branches: styles compared are nearly
// always equal, and then every byte has to be looked at.
using Chunk = std::uint64_t __attribute__((vector_size(16)));

Chunk LoadChunk(const unsigned char* bytes) {
  Chunk chunk;
  std::memcpy(&chunk, bytes, sizeof chunk);
  return chunk;
}

// Whether [from, to) of two objects holds the same bytes; the last chunk
// overlaps the one before it rather than reading past to.
template <std::size_t kFrom, std::size_t kTo>
bool SameBytes(const void* a, const void* b) {
  static_assert(kTo - kFrom >= sizeof(Chunk));
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  Chunk differing{};
#pragma GCC unroll 16
  for (std::size_t at = kFrom; at + sizeof(Chunk) < kTo; at += sizeof(Chunk))
    differing |= LoadChunk(x + at) ^ LoadChunk(y + at);
  differing |= LoadChunk(x + kTo - sizeof(Chunk)) ^ LoadChunk(y + kTo - sizeof(Chunk));
  return (differing[0] | differing[1]) == 0;
}

// From the face to the charset the record is pointers and integers without
// padding, whose bytes are their values; the charset is the last field.
constexpr std::size_t kBytesFrom = offsetof(ViewTextStyle, faceName);
constexpr std::size_t kBytesTo = offsetof(ViewTextStyle, charset) + sizeof(BYTE);
static_assert(offsetof(ViewTextStyle, pointSize) == 0 && kBytesFrom == sizeof(double));
static_assert(kBytesTo - kBytesFrom == sizeof(const char16_t*) + 29 * sizeof(int) + sizeof(BYTE));
static_assert(sizeof(ViewTextStyle) - kBytesTo < alignof(ViewTextStyle));

}  // namespace

BOOL ViewTextStyle::Equals(const ViewTextStyle& o) const {
  // The point size as a number: 0 and -0 are one size.
  return pointSize == o.pointSize && SameBytes<kBytesFrom, kBytesTo>(this, &o);
}

std::size_t ViewTextStyle::Hash() const {
  // Over the same bytes Equals compares, eight at a time (the last eight
  // overlapping), and the point size as a number.
  const auto* bytes = reinterpret_cast<const unsigned char*>(this);
  std::uint64_t hash = pointSize == 0 ? 0 : std::bit_cast<std::uint64_t>(pointSize);
  auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0x9E3779B97F4A7C15ull; };
  std::uint64_t word;
  for (std::size_t at = kBytesFrom; at + sizeof word < kBytesTo; at += sizeof word) {
    std::memcpy(&word, bytes + at, sizeof word);
    mix(word);
  }
  std::memcpy(&word, bytes + kBytesTo - sizeof word, sizeof word);
  mix(word);
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

void ViewTextStyle::ResolveLength(LengthSpec& length, int base, int normal) {
  if (length.kind == 1 || length.kind == 3)
    length.value = static_cast<int>(static_cast<long long>(base) * length.number / 100);
  else if (length.kind != 4)
    length.value = normal;
}
