// A text read a piece at a time, so that a long page is never held whole:
// the tokenizer takes whole pieces, other readers a character at a time.
#pragma once

#include <cstddef>
#include <string>

class MarkupChunkSource {
 public:
  virtual ~MarkupChunkSource() = default;

  // Appends the next piece of the text to out; false once the text is over.
  bool ReadChunk(std::u16string& out);
  // The text handler function (IHTMLParserContext::TextHandler), for readers
  // that take a character at a time.
  static bool Read(void* source, char16_t& ch);

 protected:
  // Appends at least one character to out, or answers false at the end.
  virtual bool ReadNext(std::u16string& out) = 0;

 private:
  // What Read has taken from the source and not yet given out.
  std::u16string pending_;
  size_t next_ = 0;
};
