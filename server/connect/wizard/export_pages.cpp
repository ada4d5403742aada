/*
 * Turns what the user picks on two wizard pages into the host's use-current-settings flag and its
 * export choices. On each page CanActivate puts the controls back as they were last chosen,
 * OnCommand follows the radio clicks, and CanLeave writes the result to the host. firstFocus_
 * holds the chosen radio's id from one visit to the next. The method page can still refuse to be
 * left over its passwords, and may switch from e-mail to file on the way out.
 */
#include "server/connect/wizard/export_pages.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "platform/reg/registry.h"

namespace {

constexpr DWORD kMailProgramNameLength = 128;

// The default mail program's registered name; false when there is none or
// it does not fit.
bool ReadDefaultMailProgram(CString& name) {
  // The name is the key's default value, which is why the query below passes no value name.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Clients\\Mail", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  char16_t buffer[kMailProgramNameLength] = {};
  DWORD bytes = sizeof buffer;
  DWORD type = 0;
  // The buffer takes 256 bytes, 127 characters and a terminator; a longer value makes the query
  // fail, and the function then returns false.
  const LONG result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return false;
  // Registry strings may be stored without a terminator, so one that fills the buffer is cut here
  // instead of being read past its end.
  buffer[kMailProgramNameLength - 1] = 0;
  name = buffer;
  return true;
}

}  // namespace

CZSiteWizPageExport::CZSiteWizPageExport(SiteWizardHost& host)
    : CZSiteWizardPage(kExportPage, host, u"sitesetup/wizard/export/title") {}

// Goes by the kind noted at the first activation, not by the site, so it is false until
// CanActivate has run once.
bool CZSiteWizPageExport::KindCarriesLogin() const {
  return exportAccessKind == kAccessFTP || exportAccessKind == kAccessSFTP || exportAccessKind == kAccessWebDAV;
}

BOOL CZSiteWizPageExport::CanActivate() {
  CheckRadioButton(kKeepRadio, kChangeRadio, firstFocus_);
  if (CWnd* radio = GetDlgItem(firstFocus_)) radio->SetFocus();
  const int kind = Site().m_RemoteAccess.m_AccessType;
  // Only the first activation notes the kind and disables the box; the label below follows the
  // site's kind on every visit.
  if (exportAccessKind == kKindNotRead) {
    exportAccessKind = kind;
    if (!KindCarriesLogin()) EnableItem(kIncludeLoginBox, false);
  }
  const char16_t* label = kind == kAccessSFTP     ? u"sitesetup/wizard/export/includeSFTPlogininfo"
                          : kind == kAccessWebDAV ? u"sitesetup/wizard/export/includeWEBDAVlogininfo"
                                                  : u"sitesetup/wizard/export/includeFTPlogininfo";
  CString text;
  SetItemText(kIncludeLoginBox, GetLocalizedString(text, label));
  return CZSiteWizardPage::CanActivate();
}

// The box becomes usable again but stays unchecked if the other radio cleared it before.
void CZSiteWizPageExport::OnKeepSettingsClick() {
  firstFocus_ = kKeepRadio;
  if (KindCarriesLogin()) EnableItem(kIncludeLoginBox, true);
}

void CZSiteWizPageExport::OnChangeSettingsClick() {
  firstFocus_ = kChangeRadio;
  if (!KindCarriesLogin()) return;
  // Cleared as well as disabled, so that going back to the first radio does not bring an old check
  // mark with it.
  CheckDlgButton(kIncludeLoginBox, BST_UNCHECKED);
  EnableItem(kIncludeLoginBox, false);
}

BOOL CZSiteWizPageExport::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kKeepRadio) {
    OnKeepSettingsClick();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kChangeRadio) {
    OnChangeSettingsClick();
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

BOOL CZSiteWizPageExport::CanLeave() {
  keepSettings = IsDlgButtonChecked(kKeepRadio) == BST_CHECKED;
  host_.SetUseCurrentSettings(keepSettings);
  // Keeping with the box unchecked gives true; keeping with it checked gives false; changing gives
  // false whatever the box says.
  host_.ExportChoices().omitExportLogin = keepSettings && IsDlgButtonChecked(kIncludeLoginBox) != BST_CHECKED;
  return TRUE;
}

CZSiteWizPageExpMethod::CZSiteWizPageExpMethod(SiteWizardHost& host)
    : CZSiteWizardPage(kExportMethodPage, host, u"sitesetup/wizard/exportmethod/title") {}

BOOL CZSiteWizPageExpMethod::CanActivate() {
  CheckRadioButton(kEmailRadio, kFileRadio, firstFocus_);
  if (CWnd* radio = GetDlgItem(firstFocus_)) radio->SetFocus();
  // Runs after the radio has taken the focus, so the password box ends up with it and the radio
  // keeps it only if the box is absent.
  if (CWnd* box = GetDlgItem(kPasswordBox)) box->SetFocus();
  return CZSiteWizardPage::CanActivate();
}

BOOL CZSiteWizPageExpMethod::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kEmailRadio || id == kFileRadio)) {
    firstFocus_ = id;
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

BOOL CZSiteWizPageExpMethod::CanLeave() {
  sendByEmail = IsDlgButtonChecked(kEmailRadio) == BST_CHECKED;
  // The passwords come first, so the web-mail question is not asked on a visit that is refused
  // anyway. The method is written last because the question can clear sendByEmail.
  const bool accepted = CheckPasswords();
  if (accepted && sendByEmail) OfferSavingForWebMail();
  host_.ExportChoices().exportMethod = sendByEmail ? 1 : 2;
  return accepted;
}

// The first failed check decides the message and the box it points to. The password reaches the
// export choices only after all four have passed, so a refusal leaves the earlier one in place.
bool CZSiteWizPageExpMethod::CheckPasswords() {
  const CString password = ItemText(kPasswordBox);
  const CString confirmation = ItemText(kConfirmBox);
  if (password.IsEmpty()) return Refuse(u"sitesetup/export/error/empty/password1", kPasswordBox);
  if (confirmation.IsEmpty()) return Refuse(u"sitesetup/export/error/empty/password2", kConfirmBox);
  if (password != confirmation) return Refuse(u"sitesetup/export/error/nonmatchingpw", kPasswordBox);
  if (HasHighLatin1Chars(password)) return Refuse(u"CorvelPassword/NoHighASCII", kPasswordBox);
  host_.ExportChoices().exportPassword = password;
  return true;
}

void CZSiteWizPageExpMethod::OfferSavingForWebMail() {
  CString program;
  if (!ReadDefaultMailProgram(program)) return;
  for (const char16_t* webMail : webMailClients) {
    // The whole name must match, in either case: "hotmail" matches "Hotmail", but a longer name
    // that merely contains it does not.
    if (program.CompareNoCase(webMail) != 0) continue;
    CString title;
    CString question;
    FormatLocalizedString(question, u"sitesetup/export/error/webmailclient", GetLocalizedString(title, u"app/title"),
                          program);
    if (Box(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      CheckDlgButton(kEmailRadio, BST_UNCHECKED);
      CheckDlgButton(kFileRadio, BST_CHECKED);
      if (CWnd* radio = GetDlgItem(kFileRadio)) radio->SetFocus();
      firstFocus_ = kFileRadio;
      // CanLeave reads this after the call and so records method 2; any answer but yes leaves
      // e-mail chosen, and the page is still left.
      sendByEmail = false;
    }
    return;
  }
}
