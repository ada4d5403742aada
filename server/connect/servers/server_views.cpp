/*
 * Fills two server pages from the dialog's working copy of a site and writes their values back.
 * InitPage loads the controls, edits then live mostly in those controls, and SaveToSite reads them
 * into the record it is given, while the web address goes to the copy itself. On the FTP page a
 * pair of flags decides whether typing a host rewrites the web address. The connection test
 * gathers its fields from the same controls, so it tries what is typed, saved or not.
 */
#include "server/connect/servers/server_views.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/server_connection_probe.h"
#include "siteviews/shared/definition/site_definition_page_services.h"

namespace {

constexpr char16_t kServerTestPassedKey[] = u"site/wizard/testingServer/testSuccessMsg";

}  // namespace

SiteDefinition& CServerView::Copy() { return dialog_.Copy(); }

BOOL FTPView::InitPage() {
  const CSiteInfo& site = Copy().site;
  const CRemoteAccess& record = site.m_RemoteAccess;
  useFtpOptimization_ = record.m_FTPOptimization;
  useAlternateRename_ = record.m_AlternateRename;
  // An existing configuration counts its web address as already edited, so changing the host later
  // leaves it alone.
  urlPrefixEdited_ = !dialog_.NewOrForced();
  // The host and password reach their controls through DoDataExchange, not through the
  // SetDlgItemText calls below, so the members are loaded before the base call.
  host_ = record.m_Host;
  password_ = record.m_Password;
  if (!CServerView::InitPage()) return FALSE;
  SetDlgItemText(kHostFolderId, record.m_RemoteDirectory.GetString());
  SetDlgItemText(kLoginId, record.m_User.GetString());
  CheckDlgButton(kSavePasswordId, record.m_SavePassword ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecureId, record.m_UseSFTP ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kPassiveId, record.m_PassiveFTP ? BST_CHECKED : BST_UNCHECKED);
  // Set after the host folder, whose filling raises EN_CHANGE and, for a new configuration, makes
  // OnHostChanged compose an address; the stored one replaces it. The flag keeps this fill from
  // passing for a user's edit.
  settingUrlPrefix_ = true;
  SetDlgItemText(kUrlPrefixId, site.m_URLPrefix.GetString());
  settingUrlPrefix_ = false;
  return TRUE;
}

BOOL FTPView::CanActivate() {
  // InitPage leaves the firewall box alone; it is set here from the copy, which overwrites a tick
  // not yet saved.
  CheckDlgButton(kFirewallId, Copy().site.m_RemoteAccess.m_UseFirewall ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

bool FTPView::HasRequiredFields() { return !Text(kHostId).IsEmpty(); }

bool FTPView::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

CString FTPView::Text(int id) const {
  CString text;
  // A control missing from the template reads as empty text.
  if (CWnd* control = GetDlgItem(id)) control->GetWindowText(text);
  return text;
}

void FTPView::DoDataExchange(CDataExchange* exchange) {
  CServerView::DoDataExchange(exchange);
  DDX_Text(exchange, kHostId, host_);
  // An empty host is let through while pages are being switched, so a half-filled page can be
  // left.
  if (!dialog_.SwitchingPages()) ValidateNotEmpty(exchange, host_, kEmptyHostText);
  DDX_Text(exchange, kPasswordId, password_);
}

BOOL FTPView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE) {
    switch (id) {
      case kHostId:
      case kHostFolderId: OnHostChanged(); return TRUE;
      case kUrlPrefixId: OnUrlPrefixChanged(); return TRUE;
      case kPasswordId: OnPasswordChanged(); return TRUE;
      default: break;
    }
  } else if (code == BN_CLICKED) {
    switch (id) {
      case kFirewallSettingsId: GetFrameCommandServices().ShowPreferences(kFirewallPreferencesPage); return TRUE;
      case kCompatibilityId: OnCompatibility(); return TRUE;
      case kTestId: Test(); return TRUE;
      default: break;
    }
  }
  return CServerView::OnCommand(wParam, lParam);
}

void FTPView::OnHostChanged() {
  if (urlPrefixEdited_) return;
  // SetDlgItemText raises EN_CHANGE before it returns, so OnUrlPrefixChanged runs inside the call
  // and needs the flag to tell this write from typing.
  settingUrlPrefix_ = true;
  SetDlgItemText(kUrlPrefixId, (u"http://" + Text(kHostId) + u"/" + Text(kHostFolderId)).GetString());
  settingUrlPrefix_ = false;
}

void FTPView::OnUrlPrefixChanged() {
  if (!settingUrlPrefix_) urlPrefixEdited_ = true;
}

// A password typed is a password to keep; none, nothing to keep.
void FTPView::OnPasswordChanged() {
  SiteDefinition& copy = Copy();
  password_ = Text(kPasswordId);
  // The password goes into the copy at each keystroke, while the host and login wait for
  // SaveToSite.
  copy.site.m_RemoteAccess.m_Password = password_;
  CheckDlgButton(kSavePasswordId, password_.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
  copy.MarkChanged();
}

void FTPView::OnCompatibility() {
  const auto edit = GetSiteDefinitionPageServices().editServerCompatibility;
  // The two options have no control on this page; the members hold them until SaveToSite.
  if (edit) edit(this, useFtpOptimization_, useAlternateRename_);
}

void FTPView::SaveToSite(CRemoteAccess& record) {
  record.m_AccessType = kAccessFTP;
  record.m_Host = Text(kHostId);
  record.m_RemoteDirectory = Text(kHostFolderId);
  record.m_User = Text(kLoginId);
  record.m_Password = Text(kPasswordId);
  record.m_SavePassword = Checked(kSavePasswordId);
  record.m_UseFirewall = Checked(kFirewallId);
  record.m_PassiveFTP = Checked(kPassiveId);
  record.m_UseSFTP = Checked(kSecureId);
  record.m_FTPOptimization = useFtpOptimization_;
  record.m_AlternateRename = useAlternateRename_;
  record.m_RefreshLocal = false;
  record.m_SourceControlSystem.Empty();
  // The address belongs to the site, not to the access record, so it goes to the copy whichever
  // record was passed.
  Copy().site.m_URLPrefix = Text(kUrlPrefixId);
}

void FTPView::Test() {
  if (IsServerTestRunning()) return;
  // Without a host there is nothing to connect to: the empty-host message
  // ends the test.
  if (Text(kHostId).Trim().IsEmpty()) {
    AppMessageBox(GetParent(), LookupNumberedString(kEmptyHostText), MB_ICONEXCLAMATION, 0);
    return;
  }
  CWnd* pageHost = GetParent();
  ServerTestContext context{Copy(), GetVerIRAgent(), siteWindowFolder_, pageHost, kServerTestPassedKey};
  // The lambda captures the page and must not be called after the page is gone.
  TestServerConnection(context, [this] {
    UpdateData(TRUE);
    return ServerTestFields{Text(kHostId),       Text(kLoginId),      Text(kPasswordId),
                            Text(kHostFolderId), Checked(kPassiveId), Checked(kSecureId)};
  });
}

BOOL SourceControlView::InitPage() {
  if (!CServerView::InitPage()) return FALSE;
  SetDlgItemText(kUrlPrefixId, Copy().site.m_URLPrefix.GetString());
  return TRUE;
}

void SourceControlView::DoDataExchange(CDataExchange* exchange) {
  CServerView::DoDataExchange(exchange);
  // Bound straight to the copy, so a saving exchange stores the address and SaveToSite need not.
  DDX_Text(exchange, kUrlPrefixId, Copy().site.m_URLPrefix);
}

void SourceControlView::SaveToSite(CRemoteAccess& record) {
  // Clears the details of a server connection, so values from an earlier FTP setup do not stay in
  // the record.
  record.m_Host.Empty();
  record.m_RemoteDirectory.Empty();
  record.m_User.Empty();
  record.m_Password.Empty();
  record.m_SourceControlSystem.Empty();
  record.m_SavePassword = false;
  record.m_UseFirewall = false;
  record.m_RefreshLocal = false;
  record.m_PassiveFTP = false;
}
