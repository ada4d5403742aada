// The conferencing settings and account dialogs on real windows with the
// program's templates and texts: what they show, what OK keeps, and the
// blank fields that keep the settings dialog open.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "media/conferencing/ambrel_account_dialog.h"
#include "media/conferencing/ambrel_settings_dlg.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/program_dialog_test.h"

// Named: the tests share unity batches.
namespace ambrel_dialogs_test {

class AmbrelDialogsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"AmbrelDialogs", {"conferencing.xml"});
  }
  void TearDown() override {
    // The automation set by Run refers to a steps object that lives only as long as that call, so
    // it is taken out before the fixture goes down. A dialog in these tests has to be opened
    // through Run, which installs fresh steps.
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }
  // DoModal blocks until the dialog ends, so the steps are installed beforehand and run from the
  // automation callback with the dialog's window. The result is what DoModal returns, IDOK or
  // IDCANCEL.
  static INT_PTR Run(CDialog& dialog, const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([&](HWND hwnd) {
      steps(hwnd);
      // Steps that leave the dialog open would make DoModal wait forever; cancelling turns that
      // into a failed check on the result.
      if (!pl::DialogEnded(hwnd)) SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    return dialog.DoModal();
  }
  static void SetText(HWND dialog, int id, const char16_t* text) { SetWindowTextW(GetDlgItem(dialog, id), text); }
};

TEST_F(AmbrelDialogsTest, SettingsAreKeptTrimmedAndBlankFieldsKeepTheDialogOpen) {
  AmbrelSettingsDlg dialog(nullptr);
  // Records the message boxes instead of waiting for a click; it has to exist before the dialog
  // runs.
  pl::ScriptedMessageBoxes boxes;
  const INT_PTR result = Run(dialog, [&](HWND hwnd) {
    EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, AmbrelSettingsDlg::kServerURLId)), u"http://");
    EXPECT_EQ(IsDlgButtonChecked(hwnd, AmbrelSettingsDlg::kRememberId), BST_UNCHECKED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, AmbrelSettingsDlg::kRememberId)));
    // Three spaces trim down to nothing, so this OK is refused and causes the one message box
    // counted below.
    SetText(hwnd, AmbrelSettingsDlg::kLoginId, u"   ");
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(pl::DialogEnded(hwnd)) << "a blank login keeps the dialog open";
    SetText(hwnd, AmbrelSettingsDlg::kServerURLId, u"  https://rooms.test/portal \t");
    SetText(hwnd, AmbrelSettingsDlg::kLoginId, u" ann ");
    // Only the outer blanks go: " pass word " is expected back as "pass word".
    SetText(hwnd, AmbrelSettingsDlg::kPasswordId, u" pass word ");
    CheckDlgButton(hwnd, AmbrelSettingsDlg::kRememberId, BST_CHECKED);
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupLocalizedString(u"AmbrelLink/Error/Blank Input")));
  EXPECT_EQ(dialog.serverURL, u"https://rooms.test/portal");
  EXPECT_EQ(dialog.login, u"ann");
  EXPECT_EQ(dialog.password, u"pass word");
  EXPECT_EQ(dialog.remember, 1);
}

TEST_F(AmbrelDialogsTest, TheSettingsShowWhatTheCallerGaveAndAnEmptyPasswordIsAccepted) {
  AmbrelSettingsDlg dialog(nullptr);
  dialog.serverURL = u"http://rooms.test/";
  dialog.login = u"bob";
  dialog.remember = 1;
  const INT_PTR result = Run(dialog, [&](HWND hwnd) {
    EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, AmbrelSettingsDlg::kServerURLId)), u"http://rooms.test/");
    EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, AmbrelSettingsDlg::kLoginId)), u"bob");
    EXPECT_EQ(IsDlgButtonChecked(hwnd, AmbrelSettingsDlg::kRememberId), BST_CHECKED);
    CheckDlgButton(hwnd, AmbrelSettingsDlg::kRememberId, BST_UNCHECKED);
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(result, IDOK);
  // The password was never filled in, and OK still closed the dialog: unlike the login, it may be
  // blank here.
  EXPECT_TRUE(dialog.password.IsEmpty());
  EXPECT_EQ(dialog.remember, 0);
}

TEST_F(AmbrelDialogsTest, TheAccountChosenIsReturnedAndUntouchedTheFirstOne) {
  // The ids differ from the row numbers, so returning the row instead of the id would fail. Row 2
  // must give 503, and choosing row 0 again must give the same 501 as leaving the box alone.
  const struct {
    int row;  // -1: the box is left alone
    int expected;
  } kCases[] = {{-1, 501}, {2, 503}, {0, 501}};
  for (const auto& c : kCases) {
    AmbrelAccountDialog dialog(nullptr);
    dialog.AddAccount(u"Alpha", 501);
    dialog.AddAccount(u"Beta", 502);
    dialog.AddAccount(u"Gamma", 503);
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
      const HWND box = GetDlgItem(hwnd, AmbrelAccountDialog::kAccountBoxId);
      EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 3);
      EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);
      if (c.row >= 0) {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's pick would
        // cause is sent by hand. Without it selectedAccountId would stay at 501.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(AmbrelAccountDialog::kAccountBoxId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
      }
      SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.selectedAccountId, c.expected) << c.row;
  }
  // With no accounts the dialog still opens and closes with OK, and the id keeps its initial 0.
  AmbrelAccountDialog empty(nullptr);
  EXPECT_EQ(Run(empty, [](HWND hwnd) { SendMessageW(hwnd, WM_COMMAND, IDOK, 0); }), IDOK);
  EXPECT_EQ(empty.selectedAccountId, 0);
}

}  // namespace ambrel_dialogs_test
