/*
 * Classifies and composes the texts of length fields by looking them up in the unit table. Each
 * lookup walks the table from the top and takes the first match, so the order of rows matters
 * where names repeat. ComposeCSSLength ties the pieces together: a bare number gets the suffix of
 * the named unit, other text passes through.
 */
#include "styles-ui/fields/css_units.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool SameNoCase(const CString& text, const char16_t* other) { return text.CompareNoCase(other) == 0; }

}  // namespace

// A test of characters, not of form: "." and "10+5" pass as well.
bool IsNumericText(const CString& text) {
  if (text.IsEmpty()) return false;
  for (const char16_t c : text.View())
    if (!IsDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
  return true;
}

bool IsCSSUnitSuffix(const CString& text) {
  for (const CSSUnitRow& row : kCSSUnitTable)
    if (SameNoCase(text, row.suffix)) return true;
  return false;
}

int LengthUnitFromMenuName(const CString& name) {
  // Rows 7 and 8 repeat row 6's name, so the first match is at most 6.
  for (int code = 1; code <= 8; ++code)
    if (SameNoCase(name, kCSSUnitTable[code].menuName)) return code;
  return 0;
}

CString CSSUnitSuffixFromMenuName(const CString& name) {
  for (const CSSUnitRow& row : kCSSUnitTable)
    if (SameNoCase(name, row.menuName)) return CString(row.suffix);
  return name;
}

bool IsNumberWithUnitText(const CString& text) {
  if (text.IsEmpty()) return true;
  const std::u16string_view view = text.View();
  if (!IsDigit(view[0]) && !(view[0] == u'.' && view.size() > 1 && IsDigit(view[1]))) return false;
  // Position 0 is already checked, as a digit or a point, and only digits are skipped from here.
  // For ".5px" the rest is "px", which is a suffix; for "1.5px" it is ".5px", which is not.
  std::size_t first = 1;
  while (first < view.size() && IsDigit(view[first])) ++first;
  return IsCSSUnitSuffix(CString(view.substr(first)));
}

CString ComposeCSSLength(const CString& number, const CString& unitMenuName) {
  CString composed = number;
  composed.Trim();
  // Keywords must stay as typed: "auto" with "pixels" remains "auto", while " 3 " becomes "3px".
  if (IsNumericText(composed)) {
    CString unit = unitMenuName;
    unit.Trim();
    composed += CSSUnitSuffixFromMenuName(unit);
  }
  return composed;
}
