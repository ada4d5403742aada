/*
 * Checks case-blind search and comparison, accented letters included, and the last-character
 * search, with matches given as offsets into the text.
 */
#include "printer/driver/base/wide_text.h"

#include <gtest/gtest.h>

namespace GrendakBase {
namespace {

TEST(WideText, ComparesIgnoringCase) {
  const char16_t* text = u"Fett KURSIV";
  EXPECT_EQ(FindNoCase(text, u"kursiv"), text + 5);
  EXPECT_EQ(FindNoCase(text, u""), nullptr);
  // The text runs out one unit before the sought word does.
  EXPECT_EQ(FindNoCase(text, u"kursiva"), nullptr);
  EXPECT_TRUE(EqualsNoCase(u"Tučná", u"TUČNÁ"));
  EXPECT_FALSE(EqualsNoCase(u"Tučná", u"Tučn"));
  const char16_t* path = u"a/b/c";
  EXPECT_EQ(FindLastChar(path, u'/'), path + 3);
  EXPECT_EQ(FindLastChar(path, u'x'), nullptr);
}

}  // namespace
}  // namespace GrendakBase
