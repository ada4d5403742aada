// The shared token list of a parsed style text. Every element of the style
// model is a span of this list, so an element prints as the text it was read
// from, and editing splices tokens without reprinting anything else.
//
// Tokens live in stores that are kept alive by every list that links one of
// their tokens: moving an element into another sheet relinks its tokens and
// the receiving list adopts the stores, with no copying. A list keeps the
// text it is given where it is; the texts of edits go to the text range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/css/tokens/style_token_arena.h"
#include "engine/css/tokens/style_tokenizer.h"

// 6 bytes: the text is an index into the ranges of style_token_arena.h, and
// the neighbours are the tokens beside it there unless it is relinked. A
// sheet has about one token for every three characters.
struct StyleToken {
  // The text index in halves, so that the token needs no 4-byte alignment.
  std::uint16_t textLow;
  std::uint16_t textHigh;
  std::uint16_t lengthAndType;  // the length above kLengthShift bits: the relinked bit, the type

  static constexpr unsigned kTypeBits = 5;
  static constexpr std::uint16_t kRelinked = std::uint16_t{1} << kTypeBits;
  static constexpr unsigned kLengthShift = kTypeBits + 1;
  // Set in the text index when it counts from the start of the text its list
  // was made from (see style_arena::ownTexts) rather than in the text range.
  static constexpr std::uint32_t kOwnText = style_arena::kTextIndexLimit;
  // The length field's value for a length kept aside (see SetLength).
  static constexpr std::uint32_t kLongLength = 0xFFFFu >> kLengthShift;

  static StyleToken* At(std::uint32_t index) { return index ? style_arena::tokenBase + index : nullptr; }
  std::uint32_t Index() const { return static_cast<std::uint32_t>(this - style_arena::tokenBase); }

  std::uint32_t PrevIndex() const {
    return lengthAndType & kRelinked ? style_arena::LinksOf(Index()).prev : Index() - 1;
  }
  std::uint32_t NextIndex() const {
    return lengthAndType & kRelinked ? style_arena::LinksOf(Index()).next : Index() + 1;
  }
  StyleToken* Prev() const {
    return lengthAndType & kRelinked ? At(style_arena::LinksOf(Index()).prev) : const_cast<StyleToken*>(this - 1);
  }
  StyleToken* Next() const {
    return lengthAndType & kRelinked ? At(style_arena::LinksOf(Index()).next) : const_cast<StyleToken*>(this + 1);
  }
  void SetPrevIndex(std::uint32_t prev) { Relink({prev, NextIndex()}); }
  void SetNextIndex(std::uint32_t next) { Relink({PrevIndex(), next}); }
  void SetPrev(const StyleToken* token) { SetPrevIndex(token ? token->Index() : 0); }
  void SetNext(const StyleToken* token) { SetNextIndex(token ? token->Index() : 0); }

  StyleTokenType Type() const { return static_cast<StyleTokenType>(lengthAndType & ((1u << kTypeBits) - 1)); }
  std::uint32_t Length() const {
    const std::uint32_t length = lengthAndType >> kLengthShift;
    return length == kLongLength ? style_arena::LongLength(Index()) : length;
  }
  std::uint32_t TextIndex() const { return textLow | std::uint32_t{textHigh} << 16; }
  const char16_t* TextData() const {
    const std::uint32_t text = TextIndex();
    return text & kOwnText ? style_arena::ownTexts[Index() / style_arena::kTokensPerText] + (text & ~kOwnText)
                           : style_arena::textBase + text;
  }
  std::u16string_view Text() const { return {TextData(), Length()}; }
  // A token in fresh room: its neighbours are the tokens beside it.
  void Init(StyleTokenType type, std::uint32_t text, std::uint32_t length) {
    lengthAndType = 0;
    Set(type, text, length);
  }
  void Set(StyleTokenType type, std::uint32_t text, std::uint32_t length) {
    textLow = static_cast<std::uint16_t>(text);
    textHigh = static_cast<std::uint16_t>(text >> 16);
    SetLength(type, length);
  }
  // Lengths from kLongLength on (long comments, strings and blanks: a few
  // tokens of a sheet) are kept aside by index.
  void SetLength(StyleTokenType type, std::uint32_t length) {
    if (length >= kLongLength) style_arena::SetLongLength(Index(), length);
    lengthAndType = static_cast<std::uint16_t>(std::min(length, kLongLength) << kLengthShift |
                                               (lengthAndType & kRelinked) | static_cast<std::uint32_t>(type));
  }

  bool IsDelim(char16_t c) const {
    return Type() == StyleTokenType::kDelim && lengthAndType >> kLengthShift == 1 && TextData()[0] == c;
  }
  // Whitespace and comments: the tokens the grammar looks through.
  bool IsBlank() const { return Type() == StyleTokenType::kWhitespace || Type() == StyleTokenType::kComment; }

 private:
  void Relink(style_arena::TokenLinks links) {
    if (style_arena::SetLinks(Index(), links))
      lengthAndType |= kRelinked;
    else
      lengthAndType &= static_cast<std::uint16_t>(~kRelinked);
  }
};
static_assert(sizeof(StyleToken) == 6);
static_assert(static_cast<unsigned>(StyleTokenType::kDelim) < 1u << StyleToken::kTypeBits, "types fit their bits");

// A token as an element of the model holds it: 4 bytes instead of a
// pointer's 8, which a sheet of many rules feels.
class StyleTokenRef {
 public:
  StyleTokenRef() = default;
  StyleTokenRef(StyleToken* token) : index_(token ? token->Index() : 0) {}
  operator StyleToken*() const { return Get(); }
  StyleToken* operator->() const { return Get(); }
  StyleToken* Get() const { return StyleToken::At(index_); }

 private:
  std::uint32_t index_ = 0;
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
  // Texts of 2^31 characters or more are cut there.
  explicit StyleTokenList(std::u16string text);
  explicit StyleTokenList(std::u16string_view text) : StyleTokenList(std::u16string(text)) {}
  ~StyleTokenList();
  StyleTokenList(const StyleTokenList&) = delete;
  StyleTokenList& operator=(const StyleTokenList&) = delete;

  // The sentinel of the circular list: Head()->Next() is the first token.
  StyleToken* Head() { return head_; }
  const StyleToken* Head() const { return head_; }
  bool IsEmpty() const { return head_->NextIndex() == head_->Index(); }

  // The text the list was made from, as it was read (edits aside).
  std::u16string_view OwnText() const;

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
  // Makes the tokens of text, whose characters the tokens' text indexes
  // count from textIndex on, in room for text.size() tokens from token first
  // on, each the neighbour of the next; ownText: the text of the list's own,
  // when the tokens point into it. Answers how many there are.
  static std::uint32_t MakeTokens(std::u16string_view text, std::uint32_t textIndex, std::uint32_t first,
                                  const char16_t* ownText);

  StyleToken* head_ = nullptr;
  std::vector<std::shared_ptr<StyleTokenStore>> stores_;
};
