/*
 * Judges typed texts by running them through the style parser and looking at what comes out.
 * Values and selectors must also use up the whole text, so trailing characters make them invalid.
 * Colours are treated more gently: they are tidied and parsed, and fall back to the text itself
 * when parsing fails. The two single-selector tests also work on selectors parsed elsewhere.
 */
#include "styles-ui/fields/css_value_text.h"

#include <memory>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/rules/style_value.h"
#include "foundation/desktop/html_color.h"
#include "foundation/strings/text_utils.h"

namespace {

constexpr int kMaxSelectorLength = 256;

// Empty text would pass; the caller only asks about three or six characters.
bool IsHexText(const CString& text) {
  for (const char16_t c : text.View())
    if (!IsHexDigitChar(c)) return false;
  return true;
}

// Null for a selector of several parts, such as ".note p", which makes both single-selector tests
// fail.
const SimpleSelector* OnlySimple(const Selector& selector) {
  return selector.GetCount() == 1 ? selector.GetAt(0) : nullptr;
}

}  // namespace

int CheckCSSValueText(const CString& text, bool requireNumber) {
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleValueList> values;
  // The end check catches what the list parser leaves behind, such as the ";" of "12;".
  if (!StyleParser::ParseValueList(stack, values) || !StyleParser::AtEnd(stack)) return kCSSValueInvalid;
  if (!requireNumber) return kCSSValueWrongForm;
  // "12px" fails on the type, as it is a length, and "12 13" on the count.
  const bool single = values->GetCount() == 1 && values->GetValue(0).GetType() == STYLE_VALUE_NUMBER;
  return single ? kCSSValueAccepted : kCSSValueWrongForm;
}

void NormalizeColorText(CString& text, CString& result) {
  if (text.GetLength() == 3 || text.GetLength() == 6) {
    CString lower = text;
    lower.MakeLower();
    // "red" has the right length but is not hex, so it stays a colour name.
    if (IsHexText(lower)) text = CString(u"#") + lower;
  }
  // Set before parsing, so result holds the text even if the parser rejects it.
  result = text;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleValue> value;
  if (StyleParser::ParseValue(stack, value)) StyleValueRef(value.get()).GetString(result);
}

bool IsValidSelectorText(const CString& text, int kind) {
  // The cheap checks come first, so empty, long or non-Latin-1 text never reaches the parser.
  if (text.IsEmpty() || text.GetLength() >= kMaxSelectorLength || HasNonLatin1Chars(text)) return false;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<SelectorList> selectors;
  if (!StyleParser::ParseSelectorList(stack, selectors) || !StyleParser::AtEnd(stack)) return false;
  if (kind == kSelectorAnyList) return true;
  if (selectors->GetCount() != 1) return false;
  // The count was just checked to be 1, so index 0 exists.
  const Selector& selector = *selectors->GetSelector(0);
  // Any kind other than class-only is treated as tag-only here, since the list kind has already
  // returned.
  return kind == kSelectorClassOnly ? IsSingleClassSelector(selector) : IsSingleTagSelector(selector);
}

bool IsSingleTagSelector(const Selector& selector) {
  const SimpleSelector* simple = OnlySimple(selector);
  return simple && simple->HasElementName() && simple->GetClasses().empty() && simple->GetId().empty() &&
         simple->GetPseudoClasses().empty();
}

bool IsSingleClassSelector(const Selector& selector) {
  const SimpleSelector* simple = OnlySimple(selector);
  return simple && !simple->HasElementName() && !simple->GetClasses().empty() && simple->GetId().empty() &&
         simple->GetPseudoClasses().empty();
}
