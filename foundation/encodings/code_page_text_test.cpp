/*
 * Checks one mixed text against a Unicode, two single-byte and one double-byte code page, and
 * plain ASCII separately.
 */
#include "foundation/encodings/code_page_text.h"

#include <gtest/gtest.h>

TEST(CodePageText, WhatTheCodePageCannotHoldBecomesOneQuestionMarkAUnit) {
  const CString text(u"caf\u00e9 \u20ac \u5b57 \U0001F600.");
  const struct {
    int codePage;
    const char16_t* expected;
  } cases[] = {
      {65001, u"caf\u00e9 \u20ac \u5b57 \U0001F600."},
      {1252, u"caf\u00e9 \u20ac ? ??."},
      {1251, u"caf? \u20ac ? ??."},
      {932, u"caf? ? \u5b57 ??."},
  };
  for (const auto& c : cases) {
    const CString carried = TextInCodePage(text, c.codePage);
    EXPECT_EQ(carried, CString(c.expected)) << c.codePage;
    // Equal lengths keep offsets usable in both texts, even where a surrogate pair was replaced.
    EXPECT_EQ(carried.GetLength(), text.GetLength()) << c.codePage;
  }
  EXPECT_EQ(TextInCodePage(u"plain ascii", 1251), u"plain ascii");
}
