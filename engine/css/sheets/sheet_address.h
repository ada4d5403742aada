// How a style sheet's address is read.
#pragma once

#include <cstddef>
#include <string_view>

// "scheme:" of two or more letters; "C:" is a drive.
inline bool HasScheme(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z'))) ++i;
  return i >= 2 && i < text.size() && text[i] == u':';
}
