/*
 * Edits a copy of the security preferences and writes it back only if OnApply gets past its
 * checks. InitPage fills the controls and shows placeholder text for an existing password;
 * OnCommand then marks the page as edited when the user changes either password field. OnApply
 * relies on that mark to tell untouched placeholders from a new password, and a new one also
 * changes the running program's password and the server sites. OnApply does nothing when the
 * start-up password was not accepted in this run and sites exist.
 */
#include "shell/app/prefs/dialog/prefs_security_page.h"

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/password/remembered_password.h"
#include "shell/dialogs/password/startup_check_value.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

// They only show that a password exists and are never compared.
constexpr char16_t kPasswordPlaceholder[] = u"aaaaa";
constexpr char16_t kConfirmPlaceholder[] = u"bbbbb";

constexpr int kPasswordControls[] = {kNewPasswordLabel, kConfirmNewPasswordLabel, kNewPasswordEdit,
                                     kConfirmNewPasswordEdit, kAlwaysPromptCheck};

void SetLocalizedText(CWnd* page, int id, const char16_t* key) {
  CString text;
  ::SetWindowTextW(::GetDlgItem(page->m_hWnd, id), GetLocalizedString(text, key));
}

// Reads the program-wide flag anew on each call, because OnApply can set it before asking again.
bool StartupPasswordVerified() { return GetCorvelApp()->startupPasswordAccepted != FALSE; }

}  // namespace

PrefsSecurity::PrefsSecurity(CListSheetDialog* sheet, int openOption)
    : CListPage(kPrefsSecurityTemplate), sheet_(sheet), openOption_(openOption) {}

void PrefsSecurity::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kNewPasswordEdit, passwordEdit_);
  DDX_Control(pDX, kConfirmNewPasswordEdit, confirmEdit_);
}

void PrefsSecurity::EnablePasswordControls(bool enable) {
  for (int id : kPasswordControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

BOOL PrefsSecurity::InitPage() {
  CListPage::InitPage();
  siteCount_ = CSites::Get().GetCount();
  security = GetPrefsModel().security;
  SetLocalizedText(this, kSecurityHelpText, u"czSecurity/prefsSecurity/defaultHelpMessage");
  SetLocalizedText(this, kRequirePasswordCheck, u"czSecurity/prefsSecurity/reqLoginPwd");
  SetLocalizedText(this, kNewPasswordLabel, u"czSecurity/prefsSecurity/passwdLabel");
  SetLocalizedText(this, kConfirmNewPasswordLabel, u"czSecurity/prefsSecurity/confirmPasswdLabel");
  if (openOption_ != 0) {
    CheckDlgButton(kRequirePasswordCheck, BST_CHECKED);
    EnablePasswordControls(true);
    passwordEdit_.SetFocus();
    return TRUE;
  }
  if (security.requirePassword == 1) {
    // With sites present, a password not accepted in this run locks the check box and the password
    // controls; with none, they stay usable.
    if (!StartupPasswordVerified() && siteCount_ > 0) {
      ::EnableWindow(::GetDlgItem(m_hWnd, kRequirePasswordCheck), FALSE);
      EnablePasswordControls(false);
      SetLocalizedText(this, kSecurityHelpText, u"czSecurity/prefsSecurity/preventChangingSettings");
    }
    CheckDlgButton(kRequirePasswordCheck, BST_CHECKED);
    // OnCommand clears this flag at the first change notice, so it is raised again before each
    // text is set; otherwise the second placeholder would count as the user's edit.
    settingText = TRUE;
    passwordEdit_.SetWindowText(kPasswordPlaceholder);
    settingText = TRUE;
    confirmEdit_.SetWindowText(kConfirmPlaceholder);
    if (security.alwaysPrompt != 0) CheckDlgButton(kAlwaysPromptCheck, BST_CHECKED);
  } else {
    for (int id : {kNewPasswordLabel, kConfirmNewPasswordLabel, kNewPasswordEdit, kConfirmNewPasswordEdit})
      ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  }
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  return TRUE;
}

BOOL PrefsSecurity::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == kNewPasswordEdit || id == kConfirmNewPasswordEdit) && code == EN_CHANGE) {
    // Changes the page makes itself are not the user's.
    if (settingText) {
      settingText = FALSE;
    } else {
      edited = TRUE;
    }
  } else if (id == kRequirePasswordCheck && code == BN_CLICKED) {
    EnablePasswordControls(IsDlgButtonChecked(kRequirePasswordCheck) == BST_CHECKED);
  }
  return CListPage::OnCommand(wParam, lParam);
}

void PrefsSecurity::Refuse(const char16_t* key) {
  // The refusal may come up while another page is shown, so this page is brought forward before
  // the message appears.
  if (sheet_->GetCurrentPage() != this) sheet_->SelectPageById(kPrefsSecurityTemplate);
  LocalizedMessageBox(key, MB_ICONHAND);
  invalid = TRUE;
}

bool PrefsSecurity::CheckNewPassword(bool& newPassword, CString& typed) {
  CString confirm;
  GetWindowTextSafe(&passwordEdit_, typed);
  GetWindowTextSafe(&confirmEdit_, confirm);
  // Runs before the edited test, so ticking the box and leaving both fields empty is refused; a
  // single empty field falls through to the mismatch test.
  if (typed.IsEmpty() && confirm.IsEmpty()) {
    Refuse(u"czSecurity/prefsSecurity/blankPassword");
    return false;
  }
  // The two placeholders differ from each other, so this has to come before the comparison.
  // newPassword stays false, and typed, which then holds placeholder text, is not stored.
  if (!edited) return true;
  if (typed != confirm) {
    Refuse(u"czSecurity/prefsSecurity/passwordsDontMatch");
    return false;
  }
  if (LocalizedMessageBox(u"czSecurity/prefsSecurity/confirmationWarning", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
    invalid = TRUE;
    return false;
  }
  newPassword = true;
  return true;
}

void PrefsSecurity::RequireOnEveryServerSite() {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (site && site->m_pRemoteAccess->m_AccessType != kAccessLocalFolder)
      site->m_pRemoteAccess->m_RequirePassword = true;
  }
}

void PrefsSecurity::OnApply() {
  CorvelApp* app = GetCorvelApp();
  if (!StartupPasswordVerified() && siteCount_ > 0) return;
  invalid = FALSE;
  bool newPassword = false;
  const bool checked = IsDlgButtonChecked(kRequirePasswordCheck) == BST_CHECKED;
  CString typed;
  if (checked && !CheckNewPassword(newPassword, typed)) return;
  if (security.requirePassword == 1 && !checked) {
    // siteCount_ is the count taken in InitPage. A refused switch-off puts the tick back so that
    // the controls match the unchanged setting.
    if (siteCount_ > 0) {
      Refuse(u"czSecurity/prefsSecurity/SitesRemainingWarning");
      CheckDlgButton(kRequirePasswordCheck, BST_CHECKED);
      EnablePasswordControls(true);
      return;
    }
    // Without a required password nothing is left to verify, so the run counts as accepted.
    app->startupPasswordAccepted = TRUE;
    if (auto goToStartPage = GetDocumentSaveServices().workspaceGoToStartPage) goToStartPage(0, 0);
  }
  security.requirePassword = checked ? 1 : 0;
  if (newPassword) {
    RequireOnEveryServerSite();
    // The password and the accepted flag are set before the remembering step below, which stores
    // startupPassword and needs the flag; a new password is thus the one remembered.
    app->startupPassword = typed;
    app->startupPasswordAccepted = TRUE;
    security.hashedPassword = MakeStartupCheckValue(typed);
    CSites::Get().SaveToRegistry(0, false);
    LocalizedMessageBox(u"czSecurity/prefsSecurity/allSitesEncrypted", MB_ICONINFORMATION);
  }
  typed.Empty();
  if (checked) {
    security.alwaysPrompt = IsDlgButtonChecked(kAlwaysPromptCheck) == BST_CHECKED ? 1 : 0;
    CString remembered;
    // While a password is required, it is remembered only if prompting is off and the run is
    // verified. Otherwise one remembered earlier is dropped, for example after the always-prompt
    // box is ticked.
    if (security.alwaysPrompt == 0 && StartupPasswordVerified()) {
      RememberPassword(app->startupPassword);
    } else if (LoadRememberedPassword(remembered)) {
      ForgetRememberedPassword();
    }
    remembered.Empty();
  }
  GetPrefsModel().AssignSecurity(security, true);
}
