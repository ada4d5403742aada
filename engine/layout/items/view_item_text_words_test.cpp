#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/model/names/attr_ids.h"
#include "platform/base/strings/utf.h"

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

// Drawing, hitting and placing the caret in a word walk its characters:
// each one's place comes from the widths of the word's prefixes, so a
// word of hundreds of thousands of letters costs its length, not its
// square (the square took minutes).
TEST(ViewItemTextWords, AVeryLongWordIsWalkedInTimeOfItsLength) {
  constexpr int kLetters = 300000;
  LinePage page;
  ::Run* text = page.Text(page.body, std::u16string(kLetters, u'w'));
  page.Layout(400);
  ASSERT_FALSE(page.Items().empty());
  auto* item = static_cast<ViewItemText*>(page.Items()[0]);
  ASSERT_EQ(item->end, (RunPos{text, kLetters})) << "the word is one item";
  CDC32* dc = &page.dc.dc;
  const auto start = std::chrono::steady_clock::now();
  item->Draw(dc, &page.list, &page.resolver);
  EXPECT_EQ(item->CaretXAt(dc, &page.resolver, RunPos{text, kLetters}), kLetters * 8);
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, (kLetters - 1) * 8 + 1), (RunPos{text, kLetters - 1}));
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
}

// The caret stands where the word's prefix before it ends, measured as one
// piece, with letters past the font's kept table, a pair of surrogates and
// spaced letters.
TEST(ViewItemTextWords, CaretPlacesInAWordAreTheWidthsOfItsPrefixes) {
  for (const char16_t* word : {u"abc", u"a\u4e00b\u00e9c", u"x\U0001F600y", u"\u1100\u1161q"}) {
    for (const char16_t* spacing : {u"", u"letter-spacing: 3px"}) {
      SCOPED_TRACE(testing::Message() << pl::ToUtf8(std::u16string_view(word)) << " " << pl::ToUtf8(spacing));
      LinePage page;
      ::Run* span = page.Element(page.body, TAG_SPAN);
      if (*spacing) span->SetAttribute(ATTR_STYLE, spacing, nullptr);
      const std::u16string letters(word);
      ::Run* text = page.Text(span, letters);
      page.Layout(400);
      ASSERT_EQ(page.Items().size(), 1u);
      auto* item = static_cast<ViewItemText*>(page.Items()[0]);
      CDC32* dc = &page.dc.dc;
      const ViewTextStyle* style = page.resolver.FindTextStyleAt(RunPos{text, 0});
      ASSERT_NE(style, nullptr);
      for (int n = 1; n <= static_cast<int>(letters.size()); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(item->CaretXAt(dc, &page.resolver, RunPos{text, n}), MeasureStyled(dc, *style, letters.data(), n));
      }
    }
  }
}

// A word longer than the stretches the passes measure at once: the caret
// stands where the whole prefix before it ends, across the stretches' seams,
// and no seam parts a surrogate pair (in NOBR, as letters past the basic
// plane may break the line).
TEST(ViewItemTextWords, CaretPlacesAcrossTheStretchesOfALongWord) {
  for (const char16_t* letter : {u"w", u"\U00010400"}) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(letter)));
    LinePage page;
    std::u16string word = u"x";
    while (word.size() < 9000) word += letter;
    ::Run* text = page.Text(page.Element(page.body, TAG_NOBR), word);
    page.Layout(400);
    ASSERT_FALSE(page.Items().empty());
    auto* item = static_cast<ViewItemText*>(page.Items()[0]);
    CDC32* dc = &page.dc.dc;
    const ViewTextStyle* style = page.resolver.FindTextStyleAt(RunPos{text, 0});
    ASSERT_NE(style, nullptr);
    for (const int n : {4095, 4097, 8191, 8193, static_cast<int>(word.size())}) {
      SCOPED_TRACE(n);
      EXPECT_EQ(item->CaretXAt(dc, &page.resolver, RunPos{text, n}), MeasureStyled(dc, *style, word.data(), n));
    }
  }
}

}  // namespace
