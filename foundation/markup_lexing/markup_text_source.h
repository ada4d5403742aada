// A text in memory as a parser context's character source.
#pragma once

#include <cstddef>
#include <string_view>

class MarkupTextSource {
 public:
  explicit MarkupTextSource(std::u16string_view text) : text_(text) {}

  // The text handler function: the next character, or U+FFFF at the end. A
  // U+FFFF inside the text reads as U+FFFD, so it cannot end the input early.
  static char16_t Read(void* source);

  std::u16string_view Text() const { return text_; }
  size_t Position() const { return pos_; }
  // The tokenizer reads the text directly and hands back what it consumed.
  void SetPosition(size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

  // The text is read no more once parsed: what the tokenizer has consumed
  // may go back to the system as it goes, keeping a long page's text and the
  // tree built from it from being held whole at once.
  void DiscardAsRead() { discardFrom_ = text_.data(); }
  bool WorthDiscardingBefore(size_t pos) const {
    return discardFrom_ && text_.data() + pos - discardFrom_ >= kDiscardStep;
  }
  // The text before pos is never read again.
  void DiscardBefore(size_t pos);

 private:
  static constexpr std::ptrdiff_t kDiscardStep = 1 << 17;

  std::u16string_view text_;
  size_t pos_ = 0;
  const char16_t* discardFrom_ = nullptr;  // the first character not given back
};
