/*
 * Decides whether the text of a style field is acceptable and, if not, tells the user.
 * DDV_CSSValue brings the text into the form the field's list is searched for, lets Verdict choose
 * a check by the field's kind, then shows a message and fails the exchange. ValidateColorField is
 * a separate path that returns its answer and restores the field itself. Nothing is kept here
 * between calls; the colour to fall back on lives with the caller.
 */
#include "styles-ui/fields/css_value_validation.h"

#include <memory>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_value.h"
#include "engine/document/commands/doc_command_services.h"
#include "foundation/desktop/css_color.h"
#include "foundation/desktop/html_color.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/edits/style_page_combo.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/combo_entries.h"
#include "styles-ui/fields/css_value_text.h"

namespace {

constexpr int kInvalidValueText = 11201;
constexpr int kInvalidURLText = 11202;
constexpr int kInvalidColorText = 11227;
constexpr int kURLPlaceholderText = 11237;
constexpr int kPlaceholderText = 11238;
constexpr const char16_t* kWrongFormKey = u"page props/invalid css/numeric";
constexpr int kUTF8CodePage = 65001;

// Only the first character is looked at, so a text that merely starts with a parenthesis counts,
// closed or not.
bool IsPlaceholder(const CString& text) { return !text.IsEmpty() && text[0] == u'('; }

// Whether the text parses as a value list with nothing after it, and its
// first value is of the type (0: any).
bool IsWholeValueList(const CString& text, int firstType) {
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleValueList> values;
  if (!StyleParser::ParseValueList(stack, values) || !StyleParser::AtEnd(stack)) return false;
  // A required type also means exactly one value; "1px solid red" passes only under type 0.
  return firstType == 0 || (values->GetCount() == 1 && values->GetValue(0).GetType() == firstType);
}

int Verdict(const CString& text, int kind, const CWnd* field) {
  switch (kind) {
    case kCSSFieldKeyword:
    case kCSSFieldKeywordOrNumber: return CheckKeywordOrValue(text, kind, field);
    case kCSSFieldNumber: return CheckCSSValueText(text, true);
    case kCSSFieldURL: {
      CString escaped;
      // Escaping comes before the wrapping, as a raw space would break an unquoted url(...); so
      // "images/a b.gif" passes. A closing parenthesis still ends the address early, and "a)b" is
      // refused.
      EscapeURL(text, escaped, false, kUTF8CodePage);
      return IsWholeValueList(CString(u"url(") + escaped + u")", STYLE_VALUE_URL) ? kCSSValueAccepted
                                                                                  : kCSSValueInvalid;
    }
    default: return IsWholeValueList(text, 0) ? kCSSValueAccepted : kCSSValueInvalid;
  }
}

CString RejectionMessage(const CString& text, int kind, int verdict) {
  CString message;
  if (verdict == kCSSValueWrongForm) return FormatLocalizedString(message, kWrongFormKey, text);
  int id = kind == kCSSFieldURL ? kInvalidURLText : kInvalidValueText;
  // Overrides the id chosen by kind: "(URL)" gets 11237, another placeholder such as "(length)"
  // gets 11238.
  if (IsPlaceholder(text)) id = text == u"(URL)" ? kURLPlaceholderText : kPlaceholderText;
  return FormatNumberedString(message, id, text);
}

// A translated interface lists keywords by their display names, which is
// what the field's own list is searched for.
CString ListedForm(const CString& text, int kind, CWnd* field) {
  if (kind != kCSSFieldKeyword && kind != kCSSFieldKeywordOrNumber) return text;
  // The cast gives null for a null field or another sort of control, and the text is then checked
  // as typed.
  auto* combo = dynamic_cast<CStylePageCombo*>(field);
  if (!combo || !combo->m_hWnd || NeighbourInterfaceLanguage().CompareNoCase(u"enu") == 0) return text;
  return combo->ValueToDisplay(text);
}

}  // namespace

int CheckKeywordOrValue(const CString& text, int kind, const CWnd* field) {
  if (!field || !field->m_hWnd) return kCSSValueAccepted;
  // The placeholder test has to guard the search: "(length)" can itself be a list entry and would
  // be found. Index 0 is a hit too, hence >= 0.
  if (!IsPlaceholder(text) && FindComboEntry(field->m_hWnd, text) >= 0) return kCSSValueAccepted;
  return CheckCSSValueText(text, kind == kCSSFieldKeywordOrNumber);
}

void DDV_CSSValue(CDataExchange* exchange, const CString& typed, int kind, CWnd* field) {
  if (typed.IsEmpty()) return;
  const CString text = ListedForm(typed, kind, field);
  const int verdict = Verdict(text, kind, field);
  if (verdict == kCSSValueAccepted || !exchange->m_bSaveAndValidate) return;
  AfxMessageBox(RejectionMessage(text, kind, verdict), MB_ICONEXCLAMATION);
  // Fail throws, so the message must be shown before it and nothing placed after it would run.
  exchange->Fail();
}

bool ValidateColorField(CWnd* field, CColorButton* swatch, CString& value, CString& lastGood, bool report) {
  CString text;
  GetWindowTextSafe(field, text);
  CString normalized;
  NormalizeColorText(text, normalized);
  HTMLColor colour;
  CString parsed = normalized;
  // Read as CSS; the lenient markup forms a user may type still pass.
  const bool valid = ParseCSSColor(normalized, colour) || ParseHTMLColor(parsed, colour);
  // Empty text and markup claimed by a translator pass without being a colour; with report off,
  // everything passes.
  if (!report || normalized.IsEmpty() || valid || TranslatorClaimsMarkup(normalized)) {
    if (swatch) {
      swatch->color = RGB(colour.red, colour.green, colour.blue) | (colour.unset ? kNoColorFlag : 0);
      // The colour is stored even while the swatch has no window; only the repaint needs one.
      if (swatch->m_hWnd) swatch->Invalidate(TRUE);
    }
    value = text;
    lastGood = text;
    return true;
  }
  // The typed text was copied out earlier, so the message still quotes it although the field
  // already shows lastGood.
  field->SetWindowText(lastGood);
  CString message;
  AppMessageBox(field->GetParent(), FormatNumberedString(message, kInvalidColorText, text), MB_ICONEXCLAMATION, 0);
  return false;
}
