// A text in memory as a parser context's character source.
#pragma once

#include <cstddef>
#include <string_view>

class MarkupTextSource {
 public:
  explicit MarkupTextSource(std::u16string_view text) : text_(text) {}

  // The text handler function (IHTMLParserContext::TextHandler).
  static bool Read(void* source, char16_t& ch);

  std::u16string_view Text() const { return text_; }
  size_t Position() const { return pos_; }
  // The tokenizer reads the text directly and hands back what it consumed.
  void SetPosition(size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};
