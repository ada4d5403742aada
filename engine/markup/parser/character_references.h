// Character references in texts the tokenizer hands over whole (the content
// of elements read as raw text whose references still count, attribute
// values of template comments): found and decoded as in markup text.
#pragma once

#include <string>
#include <string_view>

class EntityEncoder;

struct DecodedReference {
  size_t length = 0;  // characters of the reference as written; 0 when none
  char16_t text[2] = {};
  int units = 0;
};

// The reference at pos ("&name;", "&name", "&#d;", "&#xh;", ";" optional).
DecodedReference DecodeReferenceAt(std::u16string_view text, size_t pos, const EntityEncoder& encoder);

// The text with every reference decoded; without an encoder only "&lt;",
// "&gt;", "&quot;" and "&amp;", replaced in that order.
std::u16string DecodeCharacterReferences(std::u16string_view text, const EntityEncoder* encoder);
