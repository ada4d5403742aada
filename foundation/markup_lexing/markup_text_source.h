// A text in memory as a parser context's character source.
#pragma once

#include <cstddef>
#include <string_view>

class MarkupTextSource {
 public:
  explicit MarkupTextSource(std::u16string_view text) : text_(text) {}

  // The text handler function: the next character, or U+FFFF at the end. A
  // U+FFFF inside the text reads as U+FFFD, so it cannot end the input early;
  // the tokenizer reads the text in place, which keeps it.
  static char16_t Read(void* source);

  std::u16string_view Text() const { return text_; }
  size_t Position() const { return pos_; }
  // The tokenizer reads the text directly and hands back what it consumed.
  void SetPosition(size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};
