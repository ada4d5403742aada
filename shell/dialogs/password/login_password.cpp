/*
 * Obtains the start-up password and reports whether it was verified. GetStartupPassword tries the
 * remembered password against the check value first, erases it if it no longer matches, and
 * otherwise runs the modal dialog. The dialog's OK handler compares each entry, stores a correct
 * one when allowed, and counts the wrong ones up to the limit. The outcome travels back through
 * the dialog's public password and verified members.
 */
#include "shell/dialogs/password/login_password.h"

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/password/remembered_password.h"
#include "shell/dialogs/password/startup_check_value.h"

namespace {

void SetLocalizedItemText(CDialog& dialog, int id, const char16_t* key) {
  CString text;
  dialog.SetDlgItemText(id, GetLocalizedString(text, key));
}

}  // namespace

LoginPassword::LoginPassword(CWnd* parent, const CString& checkValue, bool neverRemember)
    : CorvelDialog(kLoginPasswordTemplate, ActiveWindowOr(parent)),
      checkValue_(checkValue),
      neverRemember_(neverRemember) {}

LoginPassword::~LoginPassword() { password.Empty(); }

void LoginPassword::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kLoginPasswordEdit, passwordEdit_);
}

BOOL LoginPassword::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetLocalizedItemText(*this, kLoginTopDescription, u"czSecurity/loginPasswordDialog/topDesc");
  SetLocalizedItemText(*this, kLoginBottomDescription, u"czSecurity/loginPasswordDialog/bottomDesc");
  SetLocalizedItemText(*this, kLoginPasswordLabel, u"czSecurity/loginPasswordDialog/passwordLabel");
  return TRUE;
}

void LoginPassword::OnOK() {
  GetWindowTextSafe(&passwordEdit_, password);
  verified = MatchesStartupCheckValue(password, checkValue_);
  if (verified) {
    CString remembered;
    // The load only finds out whether a password is already stored; an existing one is not written
    // again.
    if (!neverRemember_ && !LoadRememberedPassword(remembered)) RememberPassword(password);
    remembered.Empty();
    CorvelDialog::OnOK();
    return;
  }
  ++attempts;
  if (attempts >= kLoginAttempts) {
    LocalizedMessageBox(u"czSecurity/loginPasswordDialog/loginFailure", MB_ICONERROR);
    // Ending with IDCANCEL makes DoModal return something other than IDOK, so running out of
    // attempts reaches the caller just as Cancel does.
    EndDialog(IDCANCEL);
    return;
  }
  CString remaining;
  // After the first wrong entry 3 - 1 = 2 attempts remain, after the second 1; the third has
  // already returned above, so two texts are enough.
  GetLocalizedString(remaining, kLoginAttempts - attempts == 2 ? u"czSecurity/loginPasswordDialog/attempt2"
                                                               : u"czSecurity/loginPasswordDialog/attempt1");
  if (LocalizedMessageBoxFormat(u"czSecurity/loginPasswordDialog/mainMessage", MB_ICONERROR, remaining) == IDOK) {
    // The rejected entry is selected whole, so typing replaces it.
    passwordEdit_.SendMessage(EM_SETSEL, 0, -1);
    passwordEdit_.SendMessage(EM_SCROLLCARET);
    passwordEdit_.SetFocus();
    return;
  }
  EndDialog(IDCANCEL);
}

bool GetStartupPassword(CString& password, const CString& checkValue, bool neverRemember) {
  // Cleared first, so a cancelled dialog does not leave the caller's earlier text in place.
  password.Empty();
  if (!neverRemember && LoadRememberedPassword(password)) {
    if (MatchesStartupCheckValue(password, checkValue)) return true;
    // A password changed since it was remembered must be asked for again.
    ForgetRememberedPassword();
    password.Empty();
  }
  LoginPassword dialog(nullptr, checkValue, neverRemember);
  if (dialog.DoModal() == IDOK && dialog.verified) {
    password = dialog.password;
    return true;
  }
  return false;
}
