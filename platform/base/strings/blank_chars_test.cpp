/*
 * Checks the four white-space predicates against one table, where each set adds characters to the
 * one before it.
 */
#include "platform/base/strings/blank_chars.h"

#include <gtest/gtest.h>

namespace {

TEST(BlankChars, EachSetHoldsItsCharactersOnly) {
  // No-break space, ideographic space and the null character belong to none of the sets.
  struct Case {
    char16_t ch;
    bool spaceOrTab, blank, html, ascii;
  } cases[] = {
      {u' ', true, true, true, true},          {u'\t', true, true, true, true},
      {u'\r', false, true, true, true},        {u'\n', false, true, true, true},
      {u'\f', false, false, true, true},       {u'\v', false, false, false, true},
      {u'\u00a0', false, false, false, false}, {u'\u3000', false, false, false, false},
      {u'x', false, false, false, false},      {u'\0', false, false, false, false},
  };
  for (const auto& c : cases) {
    // Prints the character's code on failure, since most of these are invisible.
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(IsSpaceOrTab(c.ch), c.spaceOrTab);
    EXPECT_EQ(IsBlank(c.ch), c.blank);
    EXPECT_EQ(IsHtmlSpace(c.ch), c.html);
    EXPECT_EQ(IsAsciiSpace(c.ch), c.ascii);
  }
}

}  // namespace
