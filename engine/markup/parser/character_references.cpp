/*
 * Works in two layers: one function parses a single reference at a given position, the other walks
 * the whole text and splices in what the first one finds. A result length of zero means no
 * reference, so the walk copies that one character and moves on, which leaves malformed references
 * in the output as written. Names and numeric codes are resolved through the encoder; without one,
 * a fixed set of literal replacements is used.
 */
#include "engine/markup/parser/character_references.h"

#include <algorithm>

#include "foundation/markup_lexing/entity_encoder.h"

namespace {

constexpr size_t kMaxNameLength = 32;
// One past the last code point, U+10FFFF. Numeric values saturate here at each digit, so a long
// run of digits cannot wrap: even 0x110000 * 16 + 15 is 0x110000F, well within 32 bits.
constexpr char32_t kBeyondUnicode = 0x110000;

int DigitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  // The search resumes behind the inserted text, so a replacement is not itself matched again.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

DecodedReference DecodeReferenceAt(std::u16string_view text, size_t pos, const EntityEncoder& encoder) {
  DecodedReference ref;
  if (pos >= text.size() || text[pos] != u'&') return ref;
  size_t k = pos + 1;
  char32_t code;
  if (k < text.size() && text[k] == u'#') {
    ++k;
    const bool hex = k < text.size() && (text[k] == u'x' || text[k] == u'X');
    if (hex) ++k;
    const size_t first = k;
    char32_t value = 0;
    for (int d; k < text.size() && (d = DigitValue(text[k], hex)) >= 0; ++k)
      value = std::min<char32_t>(value * (hex ? 16 : 10) + d, kBeyondUnicode);
    // "&#" or "&#x" without a digit is no reference; length is still 0 because it is set only at
    // the very end.
    if (k == first) return ref;
    code = encoder.LookupEntityByCode(value);
  } else {
    const size_t first = k;
    while (k < text.size() && k - first <= kMaxNameLength && encoder.IsNameChar(text[k])) ++k;
    // The loop may take a 33rd character, which tells an overlong name from one of exactly 32.
    // Such a name is refused whole instead of being looked up by its first part.
    if (k == first || k - first > kMaxNameLength) return ref;
    const EntityEntry* entry = encoder.LookupEntity(text.substr(first, k - first));
    if (!entry) return ref;
    code = static_cast<char32_t>(entry->code);
  }
  if (k < text.size() && text[k] == u';') ++k;
  if (code == 0) return ref;
  if (code >= 0x10000) {
    // Splits a code above the 16-bit range into a surrogate pair. For 0x1F600 the offset is
    // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    ref.text[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    ref.text[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    ref.units = 2;
  } else {
    ref.text[0] = static_cast<char16_t>(code);
    ref.units = 1;
  }
  ref.length = k - pos;
  return ref;
}

std::u16string DecodeCharacterReferences(std::u16string_view text, const EntityEncoder* encoder) {
  std::u16string out;
  if (!encoder) {
    out.assign(text);
    ReplaceAll(out, u"&lt;", u"<");
    ReplaceAll(out, u"&gt;", u">");
    ReplaceAll(out, u"&quot;", u"\"");
    // Has to come last: "&amp;lt;" then ends as "&lt;", while decoding the ampersand first would
    // turn it into "<".
    ReplaceAll(out, u"&amp;", u"&");
    return out;
  }
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const DecodedReference ref = DecodeReferenceAt(text, i, *encoder);
    if (ref.length) {
      out.append(ref.text, static_cast<size_t>(ref.units));
      i += ref.length;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}
