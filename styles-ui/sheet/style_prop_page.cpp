/*
 * Moves CSS values between a style set and the controls of a property page, driven by two tables
 * that each page fills: one ties a property to its text and unit strings, the other ties a value
 * control to its unit menu. Loading turns style values into strings, data exchange carries them to
 * and from the controls, and saving composes them into declarations again. Control notices pass
 * through OnCommand to the OnValue methods, which keep the unit menus in step and mark the page
 * dirty. While quiet_ is set nothing is marked, and a save without dirty_ writes nothing.
 */
#include "styles-ui/sheet/style_prop_page.h"

#include <cstdio>
#include <functional>

#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/text_style/style_compose.h"
#include "engine/model/history/style_tables.h"
#include "foundation/desktop/css_color.h"
#include "foundation/desktop/html_color.h"
#include "foundation/urls/url_escape.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/reg/profile.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_fields.h"
#include "styles-ui/fields/css_value_validation.h"

namespace {

// ExchangeUnits selects a menu entry by looking up the page's unit string, so these names must
// match the strings the pages hold, such as the default pixels or the % set by ValueToText.
constexpr const char16_t* kStylePageUnitNames[] = {u"pixels", u"points", u"in",  u"cm", u"mm",
                                                   u"picas",  u"ems",    u"exs", u"%"};

// Runs act on the page's control as a combo box, when it is one.
void WithStylePageCombo(CWnd& page, int id, const std::function<void(CComboBox&)>& act) {
  const HWND window = page.m_hWnd ? ::GetDlgItem(page.m_hWnd, id) : nullptr;
  if (!window) return;
  CComboBox combo;
  combo.Attach(window);
  act(combo);
  // The wrapper borrows the page's control for one call. Letting go of the handle before combo is
  // destroyed keeps the wrapper from acting as its owner.
  combo.Detach();
}

// The %g format keeps up to six significant digits and drops trailing zeros, so 12.0 shows as 12
// and 1.50 as 1.5.
CString StylePageNumberText(double number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", number);
  return CString(buffer);
}

}  // namespace

// Keeps a pointer to value, so the string must live as long as the map. The null unit pointer
// marks a property without a unit menu, which load and save check for.
void StylePropPage::PropertyMap::Add(int propertyId, CString& value, int flags) {
  entries.push_back({propertyId, &value, nullptr, CString(), flags});
}

void StylePropPage::PropertyMap::AddWithUnit(int propertyId, CString& value, CString& unit, const CString& defaultUnit,
                                             int flags) {
  entries.push_back({propertyId, &value, &unit, defaultUnit, flags});
}

// Gives -1 for a control without a unit menu, and that includes the ids of the unit menus
// themselves.
int StylePropPage::UnitsMap::FindUnitControl(int valueId) const {
  for (const UnitsMapEntry& entry : entries)
    if (entry.valueId == valueId) return entry.unitId;
  return -1;
}

StylePropPage::StylePropPage(UINT templateId, StyleFolder& folder)
    : CListPage(templateId), folder_(folder), templateId_(static_cast<int>(templateId)) {}

BOOL StylePropPage::InitPage() {
  // Comes first because ExchangeUnits can select only an entry that is already in the list.
  FillUnitMenus();
  // The controls are filled by code from here on, and the notices this raises must not mark the
  // page as changed.
  quiet_ = true;
  const BOOL result = CListPage::InitPage();
  // A page is made as it is first shown: its lengths loaded from the style
  // are put in order, and a unit menu beside a keyword goes off. A page
  // shown again was put in order when it was left.
  NormalizeAllLengthFields();
  quiet_ = false;
  return result;
}

void StylePropPage::FillUnitMenus() {
  // The flag is set only once a window exists, so a call made too early does not prevent the
  // later, real one.
  if (unitMenusFilled_ || !m_hWnd) return;
  unitMenusFilled_ = true;
  for (const UnitsMapEntry& entry : unitsMap_.entries) {
    const HWND menu = ::GetDlgItem(m_hWnd, entry.unitId);
    // A menu that already has entries keeps them.
    if (!menu || ::SendMessageW(menu, CB_GETCOUNT, 0, 0) > 0) continue;
    for (const char16_t* name : kStylePageUnitNames)
      ::SendMessageW(menu, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

void StylePropPage::FillKeywords(int id, std::initializer_list<const char16_t*> keywords) {
  const HWND box = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  if (!box || ::SendMessageW(box, CB_GETCOUNT, 0, 0) > 0) return;
  for (const char16_t* keyword : keywords) ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(keyword));
}

void StylePropPage::WithCombo(int id, const std::function<void(CComboBox&)>& act) {
  WithStylePageCombo(*this, id, act);
}

void StylePropPage::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  // Derived pages call this before their own rows, so on save they read fields that are already
  // normalized.
  if (pDX->m_bSaveAndValidate) NormalizeAllLengthFields();
}

void StylePropPage::ExchangeRows(CDataExchange* pDX, const std::vector<FieldRow>& rows) {
  for (const FieldRow& row : rows) {
    DDX_TextUnicode(pDX, row.id, *row.text);
    // The text is moved before it is checked, since the check works on the string. A negative
    // check value turns validation off for that row.
    if (row.check >= 0 && pDX->m_bSaveAndValidate) DDV_CSSValue(pDX, *row.text, row.check, GetDlgItem(row.id));
  }
}

void StylePropPage::ExchangeUnits(CDataExchange* pDX, const std::vector<std::pair<int, CString*>>& units) {
  for (const auto& [id, text] : units) {
    if (pDX->m_bSaveAndValidate) {
      DDX_TextUnicode(pDX, id, *text);
      continue;
    }
    // A unit menu lists its units only: the text selects the entry.
    const HWND menu = ::GetDlgItem(m_hWnd, id);
    if (!menu) continue;
    // Starting at -1 searches the whole list for an exact match, regardless of case. A unit that
    // is not listed leaves the menu without a selection.
    const LRESULT index =
        ::SendMessageW(menu, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text->GetString()));
    ::SendMessageW(menu, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index), 0);
  }
}

BOOL StylePropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A nonzero lParam means that the notice comes from a control; commands from menus and
  // accelerators carry zero and go to the base.
  if (id >= routedFirst_ && id <= routedLast_ && lParam) {
    const bool combo = (::SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCOUNT, 0, 0) != CB_ERR);
    if (combo) {
      switch (code) {
        case CBN_EDITCHANGE:
          if (!quiet_) OnValueEdited(id);
          return TRUE;
        case CBN_SELCHANGE:
          if (!quiet_) OnValueSelected(id);
          return TRUE;
        // Handled even while quiet, because OnValueLeft tidies the field without marking the page
        // as changed.
        case CBN_KILLFOCUS: OnValueLeft(id); return TRUE;
        default: break;
      }
    } else {
      switch (code) {
        case EN_CHANGE:
          if (!quiet_) OnValueEdited(id);
          return TRUE;
        case EN_KILLFOCUS: OnValueLeft(id); return TRUE;
        default: break;
      }
    }
  }
  return CListPage::OnCommand(wParam, lParam);
}

// Result 1 is split into number and unit, result 2 keeps the property's text whole with the
// default unit, and any other result empties the field. A property that is absent therefore does
// not keep the text of an earlier load. A null set leaves the fields alone.
void StylePropPage::LoadFromStyleSet(StyleSet* set) {
  if (!set || set->GivesNothing()) return;
  for (MapEntry& entry : propertyMap_.entries) {
    StyleValueIterator values;
    switch (set->GetPropertyValues(entry.propertyId, values)) {
      case 1: ValueToText(values.Current(), *entry.value, entry.unit, entry.defaultUnit, entry.flags); break;
      case 2: {
        CString text;
        set->GetPropertyText(entry.propertyId, text);
        *entry.value = text;
        if (entry.unit) *entry.unit = entry.defaultUnit;
        break;
      }
      default:
        entry.value->Empty();
        if (entry.unit) *entry.unit = entry.defaultUnit;
        break;
    }
  }
}

// Splits a value into text and unit if the property has a unit string. A length of 12 points
// becomes 12 and points, and a percentage is split only with the percent flag. The rest is printed
// as it is.
void StylePropPage::ValueToText(const StyleValueRef& value, CString& valueText, CString* unitText,
                                const CString& defaultUnit, int flags) {
  const int type = value.GetType();
  if (unitText) {
    const int unit = value.GetUnit();
    // The range test also protects the table lookup that follows from an index outside it.
    if (type == STYLE_VALUE_LENGTH && unit > 0 && unit < kCSSUnitCount) {
      valueText = StylePageNumberText(value.GetNumber());
      *unitText = kCSSUnitTable[unit].menuName;
    } else if (type == STYLE_VALUE_NUMBER && (flags & kStyleMapMultiple)) {
      valueText = StylePageNumberText(value.GetNumber());
      *unitText = u"multiple";
    } else if (type == STYLE_VALUE_PERCENTAGE && (flags & kStyleMapPercent)) {
      valueText = StylePageNumberText(value.GetNumber());
      *unitText = u"%";
    } else {
      value.Print(valueText);
      // A bare number has no unit, so the default must not be attached to it. A keyword such as
      // auto gets the default, ready for when the user types a number instead.
      if (type == STYLE_VALUE_NUMBER)
        unitText->Empty();
      else
        *unitText = defaultUnit;
    }
    return;
  }
  if (type == STYLE_VALUE_STRING) {
    value.GetRawString(valueText);
  } else if (type == STYLE_VALUE_URL) {
    CString address;
    value.GetRawString(address);
    // 65001 is the UTF-8 code page. MapEntryToText escapes with the same one, so an address keeps
    // its characters through load and save.
    UnescapeURL(address, valueText, nullptr, 65001);
  } else {
    value.Print(valueText);
  }
}

CString StylePropPage::MapEntryToText(const MapEntry& entry) const {
  if (entry.unit) return ComposeCSSLength(*entry.value, *entry.unit);
  // An empty field and the keyword none are not addresses and stay without the url wrapper.
  if ((entry.flags & kStyleMapURL) && !entry.value->IsEmpty() && *entry.value != u"none") {
    CString escaped;
    EscapeURL(*entry.value, escaped, false, 65001);
    return u"url(" + escaped + u")";
  }
  return *entry.value;
}

// Writes each entry of the map, blank ones too, so a field the user has emptied reaches the style
// as an empty declaration. Pages shorten the map beforehand to leave out properties that a
// shorthand covers.
bool StylePropPage::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  if (!set || !dirty_) return false;
  for (const MapEntry& entry : propertyMap_.entries)
    set->SetDeclaration(entry.propertyId, MapEntryToText(entry), folder);
  dirty_ = false;
  return true;
}

// With the preserve setting on, as it is by default, the form already in the style wins: state 1
// keeps the shorthand even if the preference is off. State 0 means there was nothing to preserve,
// so the preference decides, and it is off by default.
bool StylePropPage::ShouldUseShorthand(const char16_t* key, int shorthandState) {
  const bool wanted = pl::AppProfile().GetProfileBool(kStyleSheetPrefsSection, key, false);
  const bool preserve = pl::AppProfile().GetProfileBool(kStyleSheetPrefsSection, kPreserveShorthand, true);
  if (preserve && shorthandState != 0) return shorthandState == 1;
  return wanted;
}

bool StylePropPage::WriteFourSideShorthand(int propertyId, const char16_t* key, StyleSet& set, StyleFolder& folder,
                                           const CString& top, const CString& right, const CString& bottom,
                                           const CString& left) {
  CString text;
  // Looked up before anything is written, because the calls below change the very declaration it
  // asks about.
  const int state = set.FindDeclaration(propertyId) ? 1 : 0;
  if (ComposeFourSideValue(top, right, bottom, left, text) && ShouldUseShorthand(key, state)) {
    set.SetDeclaration(propertyId, text, folder);
    return true;
  }
  // False tells the caller that the shorthand is now blank and that the four sides must be written
  // one by one.
  set.SetDeclaration(propertyId, CString(), folder);
  return false;
}

// Works like the four-side version for a value of three parts. The border page calls it once per
// side and uses the result to choose what the base save writes.
bool StylePropPage::WriteThreePartShorthand(int propertyId, const char16_t* key, StyleSet& set, StyleFolder& folder,
                                            const CString& first, const CString& second, const CString& third) {
  CString text;
  const int state = set.FindDeclaration(propertyId) ? 1 : 0;
  if (ComposeThreePartValue(first, second, third, text) && ShouldUseShorthand(key, state)) {
    set.SetDeclaration(propertyId, text, folder);
    return true;
  }
  set.SetDeclaration(propertyId, CString(), folder);
  return false;
}

void StylePropPage::NormalizeAllLengthFields() {
  if (!m_hWnd) return;
  for (const UnitsMapEntry& entry : unitsMap_.entries) {
    CWnd* field = GetDlgItem(entry.valueId);
    if (field) WithStylePageCombo(*this, entry.unitId, [&](CComboBox& menu) { NormalizeLengthField(field, menu); });
  }
}

void StylePropPage::EnableValueControl(int id, bool enable) {
  if (CWnd* control = m_hWnd ? GetDlgItem(id) : nullptr) control->EnableWindow(enable ? TRUE : FALSE);
}

// The place where edits are recorded. A save clears dirty_ but not modified_.
void StylePropPage::OnValueChanged(int) {
  if (quiet_) return;
  modified_ = true;
  dirty_ = true;
}

// When a list entry is chosen, the notice arrives before the combo's edit text has changed. This
// case is therefore kept apart from OnValueEdited, and the two pass different last arguments to
// UpdateUnitMenuState.
void StylePropPage::OnValueSelected(int id) {
  const int unitId = unitsMap_.FindUnitControl(id);
  if (unitId >= 0 && m_hWnd)
    WithStylePageCombo(*this, unitId, [&](CComboBox& menu) { UpdateUnitMenuState(GetDlgItem(id), menu, 0); });
  OnValueChanged(id);
}

void StylePropPage::OnValueEdited(int id) {
  const int unitId = unitsMap_.FindUnitControl(id);
  if (unitId >= 0 && m_hWnd)
    WithStylePageCombo(*this, unitId, [&](CComboBox& menu) { UpdateUnitMenuState(GetDlgItem(id), menu, 1); });
  OnValueChanged(id);
}

void StylePropPage::OnValueLeft(int id) {
  const int unitId = unitsMap_.FindUnitControl(id);
  if (unitId < 0 || !m_hWnd) return;
  if (CWnd* field = GetDlgItem(id))
    WithStylePageCombo(*this, unitId, [&](CComboBox& menu) { NormalizeLengthField(field, menu); });
}

void StylePropPage::RefreshColorField(int fieldId, CColorButton& swatch, CString& color, CString& lastGood) {
  if (CWnd* field = m_hWnd ? GetDlgItem(fieldId) : nullptr) ValidateColorField(field, &swatch, color, lastGood, true);
}

void StylePropPage::BindColorButton(CDataExchange* pDX, int id, CColorButton& button) {
  // The button may be attached to its control once only, and the exchange runs many times, so one
  // that already has a window is skipped.
  if (!button.m_hWnd && GetDlgItem(id)) DDX_Control(pDX, id, button);
}

void StylePropPage::ShowSwatchColor(CColorButton& swatch, const CString& text) {
  HTMLColor color;
  ParseCSSColor(text, color);
  // An unset color is marked by a flag on top of the RGB value, which PickedColor tests before it
  // reads the parts.
  swatch.color = RGB(color.red, color.green, color.blue) | (color.unset ? kNoColorFlag : 0);
  if (swatch.m_hWnd) swatch.Invalidate(TRUE);
}

// Gives an empty text for a button without a color, which callers must tell apart from a real
// choice.
CString StylePropPage::PickedColor(const CColorButton& button) {
  if (button.color & kNoColorFlag) return CString();
  HTMLColor color;
  color.red = GetRValue(button.color);
  color.green = GetGValue(button.color);
  color.blue = GetBValue(button.color);
  color.unset = 0;
  CString text;
  FormatHTMLColor(color, text);
  return text;
}
