/*
 * Tests the value fields on real controls: an edit, a combo box of keywords and placeholders, and
 * a unit menu. The fixture builds the windows for each test and swaps the role through a settings
 * hook. The tests then type or select something, call one function and read back the text, the
 * selected unit and whether the menu is enabled.
 */
#include "styles-ui/fields/css_value_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_value.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/api/roles/role_settings.h"
#include "shell/controls/edits/style_page_combo.h"

namespace {

// Global because the hook's lambda captures nothing and returns its address.
RoleSettings g_role;

// A value field (an edit, or a combo box of keywords and placeholders)
// beside a unit menu, as the style pages lay them out.
class CSSValueFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unitMenu_.Attach(owner_.Make(u"ComboBox", u"", CBS_DROPDOWNLIST, 2, 100, 120));
    // The order fixes the indexes that UnitMenuIndexOfEachKindOfValue expects: pixels 0, points 1,
    // in 2, ems 3, % 4.
    for (const char16_t* unit : {u"pixels", u"points", u"in", u"ems", u"%"}) unitMenu_.AddString(unit);
    edit_.Attach(owner_.Make(u"Edit", u"", 0, 1));
    list_.Attach(owner_.Make(u"ComboBox", u"", CBS_DROPDOWN, 3, 100, 120));
    for (const char16_t* entry : {u"auto", u"(length)", u"(percentage)", u"(URL)"}) list_.AddString(entry);
  }
  // The hook is cleared so that no role leaks into the next test, and the wrappers let go of
  // windows that were made through owner_.
  void TearDown() override {
    GetRoleSettingsNeighbours().currentGroupSettings = nullptr;
    list_.Detach();
    edit_.Detach();
    unitMenu_.Detach();
  }

  static void UseFontUnits(const char16_t* units) {
    g_role.fontUnits = units;
    GetRoleSettingsNeighbours().currentGroupSettings = [] { return &g_role; };
  }
  // Gives an empty string when nothing is selected.
  std::string Unit() const {
    CString text;
    if (unitMenu_.GetCurSel() >= 0) unitMenu_.GetLBText(unitMenu_.GetCurSel(), text);
    return pl::ToUtf8(text.View());
  }
  std::string Text(const CWnd& field) const { return pl::ToUtf8(dlgtest::TextOf(field.m_hWnd)); }
  // A start of -1 searches the whole list. A name that is not there gives -1, which clears the
  // selection.
  void Select(const char16_t* unit) { unitMenu_.SetCurSel(unitMenu_.FindStringExact(-1, unit)); }

  dlgtest::Owner owner_;
  CWnd edit_;
  CComboBox unitMenu_;
  CComboBox list_;
};

TEST_F(CSSValueFieldsTest, TypedLengthsFoldIntoTheUnitMenu) {
  // With no role or empty font units, pixels are preferred, so "12px" loses its unit. With points
  // preferred, "12px" keeps its text, the menu moves to pixels and is disabled because the text is
  // no longer a bare number. "10+5" under ems is not evaluated, as ems are relative, but it has
  // only number characters and so leaves the menu enabled. "(" enables the menu because it starts
  // like a placeholder.
  const struct {
    const char16_t* fontUnits;  // null: no role
    const char16_t* unit;
    const char16_t* typed;
    const char* text;
    const char* selected;
    bool menuEnabled;
  } cases[] = {
      {nullptr, u"pixels", u"10+5", "15", "pixels", true},      {nullptr, u"pixels", u"(2+1)*3", "9", "pixels", true},
      {nullptr, u"pixels", u"1in", "1in", "in", false},         {nullptr, u"ems", u"10+5", "10+5", "ems", true},
      {nullptr, u"points", u"12px", "12", "pixels", true},      {u"points", u"pixels", u"12pt", "12", "points", true},
      {u"points", u"points", u"12px", "12px", "pixels", false}, {u"%", u"pixels", u"50%", "50", "%", true},
      {u"", u"points", u"12px", "12", "pixels", true},          {nullptr, u"pixels", u"12cm", "12cm", "pixels", false},
      {nullptr, u"points", u"", "", "points", false},           {nullptr, u"pixels", u"(", "(", "pixels", true},
  };
  for (const auto& c : cases) {
    // Each case starts without a role, so one set by an earlier row does not carry over.
    GetRoleSettingsNeighbours().currentGroupSettings = nullptr;
    if (c.fontUnits) UseFontUnits(c.fontUnits);
    Select(c.unit);
    edit_.SetWindowText(c.typed);
    NormalizeLengthField(&edit_, unitMenu_);
    const std::string typed = pl::ToUtf8(c.typed);
    EXPECT_EQ(Text(edit_), c.text) << typed;
    EXPECT_EQ(Unit(), c.selected) << typed;
    EXPECT_EQ(unitMenu_.IsWindowEnabled() != FALSE, c.menuEnabled) << typed;
  }
}

TEST_F(CSSValueFieldsTest, AUnitMenuOfDisplayNamesWorksInItsValues) {
  CStylePageCombo units;
  ASSERT_TRUE(units.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 300, 200, 400},
                           CWnd::FromHandle(owner_.hwnd), 9));
  // Each entry joins a value and its display name with "~". The unit table knows only the value
  // part, so the arithmetic works only if the display text is translated back first.
  for (const char16_t* unit : {u"pixels~Bildpunkte", u"points~Punkte", u"ems~Geviert"}) units.AddString(unit);
  // Pixels and points are absolute and get evaluated, 2*6 giving 12; ems are relative, so "10+5"
  // stays.
  const struct {
    const char16_t* unit;
    const char16_t* typed;
    const char* text;
  } cases[] = {{u"pixels", u"10+5", "15"}, {u"points", u"2*6", "12"}, {u"ems", u"10+5", "10+5"}};
  for (const auto& c : cases) {
    units.SetCurSel(units.FindStringExact(-1, c.unit));
    edit_.SetWindowText(c.typed);
    NormalizeLengthField(&edit_, units);
    EXPECT_EQ(Text(edit_), c.text) << pl::ToUtf8(c.unit);
  }
  units.DestroyWindow();
}

TEST_F(CSSValueFieldsTest, PlaceholdersChooseTheirUnit) {
  // Every row starts on points, so a changed selection can only come from the placeholder. "(URL)"
  // names no unit and keeps points with the menu enabled; "auto" keeps points too but disables it.
  const struct {
    const char16_t* entry;
    const char16_t* before;
    const char* selected;
    bool menuEnabled;
  } cases[] = {
      {u"(length)", u"points", "pixels", true},
      {u"(percentage)", u"points", "%", true},
      {u"(URL)", u"points", "points", true},
      {u"auto", u"points", "points", false},
  };
  for (const auto& c : cases) {
    Select(c.before);
    list_.SetCurSel(list_.FindStringExact(-1, c.entry));
    UpdateUnitMenuState(&list_, unitMenu_, 0);
    EXPECT_EQ(Unit(), c.selected) << pl::ToUtf8(c.entry);
    EXPECT_EQ(unitMenu_.IsWindowEnabled() != FALSE, c.menuEnabled) << pl::ToUtf8(c.entry);
  }
  // A menu that lists suffixes is searched for them too.
  unitMenu_.ResetContent();
  // "pixels" is missing from this menu, so the search goes on to "px".
  unitMenu_.AddString(u"pt");
  unitMenu_.AddString(u"px");
  list_.SetCurSel(list_.FindStringExact(-1, u"(length)"));
  UpdateUnitMenuState(&list_, unitMenu_, 0);
  EXPECT_EQ(Unit(), "px");
}

TEST_F(CSSValueFieldsTest, FieldTextIsTheSelectedEntryUnlessReadFromTheEdit) {
  list_.SetCurSel(list_.FindStringExact(-1, u"auto"));
  CString text;
  GetValueFieldText(&list_, 0, text);
  EXPECT_EQ(text, u"auto");
  edit_.SetWindowText(u"12");
  GetValueFieldText(&edit_, 0, text);
  EXPECT_EQ(text, u"12");
  // With the selection cleared, the typed window text is all that is left to read, even with
  // fromEdit 0.
  list_.SetCurSel(-1);
  list_.SetWindowText(u"typed");
  GetValueFieldText(&list_, 0, text);
  EXPECT_EQ(text, u"typed");
}

TEST_F(CSSValueFieldsTest, UnitMenuIndexOfEachKindOfValue) {
  // "3cm" is a length whose unit this menu lacks, while "3" and "red" are neither length nor
  // percentage; all three give -1.
  const struct {
    const char16_t* value;
    int index;
  } cases[] = {{u"3px", 0}, {u"3pt", 1}, {u"3in", 2}, {u"3em", 3}, {u"3%", 4}, {u"3cm", -1}, {u"3", -1}, {u"red", -1}};
  for (const auto& c : cases) {
    StyleParser::UnderConstructionStack stack{CString(c.value)};
    std::unique_ptr<StyleValue> value;
    ASSERT_TRUE(StyleParser::ParseValue(stack, value)) << pl::ToUtf8(c.value);
    EXPECT_EQ(FindUnitMenuIndex(StyleValueRef(value.get()), unitMenu_), c.index) << pl::ToUtf8(c.value);
  }
}

}  // namespace
