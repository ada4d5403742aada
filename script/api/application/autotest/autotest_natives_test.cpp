// The automated-test hooks on real windows: snapshots in the test output
// folder, the program's test mode, and a real program dialog with a colour
// button, a check box, a text field and a list acted on by its control ids
// and symbols, its script callback run once when it first goes idle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/fs/scratch_folder.h"
#include "script/api/api_test_fixture.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/color_holder.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_chain.h"

namespace {

using api_test::ScriptApiTest;

constexpr int kColorId = 1200;
constexpr int kCheckId = 1201;
constexpr int kTextId = 1202;
constexpr int kListId = 1203;

class RedSwatch : public CButton, public ColorHolder {
 public:
  COLORREF HeldColor() const override { return RGB(255, 0, 0); }
};

// A program dialog made as a window of its own, its controls as children.
class HookedDialog : public CorvelDialog {
 public:
  HookedDialog() : CorvelDialog(0, nullptr) {}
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

class AutotestNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    page_ = OpenPage("hooks.htm", "<html><body><p>x</p></body></html>");
    Evaluate(page_, u"var calls = 0; function probe() { ++calls; }");
  }
  void TearDown() override {
    if (dialog_.m_hWnd) {
      ForgetDialog(&dialog_);
      dialog_.DestroyWindow();
    }
    ScriptApiTest::TearDown();
  }
  std::string Output(const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == name) return pl::ScratchFolder::Read(entry.path());
    return {};
  }

  CorvelApp app_;
  CorvelDoc* page_ = nullptr;
  HookedDialog dialog_;
};

TEST_F(AutotestNativesTest, SnapshotsAppendAfterOneMarkAndStayInTheirFolder) {
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotString('s.txt', 'one ')"), "true");
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotString('s.txt', 'two')"), "true");
  EXPECT_EQ(Output("s.txt"), "\xEF\xBB\xBFone two");
  for (const char16_t* escape : {u"tl.snapshotString('../x', 'y')", u"tl.snapshotString('a/b', 'y')",
                                 u"tl.snapshotString('', 'y')", u"tl.snapshotPI('..')"})
    EXPECT_EQ(Evaluate(page_, escape), "false") << api_test::Utf8(escape);
  EXPECT_EQ(Evaluate(page_, u"tl.snapshotPI('p.txt')"), "true");
  EXPECT_EQ(Output("p.txt"),
            "\xEF\xBB\xBF"
            "error: no floating panels (FEATURE_FLOATING_PANELS is off)\n");
  EXPECT_EQ(Evaluate(page_, u"tl.executeUnitTestsAndReturnString()"), "unit tests not available in release build");
  EXPECT_EQ(Evaluate(page_, u"tl.getActivePIIDD() + tl.getActiveSubPIIDD()"), "0");

  EXPECT_EQ(Evaluate(page_, u"tl.setAutoTest(true)"), "undefined");
  EXPECT_TRUE(app_.automatedTest);
  EXPECT_EQ(Evaluate(page_, u"tl.setAutoTest(false)"), "undefined");
  EXPECT_FALSE(app_.automatedTest);
}

TEST_F(AutotestNativesTest, ControlsOfTheCurrentDialogByIdOrSymbol) {
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue('IDOK')"), "error: couldn't find control.");
  EXPECT_EQ(Evaluate(page_, u"tl.clickDialogButton('IDOK') + tl.setDialogCheckbox(1201, true)"), "0");
  Evaluate(page_, u"tl.getDialogControlValue('')", false);

  ASSERT_TRUE(dialog_.Make());
  dialog_.list.AddString(u"a");
  dialog_.list.AddString(u"b");
  dialog_.list.AddString(u"c");
  EXPECT_EQ(Evaluate(page_, u"tl.dialogCallback('probe')"), "undefined");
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
  EXPECT_NE(Evaluate(page_, u"tl.selectDialogListbox(1203, 0, true)"), "0");
  EXPECT_NE(Evaluate(page_, u"tl.selectDialogListbox(1203, 2, true)"), "0");
  EXPECT_EQ(Evaluate(page_, u"tl.getDialogControlValue(1203)"), "a, c");
  EXPECT_EQ(Evaluate(page_, u"tl.selectDialogListbox(1203, 9, true)"), "0") << "no notice for a failed selection";
  EXPECT_NE(Evaluate(page_, u"tl.clickDialogButton('IDOK')"), "0");
}

TEST_F(AutotestNativesTest, AShortcutNeedsAnEditingView) {
  Evaluate(page_, u"tl.doShortcut('S', false, true, false)", false);
  EXPECT_EQ(::GetKeyState(VK_CONTROL) & 0x8000, 0);
}

}  // namespace
