#include "engine/view/spelling/spelling_words.h"

#include "foundation/encodings/code_pages.h"
#include "platform/text/char_types.h"

namespace {

bool IsMark(char16_t c) { return c == u'\'' || c == u'-' || c == u'.'; }

}  // namespace

bool IsSpellingWordChar(char16_t c, int charSet) {
  if (c >= 128 && IsDBCSCharSet(charSet)) return false;
  if (IsMark(c)) return true;
  WORD type = 0;
  const char16_t unit[1] = {c};
  if (!GetStringTypeExW(0, CT_CTYPE1, unit, 1, &type)) return false;
  return (type & (C1_UPPER | C1_LOWER)) != 0;
}

SplitSpellingWord SplitSpellingMarks(const std::u16string& word) {
  SplitSpellingWord split;
  size_t start = 0;
  while (start < word.size() && IsMark(word[start])) ++start;
  split.leading = word.substr(0, start);
  size_t end = word.size();
  while (end > start && IsMark(word[end - 1])) --end;
  // An abbreviation has a period among its letters ("e.g."); a run of marks
  // after a word ("daily.." of a stop and an entity) is punctuation alone.
  const bool abbreviation =
      end < word.size() && word.back() == u'.' && word.substr(start, end - start).find(u'.') != std::u16string::npos;
  if (abbreviation) ++end;
  split.core = word.substr(start, end - start);
  split.trailing = word.substr(end);
  return split;
}
