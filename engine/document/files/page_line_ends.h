// The line ends of a page read with more than one style. The parser holds
// every line end as LF and the writer writes one style, so a page mixing CR
// LF and LF lines would come back in one style. This record keeps, for each
// line as read, its content (hashed) and its line end; on writing, the lines
// found again unchanged (a line diff against the record) keep their own line
// end, so do changed lines that stand for an old one, and only line ends an
// edit added take the page's style. A page of one style keeps no record: the
// writer's own style gives its bytes back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/strings/cstring.h"

// Whether a text read a piece at a time ends its lines in more than one
// style (CR LF, lone CR, LF), as a page keeping a record does; works on
// bytes with ASCII line ends as on text.
class LineEndStyleScan {
 public:
  template <typename Char>
  void Feed(std::basic_string_view<Char> text);
  // Of everything fed so far.
  bool Mixed() const;

 private:
  void Note(char end);

  char first_ = '\0';
  bool pendingCR_ = false;
  bool mixed_ = false;
};

class PageLineEnds {
 public:
  // Notes the lines of the text as read; nothing when it uses one style.
  void Read(std::u16string_view text);
  void Clear();
  bool IsMixed() const { return !ends_.empty(); }

  // text was written with LF line ends; each becomes the line end its line
  // had when read, or pageStyle (10 LF, 13 CR, else CR LF) for new ones.
  void Apply(CString& text, int pageStyle) const;

 private:
  std::vector<uint64_t> lines_;  // every line, the one after the last end too
  std::vector<char> ends_;       // the end of each line but the last: 'n', 'r' or 'b' (both)
};
