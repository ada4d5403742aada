/*
 * Hashes byte ranges and supplies rounding, timing and memory helpers that accept a length of
 * zero.
 */
#include "foundation/crypto/hash_bytes.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

std::uint32_t HashBytes(const void* bytes, std::uint32_t length, int mode) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::uint32_t h = 0;
  if (mode & 0xFF) {
    // The two shifts rotate h left by 5 bits. For the bytes 97, 98 the hash goes 97, then 97 * 32
    // + 98 = 3202.
    for (std::uint32_t i = 0; i < length; ++i) h = (h << 5) + (h >> 27) + p[i];
  } else {
    for (std::uint32_t i = 0; i < length; ++i) {
      // With h below 516595003 on entry the sum stays under 2^32, so nothing wraps before the
      // remainder is taken.
      h = h + p[i] * 314159u + (h ^ (h >> 1));
      h %= 516595003u;
    }
  }
  return h;
}

// For 5 the powers 1, 2 and 4 fall short and 8 does not, giving 3. Values above 2^31 give 32.
int CeilLog2(std::uint32_t x) {
  int r = 0;
  while (r < 32 && (std::uint64_t{1} << r) < x) ++r;
  return r;
}

std::uint32_t TickCount60() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  // 60 / 1000 reduces to 3 / 50.
  return static_cast<std::uint32_t>(ms) * 3u / 50u;
}

int CompareBytes(const void* a, const void* b, std::size_t length) {
  if (length == 0) return 0;
  const int c = std::memcmp(a, b, length);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void MoveBytes(void* to, const void* from, std::size_t length) {
  if (length) std::memmove(to, from, length);
}

void FillBytes(void* to, int value, std::size_t length) {
  if (length) std::memset(to, value, length);
}

void* DuplicateBytes(const void* bytes, std::size_t length) {
  // At least one byte is requested because malloc(0) may return null.
  void* copy = std::malloc(length ? length : 1);
  MoveBytes(copy, bytes, length);
  return copy;
}
