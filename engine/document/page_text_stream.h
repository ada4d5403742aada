// A page file's well-formed UTF-8 decoded a piece at a time as the parser
// asks for it: a large page is never held as a whole text, nor as bytes and
// text at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/markup_lexing/markup_chunk_source.h"

class PageTextStream final : public MarkupChunkSource {
 public:
  // The first characters of well-formed UTF-8 (at most kPrologBytes of
  // it), decoded apart: enough to tell how a page must be parsed.
  static constexpr size_t kPrologBytes = 1 << 16;
  static std::u16string DecodeProlog(std::string_view utf8);

  // The well-formed UTF-8 text is bytes [start, end) of the buffer; prolog
  // is DecodeProlog's of it.
  PageTextStream(std::unique_ptr<char[]> bytes, size_t start, size_t end, std::u16string prolog);

  std::u16string_view Prolog() const { return prolog_; }

 protected:
  bool ReadNext(std::u16string& out) override;

 private:
  std::unique_ptr<char[]> bytes_;
  size_t at_;
  const size_t end_;
  const std::u16string prolog_;
};
