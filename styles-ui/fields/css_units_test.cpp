/*
 * Checks the unit table's lookups and the text tests built on them with tables of inputs and
 * expected results. The inputs mix plain cases with the borders: empty text, other letter case,
 * inner blanks and names the table lacks.
 */
#include "styles-ui/fields/css_units.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

// Converts to UTF-8 so that results compare with narrow literals and failure messages are
// readable.
std::string UnitText(const CString& text) { return pl::ToUtf8(text.View()); }

TEST(CSSUnits, NumbersAndSuffixes) {
  // Each text goes through all three tests, which shows where they part. Empty text is no number,
  // yet it is a suffix, because the table has empty ones, and it passes as a number with unit. "."
  // is numeric by its characters but fails the last test, which wants a digit after a leading
  // point.
  const struct {
    const char16_t* text;
    bool numeric;
    bool suffix;
    bool numberWithUnit;
  } cases[] = {
      {u"12", true, false, true},      {u"-3.5", true, false, false}, {u"+1", true, false, false},
      {u"", false, true, true},        {u"px", false, true, false},   {u"PT", false, true, false},
      {u"%", false, true, false},      {u"10px", false, false, true}, {u"10 px", false, false, false},
      {u"1.5px", false, false, false}, {u".5px", false, false, true}, {u"10Em", false, false, true},
      {u"10pts", false, false, false}, {u".", true, false, false},    {u"a1", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumericText(c.text), c.numeric) << UnitText(c.text);
    EXPECT_EQ(IsCSSUnitSuffix(c.text), c.suffix) << UnitText(c.text);
    EXPECT_EQ(IsNumberWithUnitText(c.text), c.numberWithUnit) << UnitText(c.text);
  }
}

TEST(CSSUnits, MenuNamesGiveAbsoluteUnitsAndSuffixes) {
  // "Pixels" shows that case is ignored and that the first of the three pixel rows, 6, wins.
  // Relative units give code 0 but still have a suffix, and "furlongs" comes back unchanged.
  const struct {
    const char16_t* name;
    int unit;
    const char* suffix;
  } cases[] = {
      {u"points", 1, "pt"}, {u"mm", 2, "mm"},     {u"cm", 3, "cm"},  {u"picas", 4, "pc"},
      {u"in", 5, "in"},     {u"Pixels", 6, "px"}, {u"ems", 0, "em"}, {u"exs", 0, "ex"},
      {u"%", 0, "%"},       {u"multiple", 0, ""}, {u"", 0, ""},      {u"furlongs", 0, "furlongs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LengthUnitFromMenuName(c.name), c.unit) << UnitText(c.name);
    EXPECT_EQ(UnitText(CSSUnitSuffixFromMenuName(c.name)), c.suffix) << UnitText(c.name);
  }
}

TEST(CSSUnits, ComposedLengthsTrimAndAppendOnlyToNumbers) {
  // Blanks are trimmed from both the number and the unit name. "multiple" has an empty suffix, so
  // "12" stays bare, while an unknown name is appended as it stands.
  const struct {
    const char16_t* number;
    const char16_t* unit;
    const char* composed;
  } cases[] = {
      {u" 3 ", u"pixels", "3px"},         {u"12", u"%", "12%"},
      {u"auto", u"pixels", "auto"},       {u"12", u" points ", "12pt"},
      {u"12", u"furlongs", "12furlongs"}, {u"12", u"multiple", "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnitText(ComposeCSSLength(c.number, c.unit)), c.composed) << UnitText(c.number);
}

}  // namespace
