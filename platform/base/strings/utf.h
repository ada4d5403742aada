// The one pair of conversions between the program's UTF-16 text and the UTF-8
// (or UTF-32) used at the edges: file names, libraries, the terminal.
#pragma once

#include <string>
#include <string_view>

namespace pl {

// Ill-formed input (a lone surrogate, a bad UTF-8 sequence) becomes U+FFFD,
// one replacement per maximal ill-formed subsequence.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
std::u32string ToUtf32(std::u16string_view text);
std::u16string FromUtf32(std::u32string_view text);

// Whether the bytes are well-formed UTF-8: shortest forms only, no encoded
// surrogates, nothing past U+10FFFF. Such bytes decode one way only and
// encode back to themselves.
bool IsWellFormedUtf8(std::string_view text);

// Appends one code point (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf16(std::u16string& out, char32_t cp);
void AppendUtf8(std::string& out, char32_t cp);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace pl
