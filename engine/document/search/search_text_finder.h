// Finding a text in a range of the run tree. The plain finder reads the text
// runs in place and carries a partial match from run to run, except over the
// edge of a block or into a locked region; locked regions and library items
// are never searched. The regular-expression search joins the text of every
// text run of the range (one line feed after each) and maps the match back.
#pragma once

#include <string_view>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class HTMLTagRules;
class SearchRegExp;

// The text the range shows: its text runs joined, every line end written as
// the code says (10 LF, 13 CR, else CR LF).
CString RangeRenderedText(const RunRange& range, int lineEndCode);

// The first occurrence of text inside range; found is type 2.
bool PlainTextFinder(const RunRange& range, std::u16string_view text, bool matchCase, bool ignoreWhitespace,
                     const HTMLTagRules& rules, RunRange* found);

class TextRunOffsetTracker {
 public:
  struct TextRunOffset {
    int end;  // in the joined text, past the run's text and its line feed
    Run* run;
    int start;  // the run offset the taken text starts at
  };

  void Build(const RunRange& range);
  const CString& Text() const { return text_; }
  bool PosAtOffset(int offset, bool preferEnd, RunPos* out) const;
  bool RangeAtOffsets(int start, int end, RunRange* out) const;

 private:
  CString text_;
  std::vector<TextRunOffset> entries_;
};

// The first match of the compiled-on-demand pattern inside range.
bool RegExpFindText(SearchRegExp& holder, const RunRange& range, const CString& pattern, bool matchCase,
                    CStringArray* submatches, RunRange* found);
