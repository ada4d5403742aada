/*
 * Checks the adapter against real list and combo box windows. The fillers write through it, and
 * the results are read back from the controls rather than through the adapter.
 */
#include "engine/document/commands/combo_or_list_box_tpl.h"

#include <gtest/gtest.h>

#include "engine/markup/tags/tag_library_choices.h"
#include "engine/markup/tags/tag_library_scope.h"
#include "platform/dlg/testing/dialog_testing.h"

namespace {

// The fillers write through the adapter into real controls: the built-in
// attribute names (no library defines the tag) and the shown text.
TEST(ChoiceListAdapter, FillersFillRealListAndComboBoxesAndShowTheText) {
  dlgtest::Owner owner;
  CListBox list;
  CComboBox dropList;
  CComboBox dropDown;
  list.Attach(owner.Make(u"ListBox", u"", LBS_NOTIFY | WS_VSCROLL, 100, 120, 80));
  dropList.Attach(owner.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL, 101, 120, 120));
  dropDown.Attach(owner.Make(u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, 102, 120, 120));

  EXPECT_FALSE(MakeChoiceListAdapter(list)->IsComboBox());
  EXPECT_TRUE(MakeChoiceListAdapter(dropList)->IsComboBox());
  // The low two bits of a combo box style hold its kind; a drop list has both set.
  EXPECT_EQ(MakeChoiceListAdapter(dropList)->GetStyle() & 3, CComboOrListBoxTplBase::kDropDownListStyle);

  const TagLibraryScope html;
  FillAttributeNameList(MakeChoiceListAdapter(list), u"x-none", html, u"WIDTH", false);
  FillAttributeNameList(MakeChoiceListAdapter(dropList), u"x-none", html, u"width", false);
  // List and combo boxes answer to different message numbers, so each query picks its message by
  // control.
  for (const HWND control : {list.GetSafeHwnd(), dropList.GetSafeHwnd()}) {
    const bool combo = control == dropList.GetSafeHwnd();
    const int count = static_cast<int>(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    ASSERT_EQ(count, 323);
    const int selected = static_cast<int>(SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    // The list box was given "WIDTH" and the drop list "width"; both must select the same entry,
    // so case does not count.
    EXPECT_EQ(dlgtest::ListText(control, combo ? CB_GETLBTEXT : LB_GETTEXT, selected), u"width");
    EXPECT_EQ(dlgtest::ListText(control, combo ? CB_GETLBTEXT : LB_GETTEXT, 0), u"above");
  }

  // A text the list lacks: a drop-down shows it in its field, a drop list
  // keeps its choice.
  auto field = MakeChoiceListAdapter(dropDown);
  field->AddString(u"left");
  SelectComboText(*field, u"middle");
  EXPECT_EQ(dlgtest::TextOf(dropDown.GetSafeHwnd()), u"middle");
  // "left" is the only entry, so a match that ignores case selects index 0.
  SelectComboText(*field, u"LEFT");
  EXPECT_EQ(dropDown.GetCurSel(), 0);
  // This box still has "width" selected from the filler above, which is the choice that must
  // survive.
  auto fixed = MakeChoiceListAdapter(dropList);
  SelectComboText(*fixed, u"middle");
  EXPECT_EQ(dlgtest::TextOf(dropList.GetSafeHwnd()), u"width");

  // Lets go of the window handles before the control objects are destroyed.
  list.Detach();
  dropList.Detach();
  dropDown.Detach();
}

}  // namespace
