// What the login, dialog and server-list tests share: the program's
// templates and texts with a registry and a data-protection key of their
// own, message boxes recorded, and a user who answers the login dialog
// (each time as the next answer says, else with the last one) and closes
// any other dialog with OK, noting what each dialog showed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "server/ckm/exception_error_dialog.h"
#include "server/ckm/server_password_dialog.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace ckm_testing {

// The defaults describe a user who accepts: with no answers queued, Answer types these
// credentials, ticks both boxes and presses OK.
struct LoginAnswer {
  std::u16string user = u"ann@example.test";
  std::u16string password = u"pw";
  bool trust = true;
  bool remember = true;
  bool cancel = false;
};

// What one dialog showed when it opened.
struct SeenDialog {
  // Stays 0 for a dialog that Answer does not recognise, so Count(0) finds those.
  UINT kind = 0;  // the template
  std::u16string address;
  std::u16string user;
  std::u16string password;
  std::u16string description;
  std::u16string heading;
  bool approvalShown = false;
  bool userEditable = false;
  bool rememberShown = false;
  bool detailsShown = false;
  // Set when OK was pressed with approval asked for but not given, and the dialog did not end.
  bool stayedOpenUntrusted = false;
};

// Drives real dialogs without a person: the automation hook hands a dialog to Answer, which
// records it in dialogs and clicks a button. Tests queue answers beforehand and inspect dialogs
// and BoxTexts afterwards.
class CkmDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    // Points per-user configuration at the scratch folder, so a run leaves the real user's
    // settings alone.
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    SetUpDialogs(u"Quillory Key Manager Test", {"sites.xml", "site_wizard.xml"});
    pl::SetDialogAutomation([this](HWND dialog) { Answer(dialog); });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be removed before the fixture is destroyed.
    pl::SetDialogAutomation(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_CONFIG_HOME");
    ConfigurationTest::TearDown();
  }

  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(::GetDlgItem(dialog, id)); }
  static bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // The click is sent synchronously and may already have ended the dialog; messages are pumped
    // only if it is still open.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes_.Shown()) texts.push_back(box.text);
    return texts;
  }
  static std::u16string Localized(const char16_t* key) { return LookupLocalizedString(key); }
  int Count(UINT kind) const {
    int n = 0;
    for (const SeenDialog& seen : dialogs) n += seen.kind == kind ? 1 : 0;
    return n;
  }

  // Recognises a dialog by a control it contains, not by its title. The login branch finishes by
  // itself; the others fill in what they can and fall through to the shared recording and OK at
  // the end.
  void Answer(HWND dialog) {
    SeenDialog seen;
    if (::GetDlgItem(dialog, ServerPasswordDialog::kUserId)) {
      seen.kind = ServerPasswordDialog::kTemplate;
      // Looks up the existing wrapper object, since the link's markup is read from it; without a
      // hyperlink wrapper the address stays empty.
      if (auto* link = dynamic_cast<CStaticHyperlink*>(
              CWnd::FromHandlePermanent(::GetDlgItem(dialog, ServerPasswordDialog::kAddressId)))) {
        CString markup;
        link->GetLinkText(markup);
        seen.address = markup.View();
      }
      seen.user = Text(dialog, ServerPasswordDialog::kUserId);
      seen.password = Text(dialog, ServerPasswordDialog::kPasswordId);
      seen.description = Text(dialog, ServerPasswordDialog::kDescriptionId);
      seen.approvalShown = Shown(dialog, ServerPasswordDialog::kTrustId);
      seen.userEditable = ::IsWindowEnabled(::GetDlgItem(dialog, ServerPasswordDialog::kUserId)) != FALSE;
      seen.rememberShown = Shown(dialog, ServerPasswordDialog::kRememberId);
      // Runs after the fields were noted and before the answer is picked: the hook can still
      // change answers, but what it alters in the dialog does not show in seen.
      if (beforeAnswer) beforeAnswer(dialog);
      const LoginAnswer answer = answers.empty() ? LoginAnswer() : answers.front();
      // The last answer is never removed. With A and B queued, three login dialogs get A, B and B.
      if (answers.size() > 1) answers.erase(answers.begin());
      if (answer.cancel) {
        // Recorded before the click, so a dialog opened by the click is listed after this one.
        dialogs.push_back(seen);
        Click(dialog, IDCANCEL);
        return;
      }
      ::SetDlgItemTextW(dialog, ServerPasswordDialog::kUserId, answer.user.c_str());
      ::SetDlgItemTextW(dialog, ServerPasswordDialog::kPasswordId, answer.password.c_str());
      ::CheckDlgButton(dialog, ServerPasswordDialog::kRememberId, answer.remember ? BST_CHECKED : BST_UNCHECKED);
      // Presses OK without touching the trust box to test that the dialog holds, then cancels.
      // Recording waits until after the first click because stayedOpenUntrusted is known only
      // then.
      if (seen.approvalShown && !answer.trust) {
        Click(dialog, IDOK);
        seen.stayedOpenUntrusted = !pl::DialogEnded(dialog);
        dialogs.push_back(seen);
        Click(dialog, IDCANCEL);
        return;
      }
      ::CheckDlgButton(dialog, ServerPasswordDialog::kTrustId, answer.trust ? BST_CHECKED : BST_UNCHECKED);
      dialogs.push_back(seen);
      Click(dialog, IDOK);
      return;
    }
    if (::GetDlgItem(dialog, ServerPasswordDialog::CertificateDialog::kDigestId)) {
      seen.kind = ServerPasswordDialog::CertificateDialog::kTemplate;
      seen.address = Text(dialog, ServerPasswordDialog::CertificateDialog::kAddressId);
      // For the certificate dialog, heading holds the digest text.
      seen.heading = Text(dialog, ServerPasswordDialog::CertificateDialog::kDigestId);
    }
    if (::GetDlgItem(dialog, ExceptionErrorDialog::kHeadingId)) {
      seen.kind = ExceptionErrorDialog::kTemplate;
      seen.heading = Text(dialog, ExceptionErrorDialog::kHeadingId);
      seen.address = Text(dialog, ExceptionErrorDialog::kAddressId);
      seen.detailsShown = Shown(dialog, ExceptionErrorDialog::kDetailsId);
    }
    dialogs.push_back(seen);
    Click(dialog, IDOK);
  }

  // Runs on the login dialog before it is answered.
  std::function<void(HWND)> beforeAnswer;
  // Consumed from the front, one per login dialog, until one is left.
  std::vector<LoginAnswer> answers;
  std::vector<SeenDialog> dialogs;
  pl::ScriptedMessageBoxes boxes_;
};

}  // namespace ckm_testing
