/*
 * Keeps a value field and the unit menu beside it in step. NormalizeLengthField runs after an
 * edit: it evaluates arithmetic or moves a typed unit into the menu, then has UpdateUnitMenuState
 * decide whether the menu is enabled. Menu entries are found by exact text through FindComboEntry,
 * with names taken from the unit table. The state lives in the controls themselves; the only
 * outside input is the current role's preferred unit.
 */
#include "styles-ui/fields/css_value_fields.h"

#include <memory>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_value.h"
#include "platform/dlg/afx_controls.h"
#include "script/api/roles/role_settings.h"
#include "shell/controls/edits/style_page_combo.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/combo_entries.h"
#include "styles-ui/fields/css_units.h"

namespace {

// The row of "%" in kCSSUnitTable; it has to follow if the table is reordered.
constexpr int kPercentRow = 11;

// Selects the first of the names the menu holds; none leaves it as it was.
void SelectFirstFound(CComboBox& menu, std::initializer_list<const char16_t*> names) {
  // The order of names is the order of preference: a menu holding both "pixels" and "px" gets
  // "pixels".
  for (const char16_t* name : names) {
    const int index = FindComboEntry(menu.m_hWnd, name);
    if (index >= 0) {
      menu.SetCurSel(index);
      return;
    }
  }
}

void SelectPlaceholderUnit(CComboBox& menu, const CString& placeholder) {
  if (placeholder == u"(length)") {
    SelectFirstFound(menu, {u"pixels", u"px"});
  } else if (placeholder == u"(percentage)") {
    SelectFirstFound(menu, {u"percent", u"%"});
  } else if (placeholder == u"(multiple)") {
    SelectFirstFound(menu, {u"multiple"});
  }
}

// %g drops trailing zeros, so a result of 15.0 is shown as "15".
CString PrintNumber(double number) {
  CString text;
  text.Format(u"%g", number);
  return text;
}

}  // namespace

void GetValueFieldText(const CWnd* field, int fromEdit, CString& text) {
  // A combo box with no selection falls through to its window text, as does an edit.
  if (fromEdit != 1 && field && SelectedComboEntry(field->m_hWnd, text)) return;
  GetWindowTextSafe(field, text);
}

int FindUnitMenuIndex(const StyleValueRef& value, const CComboBox& unitMenu) {
  int row;
  if (value.GetType() == STYLE_VALUE_LENGTH) {
    row = value.GetUnit();
  } else if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    row = kPercentRow;
  } else {
    return -1;
  }
  // Keeps a unit code outside the table from indexing past it.
  if (row < 0 || row >= kCSSUnitCount) return -1;
  // For 3pt the row is 1: "points" is tried first, then "pt".
  const int byName = FindComboEntry(unitMenu.m_hWnd, kCSSUnitTable[row].menuName);
  return byName >= 0 ? byName : FindComboEntry(unitMenu.m_hWnd, kCSSUnitTable[row].suffix);
}

void UpdateUnitMenuState(const CWnd* field, CComboBox& unitMenu, int fromEdit) {
  CString text;
  GetValueFieldText(field, fromEdit == 1 ? 1 : 0, text);
  // A placeholder without a unit of its own, such as "(URL)", leaves the selection alone but still
  // enables the menu.
  if (!text.IsEmpty() && text[0] == u'(') {
    SelectPlaceholderUnit(unitMenu, text);
    unitMenu.EnableWindow(TRUE);
    return;
  }
  unitMenu.EnableWindow(IsNumericText(text) ? TRUE : FALSE);
}

void NormalizeLengthField(CWnd* field, CComboBox& unitMenu) {
  CString text;
  GetWindowTextSafe(field, text);
  CString unitName;
  SelectedComboEntry(unitMenu.m_hWnd, unitName);
  // A CStylePageCombo may list display texts, so the entry is turned into its value before the
  // table lookup.
  if (auto* combo = dynamic_cast<CStylePageCombo*>(&unitMenu)) unitName = combo->DisplayToValue(unitName);
  if (!text.IsEmpty()) {
    // With no selection or a relative unit this is 0, and the evaluation below is skipped.
    const int unit = LengthUnitFromMenuName(unitName);
    double result = 0;
    StyleParser::UnderConstructionStack expression(text);
    if (unit > 0 && StyleParser::EvaluateLengthExpression(expression, unit, result) == 2) {
      field->SetWindowText(PrintNumber(result));
    } else {
      // Parsing starts again on a fresh stack, whatever the evaluation took from the first one.
      StyleParser::UnderConstructionStack stack(text);
      std::unique_ptr<StyleValue> parsed;
      if (StyleParser::ParseValue(stack, parsed)) {
        const StyleValueRef value(parsed.get());
        const int index = FindUnitMenuIndex(value, unitMenu);
        // If the menu has no entry for the unit, text and selection both stay: "12cm" beside a
        // menu without cm is left alone.
        if (index >= 0) {
          // With pixels preferred, "12px" becomes "12" with the menu on pixels, whereas "1in"
          // keeps its text and only moves the menu.
          if (IsPreferredFontUnit(value)) text = PrintNumber(value.GetNumber());
          field->SetWindowText(text);
          unitMenu.SetCurSel(index);
        }
      }
    }
  }
  // 1 makes it read the window text, which may just have been rewritten, and not a list selection.
  UpdateUnitMenuState(field, unitMenu, 1);
}

bool IsPreferredFontUnit(const StyleValueRef& value) {
  const RoleSettings* role = CurrentRoleSettings();
  if (!role || role->fontUnits.IsEmpty()) return value.GetUnit() == STYLE_UNIT_PX;
  const CString& units = role->fontUnits;
  if (units == u"pixels") return value.GetUnit() == STYLE_UNIT_PX;
  if (units == u"points") return value.GetUnit() == STYLE_UNIT_PT;
  if (units == u"ems") return value.GetUnit() == STYLE_UNIT_EM;
  // A percentage is told by its type, not by a unit code.
  if (units == u"%") return value.GetType() == STYLE_VALUE_PERCENTAGE;
  return false;
}
