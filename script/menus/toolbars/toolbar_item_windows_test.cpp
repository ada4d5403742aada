/*
 * Drives real toolbar item windows, built from toolbar XML, with sent keys and mouse events, and
 * checks their size, contents, focus and the script commands they run. The strings in TestEntries
 * feed the script files that the items name, and what those scripts pass to record comes back in
 * Recorded. Make turns the item text into a definition, a host window and a refreshed toolbar, so
 * entries and window services that the first refresh needs are set before it. A test then changes
 * the entries, calls UpdateItems or sends input, and compares the outcome.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>

#include "engine/view/services/view_services.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_button.h"
#include "script/menus/toolbars/toolbar_color_picker.h"
#include "script/menus/toolbars/toolbar_dropdown.h"
#include "script/menus/toolbars/toolbar_edit.h"
#include "script/menus/toolbars/toolbar_menu.h"
#include "script/menus/toolbars/toolbar_static_text.h"
#include "script/menus/toolbars/toolbar_style_dropdown.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scripted_color_picker.h"

namespace {

using menus_test::MenusTest;
using menus_test::Recorded;
using menus_test::TestEntries;

// The commands that reach the toolbar window, besides its own handling.
class RecordingToolbar : public JSToolbarWnd {
 public:
  using JSToolbarWnd::JSToolbarWnd;
  std::vector<UINT> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A zero lParam marks a command that no control window sent as its own notification, so
    // ordinary control notifications stay out of the list. The base class still handles both
    // kinds.
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return JSToolbarWnd::OnCommand(wParam, lParam);
  }
};

// The window the focus goes back to, standing for the editing view.
struct ViewDouble {
  HWND hwnd = nullptr;
  // Counts calls of the focusDocument service, not changes of focus: a test that focuses the view
  // directly leaves it as it was.
  int focusCalls = 0;
};

// The focusDocument callback captures nothing, so it finds the running test's view through this
// static pointer. SetUp fills it and TearDown sets it back to null.
ViewDouble*& FocusView() {
  static ViewDouble* view = nullptr;
  return view;
}

// A command file: its argument is recorded, its entries and value are the
// test's (the first test entry is the current value, the others the list).
constexpr const char* kToolbarCommandFile =
    "<html><head><script>\n"
    "function receiveArguments(a) { record(String(a)); }\n"
    "function canAcceptCommand() { return true; }\n"
    "function getDynamicContent() { return testEntries().slice(1); }\n"
    "function getCurrentValue() { var e = testEntries(); return e.length ? e[0] : ''; }\n"
    "</script></head><body></body></html>";

// A list without getCurrentValue: the first test entry is still kept out of the lines, but here it
// names the value that isCommandChecked accepts.
constexpr const char* kToolbarListFile =
    "<html><head><script>\n"
    "function receiveArguments(a) { record(String(a)); }\n"
    "function getDynamicContent() { return testEntries().slice(1); }\n"
    "function isCommandChecked(v) { return v == testEntries()[0]; }\n"
    "</script></head><body></body></html>";

class ToolbarItemWindowsTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // Qt needs its application object before the first widget is made, so this comes ahead of
    // every window below.
    gdi::EnsureGuiApplication();
    // A press that opened a popup in an earlier test never saw its release;
    // a button still held keeps the focus where a click put it.
    const BYTE released[256] = {};
    SetKeyboardState(released);
    store_ = std::make_unique<CorvelURLObjectStore>();
    SetURLObjectStore(store_.get());
    // Placed at y 200, below the 60-pixel-high host window, and made visible so that it can take
    // the focus.
    view_.hwnd = CreateWindowExW(0, u"Static", u"view", WS_POPUP | WS_VISIBLE, 0, 200, 100, 40, nullptr, nullptr,
                                 nullptr, nullptr);
    FocusView() = &view_;
    GetToolbarWindowServices().focusDocument = [](CWnd*) {
      ++FocusView()->focusCalls;
      ::SetFocus(FocusView()->hwnd);
    };
    WriteConfig("Menus/Test/cmd.htm", kToolbarCommandFile);
    WriteConfig("Menus/Test/list.htm", kToolbarListFile);
    // The expected sizes of the pictured items are worked out from these 20 by 14 pixels.
    WritePng(scratch_, "program/Toolbars/pic.png", 20, 14, Qt::red);
  }

  void TearDown() override {
    // The toolbar goes before the host window it sits in and before the manager that supplied its
    // definition.
    toolbar_.reset();
    host_.reset();
    manager_.reset();
    // The window services return to their defaults while the view window still exists, so the
    // callback that focuses it is gone before its handle dies.
    GetToolbarWindowServices() = ToolbarWindowServices();
    controls_test::ScriptedColorPicker::Remove();
    CMenuButton::SetMenuFinder(nullptr);
    CMenuButton::SetMenuTracker(nullptr);
    DestroyWindow(view_.hwnd);
    FocusView() = nullptr;
    // The global pointer is cleared before the store it points to is freed.
    SetURLObjectStore(nullptr);
    store_.reset();
    MenusTest::TearDown();
  }

  // A real toolbar window holding the items, read from a toolbar file.
  RecordingToolbar& Make(const std::string& items, bool gradient = false) {
    // The toolbar gets the id t, which is the id looked up after loading. The file must be written
    // before LoadToolbarFiles reads the definitions.
    WriteConfig("Toolbars/test.xml", std::string("<TOOLBARSET><TOOLBAR id=\"t\" label=\"T\"") +
                                         (gradient ? " backgroundStyle=\"gradient\"" : "") + ">" + items +
                                         "</TOOLBAR></TOOLBARSET>");
    manager_ = std::make_unique<JSToolbarManager>();
    manager_->LoadToolbarFiles();
    const JSToolbar* definition = manager_->FindToolbar(u"t");
    EXPECT_TRUE(definition);
    host_ = std::make_unique<CWnd>();
    host_->CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 60, nullptr, nullptr);
    toolbar_ = std::make_unique<RecordingToolbar>(*definition, true, false, CBRS_BORDER_BOTTOM, true);
    const RECT place{0, 0, 600, 60};
    toolbar_->Create(host_.get(), 1, &place, false);
    toolbar_->ShowWindow(SW_SHOW);
    // This first refresh asks the scripts for values, lines and states, so whatever TestEntries
    // holds when Make is called is what the items show at first.
    toolbar_->UpdateItems(true, false);
    PumpUntilIdle();
    return *toolbar_;
  }

  // Finds an item's window by id and casts it to the class the test expects. An item of another
  // class gives null, so tests that go on to use the pointer can assert it first.
  template <typename T>
  T* Window(const char16_t* id) {
    return dynamic_cast<T*>(toolbar_->FindItemWnd(id));
  }

  // Asks the item rather than a window handle, so it also measures a separator, which has no
  // window of its own.
  static SIZE SizeOf(JSToolbarItemWnd* window) {
    RECT r{};
    window->GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  static void Focus(HWND hwnd) {
    ::SetFocus(hwnd);
    // Messages that follow the change of focus are handled before the caller goes on. Fields run
    // their command on losing the focus, so a record made that way is present when this returns.
    dlgtest::Pump();
  }

  // A key on the control that has the focus, with Ctrl held when asked.
  static void Press(HWND hwnd, int vk, bool ctrl = false) {
    if (!ctrl) {
      dlgtest::PressKey(hwnd, vk);
      return;
    }
    // Ctrl is pressed, the key goes down and up with the Ctrl modifier set, and Ctrl is released
    // last without it. The receiving widget is looked up anew for each event, as handling the one
    // before may have moved the focus. Letters such as 'C' can be passed directly because Qt's
    // codes for them equal their capital ASCII codes.
    QWidget* target = dlgtest::KeyTarget(hwnd);
    dlgtest::SendKey(target, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    dlgtest::Pump();
    dlgtest::SendKey(dlgtest::KeyTarget(hwnd), QEvent::KeyPress, vk, Qt::ControlModifier);
    dlgtest::Pump();
    dlgtest::SendKey(dlgtest::KeyTarget(hwnd), QEvent::KeyRelease, vk, Qt::ControlModifier);
    dlgtest::SendKey(dlgtest::KeyTarget(hwnd), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    dlgtest::Pump();
  }

  static std::u16string Text(HWND hwnd) { return dlgtest::TextOf(hwnd); }

  // Collects the shown text of the lines from top to bottom. A value given after a semicolon is
  // not part of it: \"Arial;id=font1\" appears as \"Arial\".
  static std::vector<std::u16string> Lines(JSToolbarDropdown* list) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString line;
      list->GetLBText(i, line);
      lines.emplace_back(line.View());
    }
    return lines;
  }

  // Declared in order of dependence: the toolbar needs the host window and the manager's
  // definition. TearDown releases these four in the opposite order.
  std::unique_ptr<CorvelURLObjectStore> store_;
  std::unique_ptr<JSToolbarManager> manager_;
  std::unique_ptr<CWnd> host_;
  std::unique_ptr<RecordingToolbar> toolbar_;
  ViewDouble view_;
};

TEST_F(ToolbarItemWindowsTest, EachKindIsMadeAtItsSize) {
  Make(
      "<SEPARATOR/>"
      "<COLORPICKER id=\"colour\" toolTip=\"t\" command=\"1\"/>"
      "<COLORPICKER id=\"pictured\" toolTip=\"t\" command=\"1\" image=\"Toolbars/pic.png\"/>"
      "<EDITCONTROL id=\"edit\" toolTip=\"t\" command=\"1\" width=\"120\"/>"
      "<STATICTEXT id=\"text\" toolTip=\"t\" label=\"Size:\" width=\"50\" command=\"1\"/>"
      "<BUTTON id=\"plain\" toolTip=\"t\" command=\"1\" image=\"Toolbars/pic.png\"/>"
      "<BUTTON id=\"labelled\" toolTip=\"t\" command=\"1\" image=\"Toolbars/pic.png\" label=\"Bold text\"/>"
      "<DROPDOWN id=\"list\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\" width=\"90\"/>"
      "<MENUBUTTON id=\"menu\" toolTip=\"t\" image=\"Toolbars/pic.png\"/>"
      "<DROPDOWN_WYSIWYG id=\"styles\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>"
      "<COMBOBOX id=\"combo\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  // The separator counts as an item window too, which makes eleven for the eleven elements above.
  ASSERT_EQ(toolbar_->ItemWindows().size(), 11u);
  JSToolbarItemWnd* separator = toolbar_->ItemWindows()[0].get();
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_EQ(separator->GetWnd(), nullptr);
  EXPECT_EQ(SizeOf(separator).cx, 9);
  EXPECT_EQ(SizeOf(separator).cy, 0);
  separator->Show(false);
  EXPECT_FALSE(separator->IsVisible());
  EXPECT_EQ(SizeOf(Window<JSToolbarColorPicker>(u"colour")).cx, 21);
  EXPECT_EQ(SizeOf(Window<JSToolbarColorPicker>(u"colour")).cy, 18);
  // Two pixels on each side are added to the picture: 20 + 4 = 24 wide and 14 + 4 = 18 high.
  EXPECT_EQ(SizeOf(Window<JSToolbarColorPicker>(u"pictured")).cx, 20 + 4) << "a picture and its margins give its size";
  EXPECT_EQ(SizeOf(Window<JSToolbarColorPicker>(u"pictured")).cy, 14 + 4);
  EXPECT_EQ(SizeOf(Window<JSToolbarEdit>(u"edit")).cx, 120);
  EXPECT_EQ(SizeOf(Window<JSToolbarEdit>(u"edit")).cy, 16);
  EXPECT_EQ(SizeOf(toolbar_->FindItemWnd(u"text")).cx, 50);
  EXPECT_EQ(SizeOf(toolbar_->FindItemWnd(u"text")).cy, 13);
  EXPECT_EQ(Window<JSToolbarStaticText>(u"text")->text, u"Size:");
  EXPECT_EQ(SizeOf(Window<JSToolbarDropdown>(u"list")).cx, 90);
  // Ids follow the position in the toolbar with the separator included: separator 0, two colour
  // pickers 1 and 2, edit field 3.
  EXPECT_EQ(toolbar_->FindItemWnd(u"edit")->ControlId(), kFirstToolbarItemId + 3);
  // The definition and the window each hold the item, and so does the
  // reference asked for here.
  EXPECT_EQ(toolbar_->FindItemWnd(u"edit")->GetItem()->RefCount(), 3);

  JSToolbarButton* plain = Window<JSToolbarButton>(u"plain");
  JSToolbarButton* labelled = Window<JSToolbarButton>(u"labelled");
  ASSERT_TRUE(plain && labelled);
  const SIZE plainSize = SizeOf(plain);
  EXPECT_GE(plainSize.cx, 20);
  EXPECT_GE(plainSize.cy, 14);
  // The upper limit leaves at most ten pixels beyond the 20-pixel picture, so a caption shown by
  // mistake would exceed it.
  EXPECT_LE(plainSize.cx, 30) << "without a caption the button is its picture and frame";
  EXPECT_GT(SizeOf(labelled).cx, plainSize.cx + 20) << "a shown label widens the button";
  labelled->SetShowLabel(false);
  labelled->RefreshLabel();
  EXPECT_EQ(SizeOf(labelled).cx, plainSize.cx) << "a dropped label narrows it again";
  // The first button of a group takes the joined style and a left margin of 1, and its size
  // follows at once. Going back to kGroupAlone must restore both the flat style and the width
  // measured before.
  labelled->SetGroupPosition(kGroupFirst);
  EXPECT_EQ(labelled->style, kJoinedButtonStyle);
  EXPECT_EQ(labelled->marginLeft, 1);
  EXPECT_GT(SizeOf(labelled).cx, plainSize.cx) << "a joined button has margins";
  labelled->SetGroupPosition(kGroupAlone);
  EXPECT_EQ(labelled->style, kFlatButtonStyle);
  EXPECT_EQ(SizeOf(labelled).cx, plainSize.cx);
  // The first message becomes the failure text. It is read only when there is one, since front()
  // on an empty vector is undefined.
  EXPECT_EQ(Messages().size(), 0u) << (Messages().empty() ? "" : Messages().front());
}

TEST_F(ToolbarItemWindowsTest, EditFieldRunsItsQuotedTextOnEnterAndIsNotRefreshedWhileTyping) {
  TestEntries() = {"shown"};
  Make("<EDITCONTROL id=\"edit\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  JSToolbarEdit* edit = Window<JSToolbarEdit>(u"edit");
  ASSERT_TRUE(edit);
  EXPECT_EQ(Text(edit->m_hWnd), u"shown");

  Focus(edit->m_hWnd);
  ::SetWindowTextW(edit->m_hWnd, u"");
  dlgtest::Type(edit->m_hWnd, u"O'Neil");
  // The script now answers \"changed\", but the refresh that follows comes while the field has the
  // focus, so the typed text must survive it.
  TestEntries() = {"changed"};
  toolbar_->UpdateItems(true, false);
  EXPECT_EQ(Text(edit->m_hWnd), u"O'Neil") << "a focused field is left alone";
  Recorded().clear();
  Press(edit->m_hWnd, VK_RETURN);
  // Enter also moves the focus to the view, and losing the focus runs the command as well.
  // Comparing the whole list shows that the two together pass the text once, not twice.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"O'Neil"})) << "the command gets 'O\\'Neil'";
  EXPECT_EQ(toolbar_->commands, (std::vector<UINT>{kToolbarFieldEnter}));
  EXPECT_EQ(::GetFocus(), view_.hwnd);
  toolbar_->UpdateItems(true, false);
  EXPECT_EQ(Text(edit->m_hWnd), u"changed") << "without the focus the field follows the value";

  // A typed backslash-quote stays inside the one string it is passed as.
  const struct {
    const char16_t* typed;
    const char* received;
  } cases[] = {{u"a\\'b", "a\\'b"}, {u"x'+record('pwn')+'", "x'+record('pwn')+'"}, {u"c:\\", "c:\\"}};
  for (const auto& c : cases) {
    Focus(edit->m_hWnd);
    ::SetWindowTextW(edit->m_hWnd, u"");
    dlgtest::Type(edit->m_hWnd, c.typed);
    // Cleared after the typing, so that what is compared comes from Enter alone.
    Recorded().clear();
    Press(edit->m_hWnd, VK_RETURN);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{c.received}));
  }

  Focus(edit->m_hWnd);
  // The list still holds the Enter commands of the earlier steps, which would spoil the exact
  // comparison after Escape.
  toolbar_->commands.clear();
  Recorded().clear();
  Press(edit->m_hWnd, VK_ESCAPE);
  EXPECT_EQ(toolbar_->commands, (std::vector<UINT>{kToolbarFieldEscape}));
  Focus(view_.hwnd);
  // The count covers Escape and the move of the focus to the view together: one run is expected
  // for both.
  EXPECT_EQ(Recorded().size(), 1u) << "every loss of the focus runs the command";
  EXPECT_EQ(Messages().size(), 0u) << (Messages().empty() ? "" : Messages().front());
}

TEST_F(ToolbarItemWindowsTest, CopyingAnAddressEscapesIt) {
  Make(
      "<EDITCONTROL id=\"url\" toolTip=\"t\" command=\"1\" escape=\"TRUE\"/>"
      "<EDITCONTROL id=\"plain\" toolTip=\"t\" command=\"1\"/>");
  JSToolbarEdit* url = Window<JSToolbarEdit>(u"url");
  JSToolbarEdit* plain = Window<JSToolbarEdit>(u"plain");
  QClipboard* clipboard = QApplication::clipboard();

  Focus(url->m_hWnd);
  ::SetWindowTextW(url->m_hWnd, u"http://h/a b.htm");
  url->SetSel(0, 4);
  // A known text goes in first, so a copy that does nothing cannot pass on what an earlier test
  // left behind.
  clipboard->setText(QStringLiteral("before"));
  Press(url->m_hWnd, 'C', true);
  EXPECT_EQ(clipboard->text().toStdU16String(), u"http://h/a%20b.htm") << "the whole text, escaped";

  ::SetWindowTextW(url->m_hWnd, u"http://h:port/x");
  // The port is not a number, so the text does not count as an address and only the four selected
  // characters are copied.
  url->SetSel(0, 4);
  Press(url->m_hWnd, 'C', true);
  EXPECT_EQ(clipboard->text().toStdU16String(), u"http") << "no address: the selection as selected";

  ::SetWindowTextW(url->m_hWnd, u"www.example.com/a b");
  // An address without a scheme is recognised too. The cut removes only the selected \"www\" from
  // the field, while the clipboard receives the whole address with its space as %20.
  url->SetSel(0, 3);
  Press(url->m_hWnd, 'X', true);
  EXPECT_EQ(Text(url->m_hWnd), u".example.com/a b");
  EXPECT_EQ(clipboard->text().toStdU16String(), u"www.example.com/a%20b") << "the text as it was before the cut";

  Press(url->m_hWnd, 'A', true);
  int start = -1, end = -1;
  url->GetSel(start, end);
  EXPECT_EQ(start, 0);
  // What the cut left, \".example.com/a b\", has 16 characters, so Ctrl+A must select from 0 to
  // 16.
  EXPECT_EQ(end, 16);

  Focus(plain->m_hWnd);
  ::SetWindowTextW(plain->m_hWnd, u"http://h/a b.htm");
  plain->SetSel(0, 6);
  Press(plain->m_hWnd, 'C', true);
  EXPECT_EQ(clipboard->text().toStdU16String(), u"http:/") << "without the escape flag the selection is copied";
}

TEST_F(ToolbarItemWindowsTest, DropdownLinesValuesAndTheExtraLine) {
  // The first entry is the current value and its quotes are stripped for display. It matches none
  // of the three lines, so it is added above them as a fourth, and Enter on it must not run the
  // command.
  TestEntries() = {"'Courier'", "Arial;id=font1", "Times", "O'Neil"};
  Make("<DROPDOWN id=\"list\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  JSToolbarDropdown* list = Window<JSToolbarDropdown>(u"list");
  ASSERT_TRUE(list);
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"Courier", u"Arial", u"Times", u"O'Neil"}))
      << "a value no line holds stands first";
  EXPECT_TRUE(list->HasExtraEntry());
  EXPECT_EQ(list->GetCurSel(), 0);

  Recorded().clear();
  Focus(list->m_hWnd);
  Press(list->m_hWnd, VK_RETURN);
  EXPECT_TRUE(Recorded().empty()) << "choosing the extra line runs nothing";
  EXPECT_EQ(::GetFocus(), view_.hwnd);

  // The value may also come without quotes. It now equals the second of the three remaining lines,
  // so the extra line goes and the selection is index 1.
  TestEntries()[0] = "Times";
  toolbar_->UpdateItems(true, false);
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"Arial", u"Times", u"O'Neil"})) << "a matching value drops it";
  EXPECT_FALSE(list->HasExtraEntry());
  EXPECT_EQ(list->GetCurSel(), 1);

  const struct {
    int line;
    const char* received;
  } choices[] = {{0, "font1"}, {1, "Times"}, {2, "O'Neil"}};
  for (const auto& c : choices) {
    Focus(list->m_hWnd);
    // Selecting from code sends no selection notice, so it is Enter that makes the choice.
    list->SetCurSel(c.line);
    Recorded().clear();
    Press(list->m_hWnd, VK_RETURN);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{c.received}));
  }
  // A choice made with the keys ends the selection and runs at once.
  Focus(list->m_hWnd);
  list->SetCurSel(0);
  Recorded().clear();
  Press(list->m_hWnd, VK_DOWN);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Times"}));
}

TEST_F(ToolbarItemWindowsTest, DropdownWithoutValueSelectsTheCheckedLine) {
  TestEntries() = {"Times", "Arial;id=font1", "Times"};
  Make("<DROPDOWN id=\"list\" toolTip=\"t\" file=\"Menus/Test/list.htm\"/>");
  JSToolbarDropdown* list = Window<JSToolbarDropdown>(u"list");
  EXPECT_EQ(list->GetCurSel(), 1) << "the line whose value is checked";
  TestEntries()[0] = "none";
  toolbar_->UpdateItems(true, false);
  EXPECT_EQ(list->GetCurSel(), 1) << "none checked: the selection stays";
}

TEST_F(ToolbarItemWindowsTest, ComboBoxPassesTypedTextWithApostrophesAsDoubleQuotes) {
  TestEntries() = {"", "One", "Two"};
  Make(
      "<COMBOBOX id=\"combo\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>"
      "<COMBOBOX id=\"quiet\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\" executeOnBlur=\"FALSE\"/>");
  JSToolbarDropdown* combo = Window<JSToolbarDropdown>(u"combo");
  ASSERT_TRUE(combo);
  const struct {
    const char16_t* typed;
    const char* received;
  } cases[] = {{u"O'Neil", "O\"Neil"}, {u"a\\'b", "a\\\"b"}};
  for (const auto& c : cases) {
    Focus(combo->m_hWnd);
    // With no line selected, the text typed next is what the command gets, not the value of a line
    // chosen before.
    combo->SetCurSel(-1);
    ::SetWindowTextW(combo->m_hWnd, u"");
    dlgtest::Type(combo->m_hWnd, c.typed);
    Recorded().clear();
    Press(combo->m_hWnd, VK_RETURN);
    ASSERT_FALSE(Recorded().empty());
    // The apostrophe turns into a double quote and a typed backslash stays: a\\'b arrives as
    // a\\\"b. Only the first record is compared, so a further run caused by the change of focus
    // would not matter here.
    EXPECT_EQ(Recorded().front(), c.received);
  }
  TestEntries()[0] = "'Two'";
  toolbar_->UpdateItems(true, false);
  EXPECT_EQ(Text(combo->m_hWnd), u"Two") << "a combo box shows its value as text";

  JSToolbarDropdown* quiet = Window<JSToolbarDropdown>(u"quiet");
  // The focus goes from one combo box to the other, so the one record belongs to the first. It is
  // cleared before the second loses the focus, which must then add none.
  Focus(combo->m_hWnd);
  Recorded().clear();
  Focus(quiet->m_hWnd);
  EXPECT_EQ(Recorded().size(), 1u) << "a combo box runs when it loses the focus";
  Recorded().clear();
  Focus(view_.hwnd);
  EXPECT_TRUE(Recorded().empty()) << "unless executeOnBlur is FALSE";
}

TEST_F(ToolbarItemWindowsTest, ButtonsRunTheirCommandOrTheNamedItems) {
  // This one entry decides three states: \"yes\" enables the own button and checks the check
  // button, while the static text stays hidden until the entry is \"no\". Changing it later flips
  // all three in a single refresh.
  TestEntries() = {"yes"};
  Make(
      "<BUTTON id=\"self\" toolTip=\"t\" image=\"Toolbars/pic.png\" executeItem=\"self\"/>"
      "<BUTTON id=\"other\" toolTip=\"t\" image=\"Toolbars/pic.png\" executeItem=\"edit\"/>"
      "<EDITCONTROL id=\"edit\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>"
      "<BUTTON id=\"own\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"record('own')\" "
      "enabled=\"testEntries()[0] == 'yes'\"/>"
      "<CHECKBUTTON id=\"check\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\" "
      "checked=\"testEntries()[0] == 'yes'\"/>"
      "<RADIOBUTTON id=\"radio\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"record('radio')\" "
      "checked=\"false\"/>"
      "<STATICTEXT id=\"text\" toolTip=\"t\" label=\"L\" command=\"1\" showIf=\"testEntries()[0] == 'no'\"/>");
  // Press and release fall on the same point inside the button, which makes a click. The pump then
  // delivers any command posted by it before the caller looks at the results.
  auto click = [&](const char16_t* id) {
    HWND hwnd = toolbar_->FindItemWnd(id)->GetWnd()->m_hWnd;
    controls_test::SendMouse(hwnd, controls_test::Mouse::kPress, QPoint(3, 3));
    controls_test::SendMouse(hwnd, controls_test::Mouse::kRelease, QPoint(3, 3));
    dlgtest::Pump();
  };
  EXPECT_TRUE(Window<JSToolbarButton>(u"own")->IsWindowEnabled());
  EXPECT_TRUE(Window<JSToolbarButton>(u"check")->GetCheck());
  EXPECT_FALSE(toolbar_->FindItemWnd(u"text")->Shown());
  EXPECT_TRUE(toolbar_->FindItemWnd(u"own")->Shown());

  Recorded().clear();
  view_.focusCalls = 0;
  click(u"self");
  EXPECT_TRUE(Recorded().empty()) << "an item naming itself only gives the focus back";
  EXPECT_EQ(view_.focusCalls, 1);

  ::SetWindowTextW(Window<JSToolbarEdit>(u"edit")->m_hWnd, u"typed");
  // The field was filled with \"yes\" by the refresh and now holds \"typed\", so the record shows
  // that the other button passes the field's present text. No refresh may come between, as the
  // unfocused field would take the script's value again.
  Recorded().clear();
  click(u"other");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"typed"})) << "the named item's action runs";

  Recorded().clear();
  click(u"own");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"own"}));
  Recorded().clear();
  // Activates the item directly, without a mouse event, and its command must still run.
  toolbar_->FindItemWnd(u"radio")->Activate(false);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"radio"}));

  TestEntries() = {"no"};
  toolbar_->UpdateItems(true, false);
  EXPECT_FALSE(Window<JSToolbarButton>(u"own")->IsWindowEnabled());
  EXPECT_FALSE(Window<JSToolbarButton>(u"check")->GetCheck());
  EXPECT_TRUE(toolbar_->FindItemWnd(u"text")->Shown());
  EXPECT_EQ(Messages().size(), 0u) << (Messages().empty() ? "" : Messages().front());
}

TEST_F(ToolbarItemWindowsTest, ColourButtonsAndMenuButtons) {
  TestEntries() = {"#ff0000"};
  static std::vector<std::string> events;
  // The vector is static because the menu finder captures nothing. It therefore outlives the test
  // and is emptied in case the test is run again in the same process.
  events.clear();
  controls_test::ScriptedColorPicker::Install();
  // The scripted picker answers with blue, which differs from the red shown at first, so the
  // recorded value can only be the picked one.
  controls_test::PickerScript::Get().answers = {controls_test::Colour(0, 0, 255)};
  CMenuButton::SetMenuFinder([](const CString& id) -> HMENU {
    events.push_back("find " + api_test::Utf8(id));
    // Returning no menu keeps a real pop-up from opening. The test needs only the id that was
    // looked up.
    return nullptr;
  });
  Make(
      "<COLORPICKER id=\"colour\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>"
      "<MENUBUTTON id=\"menu\" toolTip=\"t\" image=\"Toolbars/pic.png\" menuId=\"TLMenu\"/>"
      "<MENUBUTTON id=\"none\" toolTip=\"t\" image=\"Toolbars/pic.png\"/>");
  JSToolbarColorPicker* colour = Window<JSToolbarColorPicker>(u"colour");
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->color, RGB(255, 0, 0));
  Recorded().clear();
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kPress, QPoint(3, 3));
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kRelease, QPoint(3, 3));
  dlgtest::Pump();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"#0000FF"})) << "the picked colour, quoted";

  JSToolbarMenu* menu = Window<JSToolbarMenu>(u"menu");
  EXPECT_EQ(menu->scriptMenu, u"TLMenu");
  EXPECT_TRUE(menu->IsWindowEnabled());
  JSToolbarMenu* none = Window<JSToolbarMenu>(u"none");
  EXPECT_EQ(none->scriptMenu, u"");
  EXPECT_TRUE(none->IsWindowEnabled()) << "the command object has the last word";
  none->SetScriptMenu(u"", 0, true);
  EXPECT_FALSE(none->IsWindowEnabled()) << "naming no menu disables the button";
  // The events were emptied before the toolbar was made, so the single entry found afterwards also
  // shows that the menu is looked up on activation and not while the button is built.
  menu->Activate(true);
  dlgtest::Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"find TLMenu"}));
  // The drop command reaches the toolbar even though the finder returned no menu.
  EXPECT_NE(std::find(toolbar_->commands.begin(), toolbar_->commands.end(), CMenuButton::kDropCommand),
            toolbar_->commands.end());
  Recorded().clear();
  menu->Execute();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ToolbarItemWindowsTest, StyleListLinesAreMeasuredInTheirStyle) {
  // The value h1 equals the first line, so no extra line is added and the three lines are the
  // three names.
  TestEntries() = {"'h1'", "h1", "paragraph-with-a-long-name", "p"};
  GetToolbarWindowServices().drawStyleEntry = [](CComboBox&, int, CDC*, const CString& style, const RECT&, bool, bool) {
    // Width is ten pixels a character: the 26 characters of paragraph-with-a-long-name give the
    // 260 expected of the dropped list. Only h1 is 30 high, the others 15.
    return SIZE{style.GetLength() * 10, style == u"h1" ? 30 : 15};
  };
  GetToolbarWindowServices().mainWindowClientHeight = [] { return 500; };
  GetToolbarWindowServices().stylePanelStyleCount = [] { return 3; };
  Make("<DROPDOWN_WYSIWYG id=\"styles\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  auto* styles = Window<JSToolbarDropdown_WYSIWYG_CSS>(u"styles");
  ASSERT_TRUE(styles);
  EXPECT_EQ(styles->LineHeights(), (std::vector<int>{30, 15, 15}));
  EXPECT_GE(styles->GetDroppedWidth(), 260) << "the widest line fits";
  EXPECT_EQ(styles->GetCurSel(), 0);
  // The user drops the list.
  Focus(styles->m_hWnd);
  // F4 opens the list in Qt. Until then the first line stands at its measured 30; the heights
  // checked below are those that remain after the list has been dropped and closed.
  dlgtest::SendKey(dlgtest::KeyTarget(styles->m_hWnd), QEvent::KeyPress, Qt::Key_F4);
  dlgtest::Pump();
  styles->ShowDropDown(FALSE);
  dlgtest::Pump();
  const int extra = GetSystemMetrics(SM_CYVSCROLL) + 2 * GetSystemMetrics(SM_CYEDGE) + 6;
  // The first line takes the last one's height, then a share of the list.
  const int share = (15 * 3 + extra) / 3 + 2;
  EXPECT_EQ(styles->LineHeights().front(), share);
  // The other two lines add 15 each, hence the 30; with the numbers above the list is 26 + 30 + 27
  // = 83 high.
  EXPECT_EQ(styles->ListHeight(), share + 30 + extra);
}

// Holds the page for the scriptDocument callback, which captures nothing and so cannot reach a
// local variable.
CorvelDoc*& StyledPage() {
  static CorvelDoc* page = nullptr;
  return page;
}

TEST_F(ToolbarItemWindowsTest, StyleListLinesArePreviewedByTheRulesOfThePageWhoseScriptsRun) {
  StyledPage() =
      OpenPage("styled.htm", "<html><head><style>.big { font-size: 40px }</style></head><body><p>x</p></body></html>");
  // The view services are shared by the whole process, so the test keeps a copy to put back.
  const ViewServices saved = GetViewServices();
  GetViewServices().scriptDocument = [] { return StyledPage(); };
  TestEntries() = {"'plain'", "plain", "big"};
  Make("<DROPDOWN_WYSIWYG id=\"styles\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  auto* styles = Window<JSToolbarDropdown_WYSIWYG_CSS>(u"styles");
  // The lines were measured inside Make, so the page is no longer needed. Restoring comes before
  // the assertions because a failed ASSERT leaves the test at once and would skip it.
  GetViewServices() = saved;
  StyledPage() = nullptr;
  ASSERT_TRUE(styles);
  ASSERT_EQ(styles->LineHeights().size(), 2u);
  EXPECT_LT(styles->LineHeights()[0], 40) << "no rule: the list's font";
  // 40 pixels of text and at least 4 of margins make the limit of 44.
  EXPECT_GE(styles->LineHeights()[1], 44) << "the 40-pixel class and the line's margins";
}

TEST_F(ToolbarItemWindowsTest, StyleListMeasuresTheExtraLineToo) {
  // The value note equals neither line, so the list holds three: note, h1 and p. There must be a
  // height for the added one as well, or the heights would be out of step with the line indexes.
  TestEntries() = {"'note'", "h1", "p"};
  GetToolbarWindowServices().drawStyleEntry = [](CComboBox&, int, CDC*, const CString& style, const RECT&, bool, bool) {
    return SIZE{style.GetLength() * 10, style == u"h1" ? 30 : 15};
  };
  Make("<DROPDOWN_WYSIWYG id=\"styles\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  auto* styles = Window<JSToolbarDropdown_WYSIWYG_CSS>(u"styles");
  ASSERT_TRUE(styles);
  ASSERT_TRUE(styles->HasExtraEntry());
  EXPECT_EQ(static_cast<int>(styles->LineHeights().size()), styles->GetCount());
}

TEST_F(ToolbarItemWindowsTest, ColourButtonIsFlatAndHandsOnTheShownColour) {
  controls_test::ScriptedColorPicker::Install();
  TestEntries() = {"#ff0000"};
  Make("<COLORPICKER id=\"colour\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  JSToolbarColorPicker* colour = Window<JSToolbarColorPicker>(u"colour");
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->isFlat, 1);

  // The mouse over the button frames it; leaving it restores the face.
  const QImage plain = controls_test::Grab(colour->m_hWnd);
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kMove, QPoint(10, 9));
  EXPECT_EQ(colour->isHover, 1);
  EXPECT_NE(controls_test::Grab(colour->m_hWnd), plain);
  // A point outside the button stands for the mouse leaving it.
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kMove, QPoint(-5, -5));
  EXPECT_EQ(colour->isHover, 0);
  EXPECT_EQ(controls_test::Grab(colour->m_hWnd), plain);

  // A cancelled popup started on the item's colour and runs nothing.
  Recorded().clear();
  // No answer is queued in this test, unlike the one that picks blue.
  colour->Activate(true);
  dlgtest::Pump();
  // Asserted rather than expected, because runs[0] is read next.
  ASSERT_EQ(controls_test::PickerScript::Get().runs.size(), 1u);
  EXPECT_EQ(controls_test::PickerScript::Get().runs[0].initial, RGB(255, 0, 0));
  EXPECT_EQ(controls_test::PickerScript::Get().runs[0].parent, colour);
  EXPECT_TRUE(Recorded().empty());
}

// The editing view's style entries stand as a colour per style, so that
// where each line was drawn shows in the pixels.
COLORREF StyleColour(const CString& style) {
  if (style == u"h1") return RGB(255, 0, 0);
  if (style == u"p") return RGB(0, 0, 255);
  // Every other name is green, which in the drawing test is the line called paragraph.
  return RGB(0, 160, 0);
}

// Collects the styles drawn as selected. It is static for the capture-free drawing callback, so
// the test empties it before use.
std::vector<std::string>& SelectedStyles() {
  static std::vector<std::string> styles;
  return styles;
}

TEST_F(ToolbarItemWindowsTest, StyleListLinesAreDrawnInTheirStyle) {
  TestEntries() = {"'p'", "h1", "paragraph", "p"};
  SelectedStyles().clear();
  GetToolbarWindowServices().drawStyleEntry = [](CComboBox&, int, CDC* dc, const CString& style, const RECT& rect,
                                                 bool selected, bool measure) {
    // A measuring call must only return the size. Filling or recording then would mix lines that
    // were never drawn into the results.
    if (!measure) {
      dc->FillSolidRect(&rect, StyleColour(style));
      if (selected) SelectedStyles().push_back(QString::fromStdU16String(style.GetString()).toStdString());
    }
    return SIZE{40, style == u"h1" ? 30 : 16};
  };
  Make("<DROPDOWN_WYSIWYG id=\"styles\" toolTip=\"t\" file=\"Menus/Test/cmd.htm\"/>");
  auto* styles = Window<JSToolbarDropdown_WYSIWYG_CSS>(u"styles");
  ASSERT_TRUE(styles);
  // The Qt combo box inside the window is needed because the pixels and line rectangles are read
  // from it directly.
  auto* combo = pl::WidgetOf(styles->m_hWnd)->findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  EXPECT_EQ(styles->GetCurSel(), 2);

  // The closed list shows the current style drawn in it.
  const QImage face = combo->grab().toImage();
  // The sample lies a third of the way across and half-way down, clear of the border and of the
  // arrow at the right end. Blue is the colour of p, the current style.
  EXPECT_EQ(QColor(face.pixel(face.width() / 3, face.height() / 2)), QColor(0, 0, 255));

  // Dropped, each line is as high as its style and drawn in it.
  Focus(styles->m_hWnd);
  dlgtest::SendKey(dlgtest::KeyTarget(styles->m_hWnd), QEvent::KeyPress, Qt::Key_F4);
  dlgtest::Pump();
  ASSERT_TRUE(styles->GetDroppedState());
  QAbstractItemView* view = combo->view();
  const QImage list = view->viewport()->grab().toImage();
  // In line order: h1 red, paragraph green, p blue.
  const COLORREF expected[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // visualRect is given in the viewport's coordinates, which are also those of the grabbed
    // picture, so a line's centre can be used as a pixel position unchanged.
    const QRect rect = view->visualRect(view->model()->index(line, 0));
    EXPECT_EQ(rect.height(), styles->GetItemHeight(line));
    EXPECT_EQ(QColor(list.pixel(rect.center())),
              QColor(GetRValue(expected[line]), GetGValue(expected[line]), GetBValue(expected[line])));
  }
  // The second line keeps the 16 pixels returned by the drawing callback.
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 16);
  EXPECT_NE(std::find(SelectedStyles().begin(), SelectedStyles().end(), "p"), SelectedStyles().end())
      << "the current line is drawn selected";
  // The list is closed again so that its pop-up is not left open for the next test.
  styles->ShowDropDown(FALSE);
  dlgtest::Pump();
}

}  // namespace
