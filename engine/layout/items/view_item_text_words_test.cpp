#include <gtest/gtest.h>

#include <string>

#include "engine/layout/lines/line_layout_test_support.h"

namespace {

// Where a text item laid out alone ends, counted in characters of the whole
// text however it is split into runs.
struct WordsLaidOut {
  int status;
  int end;
  LONG right;
};

WordsLaidOut LayOutSplit(const std::u16string& text, size_t split, int width) {
  LinePage page;
  ::Run* first = page.Text(page.body, std::u16string_view(text).substr(0, split));
  ::Run* second = split < text.size() ? page.Text(page.body, std::u16string_view(text).substr(split)) : nullptr;
  const LoneTextItem r = LayOutLoneTextItem(page, RunPos{first, 0}, width, 1);
  const int end = r.end.run == second ? static_cast<int>(split) + r.end.offset : r.end.offset;
  return {r.status, r.status == kLayoutLineEnd ? -1 : end, r.rect.right};
}

// A word's letters split between two runs break where they break in one:
// after a hyphen that follows a letter of the run before, never after one
// that follows a blank, after each ideograph, and at the blanks.
TEST(ViewItemTextWords, WordsSplitBetweenRunsBreakAsInOneRun) {
  const struct {
    const char16_t* text;
    size_t split;
  } cases[] = {
      {u"ab-cd ef", 2}, {u"ab-cd ef", 3},           {u"abc def-ghi jk", 5},
      {u"x -cd ef", 2}, {u"\u4e00\u4e8c-ab cd", 1}, {u"long-hyphenated-words here", 9},
      {u"ab  cd", 3},
  };
  for (const auto& c : cases) {
    const std::u16string text(c.text);
    for (const int width : {16, 24, 32, 48, 80, 400}) {
      SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << " width " << width);
      const WordsLaidOut whole = LayOutSplit(text, text.size(), width);
      const WordsLaidOut split = LayOutSplit(text, c.split, width);
      EXPECT_EQ(split.status, whole.status);
      EXPECT_EQ(split.end, whole.end);
      EXPECT_EQ(split.right, whole.right);
    }
  }
}

}  // namespace
