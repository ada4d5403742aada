/*
 * Runs the real dialog from the program's resource library, with an automation callback in place
 * of the user. Each test sets the dialog's fields, registers an answer, calls DoModal, and then
 * compares what the callback saw with what the dialog handed back.
 */
#include "script/http/http_authenticate_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"

namespace {

class HTTPAuthenticateDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Saved before the assertion below can end the setup, because TearDown runs even then and puts
    // this handle back.
    previous_ = AfxGetResourceHandle();
    // The program's resource library, beside the program.
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Everything up to and including the last backslash is kept, which gives the program's folder.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    const HINSTANCE library = pl::LoadResourceLibrary(libraryPath.c_str());
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
    // The flag is static and outlives a dialog, so a value left by one test would change the next
    // one's check box.
    HTTPAuthenticateDialog::rememberPassword = FALSE;
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    pl::SetDialogAutomation(nullptr);
  }

  // The dialog's state as it opened, recorded before the answer changes any control.
  struct Seen {
    bool boxShown = false;
    UINT boxState = 0;
    std::u16string message;
    std::u16string user;
  };

  // Looks at the open dialog, then fills it and presses the button.
  static void Answer(Seen& seen, const char16_t* user, const char16_t* password, UINT remember, int button) {
    // The callback runs later, inside DoModal, and holds seen by reference, so seen must live
    // until DoModal returns.
    pl::SetDialogAutomation([&seen, user, password, remember, button](HWND hwnd) {
      const HWND box = GetDlgItem(hwnd, HTTPAuthenticateDialog::kRememberId);
      seen.boxShown = IsWindowVisible(box) != FALSE;
      seen.boxState = IsDlgButtonChecked(hwnd, HTTPAuthenticateDialog::kRememberId);
      char16_t buffer[256];
      GetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kMessageId, buffer, 256);
      seen.message = buffer;
      GetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kUserNameId, buffer, 256);
      seen.user = buffer;
      SetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kUserNameId, user);
      SetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kPasswordId, password);
      CheckDlgButton(hwnd, HTTPAuthenticateDialog::kRememberId, remember);
      // The click comes last because it can end the dialog, after which its controls can no longer
      // be filled.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  }

  HINSTANCE previous_ = nullptr;
};

TEST_F(HTTPAuthenticateDialogTest, OkTakesBackTheNamesAndTheRememberFlag) {
  HTTPAuthenticateDialog dialog(TRUE, u"proxy.example");
  dialog.userName = u"ann";
  dialog.message = u"The proxy asks who you are.";
  Seen seen;
  Answer(seen, u"bob", u"secret", BST_CHECKED, IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(seen.boxShown);
  // The flag is FALSE and no password was given, so the box opens unchecked; the TRUE expected at
  // the end can only come from the answer.
  EXPECT_EQ(seen.boxState, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(seen.message, u"The proxy asks who you are.");
  EXPECT_EQ(seen.user, u"ann");
  EXPECT_EQ(dialog.userName, CString(u"bob"));
  EXPECT_EQ(dialog.password, CString(u"secret"));
  EXPECT_TRUE(HTTPAuthenticateDialog::rememberPassword);
}

TEST_F(HTTPAuthenticateDialogTest, TheBoxFollowsSavingAndAGivenPassword) {
  struct Case {
    BOOL saveAllowed;
    BOOL remember;
    const char16_t* password;
    bool shown;
    UINT state;
  };
  // The first row has both reasons for a check mark, yet the box stays hidden and unchecked
  // because saving is not allowed. The other rows try a given password alone, the flag alone, and
  // neither.
  const Case cases[] = {
      {FALSE, TRUE, u"given", false, BST_UNCHECKED},
      {TRUE, FALSE, u"given", true, BST_CHECKED},
      {TRUE, TRUE, u"", true, BST_CHECKED},
      {TRUE, FALSE, u"", true, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HTTPAuthenticateDialog::rememberPassword = c.remember;
    HTTPAuthenticateDialog dialog(c.saveAllowed, u"www.example");
    dialog.userName = u"ann";
    dialog.password = c.password;
    Seen seen;
    // Cancel leaves the caller's values as they were.
    Answer(seen, u"other", u"other", BST_UNCHECKED, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen.boxShown, c.shown);
    EXPECT_EQ(seen.boxState, c.state);
    EXPECT_EQ(dialog.userName, CString(u"ann"));
    EXPECT_EQ(dialog.password, CString(c.password));
    // The answer unchecked the box, but Cancel does not go through OnOK, so the flag keeps the
    // value set for this row.
    EXPECT_EQ(HTTPAuthenticateDialog::rememberPassword, c.remember);
  }
}

}  // namespace
