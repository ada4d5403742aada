// The unit table of CSS lengths as the style pages list them, and the text
// tests and compositions of numbers and units typed into length fields.
// Every comparison with the table ignores case.
#pragma once

#include "platform/base/strings/cstring.h"

struct CSSUnitRow {
  const char16_t* suffix;    // as written after a number in CSS
  const char16_t* menuName;  // as a unit menu lists it
};

// Indexed by the style value's unit code (0 to 12); codes 6 to 8 are the
// pixel variants, 12 is the unit menu's "multiple".
inline constexpr int kCSSUnitCount = 13;
inline constexpr CSSUnitRow kCSSUnitTable[kCSSUnitCount] = {
    {u"", u""},      {u"pt", u"points"}, {u"mm", u"mm"},     {u"cm", u"cm"},     {u"pc", u"picas"},
    {u"in", u"in"},  {u"px", u"pixels"}, {u"px", u"pixels"}, {u"px", u"pixels"}, {u"em", u"ems"},
    {u"ex", u"exs"}, {u"%", u"%"},       {u"", u"multiple"},
};

// Non-empty, and only digits, "+", "-" and ".".
bool IsNumericText(const CString& text);
// Any suffix of the table, the empty one included.
bool IsCSSUnitSuffix(const CString& text);
// The unit code (1 to 6) of an absolute length unit's menu name; 0 for
// anything else, the relative units included.
int LengthUnitFromMenuName(const CString& name);
// The CSS suffix of a menu name; a text not in the table comes back as it is.
CString CSSUnitSuffixFromMenuName(const CString& name);
// Empty, or a digit (or "." and a digit) followed by digits and a unit
// suffix: the quick check of a size typed with its unit.
bool IsNumberWithUnitText(const CString& text);
// The trimmed number with the suffix of the unit named, when it is numeric.
CString ComposeCSSLength(const CString& number, const CString& unitMenuName);
