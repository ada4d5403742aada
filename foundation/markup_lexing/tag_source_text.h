// What the readers of the tokenizer's events tell from a tag's source text.
#pragma once

#include <string_view>

// A value or trailer that ends in a quote: one the tag left unclosed, or a
// name that took it in.
inline bool EndsWithQuote(std::u16string_view text) {
  return !text.empty() && (text.back() == u'"' || text.back() == u'\'');
}

// A start tag closed by "/" before its ">", whatever white space follows.
inline bool EndsWithSlash(std::u16string_view trailer) {
  while (!trailer.empty() &&
         (trailer.back() == u' ' || trailer.back() == u'\t' || trailer.back() == u'\n' || trailer.back() == u'\r'))
    trailer.remove_suffix(1);
  return !trailer.empty() && trailer.back() == u'/';
}
