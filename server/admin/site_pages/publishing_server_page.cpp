/*
 * Switches a site's server notifications and its use of the connection-key manager on and off, and
 * shows the controls that fit the state. Notifications come first: StartNotifications asks for an
 * address, tests it, stores it in the settings and may go on to OnKeyManager, while stopping them
 * stops the key manager too. The connection handed to users is kept in a temporary entry of the
 * global site list, made by EnsureTempSite on first need and removed by the destructor. These
 * steps change the settings and the site directly, without waiting for an apply.
 */
#include "server/admin/site_pages/publishing_server_page.h"

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/win/system/message_box.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/site_pages/ask_url_dialog.h"
#include "server/admin/site_pages/key_manager_services.h"
#include "server/admin/site_pages/server_address_rules.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/link_markup.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

// The marks a connection key leaves on a site it controls.
constexpr int kKeyControlled = 2;

constexpr char16_t kServerAdministrationPage[] = u"/admin/site.cfm?siteURI=";

// No is the default button, so pressing Enter at once does not confirm.
bool AskYes(HWND owner, const char16_t* key) {
  CString text, title;
  GetLocalizedString(text, key);
  GetLocalizedString(title, u"app/title");
  return ::MessageBox(owner, text, title, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

int SiteUserCount(CSiteInfo& site) { return static_cast<int>(site.LoadSiteUsers(true).size()); }

// After the site changed hands between the key manager and itself.
void BringUserRecordUpToDate(CSiteInfo& site) {
  try {
    site.UpdateUserRecord();
  } catch (const CZSiteManagerException&) {
    // The record is brought up to date at the next connection.
  } catch (const QVVerIR::VerIRException&) {
    // As above: the site's store could not take the record now.
  }
}

}  // namespace

AdminPage_UserModel::AdminPage_UserModel(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), site_(CSites::Get().GetAt(siteIndex)), settings_(settings) {}

AdminPage_UserModel::~AdminPage_UserModel() { RemoveTempSite(); }

void AdminPage_UserModel::ShowItems(std::initializer_list<int> ids, bool show) {
  for (int id : ids) ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
}

void AdminPage_UserModel::SetItemText(int id, const char16_t* key) {
  CString text;
  SetDlgItemText(id, GetLocalizedString(text, key));
}

CString AdminPage_UserModel::ServerAdministrationAddress() const {
  // An empty result makes ShowServerControls show the link text as plain text.
  if (!site_ || !IsWebAddress(settings_->ql_server_url)) return CString();
  // The site's address becomes a query value, so it is escaped, as UTF-8, before being appended.
  const std::string siteAddress = QVVerIR::URI::Escape(pl::ToUtf8(site_->m_RootURL.View()), "");
  return settings_->ql_server_url + kServerAdministrationPage + CString(pl::FromUtf8(siteAddress));
}

BOOL AdminPage_UserModel::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  for (auto [link, id] : {std::pair{&introLink_, kIntroLink}, std::pair{&serverAdminLink_, kServerAdminLink}}) {
    *link = PlaceLinkText(*this, id, id);
    // The links report their clicks to this page, where WindowProc handles
    // kHyperlinkClickedMessage.
    if (*link) (*link)->SetNotifyWindow(this);
  }
  if (::GetDlgItem(m_hWnd, kServerFrame)) serverFrame_.SubclassDlgItem(kServerFrame, this);
  SetItemText(kIntroText, u"siteadmin/qlserver/marketing/intro");
  SetItemText(kFirstBullet, u"siteadmin/qlserver/marketing/bullet1");
  SetItemText(kSecondBullet, u"siteadmin/qlserver/marketing/bullet2");
  CString introLink;
  if (introLink_) introLink_->SetLinkText(GetLocalizedString(introLink, u"siteadmin/qlserver/marketing/end"));
  SetDlgItemText(kConnectionSummary, CString());
  // A stored notification address is what counts as notifications being on, here and in
  // OnNotifications.
  ShowServerControls(!settings_->server_notification_url.IsEmpty());
  return result;
}

void AdminPage_UserModel::ShowServerControls(bool notificationsOn) {
  SetItemText(kNotificationsButton, notificationsOn ? u"siteadmin/qlserver/notification/stopusing"
                                                    : u"siteadmin/qlserver/notification/startusing");
  ShowItems({kIntroText, kFirstBullet, kSecondBullet, kIntroLink}, !notificationsOn);
  ShowItems({kServerLabel, kServerAddress, kServerAdminLink, kKeyManagerButton, kKeyManagerText, kServerFrame},
            notificationsOn);
  // ShowKeyManagerState is not reached on this path, so the two connection controls it would
  // handle are hidden here.
  if (!notificationsOn) {
    ShowItems({kConnectionSummary, kChangeConnectionButton}, false);
    return;
  }
  SetDlgItemText(kServerAddress, settings_->ql_server_url);
  const CString address = ServerAdministrationAddress();
  CString link;
  FormatLocalizedString(link, u"siteadmin/qlserver/notification/link", address);
  if (serverAdminLink_)
    serverAdminLink_->SetLinkText(address.IsEmpty() ? EscapeLinkText(link) : LinkMarkup(address, link));
  if (serverFrame_.m_hWnd) serverFrame_.Invalidate();
  ShowKeyManagerState(site_ && site_->UsesPublishingServer());
}

void AdminPage_UserModel::ShowKeyManagerState(bool inUse) {
  SetItemText(kKeyManagerButton, inUse ? u"siteadmin/qlserver/ckm/stopusing" : u"siteadmin/qlserver/ckm/startusing");
  SetItemText(kKeyManagerText,
              inUse ? u"siteadmin/qlserver/ckm/explain connection" : u"siteadmin/qlserver/ckm/describe feature");
  ShowItems({kConnectionSummary, kChangeConnectionButton}, inUse);
  // Creates the temporary site if there is none yet, which is why it is left out when the key
  // manager is not in use.
  if (inUse) RefreshSummary();
}

void AdminPage_UserModel::OnNotifications() {
  if (settings_->server_notification_url.IsEmpty()) {
    StartNotifications();
    return;
  }
  const bool keyManager = site_ && site_->UsesPublishingServer();
  if (!AskYes(m_hWnd, keyManager ? u"siteadmin/qlserver/notification/confirmstop/ckm"
                                 : u"siteadmin/qlserver/notification/confirmstop/nockm"))
    return;
  // StopKeyManager refreshes the key manager's controls for the stopped state;
  // ShowServerControls(false) then has to come last to hide them.
  if (keyManager) StopKeyManager();
  settings_->server_notification_url = QVVerIR::URI();
  settings_->notification_url_valid = false;
  ShowServerControls(false);
}

bool AdminPage_UserModel::StartNotifications() {
  AskURLDialog ask(this);
  // A failed check returns to the dialog through continue, and only closing it without OK ends in
  // false. The dialog refills its edit from the profile, where its OnOK has just stored the
  // address, so the user can correct what was typed.
  while (ask.DoModal() == IDOK) {
    CString base, notificationAddress;
    if (!NormalizeServerURL(ask.address, base, notificationAddress)) continue;
    WaitCursor wait;
    const QVVerIR::URI address(pl::ToUtf8(notificationAddress.View()));
    const auto test = GetAdminNeighbours().testNotifications;
    // When no test function is installed this test counts as passed, and the version check below
    // still has to succeed.
    if (!site_ || (test && !test(*site_, address, true, false, true))) continue;
    if (!CheckServerVersion(base + u"/ckm")) continue;
    // Only an address marked valid is written to the settings file.
    settings_->server_notification_url = address;
    settings_->notification_url_valid = true;
    // Needed before OnKeyManager runs, since StartKeyManager appends "/ckm" to it to reach the key
    // manager.
    settings_->ql_server_url = base;
    ShowServerControls(true);
    if (ask.keyManager) OnKeyManager();
    return true;
  }
  return false;
}

// Works as a toggle on the site's present state. Declining the question about stopping returns at
// once, whereas a start that fails or is declined still reaches the record update at the end.
void AdminPage_UserModel::OnKeyManager() {
  if (!site_) return;
  WaitCursor wait;
  AdminKeyManagerServices& keys = GetAdminKeyManagerServices();
  if (site_->UsesPublishingServer()) {
    // The question is asked from the second user on; with a count of 0 or 1 the key manager stops
    // without it.
    if (SiteUserCount(*site_) > 1 && !AskYes(m_hWnd, u"siteadmin/qlserver/ckm/confirmstop")) return;
    StopKeyManager();
  } else if (StartKeyManager()) {
    ShowKeyManagerState(true);
    // Without a site list the start is taken back through StopKeyManager, and no congratulation is
    // shown.
    if (keys.HasSiteList()) {
      LocalizedMessageBox(u"siteadmin/qlserver/ckm/congrats", MB_OK | MB_ICONINFORMATION);
      const int access = site_->m_RemoteAccess.m_AccessType;
      if (access == kAccessFTP || access == kAccessSFTP || access == kAccessWebDAV)
        LocalizedMessageBox(u"siteadmin/qlserver/ckm/congrats_weblankcredentials", MB_OK | MB_ICONINFORMATION);
    } else {
      StopKeyManager();
    }
  }
  BringUserRecordUpToDate(*site_);
}

// Needs a site; OnKeyManager checks for one before calling. The questions and the server checks
// come first, and each false return happens before m_Controlled and is_admin_server_type are set.
bool AdminPage_UserModel::StartKeyManager() {
  if (site_->m_RemoteAccess.m_AccessType == kAccessLocalFolder &&
      !AskYes(m_hWnd, u"siteadmin/qlserver/ckm/confirmstart/lan"))
    return false;
  if (SiteUserCount(*site_) > 1 && !AskYes(m_hWnd, u"siteadmin/qlserver/ckm/confirmstart")) return false;
  AdminKeyManagerServices& keys = GetAdminKeyManagerServices();
  const CString keyManagerAddress = settings_->ql_server_url + u"/ckm";
  if (!keys.ProbeServer(keyManagerAddress) || !keys.LogInAsAdministrator(keyManagerAddress)) return false;
  if (keys.HasSite(site_->m_RootURL)) {
    LocalizedMessageBoxFormat(u"AdminServer/warn create duplicate site", MB_OK | MB_ICONEXCLAMATION, site_->m_RootURL,
                              site_->m_RootURL);
    return false;
  }
  if (!MaySendConnectionTo(settings_->ql_server_url)) return false;
  keys.RefreshSites();
  CSiteInfo* connection = EnsureTempSite();
  // User name and password are emptied so that the connection given to CreateSite carries neither.
  connection->m_RemoteAccess.m_User.Empty();
  connection->m_RemoteAccess.m_Password.Empty();
  if (!keys.CreateSite(*site_, *connection)) return false;
  site_->m_Controlled = kKeyControlled;
  settings_->is_admin_server_type = true;
  CString roleName;
  // The first role in the settings names the administrator's group; with no roles a localized
  // default name is used.
  if (!settings_->roles.empty()) {
    roleName = settings_->roles.front()->GetName();
  } else {
    GetLocalizedString(roleName, u"QuilloristAdmin/AdminGroupName");
  }
  KeyManagerUser user;
  // Failing to add the administrator does not undo the start: the site keeps its present user data
  // and the method still returns true.
  if (keys.AddAdministrator(*site_, roleName, user)) {
    site_->m_RemoteAccess.m_User = user.name;
    site_->m_EmailAddress = user.email;
    site_->m_FullName = user.fullName;
    site_->m_GroupName = roleName;
  }
  site_->GetMessageManager(true);
  keys.CheckInbox(*site_);
  return true;
}

void AdminPage_UserModel::StopKeyManager() {
  if (!site_) return;
  // The removal is handed the site with its server ids still in place; they are emptied only
  // afterwards.
  if (site_->UsesPublishingServer()) RemoveSiteFromPublishingServer(*site_);
  site_->m_AdminServerId.Empty();
  site_->m_AdminServerSiteId.Empty();
  site_->m_Controlled = 0;
  settings_->is_admin_server_type = false;
  BringUserRecordUpToDate(*site_);
  ShowKeyManagerState(false);
}

// Returns the same entry on each call until RemoveTempSite. A site already using the publishing
// server gets its connection from there, other sites from their own definition.
CSiteInfo* AdminPage_UserModel::EnsureTempSite() {
  if (tempSite_) return tempSite_;
  auto connection = std::make_unique<CSiteInfo>();
  if (site_ && site_->UsesPublishingServer()) {
    GetAdminKeyManagerServices().GetSiteKey(*site_, *connection);
  } else if (site_) {
    // Through the site's plain definition, which holds no password: the
    // connection is the one its users are handed.
    CString definition;
    site_->WriteConnectionDefinition(definition, false, 0);
    connection->ReadSiteDefinition(definition, true);
  }
  // The list takes over ownership and tempSite_ is a plain pointer to the entry. The index relies
  // on the new site being appended: with three sites before, the count becomes 4 and the index 3.
  tempSite_ = CSites::Get().AddSite(std::move(connection));
  tempSiteIndex_ = CSites::Get().GetCount() - 1;
  return tempSite_;
}

void AdminPage_UserModel::RemoveTempSite() {
  if (!tempSite_) return;
  CSites& sites = CSites::Get();
  // Searches by pointer and not by tempSiteIndex_, which goes stale if the list has changed in the
  // meantime. Counting down means that a removal shifts only entries already visited.
  for (int index = sites.GetCount() - 1; index >= 0; --index) {
    if (sites.GetAt(index) == tempSite_) sites.RemoveAt(index);
  }
  tempSite_ = nullptr;
  tempSiteIndex_ = -1;
}

void AdminPage_UserModel::RefreshSummary() {
  SetDlgItemText(kConnectionSummary, GetAdminKeyManagerServices().ConnectionSummary(*EnsureTempSite()));
}

void AdminPage_UserModel::OnChangeConnection() {
  CSiteInfo* connection = EnsureTempSite();
  AdminKeyManagerServices& keys = GetAdminKeyManagerServices();
  CSiteInfo chosen;
  bool ownLogin = false;
  // The wizard's result arrives in chosen, so a cancelled wizard or a refusal to send skips the
  // copy and nothing is stored on the server.
  if (keys.RunConnectionWizard(this, tempSiteIndex_, chosen, ownLogin) &&
      MaySendConnectionTo(settings_->ql_server_url)) {
    connection->CopyFrom(chosen);
    CRemoteAccess& access = connection->m_RemoteAccess;
    // When users give their own logins, both credentials are blanked. Otherwise an FTP connection
    // without a user name becomes "anonymous", while an SFTP one with an empty name is left as it
    // is.
    if (ownLogin) {
      access.m_User.Empty();
      access.m_Password.Empty();
    } else if (access.m_User.IsEmpty() && access.m_AccessType == kAccessFTP) {
      access.m_User = u"anonymous";
    }
    if (site_) keys.SetSiteKey(*site_, *connection);
  }
  RefreshSummary();
}

LRESULT AdminPage_UserModel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kHyperlinkClickedMessage) return AdminListPage::WindowProc(message, wParam, lParam);
  // The message carries the address as a pointer to UTF-16 text; a null pointer is passed on as an
  // empty string.
  OpenWebAddressOutside(lParam ? CString(reinterpret_cast<const char16_t*>(lParam)) : CString());
  return 0;
}

BOOL AdminPage_UserModel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kNotificationsButton) {
    OnNotifications();
  } else if (code == BN_CLICKED && id == kKeyManagerButton) {
    OnKeyManager();
  } else if (code == BN_CLICKED && id == kChangeConnectionButton) {
    OnChangeConnection();
  } else {
    return AdminListPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
