/*
 * Checks the functions that write CSS shorthand values from their parts by comparing the composed
 * text with literal strings. The four-side cases run from a table and include a refusal; the other
 * shorthands are checked for which parts are left out and how the rest are joined. U8 turns
 * results into UTF-8 so that they compare with plain literals.
 */
#include "engine/css/text_style/style_compose.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

std::string U8(const CString& text) { return pl::ToUtf8(text.View()); }

// A side is dropped only when the side it would default to has the same text: 1px 2px 1px 4px
// keeps all four because left differs from right, and 1PX counts as different from 1px, so the
// bottom stays.
TEST(ComposeFourSideValue, ShortestForm) {
  struct Case {
    const char16_t* sides[4];
    const char* expected;  // null: refused
  } cases[] = {{{u"1px", u"1px", u"1px", u"1px"}, "1px"},
               {{u"1px", u"2px", u"1px", u"2px"}, "1px 2px"},
               {{u"1px", u"2px", u"3px", u"2px"}, "1px 2px 3px"},
               {{u"1px", u"2px", u"3px", u"4px"}, "1px 2px 3px 4px"},
               {{u"1px", u"2px", u"1px", u"4px"}, "1px 2px 1px 4px"},
               {{u"1PX", u"1px", u"1px", u"1px"}, "1PX 1px 1px"},
               {{u"1px", u"", u"1px", u"1px"}, nullptr}};
  for (const Case& c : cases) {
    // Filled beforehand so that a refused call can be seen to leave the output alone.
    CString out(u"unchanged");
    const bool composed =
        ComposeFourSideValue(CString(c.sides[0]), CString(c.sides[1]), CString(c.sides[2]), CString(c.sides[3]), out);
    EXPECT_EQ(composed, c.expected != nullptr);
    EXPECT_EQ(U8(out), c.expected ? c.expected : "unchanged");
  }
}

TEST(ComposeShorthands, JoinTheGivenParts) {
  CString out;
  EXPECT_TRUE(ComposeThreePartValue(CString(u"1px"), CString(), CString(u"red"), out));
  EXPECT_EQ(U8(out), "1px red");
  EXPECT_FALSE(ComposeThreePartValue(CString(), CString(), CString(), out));

  EXPECT_EQ(U8(ComposeFontShorthand(CString(u"italic"), CString(u"bold"), CString(), CString(u"12px"), CString(u"1.5"),
                                    CString(u"Arial, serif"))),
            "italic bold 12px/1.5 Arial, serif");
  // The line height 2 disappears because there is no size for it to follow, unlike 12px/1.5 above.
  EXPECT_EQ(U8(ComposeFontShorthand(CString(), CString(), CString(u"small-caps"), CString(), CString(u"2"),
                                    CString(u"serif"))),
            "small-caps serif");
  EXPECT_EQ(
      U8(ComposeBackgroundShorthand(CString(u"#fff"), CString(), CString(u"no-repeat"), CString(), CString(u"0 0"))),
      "#fff no-repeat 0 0");
  EXPECT_EQ(U8(ComposeBackgroundShorthand(CString(), CString(), CString(), CString(), CString())), "");

  // An image beside the type none is written first, two nones shrink to one, and None comes out in
  // lower case.
  struct ListCase {
    const char16_t* type;
    const char16_t* image;
    const char16_t* position;
    const char* expected;
  } lists[] = {{u"disc", u"url(a.gif)", u"inside", "disc url(a.gif) inside"},
               {u"none", u"url(a.gif)", u"", "url(a.gif) none"},
               {u"none", u"none", u"outside", "none outside"},
               {u"square", u"None", u"", "square none"},
               {u"", u"", u"", ""}};
  for (const ListCase& c : lists) {
    EXPECT_EQ(U8(ComposeListStyleShorthand(CString(c.type), CString(c.image), CString(c.position))), c.expected);
  }
}

}  // namespace
