/*
 * Checks the map and the style-mode reads on bare attribute lists and a folder with two rules,
 * without opening a page. The main case gives one element a STYLE and two classes that disagree on
 * the colour, then reads, counts and lists its properties.
 */
#include "engine/edit/styles/font_style_properties.h"

#include <gtest/gtest.h>

#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"

namespace {

// Owns the attribute list from Init() to Free(). A null argument leaves the attribute out, while
// an empty string still sets it.
struct Element {
  AttrList attrs;
  Element(const char16_t* style, const char16_t* cls) {
    attrs.Init();
    if (style) attrs.SetStringValue(ATTR_STYLE, style);
    if (cls) attrs.SetStringValue(ATTR_CLASS, cls);
  }
  ~Element() { attrs.Free(); }
};

TEST(FontStylePropertiesTest, TheMapGoesBothWays) {
  // The ids are spelled out again here, so a changed entry in the map makes the test fail.
  const int pairs[][2] = {{ATTR_FACE, 36},   {ATTR_SIZE, 37}, {ATTR_COLOR, 30},
                          {ATTR_BGCOLOR, 3}, {ATTR_BOLD, 40}, {ATTR_ITALIC, 38}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(AttrToStyleProperty(pair[0]), pair[1]);
    EXPECT_EQ(StylePropertyToAttr(pair[1]), pair[0]);
  }
  EXPECT_EQ(AttrToStyleProperty(ATTR_HREF), 0);
  EXPECT_FALSE(HasStylePropertyForAttribute(ATTR_HREF));
}

TEST(FontStylePropertiesTest, StyleBeatsClassesAndTheLastClassWins) {
  StyleFolder folder(kStyleFolderEmbedded, CString());
  ASSERT_NE(folder.CreateRule(CString(u".a"), CString(u"color: red; font-size: 12px")), nullptr);
  ASSERT_NE(folder.CreateRule(CString(u".b"), CString(u"color: blue")), nullptr);

  Element element(u"font-family: Arial; text-align: left", u"a b");
  CString value;
  ASSERT_TRUE(GetFontAttribute(element.attrs, ATTR_COLOR, value, true, &folder));
  EXPECT_EQ(value, CString(u"blue"));
  ASSERT_TRUE(GetFontAttribute(element.attrs, ATTR_FACE, value, true, &folder));
  EXPECT_EQ(value, CString(u"Arial"));
  ASSERT_TRUE(GetFontAttribute(element.attrs, ATTR_SIZE, value, true, &folder));
  EXPECT_EQ(value, CString(u"12px"));
  // The size stands only in .a, so it can't be found without a folder to look the class up in.
  EXPECT_FALSE(GetFontAttribute(element.attrs, ATTR_SIZE, value, true, nullptr));
  EXPECT_FALSE(GetFontAttribute(element.attrs, ATTR_BGCOLOR, value, true, &folder));
  // Without style mode only the element's own attributes count.
  EXPECT_FALSE(GetFontAttribute(element.attrs, ATTR_COLOR, value, false, &folder));

  // font-family, color, font-size; text-align has no attribute.
  EXPECT_EQ(CountFontAttributes(element.attrs, true, &folder), 3);
  // Outside style mode the two entries counted are the STYLE and CLASS attributes themselves.
  EXPECT_EQ(CountFontAttributes(element.attrs, false, &folder), 2);
  // The element's own declarations are listed first, so font-family comes ahead of what the
  // classes add.
  FontAttributeIterator iterator(element.attrs, &folder, true);
  int attrId = 0;
  ASSERT_TRUE(iterator.Next(&attrId, value));
  EXPECT_EQ(attrId, ATTR_FACE);
  // Listing sets the classes' declarations from the last class to the
  // first, so there the first class's colour is the one left.
  ASSERT_TRUE(iterator.Next(&attrId, value));
  EXPECT_EQ(attrId, ATTR_COLOR);
  EXPECT_EQ(value, CString(u"red"));
}

TEST(FontStylePropertiesTest, AStyleThatDoesNotParseCountsAsNone) {
  // Empty text yields no declaration list; reading and counting must both cope with that.
  Element element(u"", nullptr);
  CString value;
  EXPECT_FALSE(GetFontAttribute(element.attrs, ATTR_COLOR, value, true, nullptr));
  EXPECT_EQ(CountFontAttributes(element.attrs, true, nullptr), 0);
}

}  // namespace
