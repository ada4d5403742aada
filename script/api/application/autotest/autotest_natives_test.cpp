// The automated-test hooks on real windows: snapshots in the test output
// folder, the program's test mode, and a real program dialog with a colour
// button, a check box, a text field and a list acted on by its control ids
// and symbols, its script callback run once when it first goes idle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/api_test_fixture.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/color_holder.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_chain.h"

namespace {

using api_test::ScriptApiTest;

// The scripts below spell these ids out as numbers, so a change here has to be made in their text
// too.
constexpr int kColorId = 1200;
constexpr int kCheckId = 1201;
constexpr int kTextId = 1202;
constexpr int kListId = 1203;

// Being both a button and a ColorHolder, it shows that the held colour wins over the button class:
// its value reads "#ff0000", not the text for unsupported controls.
class RedSwatch : public CButton, public ColorHolder {
 public:
  COLORREF HeldColor() const override { return RGB(255, 0, 0); }
};

// A program dialog made as a window of its own, its controls as children.
class HookedDialog : public CorvelDialog {
 public:
  HookedDialog() : CorvelDialog(0, nullptr) {}
  // Stops at the first window that cannot be created. The controls may overlap, since the natives
  // reach them by id and not by position. The list takes multiple selections, which the list test
  // depends on.
  bool Make() {
    if (!CreateEx(0, nullptr, u"hooks", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr)) return false;
    const RECT place{10, 10, 100, 30};
    return swatch.Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, place, this, kColorId) &&
           check.Create(u"box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, place, this, kCheckId) &&
           text.Create(WS_CHILD | WS_VISIBLE, place, this, kTextId) &&
           list.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_HASSTRINGS, RECT{10, 40, 100, 140}, this,
                       kListId) &&
           ok.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, place, this, IDOK);
  }
  RedSwatch swatch;
  CButton check;
  CEdit text;
  CListBox list;
  CButton ok;
};

// A dialog whose drop-down lists sit in a group box below it; it notes
// each selection change it handles with the list's choice at that time.
class ComboDialog : public CorvelDialog {
 public:
  ComboDialog() : CorvelDialog(0, nullptr) {}
  // The lists are children of the group and not of the dialog, so they are found by a search
  // through all descendants. Each holds two entries, which makes 1 a valid index and 7 one that is
  // refused.
  bool Make() {
    if (!CreateEx(0, nullptr, u"combos", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr)) return false;
    if (!group.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, this, kGroupId)) return false;
    for (CComboBox* list : {&caseList, &typeList}) {
      // The case list gets id 0 because its symbol is not a known one and looks up 0; the other
      // list gets the id that IDC_FILE_TYPE_LIST stands for.
      const int id = list == &caseList ? kUnknownSymbolId : kFileTypeListId;
      if (!list->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 150, 100}, &group, id)) return false;
      list->AddString(u"lower");
      list->AddString(u"upper");
    }
    return true;
  }
  // The group passes its lists' notices on, as the dialog's own controls'.
  class Group : public CStatic {
   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // The dialog's answer is returned as well, so a sent notice brings the handler's result back
      // to the native.
      if (message == WM_COMMAND) return GetParent()->SendMessage(message, wParam, lParam);
      return CStatic::WindowProc(message, wParam, lParam);
    }
  };
  static constexpr int kGroupId = 1300;
  static constexpr int kUnknownSymbolId = 0;  // what an unknown symbol looks up
  static constexpr int kFileTypeListId = 1136;
  Group group;
  CComboBox caseList;
  CComboBox typeList;
  // One "id:choice" entry per notice: "1136:1" is the file type list with its second entry chosen.
  std::vector<std::string> handled;

 protected:
  // The choice is read while the notice is handled, so an entry shows that the selection was made
  // before the notice arrived. The list is found through the handle in lParam, which the native
  // has to fill in.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
      auto* list = static_cast<CComboBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
      handled.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(list->GetCurSel()));
      // Differs from the 0 that the native answers when nothing was done, so the test can
      // recognise the handler's own result.
      return 1;
    }
    return CorvelDialog::WindowProc(message, wParam, lParam);
  }
};

class AutotestNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    page_ = OpenPage("hooks.htm", "<html><body><p>x</p></body></html>");
    // The counter and the function stay in the page's script between Evaluate calls, which lets a
    // test read calls after the dialog has run probe.
    Evaluate(page_, u"var calls = 0; function probe() { ++calls; }");
  }
  void TearDown() override {
    // Most tests do not make this dialog. When it exists, it is forgotten while its window is
    // still there, and before the base fixture takes down what it set up.
    if (dialog_.m_hWnd) {
      ForgetDialog(&dialog_);
      dialog_.DestroyWindow();
    }
    ScriptApiTest::TearDown();
  }
  // Searches the whole scratch tree, so a test need not know the subfolder. A missing file gives
  // an empty string, the same as an empty file.
  std::string Output(const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == name) return pl::ScratchFolder::Read(entry.path());
    return {};
  }

  // The object whose flag tl.setAutoTest switches; the first test reads it directly.
  CorvelApp app_;
  CorvelDoc* page_ = nullptr;
  HookedDialog dialog_;
};

TEST_F(AutotestNativesTest, SnapshotsAppendAfterOneMarkAndStayInTheirFolder) {
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotString('s.txt', 'one ')"), "true");
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotString('s.txt', 'two')"), "true");
  // The three leading bytes are the UTF-8 byte order mark. It appears once although two calls
  // wrote to the file, and the space comes from the first text.
  EXPECT_EQ(Output("s.txt"), "\xEF\xBB\xBFone two");
  // The names are refused for a separator, for being empty and for being the parent folder. Each
  // gives a false answer, not a script error.
  for (const char16_t* escape : {u"tl.snapshotString('../x', 'y')", u"tl.snapshotString('a/b', 'y')",
                                 u"tl.snapshotString('', 'y')", u"tl.snapshotPI('..')"})
    EXPECT_EQ(Evaluate(page_, escape), "false") << api_test::Utf8(escape);
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotPI('p.txt')"), "true");
  EXPECT_EQ(Output("p.txt"),
            "\xEF\xBB\xBF"
            "error: no floating panels (FEATURE_FLOATING_PANELS is off)\n");
  EXPECT_EQ(Evaluate(page_, u"tl.executeUnitTestsAndReturnString()"), "unit tests not available in release build");
  // Both answers are numbers, so they add up to 0; two strings would have joined to "00".
  EXPECT_EQ(Evaluate(page_, u"tl.getActivePIIDD() + tl.getActiveSubPIIDD()"), "0");

  EXPECT_EQ(Evaluate(page_, u"tl.setAutoTest(true)"), "undefined");
  EXPECT_TRUE(app_.automatedTest);
  EXPECT_EQ(Evaluate(page_, u"tl.setAutoTest(false)"), "undefined");
  EXPECT_FALSE(app_.automatedTest);
}

TEST_F(AutotestNativesTest, ControlsOfTheCurrentDialogByIdOrSymbol) {
  // With no dialog yet, reading gives the error text while the acting natives below give 0.
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue('IDOK')"), "error: couldn't find control.");
  EXPECT_EQ(Evaluate(page_, u"tl.clickDialogButton('IDOK') + tl.setDialogCheckbox(1201, true)"), "0");
  // An empty symbol fails the call itself, unlike a control that is not found.
  Evaluate(page_, u"tl.getDialogControlValue('')", false);

  ASSERT_TRUE(dialog_.Make());
  dialog_.list.AddString(u"a");
  dialog_.list.AddString(u"b");
  dialog_.list.AddString(u"c");
  EXPECT_EQ(Evaluate(page_, u"tl.dialogCallback('probe')"), "undefined");
  // The first idle message runs the stored callback and the second shows that it was used up. This
  // also makes the dialog the current one, which the calls below need.
  dialog_.SendMessage(WM_KICKIDLE, 0, 0);
  dialog_.SendMessage(WM_KICKIDLE, 0, 0);
  EXPECT_EQ(Evaluate(page_, u"calls"), "1") << "the callback runs once";
  ASSERT_EQ(GetCurrentDialog(), &dialog_);

  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1200)"), "#ff0000");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1201)"), "false");
  Evaluate(page_, u"tl.setDialogCheckbox(1201, true)");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1201)"), "true");
  // Already checked: no click, which would uncheck it.
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCheckbox(1201, true)"), "0");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1201)"), "true");
  Evaluate(page_, u"tl.setDialogText(1202, 'typed')");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1202)"), "typed");
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogFocus(1202)"), "true");
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogFocus(4711)"), "false");
  // The answer comes from PostMessage, whose success is just some nonzero value, so the test
  // excludes 0 and does not expect 1.
  EXPECT_NE(Evaluate(page_, u"tl.selectDialogListbox(1203, 0, true)"), "0");
  EXPECT_NE(Evaluate(page_, u"tl.selectDialogListbox(1203, 2, true)"), "0");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1203)"), "a, c");
  // The list has three entries, so index 9 is an error and no notice is posted.
  EXPECT_EQ(Evaluate(page_, u"tl.selectDialogListbox(1203, 9, true)"), "0") << "no notice for a failed selection";
  // Tells that the click was queued, not that the button has handled it.
  EXPECT_NE(Evaluate(page_, u"tl.clickDialogButton('IDOK')"), "0");
}

// A case list's change is handled before the native returns, another
// list's once the script's turn is over; the answer is the notice's.
TEST_F(AutotestNativesTest, DropDownListsTakeTheirChoiceWithTheChangeSentOrPosted) {
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCombo('IDC_FILE_TYPE_LIST', 1)"), "0") << "no dialog";
  ComboDialog dialog;
  ASSERT_TRUE(dialog.Make());
  ASSERT_EQ(Evaluate(page_, u"tl.dialogCallback('probe')"), "undefined");
  dialog.SendMessage(WM_KICKIDLE, 0, 0);
  ASSERT_EQ(GetCurrentDialog(), &dialog);

  // The symbol's prefix makes the native send the notice, so this 1 is what the dialog's
  // WindowProc returned.
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCombo('IDC_COMBO_CASE_TAGS', 1)"), "1");
  EXPECT_EQ(dialog.handled, std::vector<std::string>{"0:1"}) << "handled before the native returned";
  EXPECT_EQ(dialog.caseList.GetCurSel(), 1);
  // The native focuses the list before it selects, and the focus stays there.
  EXPECT_EQ(CWnd::GetFocus(), &dialog.caseList);

  dialog.handled.clear();
  // This 1 means queued. It looks like the sent answer above, so the empty record is what tells
  // the two ways apart.
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCombo('IDC_FILE_TYPE_LIST', 1)"), "1") << "posted";
  EXPECT_TRUE(dialog.handled.empty()) << "not yet handled";
  PumpUntilIdle();
  EXPECT_EQ(dialog.handled, std::vector<std::string>{"1136:1"});

  dialog.handled.clear();
  // The list's own error value is passed on. No notice goes out, which the empty record at the end
  // confirms.
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCombo(1136, 7)"), "-1") << "an index the list refuses";
  EXPECT_EQ(Evaluate(page_, u"tl.setDialogCombo(4711, 0)"), "0") << "no such control";
  // The script stops with no message of the native's own.
  Messages().clear();
  const std::string refused = Evaluate(page_, u"tl.setDialogCombo('', 0)", false);
  EXPECT_EQ(refused.find("setDialogCombo"), std::string::npos) << refused;
  for (const std::string& message : Messages()) EXPECT_EQ(message.find("setDialogCombo"), std::string::npos);
  // Gives a wrongly posted notice the chance to arrive before the record is checked.
  PumpUntilIdle();
  EXPECT_TRUE(dialog.handled.empty());
  // This dialog is a local of the test, so TearDown does not cover it. It has to be forgotten
  // before it goes out of scope.
  ForgetDialog(&dialog);
  dialog.DestroyWindow();
}

// With no editing view the native fails before it changes the keyboard state, so Control must not
// read as pressed afterwards. The high bit of GetKeyState means down.
TEST_F(AutotestNativesTest, AShortcutNeedsAnEditingView) {
  Evaluate(page_, u"tl.doShortcut('S', false, true, false)", false);
  EXPECT_EQ(::GetKeyState(VK_CONTROL) & 0x8000, 0);
}

}  // namespace
