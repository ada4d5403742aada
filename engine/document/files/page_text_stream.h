// A page file read as it is parsed: one pass over the file, a window at a
// time, tells whether its text can stream (and its code page, where that was
// not fixed); the text is then read and decoded a piece at a time as the
// parser asks for it. A large page is never held whole, as bytes or text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/markup_lexing/markup_chunk_source.h"

class TLFile;

struct PageFileScan {
  // Well-formed UTF-8 (or ASCII, see ScanPageFile) with no NUL (a binary
  // file) and one style of line ends (a page keeping a record of them needs
  // its whole text).
  bool streams = false;
  size_t markLength = 0;
  std::string head;  // the first bytes after the mark
  bool headIsWhole = false;
};

// Reads the open file from its start, fixing its code page when it was not
// and the windows tell it; a file in UTF-8 streams, and one of ASCII alone
// in a code page that reads it as ASCII. Throws CFileException.
PageFileScan ScanPageFile(TLFile& file);

class PageTextStream final : public MarkupChunkSource {
 public:
  // The first characters of well-formed UTF-8 (at most kPrologBytes of it),
  // decoded apart: enough to tell how a page must be parsed.
  static constexpr size_t kPrologBytes = 1 << 16;
  static std::u16string DecodeProlog(std::string_view utf8);

  // Reads the file from markLength on; prolog is DecodeProlog's of the head.
  PageTextStream(std::unique_ptr<TLFile> file, size_t markLength, std::u16string prolog);
  ~PageTextStream() override;

  std::u16string_view Prolog() const { return prolog_; }
  // The units of text read so far.
  size_t Length() const { return units_; }
  // The file could not be read to its end, or had changed since it was
  // scanned (its bytes were then decoded as well as they could be).
  bool Failed() const { return failed_; }

 protected:
  bool ReadNext(std::u16string& out) override;

 private:
  std::unique_ptr<TLFile> file_;
  std::unique_ptr<char[]> buffer_;  // a sequence carried over, then a piece
  size_t carried_ = 0;
  size_t units_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  const std::u16string prolog_;
};
