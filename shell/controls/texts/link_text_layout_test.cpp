// Link markup and its word-wrapped layout, measured at six pixels a
// character and ten a line.
#include "shell/controls/texts/link_text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

SIZE Measure(const CString& text) { return SIZE{6 * text.GetLength(), 10}; }

struct ExpectedItem {
  const char16_t* text;
  int linkNumber;
  const char16_t* target;
  RECT rect;
};

void ExpectItems(const std::vector<LinkTextItem>& items, const std::vector<ExpectedItem>& expected) {
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pl::ToUtf8(items[i].text), pl::ToUtf8(expected[i].text));
    EXPECT_EQ(items[i].linkNumber, expected[i].linkNumber);
    EXPECT_EQ(items[i].isLink, expected[i].linkNumber >= 0);
    EXPECT_EQ(pl::ToUtf8(items[i].target), pl::ToUtf8(expected[i].target));
    EXPECT_TRUE(::EqualRect(&items[i].rect, &expected[i].rect))
        << items[i].rect.left << "," << items[i].rect.top << "," << items[i].rect.right << "," << items[i].rect.bottom;
  }
}

TEST(LinkTextLayout, MarkupSplitsIntoPlainAndLinkPieces) {
  const struct {
    const char16_t* markup;
    std::vector<ExpectedItem> items;
  } cases[] = {
      {u"see <a href=\"x\">here</a> now",
       {{u"see ", -1, u"", {0, 0, 24, 10}}, {u"here", 0, u"x", {24, 0, 48, 10}}, {u" now", -1, u"", {48, 0, 72, 10}}}},
      {u"<a>bare</a>", {{u"bare", 0, u"", {0, 0, 24, 10}}}},
      {u"<a href=\"p\">one</a><a>two</a>", {{u"one", 0, u"p", {0, 0, 18, 10}}, {u"two", 1, u"", {18, 0, 36, 10}}}},
      {u"open <a href=\"x\">never", {{u"open <a href=\"x\">never", -1, u"", {0, 0, 132, 10}}}},
      {u"<a href=\"x>broken</a>", {{u"<a href=\"x>broken</a>", -1, u"", {0, 0, 126, 10}}}},
      // Escaped signs show as themselves and make no markup.
      {u"a&lt;/a&gt; <a href=\"m\">&lt;b&gt; &amp;amp; &quot;</a>",
       {{u"a</a> ", -1, u"", {0, 0, 36, 10}}, {u"<b> &amp; \"", 0, u"m", {36, 0, 102, 10}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.markup));
    ExpectItems(LayOutLinkText(c.markup, 400, false, Measure), c.items);
  }
}

TEST(LinkTextLayout, LinesBreakAtSpacesSlashesWideCharactersAndNewlines) {
  const struct {
    const char16_t* markup;
    int width;
    bool paths;
    std::vector<ExpectedItem> items;
  } cases[] = {
      {u"aa bb cc", 36, false, {{u"aa bb ", -1, u"", {0, 0, 36, 10}}, {u"cc", -1, u"", {0, 10, 12, 20}}}},
      {u"a\nb", 100, false, {{u"a", -1, u"", {0, 0, 6, 10}}, {u"b", -1, u"", {0, 10, 6, 20}}}},
      // Without a slash on an empty line, a path breaks at its middle.
      {u"abcdefghij", 30, true, {{u"abcde ", -1, u"", {0, 0, 36, 10}}, {u"fghij", -1, u"", {0, 10, 30, 20}}}},
      {u"site/folder/page",
       72,
       true,
       {{u"site/folder/", -1, u"", {0, 0, 72, 10}}, {u"page", -1, u"", {0, 10, 24, 20}}}},
      {u"\u6f22\u5b57\u6f22",
       12,
       false,
       {{u"\u6f22\u5b57", -1, u"", {0, 0, 12, 10}}, {u"\u6f22", -1, u"", {0, 10, 6, 20}}}},
      // A word too long for a line keeps its line in space mode.
      {u"abcdefgh ij", 30, false, {{u"abcdefgh ", -1, u"", {0, 0, 54, 10}}, {u"ij", -1, u"", {0, 10, 12, 20}}}},
      // A link that does not fit after the text goes to the next line.
      {u"abcd<a>efgh</a>", 30, false, {{u"abcd", -1, u"", {0, 0, 24, 10}}, {u"efgh", 0, u"", {0, 10, 24, 20}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.markup));
    ExpectItems(LayOutLinkText(c.markup, c.width, c.paths, Measure), c.items);
  }
}

}  // namespace
