/*
 * Pins the numbers of the style tables and checks that lookups in both directions agree. Selected
 * ids are compared with literal values, so a shifted table fails even where name and id still
 * match each other. The round trip then covers every named id, and the last test covers unit names
 * and conversion.
 */
#include "engine/model/history/style_tables.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Numbers are written out instead of using the enum, so renumbering the enum together with the
// table is still caught.
TEST(StyleTables, FixedPropertyIds) {
  struct Case {
    int id;
    std::u16string_view name;
  } cases[] = {{3, u"background-color"},
               {7, u"border"},
               {11, u"border-bottom-width"},
               {12, u"border-color"},
               {16, u"border-left-width"},
               {20, u"border-right-width"},
               {25, u"border-top-width"},
               {27, u"bottom"},
               {29, u"clip"},
               {38, u"font-style"},
               {40, u"font-weight"},
               {41, u"height"},
               {44, u"left"},
               {48, u"list-style-image"},
               {49, u"list-style-position"},
               {50, u"list-style-type"},
               {52, u"margin-bottom"},
               {55, u"margin-top"},
               {65, u"position"},
               {66, u"right"},
               {68, u"text-align"},
               {72, u"top"},
               {73, u"vertical-align"},
               {74, u"visibility"},
               {76, u"width"},
               {78, u"z-index"},
               {79, u"border-collapse"}};
  for (const Case& c : cases) {
    // Stops the test on null, because building a string view from a null pointer is undefined.
    ASSERT_TRUE(GetCSSPropertyName(c.id)) << c.id;
    EXPECT_EQ(std::u16string_view(GetCSSPropertyName(c.id)), c.name) << c.id;
  }
  // 56 and 67 are the empty slots inside the table, and 80 is the first id past the end.
  for (int id : {0, 56, 67, 80, -1, 1000}) EXPECT_EQ(GetCSSPropertyName(id), nullptr) << id;
}

TEST(StyleTables, FixedKeywordIds) {
  struct Case {
    int id;
    std::u16string_view keyword;
  } cases[] = {{4, u"auto"},          {7, u"blink"},      {10, u"bold"},   {13, u"bottom"},   {15, u"center"},
               {30, u"hidden"},       {31, u"inherit"},   {35, u"italic"}, {36, u"justify"},  {40, u"left"},
               {43, u"line-through"}, {51, u"middle"},    {54, u"none"},   {61, u"overline"}, {71, u"right"},
               {87, u"top"},          {89, u"underline"}, {93, u"visible"}};
  for (const Case& c : cases) EXPECT_EQ(std::u16string_view(GetStyleValueKeyword(c.id)), c.keyword) << c.id;
  EXPECT_EQ(GetStyleValueKeyword(0), nullptr);
  EXPECT_EQ(GetStyleValueKeyword(100), nullptr);
}

TEST(StyleTables, NamesAndIdsRoundTripInAnyCase) {
  for (int id = 1; id < STYLE_PROP_COUNT; ++id) {
    // Passes over 56 and 67, which have no name to look up.
    if (!GetCSSPropertyName(id)) continue;
    std::u16string upper(GetCSSPropertyName(id));
    // Upper-cases letters only and leaves hyphens alone, so the lookup has to fold the case
    // itself.
    for (char16_t& c : upper) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    EXPECT_EQ(FindCSSPropertyId(upper), id);
  }
  for (int id = 1; id < STYLE_KW_COUNT; ++id) EXPECT_EQ(FindStyleValueKeyword(GetStyleValueKeyword(id)), id);
  for (std::u16string_view unknown : {u"", u"colour", u"zzz", u"a", u"-moz-box", u"f\u00f6nt"}) {
    EXPECT_EQ(FindCSSPropertyId(unknown), 0);
    EXPECT_EQ(FindStyleValueKeyword(unknown), 0);
  }
}

TEST(StyleTables, Units) {
  EXPECT_EQ(FindStyleUnit(u"PX"), STYLE_UNIT_PX);
  EXPECT_EQ(FindStyleUnit(u"ex"), STYLE_UNIT_EX);
  EXPECT_EQ(FindStyleUnit(u"REM"), STYLE_UNIT_REM);
  // Three letters pass the length check, so this one fails only after the whole suffix table was
  // compared.
  EXPECT_EQ(FindStyleUnit(u"deg"), STYLE_UNIT_NONE);
  EXPECT_EQ(GetStyleUnitSuffix(STYLE_UNIT_REM), u"rem");
  EXPECT_EQ(GetStyleUnitSuffix(STYLE_UNIT_PC), u"pc");
  double out = 0;
  ASSERT_TRUE(ConvertStyleLength(1, STYLE_UNIT_IN, STYLE_UNIT_PX, out));
  EXPECT_DOUBLE_EQ(out, 96);
  // Em has no fixed size in points, so the conversion must refuse it.
  EXPECT_FALSE(ConvertStyleLength(1, STYLE_UNIT_EM, STYLE_UNIT_PX, out));
}

}  // namespace
