// ASCII-only case folding: tag, scheme and charset names compare without
// the locale, whatever the characters beyond ASCII are.
#pragma once

constexpr char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
