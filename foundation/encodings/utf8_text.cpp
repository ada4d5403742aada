#include "foundation/encodings/utf8_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/base/strings/utf.h"

namespace {

constexpr int kMinimumGrowth = 256;

// The code point of the well-formed sequence at i (its length known from the
// lead byte); moves i past it.
char32_t NextCodePoint(std::string_view utf8, size_t& i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  auto trail = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3F); };
  char32_t cp;
  if (lead < 0xE0) {
    cp = (static_cast<char32_t>(lead & 0x1F) << 6) | trail(1);
    i += 2;
  } else if (lead < 0xF0) {
    cp = (static_cast<char32_t>(lead & 0x0F) << 12) | (trail(1) << 6) | trail(2);
    i += 3;
  } else {
    cp = (static_cast<char32_t>(lead & 0x07) << 18) | (trail(1) << 12) | (trail(2) << 6) | trail(3);
    i += 4;
  }
  return cp;
}

// Four bytes in the low half of x as four 16-bit units, in memory order: the
// eight ASCII bytes of a word go out in two stores instead of eight.
static_assert(std::endian::native == std::endian::little);
std::uint64_t WidenFour(std::uint64_t x) {
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}

}  // namespace

std::string ToUTF8String(const char16_t* text) { return text ? pl::ToUtf8(std::u16string_view(text)) : std::string(); }

void UTF8ToCString(const std::string& utf8, CString& out) { out = pl::FromUtf8(utf8); }

size_t WellFormedUTF8ToUTF16(std::string_view utf8, char16_t* out) {
  size_t used = 0;
  for (size_t i = 0; i < utf8.size();) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes widened in two vectors, read before written as
    // the eight below.
    if (i + 16 <= utf8.size()) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
      if (!_mm_movemask_epi8(bytes)) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + used), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + used + 8), _mm_unpackhi_epi8(bytes, zero));
        used += 16;
        i += 16;
        continue;
      }
    }
#endif
    // The eight bytes are read before their eight units are written: out
    // may lie just before the bytes in the same buffer.
    if (i + 8 <= utf8.size()) {
      std::uint64_t word;
      std::memcpy(&word, utf8.data() + i, 8);
      if (!(word & 0x8080808080808080u)) {
        const std::uint64_t low = WidenFour(word & 0xFFFFFFFFu);
        const std::uint64_t high = WidenFour(word >> 32);
        std::memcpy(out + used, &low, 8);
        std::memcpy(out + used + 4, &high, 8);
        used += 8;
        i += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out[used++] = lead;
      ++i;
      continue;
    }
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x10000) {
      out[used++] = static_cast<char16_t>(cp);
    } else {
      out[used++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[used++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return used;
}

void StringAppendGrow(CString& text, const char16_t* chars, int count) {
  if (count <= 0) return;
  const int capacity = text.GetAllocLength();
  const int length = text.GetLength();
  if (capacity - length >= count) {
    text.Append(chars, count);
    return;
  }
  // Built apart with the exact capacity: reserving in place would let the
  // standard string double a buffer of many megabytes. Half again keeps the
  // copies of a long text linear in its length.
  const int growth = std::max({count, capacity / 2, kMinimumGrowth});
  std::u16string grown;
  grown.reserve(static_cast<size_t>(capacity) + static_cast<size_t>(growth));
  grown.append(text.View());
  grown.append(chars, static_cast<size_t>(count));
  text = std::move(grown);
}

CString& AppendCharacter(CString& text, char16_t character) {
  StringAppendGrow(text, &character, 1);
  return text;
}

void AppendCharacterForCharset(CString& text, char16_t character, int) { AppendCharacter(text, character); }
