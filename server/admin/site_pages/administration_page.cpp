/*
 * Edits the administrator's e-mail address and password in the settings record handed to the page,
 * and takes down a site's whole administration on request. The two edits change that record and
 * nothing else here, while a removal acts at once on the users or the publishing server, then on
 * the settings file. The site's own fields are cleared last, and only when the settings really
 * went, so a refusal or failure on the way leaves its group name in place. A finished removal ends
 * by cancelling the dialog.
 */
#include "server/admin/site_pages/administration_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/dialog/administration_dialog.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_store.h"
#include "shell/dialogs/password/password_dialogs.h"

namespace {

// Two questions are asked in turn, and the first answer other than Yes stops the removal. No is
// the default button, so a stray Enter changes nothing. The flag only picks the wording of the
// first question.
bool AdministrationRemovalConfirmed(HWND owner, bool notificationsOn) {
  for (const char16_t* key :
       {notificationsOn ? u"AdminDialog/remove admin danger/qhs" : u"AdminDialog/remove admin danger",
        u"AdminDialog/remove admin danger 2"}) {
    CString text, title;
    GetLocalizedString(text, key);
    GetLocalizedString(title, u"app/title");
    if (::MessageBox(owner, text, title, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return false;
  }
  return true;
}

}  // namespace

AdminPage_Administration::AdminPage_Administration(CWnd* parent, int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), dialog_(parent), siteIndex_(siteIndex), settings_(settings) {}

BOOL AdminPage_Administration::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  SetDlgItemText(kEmailEdit, settings_->admin_e_mail2);
  CString notice;
  alert_.SetText(GetLocalizedString(notice, u"AdminDialog/administration/cantchangeadminpassword"));
  alert_.CreateFromPlaceholder(this, kAlertPlaceholder);
  return result;
}

BOOL AdminPage_Administration::CanActivate() {
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  // An index without a site counts as unmanaged, which leaves the password controls enabled and
  // the alert hidden.
  const bool managed = site && site->UsesPublishingServer();
  for (int id : {kChangePasswordButton, kPasswordLabel}) ::EnableWindow(::GetDlgItem(m_hWnd, id), !managed);
  if (alert_.m_hWnd) alert_.ShowWindow(managed ? SW_SHOW : SW_HIDE);
  return TRUE;
}

void AdminPage_Administration::OnApply() { GetDlgItemText(kEmailEdit, settings_->admin_e_mail2); }

void AdminPage_Administration::OnChangePassword() {
  // The dialog fills these locals, so cancelling it leaves the stored digest and salt as they
  // were. Both are replaced together afterwards.
  BYTE digest[kDigestBytes] = {};
  CString salt, title;
  GetLocalizedString(title, u"AdminDialog/change admin password");
  if (!RunChangePasswordDialog(this, settings_->admin_password, settings_->admin_password_salt, digest, salt,
                               title.GetString()))
    return;
  CopyDigest(settings_->admin_password, digest);
  settings_->admin_password_salt = salt;
}

bool AdminPage_Administration::OnRemoveAdministration() {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  if (!site || !AdministrationRemovalConfirmed(m_hWnd, !settings_->server_notification_url.IsEmpty())) return false;
  if (site->UsesPublishingServer()) {
    // A server that keeps the site would go on handing out its keys.
    if (!RemoveSiteFromPublishingServer(*site)) return false;
  } else {
    site->RemoveOptInUsers(nullptr);
    site->ClearSiteUsers();
  }
  // Address and version are copied out now because live points at the settings about to be
  // removed. Without loaded settings the address is empty, so no notice goes out, and the version
  // counts as current, so the compatibility file is deleted too.
  const CZAdminSettings* live = GetSiteAdminSettings(siteIndex_);
  const QVVerIR::URI notificationAddress = live ? live->server_notification_url : QVVerIR::URI();
  const int readVersion = live ? live->read_vers_major : CZAdminSettings::kReadVersMajor;
  bool removed = false;
  // The outcome travels through removed, which stays false if the callback is not run. It captures
  // locals by reference, so withNotice has to run it before returning.
  const auto remove = [&] {
    removed = RemoveSiteSettings(siteIndex_);
    if (readVersion == CZAdminSettings::kReadVersMajor) DeleteCompatibilityFile(siteIndex_);
  };
  // The notice is addressed while the removed settings still name their
  // server.
  const AdminNeighbours::WithNotice withNotice = GetAdminNeighbours().withNotice;
  if (withNotice && !notificationAddress.IsEmpty()) {
    withNotice(site->m_RootURL, AdministrationDialog::kAdminRemoveEvent, remove);
  } else {
    remove();
  }
  if (!removed) return false;
  if (site->UsesPublishingServer()) {
    site->m_AdminServerId.Empty();
    site->m_AdminServerSiteId.Empty();
    site->m_Controlled = 0;
  }
  site->m_GroupName.Empty();
  site->m_HubFileName.Empty();
  CString appTitle;
  GetLocalizedString(appTitle, u"app/title");
  LocalizedMessageBoxFormat(u"AdminDialog/hub cleared", MB_OK | MB_ICONINFORMATION, appTitle);
  // Closed once this click is done: the pages go with the dialog.
  if (dialog_ && dialog_->m_hWnd) ::PostMessageW(dialog_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return true;
}

BOOL AdminPage_Administration::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kChangePasswordButton) {
    OnChangePassword();
    return TRUE;
  }
  // The result is dropped: refused or done, the click has been handled.
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRemoveButton) {
    OnRemoveAdministration();
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
