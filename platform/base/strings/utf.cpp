/*
 * Two decoders, for UTF-8 and UTF-16, read one code point at an index and move the index on by at
 * least one unit, so the loops that call them end. Two encoders append one code point to a string.
 * The conversions join a decoder to an encoder, and those between UTF-8 and UTF-16 copy ASCII runs
 * directly. Ill-formed input does not stop a conversion: it leaves the decoder as U+FFFD.
 */
#include "platform/base/strings/utf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace pl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Decodes one code point at text[i], advancing i past the maximal subsequence
// that was consumed, valid or not.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  // The caller ensures i < text.size(). The byte is read as unsigned, since a signed char would
  // turn lead bytes negative and break the range tests.
  const auto b0 = static_cast<unsigned char>(text[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp;
  // Bounds for the next byte. Only the one after the lead can be narrower: E0 and F0 raise lo to
  // shut out overlong forms, ED lowers hi against surrogates, F4 against values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(text[i]);
    // The offending byte is not consumed, so it is decoded again as a lead: E2 82 7A gives one
    // U+FFFD, then "z".
    if (b < lo || b > hi) return kReplacement;
    lo = 0x80;
    hi = 0xBF;
    // E4 B8 AD builds up as 4, 0x138, 0x4E2D.
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

char32_t DecodeUtf16(std::u16string_view text, size_t& i) {
  const char16_t c = text[i++];
  if (IsHighSurrogate(c)) {
    if (i < text.size() && IsLowSurrogate(text[i])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return kReplacement;
  }
  return IsLowSurrogate(c) ? kReplacement : c;
}

}  // namespace

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (!IsScalar(cp)) cp = kReplacement;
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600: its upper bits 0x3D give D83D, its low ten bits 0x200 give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (!IsScalar(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const char16_t* const units = text.data();
  for (size_t i = 0; i < text.size();) {
    // ASCII runs dominate file names and markup: each is copied into room
    // made for the whole run.
    size_t end = i;
    while (end < text.size() && units[end] < 0x80) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + (end - i));
      char* to = out.data() + at;
      for (; i < end; ++i) *to++ = static_cast<char>(units[i]);
      continue;
    }
    AppendUtf8(out, DecodeUtf16(text, i));
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
#if defined(__SSE2__)
    // The mask gathers the top bit of each of 16 bytes, so zero means all are ASCII. The load
    // accepts any alignment.
    if (i + 16 <= text.size() &&
        !_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)))) {
      i += 16;
      continue;
    }
#endif
    // Eight ASCII bytes at a time: markup is mostly ASCII.
    if (std::uint64_t word; i + 8 <= text.size()) {
      std::memcpy(&word, text.data() + i, 8);
      if (!(word & 0x8080808080808080u)) {
        i += 8;
        continue;
      }
    }
    // Kept because decoding moves i. A broken sequence led by EF consumes at most two bytes, so EF
    // with three consumed can only be a real U+FFFD.
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t start = i;
    // A replacement is well formed only as the three bytes that encode it.
    if (DecodeUtf8(text, i) == kReplacement && !(lead == 0xEF && i - start == 3)) return false;
  }
  return true;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: no byte yields more than one unit, and four-byte sequences yield
  // two.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A run of ASCII is widened in one go.
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + (end - i));
      for (size_t k = 0; k < end - i; ++k) out[at + k] = static_cast<unsigned char>(text[i + k]);
      i = end;
      continue;
    }
    AppendUtf16(out, DecodeUtf8(text, i));
  }
  return out;
}

std::u32string ToUtf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(DecodeUtf16(text, i));
  return out;
}

std::u16string FromUtf32(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf16(out, cp);
  return out;
}

}  // namespace pl
