/*
 * Checks form items through real child windows: a FormPage holds a small element tree, Layout
 * turns its form elements into items with controls, and the tests then query those controls with
 * window calls. Attributes are set before Layout because the kind and the first content are taken
 * there, and Draw must follow before a control is visible at its place. The page's view doubles as
 * a recorder of clicks, handler calls, assigned values and focused pages. Its scriptForm flag
 * switches between page and script form behaviour, and a test may flip it after layout. Items and
 * their controls go when the page leaves scope.
 */
#include "engine/layout/forms/view_item_form.h"

#include <gtest/gtest.h>

#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/form_test_view.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/win/input/cursor.h"

namespace {

struct FormAttr {
  int id;
  const char16_t* value;
};

::Run* AddInput(FormPage& page, std::initializer_list<FormAttr> attrs) {
  ::Run* run = page.tree.EmptyTag(page.body, TAG_INPUT);
  for (const FormAttr& a : attrs) run->SetAttribute(a.id, a.value, nullptr);
  return run;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. A wrong count is
// reported here; with no items the caller gets null, with several it gets the first.
ViewItemForm* OnlyForm(FormPage& page) {
  auto forms = page.ItemsOf<ViewItemForm>(kItemForm);
  EXPECT_EQ(forms.size(), 1u);
  return forms.empty() ? nullptr : forms[0];
}

std::string ControlText(CWnd* w) {
  CString text;
  w->GetWindowText(text);
  return pl::ToUtf8(text.View());
}

// "1000" is capped at 500 characters, giving 4000 pixels, while "0" and "abc" fall back to the
// default of 24, giving 192.
TEST(ViewItemForm, TextFieldWidthFollowsSizeInAverageCharacters) {
  // The test font is 8 px per character.
  struct Case {
    const char16_t* size;
    int width;
  } cases[] = {{u"1000", 500 * 8}, {u"0", 24 * 8}, {u"abc", 24 * 8}, {u"10", 10 * 8}};
  for (const Case& c : cases) {
    // A fresh page per case keeps a single form item in the tree, as OnlyForm expects.
    FormPage page;
    ::Run* run = AddInput(page, {{ATTR_SIZE, c.size}});
    page.Layout(300);
    ViewItemForm* item = OnlyForm(page);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, kFormText);
    EXPECT_EQ(item->contentWidth, c.width) << pl::ToUtf8(std::u16string_view(c.size));
    EXPECT_EQ(item->contentHeight, 16 + 3);  // height + internal leading + 3
    // Item and content widths match, so the horizontal margins are zero here.
    EXPECT_EQ(item->rect.right - item->rect.left, c.width);
    FormControl* control = item->GetControl();
    ASSERT_NE(control, nullptr);
    // A control window leads back in two ways: a window property holds the element and the map
    // holds the layout item.
    EXPECT_EQ(::GetPropW(control->m_hWnd, kCreatorRunProperty), run);
    EXPECT_EQ(ChildWindowItemMap::Instance().Find(control->m_hWnd), item);
    EXPECT_EQ(control->GetDlgCtrlID(), kFormIdButton);
    EXPECT_FALSE(control->IsWindowVisible());  // until the first draw
  }
}

TEST(ViewItemForm, ControlLeavesTheMapWithItsItem) {
  // The handle is copied out of the inner scope because the item and its control object are gone
  // when the last checks run.
  HWND window = nullptr;
  {
    FormPage page;
    AddInput(page, {{ATTR_TYPE, u"checkbox"}, {ATTR_CHECKED, u"checked"}});
    page.Layout(300);
    ViewItemForm* item = OnlyForm(page);
    window = item->GetControl()->m_hWnd;
    EXPECT_EQ(item->GetControl()->GetCheck(), 1);
    EXPECT_NE(ChildWindowItemMap::Instance().Find(window), nullptr);
  }
  EXPECT_EQ(ChildWindowItemMap::Instance().Find(window), nullptr);
  // Outside a script form the window is destroyed together with the item, with no message to wait
  // for; the script form case is tested further down.
  EXPECT_FALSE(::IsWindow(window));
}

TEST(ViewItemForm, ButtonCaptionDoublesAmpersandsAndMarksTheKey) {
  FormPage page;
  AddInput(page, {{ATTR_TYPE, u"submit"}, {ATTR_VALUE, u"A&B"}, {ATTR_ACCESSKEY, u"b"}});
  page.Layout(300);
  ViewItemForm* item = OnlyForm(page);
  EXPECT_EQ(item->kind, kFormButton);
  // The ampersand of "A&B" is doubled to show as a character, and another one goes before the B to
  // mark the access key. The key "b" matches the capital letter, so the case does not matter.
  EXPECT_EQ(ControlText(item->GetControl()), "A&&&B");
  EXPECT_EQ(item->marginX, 0);
  EXPECT_EQ(item->baselineOffset, -4);
}

// The value counts as well as the presence: "false" leaves the control enabled like a missing
// attribute, while "disabled" and "TRUE" disable it.
TEST(ViewItemForm, DisabledAttributeSetsTheEnabledState) {
  struct Case {
    const char16_t* value;  // null: no attribute
    bool enabled;
  } cases[] = {{u"disabled", false}, {u"TRUE", false}, {u"false", true}, {nullptr, true}};
  for (const Case& c : cases) {
    FormPage page;
    ::Run* run = AddInput(page, {});
    if (c.value) run->SetAttribute(ATTR_DISABLED, c.value, nullptr);
    page.Layout(300);
    EXPECT_EQ(OnlyForm(page)->GetControl()->IsWindowEnabled() != FALSE, c.enabled);
  }
}

// Neither option is selected, so the walk adds no row; the single row is the widest text, added at
// the end of the fill for its width. It stays unselected, and its run of three spaces has become
// one.
TEST(ViewItemForm, PageDropDownShowsNothingButIsAsWideAsItsWidestOption) {
  FormPage page;
  ::Run* select = page.tree.Element(page.body, TAG_SELECT);
  page.tree.Text(page.tree.Element(select, TAG_OPTION), u"  a  ");
  page.tree.Text(page.tree.Element(select, TAG_OPTION), u"Longest   option");
  page.Layout(300);
  ViewItemForm* item = OnlyForm(page);
  ASSERT_EQ(item->kind, kFormDropDown);
  FormControl* combo = item->GetControl();
  EXPECT_EQ(item->optionCount, 2);
  ASSERT_EQ(combo->GetCount(), 1);
  EXPECT_EQ(pl::ToUtf8(combo->GetString(0).View()), "Longest option");
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_GT(item->widestOption, 0);
  EXPECT_GT(item->windowHeight, item->contentHeight);  // the open list
}

TEST(ViewItemForm, ListBoxTakesEveryOptionWithItsSelection) {
  FormPage page;
  ::Run* select = page.tree.Element(page.body, TAG_SELECT);
  select->SetAttribute(ATTR_MULTIPLE, u"multiple", nullptr);
  select->SetAttribute(ATTR_SIZE, u"3", nullptr);
  for (const char16_t* text : {u"one", u"two", u"three"}) {
    ::Run* option = page.tree.Element(select, TAG_OPTION);
    page.tree.Text(option, text);
    // Picks "two" and "three" by their first letter, which gives the selected indexes 1 and 2
    // expected below.
    if (text[0] == u't') option->SetAttribute(ATTR_SELECTED, u"selected", nullptr);
  }
  page.Layout(300);
  ViewItemForm* item = OnlyForm(page);
  ASSERT_EQ(item->kind, kFormMultiListBox);
  FormControl* list = item->GetControl();
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_FALSE(list->GetSel(0));
  EXPECT_TRUE(list->GetSel(1));
  EXPECT_TRUE(list->GetSel(2));
  // Three rows of 16 pixels plus an edge of 3 above and below make 54.
  EXPECT_EQ(item->contentHeight, 3 * 16 + 2 * 3);
}

TEST(ViewItemForm, PlacedControlForwardsClicksToTheViewAndHitsByZones) {
  FormPage page;
  AddInput(page, {{ATTR_SIZE, u"5"}});
  page.Layout(300);
  ViewItemForm* item = OnlyForm(page);
  // The first draw moves the control from its off-screen position to the item and shows it, so the
  // position checks make sense only after this call.
  item->Draw(&page.dc.dc, &page.list, &page.resolver);
  FormControl* control = item->GetControl();
  EXPECT_TRUE(control->IsWindowVisible());
  RECT r;
  item->GetAbsoluteRect(&r);
  RECT wr;
  control->GetWindowRect(&wr);
  POINT corner{wr.left, wr.top};
  ::ScreenToClient(page.view.m_hWnd, &corner);
  EXPECT_EQ(corner.x, r.left);
  EXPECT_EQ(wr.right - wr.left, item->contentWidth);

  // A click on the inert control of a page reaches the view at the same place.
  ::SendMessageW(control->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  // The point is converted through the control's client area, whose origin lies inside the
  // window's border. That is why the expected x is greater than the left corner of the window even
  // before the 3 pixels are counted.
  POINT expected{3, 4};
  ::ClientToScreen(control->m_hWnd, &expected);
  ::ScreenToClient(page.view.m_hWnd, &expected);
  ASSERT_EQ(page.view.clicks.size(), 1u);
  EXPECT_EQ(page.view.clicks[0].x, expected.x);
  EXPECT_EQ(page.view.clicks[0].y, expected.y);
  EXPECT_GT(expected.x, corner.x);  // inside the control's edges

  // Two pixels inside either edge fall in the caret zones, giving a caret before or after the
  // element; the middle selects it as one object, from offset 0 to kOffsetAfter.
  const int mid = (r.top + r.bottom) / 2;
  FormItemHit before = item->HitTest(POINT{r.left + 2, mid});
  EXPECT_EQ(before.start.offset, 0);
  EXPECT_EQ(before.object, 0);
  FormItemHit middle = item->HitTest(POINT{(r.left + r.right) / 2, mid});
  EXPECT_EQ(middle.object, 1);
  EXPECT_EQ(middle.end.offset, kOffsetAfter);
  FormItemHit after = item->HitTest(POINT{r.right - 2, mid});
  EXPECT_EQ(after.start.offset, kOffsetAfter);
  EXPECT_EQ(after.object, 0);
  EXPECT_EQ(item->GetCursor(POINT{r.left + 1, mid}), IDC_IBEAM);
  EXPECT_EQ(item->GetCursor(POINT{(r.left + r.right) / 2, mid}), IDC_ARROW);
}

TEST(ViewItemForm, ScriptFormEditKeysAskTheElementsHandler) {
  FormPage page;
  AddInput(page, {});
  page.Layout(300);
  auto* edit = dynamic_cast<FormItemEdit*>(OnlyForm(page)->GetControl());
  ASSERT_NE(edit, nullptr);
  // The message is built by hand and given straight to PreTranslateMessage, so the test needs no
  // message loop and reads the swallowing from the return value.
  MSG key{edit->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(edit->PreTranslateMessage(&key));  // a page: no script
  EXPECT_TRUE(page.view.calls.empty());
  // The flag is flipped on a control that already exists, which shows that the view is asked when
  // a key arrives and not when the control is created.
  page.view.scriptForm = true;
  struct Case {
    const char16_t* answer;
    bool swallowed;
  } cases[] = {{u"FaLsE", true}, {u"0", true}, {u"true", false}, {u"", false}};
  // An answer of "false" in mixed case or "0" swallows the key; "true" and an empty answer let it
  // through to the control.
  for (const Case& c : cases) {
    page.view.handlerAnswer = c.answer;
    EXPECT_EQ(edit->PreTranslateMessage(&key) != FALSE, c.swallowed);
  }
  // A character message goes to a different handler than a key press, so the last recorded call
  // must be onKeyPress.
  MSG character{edit->m_hWnd, WM_CHAR, 'a', 0, 0, {0, 0}};
  edit->PreTranslateMessage(&character);
  EXPECT_EQ(page.view.calls.back(), "onKeyPress");
}

TEST(ViewItemForm, ChosenFileReachesTheScriptAsAValueNeverAsSource) {
  FormPage page;
  AddInput(page, {{ATTR_TYPE, u"file"}, {ATTR_VALUE, u"old.txt"}});
  page.Layout(600);
  ViewItemForm* item = OnlyForm(page);
  auto* file = dynamic_cast<FormItemFile*>(item->GetControl());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ControlText(file->edit), "old.txt");
  // The two parts and the gap of 4 account for the full width, so the margins of both parts are
  // zero here.
  EXPECT_EQ(item->contentWidth, file->editSize.cx + file->buttonSize.cx + 4);
  item->Draw(&page.dc.dc, &page.list, &page.resolver);
  page.view.scriptForm = true;
  // The name holds quotes and a statement, so it would change the meaning of any script text it
  // was pasted into. The checks below expect one handler call without the name in it, and the name
  // itself handed over unchanged as a value.
  page.view.chosenFile = u"C:\\x\";alert(1);\".txt";
  // The point two pixels from the right edge of the container belongs to the button part, which
  // follows the edit field.
  RECT client;
  file->GetClientRect(&client);
  ::SendMessageW(file->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 2, 2));
  ASSERT_EQ(page.view.calls.size(), 1u);
  EXPECT_EQ(page.view.calls[0], "browseForFileURL");
  ASSERT_EQ(page.view.assigned.size(), 1u);
  EXPECT_EQ(page.view.assigned[0], page.view.chosenFile);
  EXPECT_TRUE(page.view.clicks.empty());  // the container keeps its own clicks in a script form
}

}  // namespace

namespace {

// "Open" is expanded, so its child shows; "Shut" has no state, so "Hidden" does not, which leaves
// three rows. The bar in "Open|1" separates two cells.
TEST(ViewItemForm, TreeShowsItsExpandedNodesAsRows) {
  FormPage page;
  ::Run* tree = page.tree.Element(page.body, TAG_QV_TREECONTROL);
  ::Run* open = page.tree.Element(tree, TAG_QV_TREENODE);
  open->SetAttribute(ATTR_VALUE, u"Open|1", nullptr);
  open->SetAttribute(ATTR_STATE, u"expanded", nullptr);
  ::Run* child = page.tree.Element(open, TAG_QV_TREENODE);
  child->SetAttribute(ATTR_VALUE, u"Child", nullptr);
  child->SetAttribute(ATTR_SELECTED, u"1", nullptr);
  ::Run* shut = page.tree.Element(tree, TAG_QV_TREENODE);
  shut->SetAttribute(ATTR_VALUE, u"Shut", nullptr);
  page.tree.Element(shut, TAG_QV_TREENODE)->SetAttribute(ATTR_VALUE, u"Hidden", nullptr);
  page.Layout(300);
  ViewItemForm* item = OnlyForm(page);
  ASSERT_EQ(item->kind, kFormTree);
  FormControl* rows = item->GetControl();
  ASSERT_EQ(rows->GetCount(), 3);
  EXPECT_EQ(pl::ToUtf8(rows->GetString(0).View()), "Open  1");
  EXPECT_EQ(pl::ToUtf8(rows->GetString(1).View()), "  Child");
  EXPECT_EQ(pl::ToUtf8(rows->GetString(2).View()), "Shut");
  EXPECT_EQ(rows->GetCurSel(), 1);
  EXPECT_EQ(item->contentWidth, 100);

  // The state "open" expands a node just as "expanded" does. The control follows after the
  // refresh, and the hidden child brings the count to 4.
  shut->SetAttribute(ATTR_STATE, u"open", nullptr);
  item->RefreshFromDocument();
  EXPECT_EQ(rows->GetCount(), 4);
}

// Covers three answers: an image control gets the null brush, a plain text field leaves the
// caller's default handling, and the same field gets a brush of its own once colour properties are
// set. A null DC gives false even with those properties.
TEST(ViewItemForm, ControlColoursComeFromTheWindowProperties) {
  FormPage page;
  AddInput(page, {{ATTR_TYPE, u"image"}});
  AddInput(page, {});
  page.Layout(300);
  auto forms = page.ItemsOf<ViewItemForm>(kItemForm);
  ASSERT_EQ(forms.size(), 2u);
  CDC dc;
  // The wrapper is given a DC made by the test, so at the end the handle is detached and deleted
  // explicitly.
  dc.Attach(::CreateCompatibleDC(nullptr));
  HBRUSH brush = nullptr;
  EXPECT_TRUE(ViewItemForm::OnFormItemCtlColor(&dc, forms[0]->GetControl()->m_hWnd, &brush));  // transparent image
  EXPECT_EQ(brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
  EXPECT_FALSE(ViewItemForm::OnFormItemCtlColor(&dc, forms[1]->GetControl()->m_hWnd, &brush));  // default look
  forms[1]->GetControl()->SetColorProperties(1, 0x020000FF, 1, 0x02FF0000);
  EXPECT_TRUE(ViewItemForm::OnFormItemCtlColor(&dc, forms[1]->GetControl()->m_hWnd, &brush));
  EXPECT_NE(brush, nullptr);
  EXPECT_FALSE(ViewItemForm::OnFormItemCtlColor(nullptr, forms[1]->GetControl()->m_hWnd, &brush));
  ::DeleteDC(dc.Detach());
}

}  // namespace

#include "engine/document/core/corvel_doc.h"

namespace {

// In a script form a control may be running a handler when its item goes, so the window outlives
// the item. It is hidden at once and taken out of the map, and it loses its element property, so
// nothing can reach the old item or element through it.
TEST(ViewItemForm, ScriptFormControlIsDestroyedOnlyAfterItsHandlerReturns) {
  CorvelDoc document;
  HWND window = nullptr;
  {
    FormPage page;
    page.view.document = &document;
    page.view.scriptForm = true;
    AddInput(page, {});
    page.Layout(300);
    ViewItemForm* item = OnlyForm(page);
    EXPECT_TRUE(item->IsInScriptForm());
    window = item->GetControl()->m_hWnd;
    item->Draw(&page.dc.dc, &page.list, &page.resolver);
    for (ViewBlock* b : page.list.blocks) b->DeleteItems(page.list.RootBox(), 0);  // as when laid out again
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(ChildWindowItemMap::Instance().Find(window), nullptr);
    EXPECT_EQ(::GetPropW(window, kCreatorRunProperty), nullptr);
    MSG msg;
    // The test plays the part of the message loop: the filter admits just the deferred destroy
    // message, whose lParam carries the control object. Deleting that object destroys the window,
    // as the last check confirms.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, kDeferredDestroyMessage, kDeferredDestroyMessage, PM_REMOVE));
    delete reinterpret_cast<CWnd*>(msg.lParam);
  }
  EXPECT_FALSE(::IsWindow(window));
}

}  // namespace

namespace {

TEST(ViewItemForm, ScriptFormFocusMakesDefaultButtonsAndTellsPageNumbers) {
  FormPage page;
  page.view.scriptForm = true;
  AddInput(page, {{ATTR_TYPE, u"button"}, {ATTR_VALUE, u"Go"}});
  AddInput(page, {{ATTR_TYPE, u"image"}, {ATTR_ONCLICK, u"showPageNum( 12 )"}});
  AddInput(page, {{ATTR_TYPE, u"image"}, {ATTR_ONCLICK, u"other()"}});
  page.Layout(300);
  auto forms = page.ItemsOf<ViewItemForm>(kItemForm);
  ASSERT_EQ(forms.size(), 3u);
  FormControl* button = forms[0]->GetControl();
  ::SendMessageW(button->m_hWnd, WM_SETFOCUS, 0, 0);
  // The low four bits hold the button type: 1 is BS_DEFPUSHBUTTON and 0 is BS_PUSHBUTTON. Focus
  // makes the button the default one and losing focus undoes it.
  EXPECT_EQ(button->GetStyle() & 0xF, 1u);
  ::SendMessageW(button->m_hWnd, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(button->GetStyle() & 0xF, 0u);
  auto* numbered = dynamic_cast<FormItemImage*>(forms[1]->GetControl());
  auto* plain = dynamic_cast<FormItemImage*>(forms[2]->GetControl());
  ASSERT_NE(numbered, nullptr);
  // The number is taken from the onclick text, spaces inside the brackets included; a handler of
  // another name gives -1.
  EXPECT_EQ(numbered->pageNumber, 12);
  EXPECT_EQ(plain->pageNumber, -1);
  ::SendMessageW(numbered->m_hWnd, WM_SETFOCUS, 0, 0);
  ::SendMessageW(plain->m_hWnd, WM_SETFOCUS, 0, 0);
  // Both images receive focus, but the one without a page number reports nothing, so the list
  // holds a single entry.
  EXPECT_EQ(page.view.focusedPages, std::vector<int>{12});
}

}  // namespace

namespace {

TEST(ViewItemForm, ColourButtonTakesItsValueAsAColour) {
  // Declared before the page, so it is destroyed after it and the view's document pointer stays
  // valid while the items are torn down.
  CorvelDoc document;
  FormPage page;
  page.view.document = &document;
  page.view.scriptForm = true;
  ::Run* good = AddInput(page, {{ATTR_TYPE, u"qvcolorbutton"}, {ATTR_VALUE, u"#FF8000"}});
  ::Run* bad = AddInput(page, {{ATTR_TYPE, u"qvcolorbutton"}, {ATTR_VALUE, u"not a colour"}});
  page.Layout(300);
  auto forms = page.ItemsOf<ViewItemForm>(kItemForm);
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(static_cast<FormItemColorButton*>(forms[0]->GetControl())->color, RGB(0xFF, 0x80, 0));
  EXPECT_EQ(static_cast<FormItemColorButton*>(forms[1]->GetControl())->color, static_cast<COLORREF>(-1));
  EXPECT_EQ(std::u16string(bad->GetAttribute(ATTR_VALUE, u"(none)", false)), u"");  // emptied in a script form
  EXPECT_EQ(forms[0]->contentWidth, 21);
  EXPECT_EQ(forms[0]->contentHeight, 18);
  // A colour name works as well as the hex form, and the new value reaches the button through
  // RefreshFromDocument without another layout.
  good->SetAttribute(ATTR_VALUE, u"blue", nullptr);
  forms[0]->RefreshFromDocument();
  EXPECT_EQ(static_cast<FormItemColorButton*>(forms[0]->GetControl())->color, RGB(0, 0, 0xFF));
  page.view.scriptForm = false;  // the items go outside a script form
}

}  // namespace
