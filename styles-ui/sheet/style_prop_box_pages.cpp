// The box, border and positioning pages: four sides tied together by the
// same-for-all boxes, and the shorthands margin, padding, border and clip.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/text_style/style_compose.h"
#include "engine/model/history/style_tables.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_fields.h"
#include "styles-ui/fields/css_value_validation.h"
#include "styles-ui/sheet/style_prop_pages.h"

namespace {

// The side tables here and the per-side arrays of the pages share one order: 0 top, 1 right, 2
// bottom, 3 left. Loops pair them by index alone, and index 0 is the side that the same-for-all
// boxes copy to the rest, so a table in another order would put a value on the wrong side.
constexpr std::array<int, 4> kBoxMarginIds = {STYLE_PROP_MARGIN_TOP, STYLE_PROP_MARGIN_RIGHT, STYLE_PROP_MARGIN_BOTTOM,
                                              STYLE_PROP_MARGIN_LEFT};
constexpr std::array<int, 4> kBoxPaddingIds = {STYLE_PROP_PADDING_TOP, STYLE_PROP_PADDING_RIGHT,
                                               STYLE_PROP_PADDING_BOTTOM, STYLE_PROP_PADDING_LEFT};
constexpr std::array<int, 4> kBorderSideIds = {STYLE_PROP_BORDER_TOP, STYLE_PROP_BORDER_RIGHT, STYLE_PROP_BORDER_BOTTOM,
                                               STYLE_PROP_BORDER_LEFT};
constexpr std::array<int, 4> kBorderWidthIds = {STYLE_PROP_BORDER_TOP_WIDTH, STYLE_PROP_BORDER_RIGHT_WIDTH,
                                                STYLE_PROP_BORDER_BOTTOM_WIDTH, STYLE_PROP_BORDER_LEFT_WIDTH};
constexpr std::array<int, 4> kBorderStyleIds = {STYLE_PROP_BORDER_TOP_STYLE, STYLE_PROP_BORDER_RIGHT_STYLE,
                                                STYLE_PROP_BORDER_BOTTOM_STYLE, STYLE_PROP_BORDER_LEFT_STYLE};
constexpr std::array<int, 4> kBorderColorIds = {STYLE_PROP_BORDER_TOP_COLOR, STYLE_PROP_BORDER_RIGHT_COLOR,
                                                STYLE_PROP_BORDER_BOTTOM_COLOR, STYLE_PROP_BORDER_LEFT_COLOR};
constexpr const char16_t* kBorderStyleKeywords[] = {u"none",   u"dotted", u"dashed", u"solid", u"double",
                                                    u"groove", u"ridge",  u"inset",  u"outset"};
constexpr const char16_t* kBorderWidthKeywords[] = {u"thin", u"medium", u"thick"};

// Compares three texts with the first. Four empty texts count as equal, so a group with nothing in
// it does not by itself clear a same-for-all box.
bool AllEqual(const std::array<CString, 4>& texts) {
  return texts[1] == texts[0] && texts[2] == texts[0] && texts[3] == texts[0];
}

// Gives an empty text when the control does not exist, so callers can treat a missing field like a
// blank one.
CString BoxFieldText(CWnd& page, int id) {
  CString text;
  if (CWnd* field = page.GetDlgItem(id)) GetValueFieldText(field, 1, text);
  return text;
}

}  // namespace

// ---- box ----

StylePropPageBox::StylePropPageBox(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // The map holds pointers to this page's strings, not copies of them, so load and save work
  // directly on the members.
  BuildMap();
  for (const StyleSideGroup* group : {&kMargins, &kPaddings})
    for (int side = 0; side < 4; ++side) unitsMap_.Add(group->values[side], group->units[side]);
  unitsMap_.Add(10397, 10398);
  unitsMap_.Add(10415, 10416);
  heightUnit_ = widthUnit_ = u"pixels";
  for (int side = 0; side < 4; ++side) marginUnits_[side] = paddingUnits_[side] = u"pixels";
  RouteValueControls(10395, 10416);
}

// SaveToStyleSet relies on this order by index: entries 0 to 3 are the single properties, 4 to 7
// the margins and 8 to 11 the paddings. A property added or moved here needs the matching change
// in the index ranges there.
void StylePropPageBox::BuildMap() {
  propertyMap_.entries.clear();
  propertyMap_.Add(STYLE_PROP_CLEAR, clear_, 0);
  propertyMap_.Add(STYLE_PROP_FLOAT, float_, 0);
  propertyMap_.AddWithUnit(STYLE_PROP_HEIGHT, height_, heightUnit_, u"pixels", 0);
  propertyMap_.AddWithUnit(STYLE_PROP_WIDTH, width_, widthUnit_, u"pixels", kStyleMapPercent);
  for (int side = 0; side < 4; ++side)
    propertyMap_.AddWithUnit(kBoxMarginIds[side], margins_[side], marginUnits_[side], u"pixels", kStyleMapPercent);
  for (int side = 0; side < 4; ++side)
    propertyMap_.AddWithUnit(kBoxPaddingIds[side], paddings_[side], paddingUnits_[side], u"pixels", kStyleMapPercent);
}

BOOL StylePropPageBox::InitPage() {
  // FillKeywords leaves a list that already has entries alone, so opening the page again does not
  // double the keywords.
  FillKeywords(10395, {u"left", u"right", u"both", u"none"});
  FillKeywords(10396, {u"left", u"right", u"none"});
  for (int id : {10397, 10415}) FillKeywords(id, {u"auto"});
  for (const StyleSideGroup* group : {&kMargins, &kPaddings})
    for (int id : group->values) FillKeywords(id, {u"auto"});
  const BOOL result = StylePropPage::InitPage();
  // The base call has ended its own quiet phase by now. ApplySameForAll goes through
  // OnValueEdited, which marks the page as changed unless it is quiet, so without this pair merely
  // opening the page would make it dirty.
  SetQuiet(true);
  ApplySameForAll(kMargins, false);
  ApplySameForAll(kPaddings, false);
  SetQuiet(false);
  return result;
}

void StylePropPageBox::DoDataExchange(CDataExchange* pDX) {
  // On save the base call puts the length fields in order first, so the rows and units collected
  // below read the normalized text and menu entry.
  StylePropPage::DoDataExchange(pDX);
  std::vector<FieldRow> rows = {{10395, &clear_, kCSSFieldKeyword},
                                {10396, &float_, kCSSFieldKeyword},
                                {10397, &height_, kCSSFieldKeywordOrNumber},
                                {10415, &width_, kCSSFieldKeywordOrNumber}};
  std::vector<std::pair<int, CString*>> units = {{10398, &heightUnit_}, {10416, &widthUnit_}};
  for (int side = 0; side < 4; ++side) {
    rows.push_back({kMargins.values[side], &margins_[side], kCSSFieldKeywordOrNumber});
    rows.push_back({kPaddings.values[side], &paddings_[side], kCSSFieldKeywordOrNumber});
    units.emplace_back(kMargins.units[side], &marginUnits_[side]);
    units.emplace_back(kPaddings.units[side], &paddingUnits_[side]);
  }
  ExchangeRows(pDX, rows);
  ExchangeUnits(pDX, units);
  DDX_Check(pDX, kMarginsSame, marginsSame_);
  DDX_Check(pDX, kPaddingsSame, paddingsSame_);
}

// Brings one group in line with its box. All four texts and unit selections are read before
// anything is written, because the copy at the end overwrites them. The box itself is read from
// the control, since the member is not updated until the next data exchange. With the box off, the
// fields are enabled again and keep their texts.
void StylePropPageBox::ApplySameForAll(const StyleSideGroup& group, bool markChanged) {
  const bool same = IsDlgButtonChecked(group.box) == BST_CHECKED;
  std::array<CString, 4> texts;
  // An index of -1 stands for no selection, both as the result of GetCurSel and as the argument of
  // SetCurSel, so a group without a chosen unit is copied as such.
  std::array<int, 4> selections{-1, -1, -1, -1};
  for (int side = 0; side < 4; ++side) {
    texts[side] = BoxFieldText(*this, group.values[side]);
    WithCombo(group.units[side], [&](CComboBox& menu) { selections[side] = menu.GetCurSel(); });
  }
  // Starts at 1: the top side stays usable in either state, because it is the one the user edits
  // for all four.
  for (int side = 1; side < 4; ++side) {
    if (CWnd* field = GetDlgItem(group.values[side])) field->EnableWindow(same ? FALSE : TRUE);
    if (same) {
      if (CWnd* menu = GetDlgItem(group.units[side])) menu->EnableWindow(FALSE);
    } else if (markChanged) {
      // After a click that clears the box, each freed side is treated as edited, which refreshes
      // its unit menu and marks the page as changed. These are not top ids, so no copying starts
      // from here.
      OnValueEdited(group.values[side]);
    } else {
      // When the page is opening, the unit menu still has to match its field, but nothing has been
      // edited, so the menu is updated without going through OnValueEdited.
      WithCombo(group.units[side],
                [&](CComboBox& menu) { UpdateUnitMenuState(GetDlgItem(group.values[side]), menu, 1); });
    }
  }
  if (!same) return;
  // An empty top must not wipe out values on the other sides, so the first filled side supplies
  // both text and unit. With top and right empty, bottom 5 and left 8, all four sides become 5
  // with the unit of bottom, and the 8 is dropped.
  if (texts[0].IsEmpty()) {
    for (int side = 1; side < 4; ++side) {
      if (texts[side].IsEmpty()) continue;
      texts[0] = texts[side];
      selections[0] = selections[side];
      break;
    }
  }
  // Writing to the fields can raise change notices that lead back to CopyTop. The flag makes
  // CopyTop return at once, so a half-finished group is not copied over itself.
  copying_ = true;
  for (int side = 0; side < 4; ++side) {
    SetDlgItemText(group.values[side], texts[0]);
    WithCombo(group.units[side], [&](CComboBox& menu) { menu.SetCurSel(selections[0]); });
  }
  copying_ = false;
  // Runs after copying_ is off, so the top field goes through the full edit path: its unit menu is
  // updated, its text is copied once more and, unless the page is quiet, the change is recorded.
  OnValueEdited(group.values[0]);
}

// Copies either the unit selection or the text of the top side to the other three, as unit says.
// It does nothing while the box is off or while another copy is running, so the event handlers can
// call it without checking first.
void StylePropPageBox::CopyTop(const StyleSideGroup& group, bool unit) {
  if (copying_ || IsDlgButtonChecked(group.box) != BST_CHECKED) return;
  copying_ = true;
  if (unit) {
    int selected = -1;
    // The unit is copied as a list index, not as text, so the four menus of a group must list
    // their units in the same order. FillUnitMenus gives each empty menu the same list.
    WithCombo(group.units[0], [&](CComboBox& menu) { selected = menu.GetCurSel(); });
    for (int side = 1; side < 4; ++side)
      WithCombo(group.units[side], [&](CComboBox& menu) { menu.SetCurSel(selected); });
  } else {
    CString text;
    GetValueFieldText(GetDlgItem(group.values[0]), 0, text);
    for (int side = 1; side < 4; ++side) SetDlgItemText(group.values[side], text);
  }
  copying_ = false;
}

// The two boxes are taken here because a click must rearrange a whole group. Whatever else arrives
// goes to the base, which sends the value controls on to the OnValue methods.
BOOL StylePropPageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kMarginsSame || LOWORD(wParam) == kPaddingsSame)) {
    ApplySameForAll(LOWORD(wParam) == kMarginsSame ? kMargins : kPaddings, true);
    return TRUE;
  }
  return StylePropPage::OnCommand(wParam, lParam);
}

// While a same-for-all box is ticked, a request to enable an id in its range is turned into a
// request to disable it. Without this a later call could bring back a field that ApplySameForAll
// switched off. For example, enabling 10400 with the margin box ticked leaves it off, while 10397
// is enabled as asked.
void StylePropPageBox::EnableValueControl(int id, bool enable) {
  if (id >= 10399 && id <= 10404 && IsDlgButtonChecked(kMarginsSame) == BST_CHECKED) enable = false;
  if (id >= 10407 && id <= 10412 && IsDlgButtonChecked(kPaddingsSame) == BST_CHECKED) enable = false;
  StylePropPage::EnableValueControl(id, enable);
}

// The base runs first, so the top unit menu is up to date before it is copied. For a unit id the
// base finds no menu of its own and just records the change. CopyTop then gets true for the unit
// menu and false for the value field.
void StylePropPageBox::OnValueSelected(int id) {
  StylePropPage::OnValueSelected(id);
  for (const StyleSideGroup* group : {&kMargins, &kPaddings})
    if (id == group->values[0] || id == group->units[0]) CopyTop(*group, id == group->units[0]);
}

void StylePropPageBox::OnValueEdited(int id) {
  StylePropPage::OnValueEdited(id);
  for (const StyleSideGroup* group : {&kMargins, &kPaddings})
    if (id == group->values[0] || id == group->units[0]) CopyTop(*group, id == group->units[0]);
}

// Leaving a field makes the base normalize it, which can alter both its text and its unit menu.
// That is why leaving the top value copies both, while an edit copies just the part that was
// edited.
void StylePropPageBox::OnValueLeft(int id) {
  StylePropPage::OnValueLeft(id);
  for (const StyleSideGroup* group : {&kMargins, &kPaddings}) {
    if (id == group->values[0]) {
      CopyTop(*group, false);
      CopyTop(*group, true);
    } else if (id == group->units[0]) {
      CopyTop(*group, true);
    }
  }
}

// Sets the box members from the style once the base has filled the strings. A null set, or one
// that gives nothing, leaves strings and boxes as they were.
void StylePropPageBox::LoadFromStyleSet(StyleSet* set) {
  StylePropPage::LoadFromStyleSet(set);
  if (!set || set->GivesNothing()) return;
  // The shorthand in the style is what suggests a ticked box, and the comparison below can take it
  // back. Loaded margins 1, 2, 1, 2 give 0 even with a margin declaration, and so do four equal
  // numbers with different units. Four equal single margins without the shorthand do not tick the
  // box.
  if (set->FindDeclaration(STYLE_PROP_MARGIN)) marginsSame_ = 1;
  if (set->FindDeclaration(STYLE_PROP_PADDING)) paddingsSame_ = 1;
  if (!AllEqual(margins_) || !AllEqual(marginUnits_)) marginsSame_ = 0;
  if (!AllEqual(paddings_) || !AllEqual(paddingUnits_)) paddingsSame_ = 0;
}

// Writes the shorthands first, because their outcome decides which single-side properties the base
// save has to write. The property map is cut down for that one call and put back afterwards.
// Nothing is written when the page is not dirty.
bool StylePropPageBox::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  if (!set || !dirty_) return false;
  const auto writeGroup = [&](int shorthand, const std::array<CString, 4>& values, const std::array<CString, 4>& units,
                              int same) {
    // A ticked box writes one value from the top side and skips the shorthand preferences, which
    // count in the four-value case below.
    if (same) {
      set->SetDeclaration(shorthand, ComposeCSSLength(values[0], units[0]), folder);
      return true;
    }
    return WriteFourSideShorthand(shorthand, kUseMarginPaddingShorthand, *set, folder,
                                  ComposeCSSLength(values[0], units[0]), ComposeCSSLength(values[1], units[1]),
                                  ComposeCSSLength(values[2], units[2]), ComposeCSSLength(values[3], units[3]));
  };
  const bool marginWritten = writeGroup(STYLE_PROP_MARGIN, margins_, marginUnits_, marginsSame_);
  const bool paddingWritten = writeGroup(STYLE_PROP_PADDING, paddings_, paddingUnits_, paddingsSame_);
  // The map is rebuilt from the first four entries plus each group that has no shorthand. With the
  // margin written and the padding not, the base gets entries 0 to 3 and 8 to 11, eight in all.
  std::vector<MapEntry> full = propertyMap_.entries;
  propertyMap_.entries.resize(4);
  for (std::size_t i = 4; i < 8; ++i)
    if (!marginWritten) propertyMap_.entries.push_back(full[i]);
  for (std::size_t i = 8; i < 12; ++i)
    if (!paddingWritten) propertyMap_.entries.push_back(full[i]);
  StylePropPage::SaveToStyleSet(set, folder);
  // The single sides of a written shorthand were left out of the base save, so they are blanked
  // here. Otherwise old values such as a top margin would stay beside the new shorthand.
  if (marginWritten)
    for (int id : kBoxMarginIds) set->SetDeclaration(id, CString(), folder);
  if (paddingWritten)
    for (int id : kBoxPaddingIds) set->SetDeclaration(id, CString(), folder);
  // Later loads and saves need all twelve entries, so the full map must be back before returning.
  propertyMap_.entries = full;
  return true;
}

// ---- border ----

StylePropPageBorder::StylePropPageBorder(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // Load and save rebuild this map too, and both leave it with all four sides in it.
  BuildMap({true, true, true, true});
  for (int side = 0; side < 4; ++side) {
    unitsMap_.Add(kWidths[side], kWidthUnits[side]);
    widthUnits_[side] = u"pixels";
  }
  RouteValueControls(10378, 10389);
}

// Lists width, style and color for the sides marked true, so a save can leave out a side whose
// shorthand already holds them. All four sides give 12 entries; with one side left out there are
// 9.
void StylePropPageBorder::BuildMap(const std::array<bool, 4>& sides) {
  propertyMap_.entries.clear();
  for (int side = 0; side < 4; ++side)
    if (sides[side])
      propertyMap_.AddWithUnit(kBorderWidthIds[side], widths_[side], widthUnits_[side], u"pixels", kStyleMapPercent);
  for (int side = 0; side < 4; ++side)
    if (sides[side]) propertyMap_.Add(kBorderStyleIds[side], styles_[side], 0);
  for (int side = 0; side < 4; ++side)
    if (sides[side]) propertyMap_.Add(kBorderColorIds[side], colors_[side], 0);
}

BOOL StylePropPageBorder::InitPage() {
  for (int side = 0; side < 4; ++side) {
    WithCombo(kStyles[side], [](CComboBox& box) {
      // Keywords go into an empty list only, so a second call adds no duplicates.
      if (box.GetCount() == 0)
        for (const char16_t* keyword : kBorderStyleKeywords) box.AddString(keyword);
    });
    WithCombo(kWidths[side], [](CComboBox& box) {
      if (box.GetCount() == 0)
        for (const char16_t* keyword : kBorderWidthKeywords) box.AddString(keyword);
    });
  }
  const BOOL result = StylePropPage::InitPage();
  // ApplySame can reach OnValueEdited and also writes to the fields, and in quiet mode neither
  // marks the freshly opened page as changed. The swatches come after it because it may have
  // rewritten colors_.
  SetQuiet(true);
  for (int box : {kStylesSame, kWidthsSame, kColorsSame}) ApplySame(box, false);
  for (int side = 0; side < 4; ++side) ShowSwatchColor(colorButtons_[side], colors_[side]);
  SetQuiet(false);
  return result;
}

void StylePropPageBorder::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  std::vector<FieldRow> rows;
  std::vector<std::pair<int, CString*>> units;
  for (int side = 0; side < 4; ++side) {
    // Despite its name this means that the field is the top one, which is validated in either
    // state. The other three are validated while their group is not tied together. A check of -1
    // makes ExchangeRows move the text without validating it.
    const bool checked = side == 0;
    rows.push_back({kStyles[side], &styles_[side], checked || !stylesSame_ ? kCSSFieldKeyword : -1});
    rows.push_back({kWidths[side], &widths_[side], checked || !widthsSame_ ? kCSSFieldKeywordOrNumber : -1});
    rows.push_back({kColors[side], &colors_[side], checked || !colorsSame_ ? kCSSFieldAnyValue : -1});
    units.emplace_back(kWidthUnits[side], &widthUnits_[side]);
  }
  ExchangeRows(pDX, rows);
  ExchangeUnits(pDX, units);
  DDX_Check(pDX, kStylesSame, stylesSame_);
  DDX_Check(pDX, kWidthsSame, widthsSame_);
  DDX_Check(pDX, kColorsSame, colorsSame_);
  // Runs on each exchange, but BindColorButton skips a button that already has its window.
  for (int side = 0; side < 4; ++side) BindColorButton(pDX, kColorButtons[side], colorButtons_[side]);
}

// Does for styles, widths and colors what the box page does for margins and paddings. The id of
// the clicked box selects the group: unit menus take part for widths only, swatch buttons for
// colors only. As there, the four sides are read before any is changed.
void StylePropPageBorder::ApplySame(int box, bool markChanged) {
  const bool same = IsDlgButtonChecked(box) == BST_CHECKED;
  const std::array<int, 4>& values = box == kStylesSame ? kStyles : box == kWidthsSame ? kWidths : kColors;
  std::array<CString, 4> texts;
  std::array<int, 4> selections{-1, -1, -1, -1};
  for (int side = 0; side < 4; ++side) {
    texts[side] = BoxFieldText(*this, values[side]);
    if (box == kWidthsSame) WithCombo(kWidthUnits[side], [&](CComboBox& menu) { selections[side] = menu.GetCurSel(); });
  }
  for (int side = 1; side < 4; ++side) {
    if (CWnd* field = GetDlgItem(values[side])) field->EnableWindow(same ? FALSE : TRUE);
    if (box == kColorsSame) {
      if (CWnd* button = GetDlgItem(kColorButtons[side])) button->EnableWindow(same ? FALSE : TRUE);
    } else if (box == kWidthsSame) {
      // A disabled width needs its unit menu off too. When the box is cleared by a click,
      // OnValueEdited both updates the menu and records the change; on opening, the menu state
      // alone is updated.
      if (same) {
        if (CWnd* menu = GetDlgItem(kWidthUnits[side])) menu->EnableWindow(FALSE);
      } else if (markChanged) {
        OnValueEdited(values[side]);
      } else {
        WithCombo(kWidthUnits[side], [&](CComboBox& menu) { UpdateUnitMenuState(GetDlgItem(values[side]), menu, 1); });
      }
    }
  }
  if (!same) {
    // Styles and colors have no unit menu and did not pass through OnValueEdited above, so this is
    // where clearing their box marks the page as changed.
    if (markChanged) OnValueChanged(box);
    return;
  }
  // As on the box page, the first filled side stands in for an empty top. For widths its unit
  // selection comes along, so the number is not paired with another side's unit.
  if (texts[0].IsEmpty()) {
    for (int side = 1; side < 4; ++side) {
      if (texts[side].IsEmpty()) continue;
      texts[0] = texts[side];
      selections[0] = selections[side];
      break;
    }
  }
  copying_ = true;
  for (int side = 0; side < 4; ++side) {
    SetDlgItemText(values[side], texts[0]);
    if (box == kWidthsSame) WithCombo(kWidthUnits[side], [&](CComboBox& menu) { menu.SetCurSel(selections[0]); });
    if (box == kColorsSame) {
      // The color members are set together with the fields, because RefreshColorField works on the
      // current and last good color passed to it and would otherwise start from the side's old
      // ones.
      colors_[side] = lastGoodColors_[side] = texts[0];
      if (side > 0) RefreshColorField(kColors[side], colorButtons_[side], colors_[side], lastGoodColors_[side]);
    }
  }
  copying_ = false;
  // For widths the top field takes the full edit path, which also updates its unit menu. Styles
  // and colors need no more than the change mark, and not on opening.
  if (box == kWidthsSame)
    OnValueEdited(values[0]);
  else if (markChanged)
    OnValueChanged(box);
}

// Serves styles and widths; colors have their own copy method, since they keep members and
// swatches in step as well. The unit form applies to widths alone. The copying_ flag stops notices
// raised by these writes from starting another copy.
void StylePropPageBorder::CopyTop(int box, bool unit) {
  if (copying_ || IsDlgButtonChecked(box) != BST_CHECKED) return;
  copying_ = true;
  if (unit) {
    int selected = -1;
    WithCombo(kWidthUnits[0], [&](CComboBox& menu) { selected = menu.GetCurSel(); });
    for (int side = 1; side < 4; ++side)
      WithCombo(kWidthUnits[side], [&](CComboBox& menu) { menu.SetCurSel(selected); });
  } else {
    const std::array<int, 4>& values = box == kStylesSame ? kStyles : kWidths;
    CString text;
    GetValueFieldText(GetDlgItem(values[0]), 0, text);
    for (int side = 1; side < 4; ++side) SetDlgItemText(values[side], text);
  }
  copying_ = false;
}

// Copies from colors_[0], not from the field, so callers must bring that member up to date first:
// OnCommand stores the picked color or refreshes the field before calling. No copying_ guard is
// needed, because a change notice from a color field just marks the page as changed.
void StylePropPageBorder::CopyTopColor() {
  if (IsDlgButtonChecked(kColorsSame) != BST_CHECKED) return;
  for (int side = 1; side < 4; ++side) {
    SetDlgItemText(kColors[side], colors_[0]);
    colors_[side] = lastGoodColors_[side] = colors_[0];
    ShowSwatchColor(colorButtons_[side], colors_[0]);
  }
}

BOOL StylePropPageBorder::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kStylesSame || id == kWidthsSame || id == kColorsSame)) {
    ApplySame(id, true);
    return TRUE;
  }
  for (int side = 0; side < 4; ++side) {
    if (code == BN_CLICKED && id == kColorButtons[side]) {
      const CString picked = PickedColor(colorButtons_[side]);
      // An empty text means the button holds no color. The fields and the change mark then stay as
      // they are, but the click still counts as handled.
      if (!picked.IsEmpty()) {
        colors_[side] = lastGoodColors_[side] = picked;
        SetDlgItemText(kColors[side], picked);
        OnValueChanged(id);
        if (side == 0) CopyTopColor();
      }
      return TRUE;
    }
    // Color text is checked when the user leaves the field, not at each key, since a half-typed
    // color is not yet a usable value. The top color is passed on after that check.
    if (id == kColors[side] && code == EN_KILLFOCUS) {
      RefreshColorField(id, colorButtons_[side], colors_[side], lastGoodColors_[side]);
      if (side == 0) CopyTopColor();
      return TRUE;
    }
    if (id == kColors[side] && code == EN_CHANGE) {
      // Fields are also filled by code while the page opens, and those notices must not count as
      // edits.
      if (!Quiet()) OnValueChanged(id);
      return TRUE;
    }
  }
  return StylePropPage::OnCommand(wParam, lParam);
}

// Keeps the widths and unit menus in these id ranges off while the width box is ticked, whoever
// asks to enable them. Requests to disable pass through unchanged.
void StylePropPageBorder::EnableValueControl(int id, bool enable) {
  if (((id >= 10383 && id <= 10385) || (id >= 10387 && id <= 10389)) && IsDlgButtonChecked(kWidthsSame) == BST_CHECKED)
    enable = false;
  StylePropPage::EnableValueControl(id, enable);
}

void StylePropPageBorder::OnValueSelected(int id) {
  StylePropPage::OnValueSelected(id);
  if (id == kStyles[0]) CopyTop(kStylesSame, false);
  if (id == kWidths[0]) CopyTop(kWidthsSame, false);
  if (id == kWidthUnits[0]) CopyTop(kWidthsSame, true);
}

void StylePropPageBorder::OnValueEdited(int id) {
  StylePropPage::OnValueEdited(id);
  if (id == kStyles[0]) CopyTop(kStylesSame, false);
  if (id == kWidths[0]) CopyTop(kWidthsSame, false);
  if (id == kWidthUnits[0]) CopyTop(kWidthsSame, true);
}

// Normalizing a width can change its number and its unit, so both are copied again. A style has
// text alone. The color fields are handled in OnCommand when they lose focus.
void StylePropPageBorder::OnValueLeft(int id) {
  StylePropPage::OnValueLeft(id);
  if (id == kStyles[0]) CopyTop(kStylesSame, false);
  if (id == kWidths[0]) {
    CopyTop(kWidthsSame, false);
    CopyTop(kWidthsSame, true);
  }
}

// The map is made complete before loading, so that each side's width, style and color is read.
void StylePropPageBorder::LoadFromStyleSet(StyleSet* set) {
  BuildMap({true, true, true, true});
  StylePropPage::LoadFromStyleSet(set);
  if (!set || set->GivesNothing()) return;
  // A border declaration covers width, style and color at once and so suggests all three boxes;
  // the narrower shorthands suggest one each. The comparisons below then clear a box whose sides
  // differ. Widths of 1, 1, 1, 2 clear the width box and leave the other two alone.
  if (set->FindDeclaration(STYLE_PROP_BORDER)) {
    stylesSame_ = widthsSame_ = colorsSame_ = 1;
  } else {
    if (set->FindDeclaration(STYLE_PROP_BORDER_WIDTH)) widthsSame_ = 1;
    if (set->FindDeclaration(STYLE_PROP_BORDER_STYLE)) stylesSame_ = 1;
    if (set->FindDeclaration(STYLE_PROP_BORDER_COLOR)) colorsSame_ = 1;
  }
  if (!AllEqual(widths_) || !AllEqual(widthUnits_)) widthsSame_ = 0;
  if (!AllEqual(styles_)) stylesSame_ = 0;
  if (!AllEqual(colors_)) colorsSame_ = 0;
  // The loaded colors become the last good ones, so a refresh does not fall back to a color from
  // before the load.
  lastGoodColors_ = colors_;
}

// Has two ways to write. With all three boxes ticked, a single border declaration replaces the
// rest. Otherwise each side tries its own shorthand, and the base save writes width, style and
// color separately for the sides that did not get one.
bool StylePropPageBorder::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  if (!set || !dirty_) return false;
  if (stylesSame_ && widthsSame_ && colorsSame_) {
    CString text;
    ComposeThreePartValue(ComposeCSSLength(widths_[0], widthUnits_[0]), styles_[0], colors_[0], text);
    set->SetDeclaration(STYLE_PROP_BORDER, text, folder);
    // Blanks the three group shorthands and the four sides with their widths, styles and colors,
    // so that no older, narrower declaration remains beside the new border.
    for (int id : {STYLE_PROP_BORDER_WIDTH, STYLE_PROP_BORDER_STYLE, STYLE_PROP_BORDER_COLOR})
      set->SetDeclaration(id, CString(), folder);
    for (const std::array<int, 4>* ids : {&kBorderSideIds, &kBorderWidthIds, &kBorderStyleIds, &kBorderColorIds})
      for (int id : *ids) set->SetDeclaration(id, CString(), folder);
    // The base save, which normally clears this, is not called on this path.
    dirty_ = false;
    return true;
  }
  // WriteThreePartShorthand looks for an existing side declaration to decide whether the style
  // already uses shorthands. A style with a border declaration does, though not per side, so a
  // placeholder is put on each side for it to find. It does not last: the call below either
  // replaces it with the composed value or blanks it.
  if (set->FindDeclaration(STYLE_PROP_BORDER))
    for (int id : kBorderSideIds) set->SetDeclaration(id, u"tempval", folder);
  std::array<bool, 4> written{};
  for (int side = 0; side < 4; ++side)
    written[side] =
        WriteThreePartShorthand(kBorderSideIds[side], kUseBorderShorthand, *set, folder,
                                ComposeCSSLength(widths_[side], widthUnits_[side]), styles_[side], colors_[side]);
  // Blanked after the border lookup above, which needs the old declaration, and before the base
  // save writes the single properties.
  for (int id : {STYLE_PROP_BORDER, STYLE_PROP_BORDER_WIDTH, STYLE_PROP_BORDER_STYLE, STYLE_PROP_BORDER_COLOR})
    set->SetDeclaration(id, CString(), folder);
  // Sides with a written shorthand drop out of the map for this save. If all four were written the
  // map is empty, and the base call just clears dirty_. The full map is restored right after it.
  BuildMap({!written[0], !written[1], !written[2], !written[3]});
  StylePropPage::SaveToStyleSet(set, folder);
  BuildMap({true, true, true, true});
  for (int side = 0; side < 4; ++side) {
    if (!written[side]) continue;
    // For a side that has its shorthand, the separate width, style and color are blanked so that
    // they do not compete with it.
    for (const std::array<int, 4>* ids : {&kBorderWidthIds, &kBorderStyleIds, &kBorderColorIds})
      set->SetDeclaration((*ids)[side], CString(), folder);
  }
  return true;
}

// ---- positioning ----

StylePropPagePositioning::StylePropPagePositioning(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // Clip is absent from this map because its value is a rect with four parts. Load and save below
  // handle it themselves.
  propertyMap_.Add(STYLE_PROP_OVERFLOW, overflow_, 0);
  propertyMap_.Add(STYLE_PROP_POSITION, position_, 0);
  propertyMap_.Add(STYLE_PROP_VISIBILITY, visibility_, 0);
  propertyMap_.Add(STYLE_PROP_Z_INDEX, zIndex_, 0);
  propertyMap_.AddWithUnit(STYLE_PROP_HEIGHT, height_, heightUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_WIDTH, width_, widthUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_LEFT, left_, leftUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_TOP, top_, topUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_RIGHT, right_, rightUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_BOTTOM, bottom_, bottomUnit_, u"pixels", kStyleMapPercent);
  // Each pair is a value control and its unit menu. The pairs must agree with the ids in
  // DoDataExchange, where 10537 and 10541, for instance, both belong to the width.
  for (auto [value, unit] :
       {std::pair{10537, 10541}, {10538, 10542}, {10535, 10539}, {10552, 10540}, {10536, 10553}, {10554, 10555}})
    unitsMap_.Add(value, unit);
  for (int side = 0; side < 4; ++side) {
    unitsMap_.Add(kClip[side], kClipUnits[side]);
    clipUnits_[side] = u"pixels";
  }
  heightUnit_ = widthUnit_ = leftUnit_ = topUnit_ = rightUnit_ = bottomUnit_ = u"pixels";
  RouteValueControls(10529, 10555);
}

BOOL StylePropPagePositioning::InitPage() {
  FillKeywords(10551, {u"visible", u"hidden", u"scroll", u"auto"});
  FillKeywords(10529, {u"absolute", u"relative", u"static", u"fixed"});
  FillKeywords(10531, {u"inherit", u"visible", u"hidden"});
  FillKeywords(10534, {u"auto"});
  for (int id : {10538, 10537, 10535, 10552, 10536, 10554}) FillKeywords(id, {u"auto"});
  // DoDataExchange relies on these lists: it uses their first entry, auto, for a clip side left
  // blank.
  for (int id : kClip) FillKeywords(id, {u"auto"});
  return StylePropPage::InitPage();
}

void StylePropPagePositioning::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(pDX, {{10551, &overflow_, kCSSFieldKeyword},
                     {10529, &position_, kCSSFieldKeyword},
                     {10531, &visibility_, kCSSFieldKeyword},
                     {10534, &zIndex_, kCSSFieldKeywordOrNumber},
                     {10538, &height_, kCSSFieldKeywordOrNumber},
                     {10537, &width_, kCSSFieldKeywordOrNumber},
                     {10535, &left_, kCSSFieldKeywordOrNumber},
                     {10552, &top_, kCSSFieldKeywordOrNumber},
                     {10536, &right_, kCSSFieldKeywordOrNumber},
                     {10554, &bottom_, kCSSFieldKeywordOrNumber}});
  std::vector<FieldRow> clipRows;
  std::vector<std::pair<int, CString*>> units = {{10542, &heightUnit_}, {10541, &widthUnit_}, {10539, &leftUnit_},
                                                 {10540, &topUnit_},    {10553, &rightUnit_}, {10555, &bottomUnit_}};
  for (int side = 0; side < 4; ++side) {
    clipRows.push_back({kClip[side], &clip_[side], kCSSFieldKeywordOrNumber});
    units.emplace_back(kClipUnits[side], &clipUnits_[side]);
  }
  ExchangeRows(pDX, clipRows);
  ExchangeUnits(pDX, units);
  // Filling in blank clip sides belongs to saving. When the page is being shown, a blank side
  // stays blank.
  if (!pDX->m_bSaveAndValidate) return;
  const bool anyClip = std::ranges::any_of(clip_, [](const CString& text) { return !text.IsEmpty(); });
  // Four blank sides mean no clip at all and must stay blank. If just the top is 10, the other
  // three become auto.
  if (!anyClip) return;
  // A clip needs all four sides: an empty side takes its list's first entry.
  for (int side = 0; side < 4; ++side) {
    if (!clip_[side].IsEmpty()) continue;
    WithCombo(kClip[side], [](CComboBox& box) { box.SetCurSel(0); });
    // Reads the chosen entry back through the control, so that field and member agree and
    // SaveToStyleSet finds all four sides filled.
    DDX_TextUnicode(pDX, kClip[side], clip_[side]);
  }
}

void StylePropPagePositioning::LoadFromStyleSet(StyleSet* set) {
  StylePropPage::LoadFromStyleSet(set);
  if (!set || set->GivesNothing()) return;
  StyleValueIterator values;
  std::vector<StyleValueRef> parts;
  // A clip is taken apart when it is a single value that yields rect arguments. Otherwise parts
  // stays empty and the last branch below resets the units.
  if (set->GetPropertyValues(STYLE_PROP_CLIP, values) == 1 && values.Current().GetType() == STYLE_VALUE_OTHER) {
    StyleValueIterator arguments;
    int count = 0;
    if (values.Current().GetRectValues(arguments, count))
      for (StyleValueRef value = arguments.Current(); value; value = arguments.Next()) parts.push_back(value);
  }
  // Four arguments follow the side order of the arrays. With two, the first goes to the bottom and
  // the second to the right, and top and left are not touched.
  if (parts.size() == 4) {
    for (int side = 0; side < 4; ++side) ValueToText(parts[side], clip_[side], &clipUnits_[side], u"pixels", 0);
  } else if (parts.size() == 2) {
    ValueToText(parts[0], clip_[2], &clipUnits_[2], u"pixels", 0);
    ValueToText(parts[1], clip_[1], &clipUnits_[1], u"pixels", 0);
  } else {
    for (CString& unit : clipUnits_) unit = u"pixels";
  }
}

bool StylePropPagePositioning::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  // Checked before the base call, which clears dirty_; a later check would skip the clip.
  if (!set || !dirty_) return false;
  StylePropPage::SaveToStyleSet(set, folder);
  std::array<CString, 4> sides;
  for (int side = 0; side < 4; ++side) sides[side] = ComposeCSSLength(clip_[side], clipUnits_[side]);
  // The rect is written only when all four sides have text, in the order top, right, bottom, left.
  // One blank side makes the whole clip blank, so an incomplete rect never reaches the style.
  const bool whole = std::ranges::none_of(sides, [](const CString& text) { return text.IsEmpty(); });
  set->SetDeclaration(
      STYLE_PROP_CLIP,
      whole ? u"rect(" + sides[0] + u"," + sides[1] + u"," + sides[2] + u"," + sides[3] + u")" : CString(), folder);
  return true;
}
