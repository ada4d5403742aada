/*
 * Checks two areas: the type words of single characters, and the locale answers for ANSI code
 * pages and keyboard language. Both run tables of expected values through the real calls. The
 * locale test also changes LC_ALL for the whole process and puts it back at the end.
 */
#include "platform/text/char_types.h"

#include <gtest/gtest.h>

#include "platform/text/locale.h"

namespace {

TEST(CharTypes, ClassifiesByBothTables) {
  struct Case {
    char16_t c;
    WORD type1;
    WORD type3;
  };
  // "A" and "7" are hexadecimal digits as well. Tab has no flag in the second table, since its
  // width is neither narrow nor wide.
  const Case cases[] = {
      {u'A', C1_UPPER | C1_XDIGIT | C1_ALPHA | C1_DEFINED, C3_HALFWIDTH | C3_ALPHA},
      {u'_', C1_PUNCT | C1_DEFINED, C3_HALFWIDTH},
      {u'\t', C1_SPACE | C1_CNTRL | C1_BLANK | C1_DEFINED, 0},
      {u'7', C1_DIGIT | C1_XDIGIT | C1_DEFINED, C3_HALFWIDTH},
      {u'\u3042', C1_ALPHA | C1_DEFINED, C3_HIRAGANA | C3_FULLWIDTH | C3_ALPHA},
      {u'\uFF71', C1_ALPHA | C1_DEFINED, C3_KATAKANA | C3_HALFWIDTH | C3_ALPHA},
      {u'\u4E00', C1_ALPHA | C1_DEFINED, C3_IDEOGRAPH | C3_FULLWIDTH | C3_ALPHA},
  };
  for (const Case& c : cases) {
    WORD type = 0;
    ASSERT_TRUE(GetStringTypeExW(0x0409, CT_CTYPE1, &c.c, 1, &type));
    EXPECT_EQ(type, c.type1) << std::hex << int(c.c);
    ASSERT_TRUE(GetStringTypeExW(0x0409, CT_CTYPE3, &c.c, 1, &type));
    EXPECT_EQ(type, c.type3) << std::hex << int(c.c);
  }
  // The odd start value shows that failed calls write nothing.
  WORD type = 0xAAAA;
  const char16_t unassigned = u'\u0378';
  const char16_t surrogate = 0xD800;
  EXPECT_FALSE(GetStringTypeExW(0x0409, CT_CTYPE1, &unassigned, 1, &type));
  EXPECT_FALSE(GetStringTypeExW(0x0409, CT_CTYPE1, &surrogate, 1, &type));
  EXPECT_EQ(type, 0xAAAA);
}

TEST(Locale, AnsiCodePagesAndKeyboardLanguage) {
  struct Case {
    LANGID language;
    const char16_t* page;
  };
  // 0x081A and 0x0C1A share the primary language 0x1A and differ in the sublanguage, so the full
  // identifier must decide the page.
  const Case cases[] = {{0x0411, u"932"},  {0x0804, u"936"},  {0x0404, u"950"},  {0x0412, u"949"}, {0x0419, u"1251"},
                        {0x0405, u"1250"}, {0x0409, u"1252"}, {0x081A, u"1250"}, {0x0C1A, u"1251"}};
  for (const Case& c : cases) {
    char16_t text[8];
    ASSERT_GT(GetLocaleInfoW(MAKELCID(c.language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, text, 8), 0);
    EXPECT_EQ(std::u16string(text), c.page) << std::hex << c.language;
  }
  char16_t small[2];
  // "1252" and its terminator make 5; a size of 0 asks for that length, while a buffer of 2 is too
  // small and gives 0.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 5);
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_IDEFAULTANSICODEPAGE, small, 2), 0);

  const char* saved = std::getenv("LC_ALL");
  // setenv may invalidate the pointer from getenv, so the text is copied first; later saved is
  // only tested for null.
  const std::string restore = saved ? saved : "";
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))), 0x0411);
  setenv("LC_ALL", "zh_TW", 1);
  EXPECT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))), 0x0404);
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))), 0x0409);
  // A variable that was not set before is removed, since an empty value would not be the same
  // state.
  if (saved) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
