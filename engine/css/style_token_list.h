// The shared token list of a parsed style text. Every element of the style
// model is a span of this list, so an element prints as the text it was read
// from, and editing splices tokens without reprinting anything else.
//
// Tokens live in stores that are kept alive by every list that links one of
// their tokens: moving an element into another sheet relinks its tokens and
// the receiving list adopts the stores, with no copying.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/css/style_tokenizer.h"

struct StyleToken {
  StyleToken* prev;
  StyleToken* next;
  const char16_t* text;
  std::uint32_t length;
  StyleTokenType type;

  std::u16string_view Text() const { return {text, length}; }
  bool IsDelim(char16_t c) const { return type == StyleTokenType::kDelim && length == 1 && text[0] == c; }
  // Whitespace and comments: the tokens the grammar looks through.
  bool IsBlank() const { return type == StyleTokenType::kWhitespace || type == StyleTokenType::kComment; }
};

// A run of linked tokens, first to last inclusive (both null when empty).
struct StyleTokenChain {
  StyleToken* first = nullptr;
  StyleToken* last = nullptr;
  bool Empty() const { return first == nullptr; }
};

class StyleTokenStore;

// The process-wide storage of tokens and model elements, reused by later
// parses; the application frees it when it exits.
class StyleTokenizerBuffers {
 public:
  static void Free();
};

class StyleTokenList {
 public:
  // Texts whose length does not fit a token's 32-bit offsets are cut there.
  explicit StyleTokenList(std::u16string text);
  ~StyleTokenList();
  StyleTokenList(const StyleTokenList&) = delete;
  StyleTokenList& operator=(const StyleTokenList&) = delete;

  // The sentinel of the circular list: Head()->next is the first token.
  StyleToken* Head() { return &head_; }
  const StyleToken* Head() const { return &head_; }
  bool IsEmpty() const { return head_.next == &head_; }

  // Tokenizes text into new tokens of this list's store that are not linked
  // anywhere yet.
  StyleTokenChain MakeChain(std::u16string_view text);

  // Adds text to the end of one token's text (the token keeps its place).
  void ExtendToken(StyleToken* token, std::u16string_view more);
  // Links a detached chain after pos.
  static void LinkAfter(StyleToken* pos, StyleTokenChain chain);
  // Unlinks first..last from whatever list holds them.
  static void Unlink(StyleTokenChain chain);
  // Keeps the stores of other alive for tokens moved from it into this list.
  void AdoptStoresOf(const StyleTokenList& other);

  // The text of first..last (empty when first is null).
  static std::u16string PrintChain(const StyleToken* first, const StyleToken* last);

 private:
  StyleTokenChain ChainOf(const char16_t* base, std::size_t size);

  StyleToken head_{};
  std::vector<std::shared_ptr<StyleTokenStore>> stores_;
};
