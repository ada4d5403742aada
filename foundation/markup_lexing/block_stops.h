// A few characters looked for in UTF-16 text eight at a time. Each is
// repeated over a vector's lanes once, when the set is made: texts and
// values are looked through a stretch at a time, hundreds of thousands of
// times a page.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class BlockStops {
 public:
  static constexpr size_t kMostStops = 9;

  constexpr BlockStops() = default;
  // None, or more than kMostStops characters, are not looked for by blocks.
  constexpr explicit BlockStops(std::u16string_view stops) {
    if (stops.empty() || stops.size() > kMostStops) return;
    count_ = stops.size();
    // Up to two, and up to four, are compared without a loop, the missing
    // ones standing in as the first again.
    for (size_t k = 0; k < kMostStops; ++k) {
      for (char16_t& lane : lanes_[k]) lane = stops[k < count_ ? k : 0];
    }
  }

  // From at, eight characters at a time while none of them is a stop: where
  // the first stop is, or where fewer than eight characters are left before
  // end. Without the processor's vectors, or without stops, at.
  size_t Skip([[maybe_unused]] const char16_t* data, size_t at, [[maybe_unused]] size_t end) const {
#if defined(__SSE2__)
    if (count_ == 0) return at;
    if (count_ <= 2) {
      const __m128i first = Lanes(0), second = Lanes(1);
      for (; at + 8 <= end; at += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(block, first), _mm_cmpeq_epi16(block, second));
        if (const int mask = _mm_movemask_epi8(hit)) return at + static_cast<size_t>(__builtin_ctz(mask)) / 2;
      }
      return at;
    }
    if (count_ <= 4) {
      const __m128i first = Lanes(0), second = Lanes(1), third = Lanes(2), fourth = Lanes(3);
      for (; at + 8 <= end; at += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, first), _mm_cmpeq_epi16(block, second)),
                                         _mm_or_si128(_mm_cmpeq_epi16(block, third), _mm_cmpeq_epi16(block, fourth)));
        if (const int mask = _mm_movemask_epi8(hit)) return at + static_cast<size_t>(__builtin_ctz(mask)) / 2;
      }
      return at;
    }
    for (; at + 8 <= end; at += 8) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      __m128i hit = _mm_setzero_si128();
      for (size_t k = 0; k < count_; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi16(block, Lanes(k)));
      if (const int mask = _mm_movemask_epi8(hit)) return at + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    return at;
  }

 private:
#if defined(__SSE2__)
  __m128i Lanes(size_t k) const { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes_[k])); }
#endif

  alignas(16) char16_t lanes_[kMostStops][8] = {};
  size_t count_ = 0;
};
