/*
 * Table-driven checks of GetListStyle and ResolveBorderWidth: each test sets inputs beside the
 * expected answer and loops over the rows. The checks are EXPECTs, so a failing row does not hide
 * the rows after it.
 */
#include "engine/layout/styles/list_and_border_styles.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

TEST(ListStyle, TagTypeAndCss) {
  TestTree tree;
  struct Case {
    int tag;
    const char16_t* type;
    const char16_t* css;
    int style;
    bool isExplicit;
  } cases[] = {
      {TAG_OL, u"", nullptr, kListLowerAlpha, true},         {TAG_OL, u"A", nullptr, kListUpperAlpha, true},
      {TAG_OL, u"I", nullptr, kListUpperRoman, true},        {TAG_OL, u"x", nullptr, kListDecimal, false},
      {TAG_OL, nullptr, nullptr, kListDecimal, false},       {TAG_UL, u"c", nullptr, kListCircle, true},
      {TAG_UL, u"SQUARE", nullptr, kListSquare, true},       {TAG_UL, u"circles", nullptr, kListDisc, false},
      {TAG_MENU, nullptr, nullptr, kListDisc, false},        {TAG_DIV, nullptr, nullptr, kListNone, false},
      {TAG_UL, u"c", u"upper-roman", kListUpperRoman, true}, {TAG_OL, nullptr, u"none", kListNone, true},
      {TAG_OL, nullptr, u"bogus", kListDecimal, false},
  };
  for (const Case& c : cases) {
    ::Run* list = tree.Element(tree.Top(), c.tag);
    // A null type leaves the attribute off the element, which is a different case from u"x", a
    // type that is present but not recognised.
    if (c.type) list->SetAttribute(ATTR_TYPE, c.type, nullptr);
    // Starts as the opposite of the expected flag, so a call that never writes it fails the second
    // check.
    bool isExplicit = !c.isExplicit;
    EXPECT_EQ(GetListStyle(list, c.css, &isExplicit), c.style) << c.tag;
    EXPECT_EQ(isExplicit, c.isExplicit) << c.tag;
  }
}

// A negative width counts as no width: -3 gives the same 4 pixels as the row without one. The
// style outranks the width, so 5 with kNone gives 0, and so does 5 with kAbsent unless linkedImage
// is set.
TEST(BorderWidth, KeywordsDefaultsAndStyles) {
  using S = BorderStyleState;
  struct Case {
    CssBorderWidth width;
    S style;
    bool linkedImage;
    int pixels;
  } cases[] = {
      {{}, S::kShown, false, 4},                    // solid without a width
      {{false, false, 0, 1}, S::kShown, false, 2},  // thin
      {{false, false, 0, 3}, S::kShown, false, 6},  // thick
      {{true, false, 0, 0}, S::kShown, false, 0},   // an explicit 0 stays
      {{true, false, -3, 0}, S::kShown, false, 4},
      {{true, true, 50, 0}, S::kShown, false, 0},
      {{true, false, 5, 0}, S::kNone, false, 0},
      {{true, false, 5, 0}, S::kAbsent, false, 0},
      {{true, false, 5, 0}, S::kAbsent, true, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveBorderWidth(c.width, c.style, c.linkedImage), c.pixels);
}

}  // namespace
