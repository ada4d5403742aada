/*
 * Checks and replaces a password by comparing MD5 digests of the password and its salt. The two
 * functions at the end run the modal dialogs and give the outcome to the caller. Each dialog
 * copies the digest and salt it receives and does its checks in OnOK, which closes the dialog only
 * when they pass. A zero digest means that no password is set and takes a path of its own. The
 * change dialog makes the new salt when it opens; digest and salt must be stored together, since
 * neither verifies a password alone.
 */
#include "shell/dialogs/password/password_dialogs.h"

#include "foundation/crypto/random_hex.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

int ShowPasswordMessage(const char16_t* key, UINT type) {
  CString text;
  GetLocalizedString(text, key);
  return AfxMessageBox(text, type, 0);
}

void SelectAllAndFocus(CEdit& edit) {
  // The range 0 to -1 selects the whole text, so the next typing replaces it.
  edit.SendMessage(EM_SETSEL, 0, -1);
  edit.SendMessage(EM_SCROLLCARET);
  edit.SetFocus();
}

// An administer-only run has no main window for its dialogs to sit on.
void StayOnTopInAdministerRun(CWnd& dialog) {
  if (IsLaunchAndAdministerRun()) {
    ::SetWindowPos(dialog.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

bool HasCharacterAbove127(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] >= 128) return true;
  }
  return false;
}

}  // namespace

void PasswordDigest(const CString& password, const CString& salt, BYTE digest[kDigestBytes]) {
  // The salt follows the password with nothing between them: "abc" with salt "12f0" hashes
  // "abc12f0". Changing the order or the joining would make stored digests stop matching.
  MD5OfString(password + salt, digest);
}

BEGIN_MESSAGE_MAP(CorvelPasswordDialog, CorvelDialog)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(kHelpCommandId, OnHelp)
END_MESSAGE_MAP()

CorvelPasswordDialog::CorvelPasswordDialog(CWnd* parent, const BYTE digest[kDigestBytes], const CString& salt,
                                           const char16_t* title)
    : CorvelDialog(kPasswordDialogTemplate, ActiveWindowOr(parent)), title_(title), salt_(salt) {
  // The digest is copied, but the title is kept as a pointer, so its text must stay alive until
  // OnInitDialog has used it.
  CopyDigest(digest_, digest);
}

void CorvelPasswordDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kPasswordEditId, passwordEdit_);
  DDX_Control(exchange, kPasswordLabelId, label_);
}

BOOL CorvelPasswordDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (title_) SetWindowText(title_);
  StayOnTopInAdministerRun(*this);
  return TRUE;
}

void CorvelPasswordDialog::OnOK() {
  CString typed;
  GetWindowTextSafe(&passwordEdit_, typed);
  // Settled before hashing, because an empty entry joined with a salt does not hash to the zero
  // digest.
  if (typed.IsEmpty() && IsZeroDigest(digest_)) {
    CorvelDialog::OnOK();
    return;
  }
  BYTE check[kDigestBytes];
  PasswordDigest(typed, salt_, check);
  if (SameDigest(check, digest_)) {
    CorvelDialog::OnOK();
    return;
  }
  // Returning without the base OnOK keeps the dialog open; entries are not counted, so the user
  // may try until Cancel.
  ShowPasswordMessage(u"CorvelPassword/InvalidPasswordStr", MB_ICONERROR);
  SelectAllAndFocus(passwordEdit_);
}

void CorvelPasswordDialog::OnHelp() { ShowDialogHelp(kPasswordHelpTopic, kHelpContextCommand); }

BEGIN_MESSAGE_MAP(CorvelChangePasswordDialog, CorvelDialog)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(kHelpCommandId, OnHelp)
END_MESSAGE_MAP()

CorvelChangePasswordDialog::CorvelChangePasswordDialog(CWnd* parent, const BYTE oldDigest[kDigestBytes],
                                                       const CString& oldSalt, const char16_t* title)
    : CorvelDialog(kChangePasswordDialogTemplate, ActiveWindowOr(parent)), oldSalt_(oldSalt), title_(title) {
  CopyDigest(oldDigest_, oldDigest);
}

void CorvelChangePasswordDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kOldPasswordEditId, oldEdit_);
  DDX_Control(exchange, kNewPasswordEditId, newEdit_);
  DDX_Control(exchange, kConfirmPasswordEditId, confirmEdit_);
  DDX_Control(exchange, kOldPasswordLabelId, oldLabel_);
}

BOOL CorvelChangePasswordDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // Made once per opening and before OK can be pressed, so repeated tries in OnOK hash with the
  // same salt that NewSalt later returns.
  newSalt_ = RandomHexString(kPasswordSaltLength);
  // With no old password there is nothing to ask for, so its field is disabled and the title
  // speaks of a new password.
  if (IsZeroDigest(oldDigest_)) {
    oldEdit_.EnableWindow(FALSE);
    oldLabel_.EnableWindow(FALSE);
    CString title;
    GetLocalizedString(title, u"CorvelPassword/NewPasswordStr");
    SetWindowText(title);
  }
  // Comes after the title set above, so a title from the caller wins.
  if (title_) SetWindowText(title_);
  StayOnTopInAdministerRun(*this);
  return TRUE;
}

void CorvelChangePasswordDialog::OnOK() {
  CString oldText, newText, confirmText;
  GetWindowTextSafe(&oldEdit_, oldText);
  GetWindowTextSafe(&newEdit_, newText);
  GetWindowTextSafe(&confirmEdit_, confirmText);
  BYTE oldCheck[kDigestBytes];
  BYTE newDigest[kDigestBytes];
  PasswordDigest(oldText, oldSalt_, oldCheck);
  // Kept in a local until all checks pass; a refused entry leaves the member digest as it was.
  PasswordDigest(newText, newSalt_, newDigest);
  // The zero test comes first: the disabled old field is empty, and its salted digest need not
  // equal zero.
  if (!IsZeroDigest(oldDigest_) && !SameDigest(oldCheck, oldDigest_)) {
    ShowPasswordMessage(u"CorvelPassword/OldPasswordIsInvalid", MB_ICONERROR);
    SelectAllAndFocus(oldEdit_);
    return;
  }
  if (HasCharacterAbove127(newText)) {
    ShowPasswordMessage(u"CorvelPassword/NoHighASCII", MB_ICONEXCLAMATION);
    return;
  }
  // Compared before the question about an empty password, so that question appears only when both
  // new fields are empty.
  if (newText != confirmText) {
    ShowPasswordMessage(u"CorvelPassword/NewDoesNotMatchConfirmStr", MB_ICONERROR);
    confirmEdit_.SetFocus();
    return;
  }
  // An empty password needs an explicit Yes; any other answer returns to the form with nothing
  // changed.
  if (newText.IsEmpty() &&
      ShowPasswordMessage(u"CorvelPassword/EmptyPasswordWarningStr", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    newEdit_.SetFocus();
    return;
  }
  CopyDigest(newDigest_, newDigest);
  CorvelDialog::OnOK();
}

void CorvelChangePasswordDialog::OnHelp() { ShowDialogHelp(kChangePasswordHelpTopic, kHelpContextCommand); }

bool CheckAdminPassword(CWnd* parent, const BYTE digest[kDigestBytes], const CString& salt, const char16_t* title) {
  // No dialog is built when no password is set.
  if (IsZeroDigest(digest)) return true;
  CorvelPasswordDialog dialog(parent, digest, salt, title);
  return dialog.DoModal() == IDOK;
}

bool RunChangePasswordDialog(CWnd* parent, const BYTE oldDigest[kDigestBytes], const CString& oldSalt,
                             BYTE newDigest[kDigestBytes], CString& newSalt, const char16_t* title) {
  // Cleared before the dialog runs, so Cancel leaves zeros. The two digest arrays must be
  // separate: with the same array for both, the old digest would be gone before the dialog copied
  // it.
  ClearDigest(newDigest);
  CorvelChangePasswordDialog dialog(parent, oldDigest, oldSalt, title);
  if (dialog.DoModal() != IDOK) return false;
  // NewDigest points into the dialog, so the bytes are copied out while it still exists.
  CopyDigest(newDigest, dialog.NewDigest());
  newSalt = dialog.NewSalt();
  return true;
}
