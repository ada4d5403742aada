// Decoding of token texts: escapes, quotes, url() contents and numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Resolves "\" escapes (hexadecimal code points, escaped characters and, in
// strings, escaped line ends). Code points 0, surrogates and those beyond
// U+10FFFF become U+FFFD.
std::u16string DecodeStyleEscapes(std::u16string_view raw);

// True when a string token ends with its closing quote (not an escaped one).
bool IsStyleStringClosed(std::u16string_view token);

// The content of a string token without its quotes, escapes resolved. A
// string left open at the end of the text has no closing quote to drop.
std::u16string DecodeStyleString(std::u16string_view token);

// Where the address of a url() token lies: after "url(", blanks and an
// opening quote; before a closing quote, blanks and ")".
struct StyleUriParts {
  std::size_t contentStart;
  std::size_t contentEnd;
};
StyleUriParts SplitStyleUri(std::u16string_view token);

bool EqualsStyleNameNoCase(std::u16string_view text, std::u16string_view lowerAscii);

std::u16string_view TrimStyleBlanks(std::u16string_view text);

// The value of a number token (digits with an optional fraction).
double ParseStyleNumber(std::u16string_view digits);
