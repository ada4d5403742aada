/*
 * Checks the built-in tables themselves and the rules of the searches over them. The whole name
 * table is walked once for order and count, then each name is looked up both ways. Small local
 * tables show where bisection and scan differ, which the built-in table cannot show because its
 * names are unique.
 */
#include "foundation/markup_lexing/entity_tables.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(EntityTables, HtmlTableIsSortedCompleteAndFindable) {
  const EntityEntry* table = HtmlEntityTable();
  int count = 0;
  for (; table[count].code != -1; ++count) {
    if (count > 0) {
      // Strictly less also rules out duplicate names, so both kinds of search below must answer
      // the very same entry.
      EXPECT_LT(std::u16string_view(table[count - 1].name), std::u16string_view(table[count].name));
    }
  }
  EXPECT_EQ(count, kHtmlEntityCount);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(FindEntityByName(table, table[i].name, count), &table[i]);
    EXPECT_EQ(FindEntityByName(table, table[i].name, -1), &table[i]);
  }
  const struct {
    const char16_t* name;
    int code;
  } samples[] = {{u"nbsp", 160},  {u"yuml", 255},     {u"Yuml", 376},   {u"AElig", 198}, {u"aelig", 230},
                 {u"euro", 8364}, {u"thetasym", 977}, {u"diams", 9830}, {u"apos", 39},   {u"quot", 34}};
  for (const auto& s : samples) {
    const EntityEntry* e = FindEntityByName(table, s.name, count);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, s.code);
  }
}

TEST(EntityTables, FindEntityByNameRules) {
  const EntityEntry* html = HtmlEntityTable();
  EXPECT_EQ(FindEntityByName(html, u"amp;", kHtmlEntityCount)->code, 38);
  EXPECT_EQ(FindEntityByName(html, u"amp;", -1)->code, 38);
  EXPECT_EQ(FindEntityByName(html, u"AMP", kHtmlEntityCount), nullptr);
  EXPECT_EQ(FindEntityByName(html, u"ampx", -1), nullptr);
  // An empty name is smaller than every entry, so the bisection ends at the start of the table and
  // finds no predecessor.
  EXPECT_EQ(FindEntityByName(html, u"", kHtmlEntityCount), nullptr);
  EXPECT_EQ(FindEntityByName(nullptr, u"amp", -1), nullptr);

  // Equal names: bisection answers the last, the scan the first.
  const EntityEntry doubled[] = {{1, u"a"}, {2, u"b"}, {3, u"b"}, {4, u"c"}, {-1, nullptr}};
  // The count of 4 leaves out the end mark, whose null name must not be compared.
  EXPECT_EQ(FindEntityByName(doubled, u"b", 4)->code, 3);
  EXPECT_EQ(FindEntityByName(doubled, u"b", -1)->code, 2);
  EXPECT_EQ(FindEntityByName(doubled, u"c;", 4)->code, 4);

  // The scan stops at the first greater name, so an entry out of order
  // behind it is not found.
  const EntityEntry unordered[] = {{1, u"a"}, {2, u"m"}, {3, u"c"}, {-1, nullptr}};
  EXPECT_EQ(FindEntityByName(unordered, u"c", -1), nullptr);
  EXPECT_EQ(FindEntityByName(unordered, u"m", -1)->code, 2);
}

TEST(EntityTables, DefaultSetHasBothFamilies) {
  const EntityTableSet* set = DefaultEntityTableSet();
  ASSERT_EQ(set[0].family, kEntityFamily1252);
  ASSERT_EQ(set[1].family, kEntityFamily65001);
  EXPECT_EQ(set[2].family, -1);
  EXPECT_EQ(set[0].decode, HtmlEntityTable());
  EXPECT_EQ(set[1].decode, HtmlEntityTable());
  int latin = 0, utf8 = 0;
  while (set[0].encode[latin].code != -1) ++latin;
  while (set[1].encode[utf8].code != -1) ++utf8;
  // Four markup characters plus the 96 codes from 160 to 255 make 100.
  EXPECT_EQ(latin, 100);  // & < > " and 160-255
  EXPECT_EQ(utf8, 5);     // & < > " and nbsp
}

TEST(EntityTables, Windows1252HighControls) {
  EXPECT_EQ(Windows1252Char(0x80), 0x20AC);
  EXPECT_EQ(Windows1252Char(0x81), 0);
  EXPECT_EQ(Windows1252Char(0x96), 0x2013);
  EXPECT_EQ(Windows1252Char(0x9F), 0x178);
  // The neighbours just outside 0x80-0x9F have no mapping.
  EXPECT_EQ(Windows1252Char(0x7F), 0);
  EXPECT_EQ(Windows1252Char(0xA0), 0);
  for (char32_t ch : {U'A', U'\u00E9', U'\u20AC', U'\u017D', U'\u2122'})
    EXPECT_TRUE(IsWindows1252Char(ch)) << static_cast<unsigned>(ch);
  // U+0100 lies below the range searched in the array, U+03B1 lies inside it but is not listed,
  // and the last two lie above it.
  for (char32_t ch : {U'\u0100', U'\u03B1', U'\u4E2D', U'\U0001F600'})
    EXPECT_FALSE(IsWindows1252Char(ch)) << static_cast<unsigned>(ch);
}

}  // namespace
