// The synchronise dialog on the program's resource library: the scope
// items naming the site of the selection, the direction's caption of the
// delete box, and what the command starts (nothing on Cancel).
#include "siteviews/window/sync_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// What the dialog showed.
struct SyncSeen {
  std::u16string wholeItem;
  std::u16string selectedItem;
  // Starts at -1, which is no item index, so a dialog that was never driven cannot match an
  // expected selection.
  int scope = -1;
  int direction = -1;
  // The caption before any choice is made, set by OnInitDialog rather than by a change handler.
  std::u16string captionOpened;
  std::u16string captionGet;
  std::u16string captionPut;
  // Starts true so that the check for a disabled box fails unless Drive really read the box.
  bool enabledBoth = true;
};

// Gives each test one site, Alpha, and a page path inside its local folder. The site list is
// shared by the whole process, so it is emptied both before and after a test.
class SyncDialogTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    // The direction items come from this string table, so it has to be in the shared configuration
    // before a dialog opens.
    WriteShared("Strings/site_window.xml", Read(pl::SourceDir() + "/config/Strings/site_window.xml"));
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    CSites::Get().RemoveAll();
    CSiteInfo site;
    site.m_SiteName = u"Alpha";
    site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "alpha") + u"\\");
    CSites::Get().Add(std::move(site));
    page_ = CString(pl::FromNative(scratch_ / "alpha/index.html"));
  }
  void TearDown() override {
    // The automation lambdas capture locals of the test body by reference, so none may stay
    // registered once the test has ended.
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }
  static void Choose(HWND dialog, int combo, int item) {
    HWND box = GetDlgItem(dialog, combo);
    // CB_SETCURSEL changes the selection without notifying the parent. The WM_COMMAND that follows
    // stands in for the user's pick and makes the dialog's handler run.
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  }
  // Reads what the dialog shows, goes through the directions and ends it
  // with the button given, leaving the direction and scope asked for.
  static void Drive(HWND dialog, SyncSeen& seen, int button, int direction, int scope, bool deleteBox) {
    HWND scopeBox = GetDlgItem(dialog, CSyncDlg::kScopeCombo);
    HWND check = GetDlgItem(dialog, CSyncDlg::kDeleteOthersCheck);
    seen.wholeItem = dlgtest::ListText(scopeBox, CB_GETLBTEXT, 0);
    seen.selectedItem = dlgtest::ListText(scopeBox, CB_GETLBTEXT, 1);
    seen.scope = static_cast<int>(SendMessageW(scopeBox, CB_GETCURSEL, 0, 0));
    seen.direction = static_cast<int>(SendMessageW(GetDlgItem(dialog, CSyncDlg::kDirectionCombo), CB_GETCURSEL, 0, 0));
    seen.captionOpened = dlgtest::TextOf(check);
    Choose(dialog, CSyncDlg::kDirectionCombo, CSyncDlg::kGet);
    seen.captionGet = dlgtest::TextOf(check);
    Choose(dialog, CSyncDlg::kDirectionCombo, CSyncDlg::kPut);
    seen.captionPut = dlgtest::TextOf(check);
    // Ticked while put is chosen and the box is enabled, so the tick is already there when both
    // ways disables it.
    CheckDlgButton(dialog, CSyncDlg::kDeleteOthersCheck, deleteBox ? BST_CHECKED : BST_UNCHECKED);
    Choose(dialog, CSyncDlg::kDirectionCombo, CSyncDlg::kBoth);
    seen.enabledBoth = IsWindowEnabled(check) != FALSE;
    // Choosing again after the tour leaves the wanted direction in the dialog's field; the button
    // is sent last because it ends the dialog.
    Choose(dialog, CSyncDlg::kDirectionCombo, direction);
    Choose(dialog, CSyncDlg::kScopeCombo, scope);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  }

  CString page_;
};

TEST_F(SyncDialogTest, ThePageOfASitesFolderNamesThatSiteAndCancelStartsNothing) {
  SyncSeen seen;
  // The choices made before Cancel differ from the defaults, yet none of them may reach the
  // callback.
  pl::SetDialogAutomation([&](HWND dialog) { Drive(dialog, seen, IDCANCEL, CSyncDlg::kGet, 0, true); });
  int started = 0;
  EXPECT_FALSE(RunSynchronizeCommand(TRUE, {page_}, [&](const SyncChoice&) { ++started; }));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(seen.wholeItem, u"Entire \"Alpha\" site");
  EXPECT_EQ(seen.selectedItem, u"Selected local files only");
  EXPECT_EQ(seen.scope, 1) << "the selected files first";
  EXPECT_EQ(seen.direction, 0) << "put first";
  EXPECT_EQ(seen.captionOpened, u"Delete server files not in the local folder");
  EXPECT_EQ(seen.captionGet, u"Delete local files not on the server");
  EXPECT_EQ(seen.captionPut, seen.captionOpened);
  EXPECT_FALSE(seen.enabledBoth);
}

// Both cases tick the delete box. The both-ways case expects deleteOthers to be false and the get
// case expects true, so the difference comes from the direction alone.
TEST_F(SyncDialogTest, TheChoicesReachTheStartAndBothWaysNeverDeletes) {
  struct Case {
    int direction;
    int scope;
    SyncChoice expected;
  } cases[] = {
      {CSyncDlg::kBoth, 0, SyncChoice{true, CSyncDlg::kBoth, false, true}},
      {CSyncDlg::kGet, 1, SyncChoice{false, CSyncDlg::kGet, true, true}},
  };
  for (const Case& c : cases) {
    SyncSeen seen;
    pl::SetDialogAutomation([&](HWND dialog) { Drive(dialog, seen, IDOK, c.direction, c.scope, true); });
    SyncChoice got{};
    // The expected value is true, which is also the default of SyncChoice, so it is set to false
    // first to show that the callback really delivered it.
    got.extra = false;
    EXPECT_TRUE(RunSynchronizeCommand(FALSE, {page_}, [&](const SyncChoice& choice) { got = choice; }));
    EXPECT_EQ(seen.selectedItem, u"Selected server files only");
    EXPECT_EQ(got.wholeSite, c.expected.wholeSite) << c.direction;
    EXPECT_EQ(got.direction, c.expected.direction);
    EXPECT_EQ(got.deleteOthers, c.expected.deleteOthers);
    EXPECT_EQ(got.extra, c.expected.extra);
  }
  int asked = 0;
  pl::SetDialogAutomation([&](HWND) { ++asked; });
  // The path lies outside Alpha's folder and the other lookups find no site either, so the command
  // returns before a dialog is made and the empty starter is not touched.
  EXPECT_FALSE(RunSynchronizeCommand(TRUE, {CString(u"/elsewhere/page.html")}, nullptr)) << "no site";
  EXPECT_EQ(asked, 0);
}

// Sets the direction before DoModal and reads the caption without touching a combo box, so only
// OnInitDialog can have chosen the text.
TEST_F(SyncDialogTest, AGetDirectionCaptionsTheDeleteBoxForLocalFiles) {
  std::u16string caption;
  pl::SetDialogAutomation([&](HWND dialog) {
    caption = dlgtest::TextOf(GetDlgItem(dialog, CSyncDlg::kDeleteOthersCheck));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CSyncDlg dialog(TRUE, u"Alpha");
  dialog.direction = CSyncDlg::kGet;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(caption, u"Delete local files not on the server");
}

}  // namespace
