/*
 * Decides which wizard page follows the current one, doing the connection tests and settings file
 * checks that the choice depends on. Next asks for the successor and then shows it, so messages,
 * uploads and even the removal of a settings file happen before the page changes. A successor of
 * 0, or the current page itself, means staying. The site and the wizard's mode are read from the
 * host each time, so changes made by the pages count at once. A settings file that does not suit
 * the site goes through a repair sequence whose numeric result tells whether the wizard may go on.
 */
#include "server/connect/wizard/site_wizard_controller.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/settings_file/settings_store.h"
#include "server/admin/validation/site_states.h"
#include "server/connect/invalid_settings_file_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/connection_diagnostics.h"
#include "server/connect/wizard/publishing_servers.h"
#include "server/connect/wizard/site_wizard_page.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/questions/custom_message_dialog.h"

namespace {

// The null title gives the system's default caption; without an owner window the box has no
// parent.
int Ask(CWnd* owner, const CString& text, UINT type) {
  return ::MessageBoxW(owner ? owner->m_hWnd : nullptr, text, nullptr, type);
}

CString Text(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

template <typename... Args>
CString Formatted(const char16_t* key, const Args&... args) {
  CString text;
  return FormatLocalizedString(text, key, args...);
}

// Null when the site has no settings or they are of another type, so callers test the result.
CZAdminSettings* SettingsOf(CSiteInfo& site) { return dynamic_cast<CZAdminSettings*>(site.GetAdminSettings()); }

bool AnyAddressRelates(const std::vector<CString>& addresses, const CString& webAddress) {
  // A file that lists no addresses raises no objection to the site.
  if (addresses.empty()) return true;
  const QVVerIR::URI site(pl::ToUtf8(webAddress.View()));
  return std::ranges::any_of(addresses, [&](const CString& address) {
    const QVVerIR::URI listed(pl::ToUtf8(address.View()));
    // A nonzero relation in either direction is enough, so it does not matter which of the two
    // addresses is given as the base.
    return listed.GetRelation(site, true) != 0 || site.GetRelation(listed, true) != 0;
  });
}

}  // namespace

CZSiteWizardController::CZSiteWizardController(SiteWizardHost& host, WizardSiteChecks& checks,
                                               ConnectionDiagnostics* diagnostics)
    : host_(host), checks_(checks), diagnostics_(diagnostics) {}

bool CZSiteWizardController::IsLastPage() { return view && view->CurrentId() == kFinalPage; }

bool CZSiteWizardController::GoNext() {
  if (!host_.Site() || !view || !view->GetCurrentPage()) return false;
  const unsigned current = view->CurrentId();
  // Computed once per Next, because asking for it can run tests, show messages or close the
  // wizard.
  const unsigned next = Successor(current);
  // Equality happens in practice: a settings file problem answers with the protocol page, which
  // from the protocol page itself means staying there.
  if (next == 0 || next == current) return false;
  if (!ShowNextPage(next)) return false;
  FocusShownPage();
  return true;
}

bool CZSiteWizardController::GoBack() {
  if (!CWizardController::GoBack()) return false;
  FocusShownPage();
  return true;
}

// A page without a first control leaves the focus to the frame, which
// gives it to Next.
void CZSiteWizardController::FocusShownPage() {
  auto* page = dynamic_cast<CZSiteWizardPage*>(view->GetCurrentPage());
  if (!page || !page->FocusFirstControl()) ::SetFocus(nullptr);
}

unsigned CZSiteWizardController::Successor(unsigned current) {
  switch (current) {
    case kBeginPage: return kAddressPage;
    // A server address already known to the host skips the protocol and server pages.
    case kAddressPage: return host_.ServerAddress().IsEmpty() ? kProtocolPage : kFinalPage;
    case kProtocolPage: return NextAfterProtocol();
    case kServerDetailsPage: return NextAfterServerDetails();
    case kPersonalPage: return AfterPersonal();
    case kRolePage: return host_.Mode() == WizardMode::ExportKey ? kExportMethodPage : kFinalPage;
    case kExportMethodPage: return kFinalPage;
    case kExportPage: return AfterExport();
    // The final page and unknown pages have no successor, so Next does nothing there.
    default: return 0;
  }
}

unsigned CZSiteWizardController::AfterPersonal() {
  bool loaded = false;
  // Only the returned value counts here: settings that came from a file bring roles to choose
  // from.
  if (RefreshSettingsFile(loaded)) return kRolePage;
  CSiteInfo* site = host_.Site();
  // Without a settings file a role has nothing to refer to, so an existing connection is told and
  // its role is cleared. A new connection goes on silently.
  if (host_.Mode() != WizardMode::NewConnection && site && !site->m_GroupName.IsEmpty()) {
    Ask(host_.Window(), Text(u"sitesetup/wizard/admin/hasgroup"), MB_ICONINFORMATION);
    site->m_GroupName.Empty();
  }
  return kFinalPage;
}

// Settings other than the current ones are entered from the protocol page on. With the current
// ones a failed load stays on the page, and a loaded site goes to its roles if it has a file, else
// straight to the export method.
unsigned CZSiteWizardController::AfterExport() {
  if (!useCurrentSettings_) return kProtocolPage;
  bool loaded = false;
  const bool hasFile = RefreshSettingsFile(loaded);
  if (!loaded) return 0;
  return hasFile ? kRolePage : kExportMethodPage;
}

unsigned CZSiteWizardController::NextAfterServerDetails() {
  switch (host_.Mode()) {
    case WizardMode::ExportKey: {
      bool loaded = false;
      // Called for its loading and its messages; the role page follows whatever the outcome.
      RefreshSettingsFile(loaded);
      return kRolePage;
    }
    case WizardMode::UserKeyConnection: return kFinalPage;
    // The other modes need a settings file that passes the repair check; otherwise the user is
    // sent to the protocol page, even after the file was removed.
    default: return CheckSettingsFile() ? kPersonalPage : kProtocolPage;
  }
}

// WebDAV must pass a test here and has no folder page to fall back on. FTP and SFTP fall back to
// the server details page, where the folder can be corrected. Other kinds are not tested.
unsigned CZSiteWizardController::NextAfterProtocol() {
  CSiteInfo& site = *host_.Site();
  const int kind = site.m_RemoteAccess.m_AccessType;
  if (kind == kAccessWebDAV) {
    const ConnectionTestOutcome outcome = checks_.TestConnection(site, false);
    if (outcome.passed) return NextAfterServerDetails();
    // Status 2 stays on the page without a message.
    if (outcome.status != 2)
      Ask(host_.Window(), Formatted(u"sitesetup/wizard/error/put/webdav", outcome.error), MB_ICONERROR);
    return 0;
  }
  if (kind != kAccessFTP && kind != kAccessSFTP) return NextAfterServerDetails();
  QVProgress progress;
  progress.SetTitle(Text(u"sitesetup/wizard/status/title"), true);
  // A folder that is already known is tested as it stands; guessing is left for an empty one.
  if (!site.m_RemoteAccess.m_RemoteDirectory.IsEmpty()) {
    if (!checks_.TestConnection(site, false).passed) return kServerDetailsPage;
    const unsigned next = NextAfterServerDetails();
    return next ? next : kServerDetailsPage;
  }
  return GuessAndCheck(site);
}

// A failed guess leads to the server details page to ask for the folder. A successful one is still
// tested, first with permissions and then without, before the successor is accepted.
unsigned CZSiteWizardController::GuessAndCheck(CSiteInfo& site) {
  CRemoteAccess& access = site.m_RemoteAccess;
  const bool found = checks_.GuessRemoteRoot(site);
  // Only a new FTP connection with probing enabled is diagnosed here, and a blocking finding keeps
  // the user on the protocol page.
  if (found && access.m_AccessType == kAccessFTP && host_.Mode() == WizardMode::NewConnection &&
      access.m_ProbeSettings) {
    bool blocked = false;
    RunDiagnostics(site, blocked);
    if (blocked) return 0;
  }
  // Provisional because the upload tests below can still overrule it; the settings file check and
  // its questions have already run by then.
  const unsigned provisional = found ? NextAfterServerDetails() : 0;
  CString& root = access.m_RemoteDirectory;
  // A guessed "www" becomes "/www", while "/www" and "~/www" stay as they are.
  if (!root.IsEmpty() && root[0] != u'/' && root[0] != u'~') root.Insert(0, u'/');
  if (!found) return kServerDetailsPage;
  const ConnectionTestOutcome inFolder = checks_.TestConnection(site, true);
  // 16 is the access denied status that the server details page also tests for; other failures go
  // on to the plain test.
  if (!inFolder.passed && inFolder.status == 16) {
    Ask(host_.Window(), inFolder.error, MB_ICONERROR);
    return 0;
  }
  if (!checks_.TestConnection(site, false).passed &&
      Ask(host_.Window(), Text(u"sitesetup/wizard/warning/filepermissions"), MB_ICONERROR) == IDOK)
    access.m_UseDefaultPermissions = true;
  return provisional ? provisional : kServerDetailsPage;
}

// Only ever sets blocked and never clears it, so the caller initializes it; without diagnostics
// nothing is blocked.
void CZSiteWizardController::RunDiagnostics(CSiteInfo& site, bool& blocked) {
  if (diagnostics_ && RunSiteDiagnostics(*diagnostics_, site, host_.Window())) blocked = true;
}

// Gives two separate answers: loaded says whether the load succeeded, the return value whether the
// site's settings came from a file. A site can load and still have no file, which AfterExport
// relies on.
bool CZSiteWizardController::RefreshSettingsFile(bool& loaded) {
  CSiteInfo& site = *host_.Site();
  loaded = checks_.LoadSettingsFile(site);
  CString reason;
  // A failed load closes the wizard only if the site is no longer enabled; the function still
  // returns normally, so the caller goes on to name a page.
  if (!loaded && site.GetConnectionState(&reason) != kSiteEnabled) {
    Ask(host_.Window(), reason, MB_ICONERROR);
    host_.CloseCancelled();
  }
  CZAdminSettings* settings = SettingsOf(site);
  return settings && settings->WasLoadedFromFile();
}

// The load comes first because the repair reads what it leaves behind: the local copy, the
// connection state and the settings. Only a repair result of 0 lets the wizard continue.
bool CZSiteWizardController::CheckSettingsFile() {
  checks_.LoadSettingsFile(*host_.Site());
  const int repair = RepairSettingsFile();
  if (repair == 4) {
    // The server keeps the site: the wizard has nothing left to set up.
    host_.CloseCancelled();
    try {
      CZSiteManager::GetInstance().SynchronizeTemplates(host_.Site());
    } catch (const CZSiteManagerException&) {
      // The site keeps the templates it has.
    }
    // The refresh is an optional callback and may be empty.
    if (auto refresh = GetSiteListNeighbours().scheduleRefresh) refresh();
  }
  return repair == 0;
}

// Returns 0 when nothing stands in the way, 1 when the file was kept, 2 when it was removed, 3
// when its server could not be added and 4 when that server already has the site. The checks go
// from the file's state to its addresses and then its server, and the first problem found decides
// the result.
int CZSiteWizardController::RepairSettingsFile() {
  CSiteInfo& site = *host_.Site();
  CZAdminSettings* settings = SettingsOf(site);
  if (!settings) return 0;
  CString localPath;
  site.GetHubFileLocalPath(localPath);
  // Without a local copy there is no file to object to.
  if (localPath.IsEmpty() || !FileExists(localPath)) return 0;
  CString reason;
  switch (site.GetConnectionState(&reason)) {
    case kSiteStateBadSettings:
    case kSiteStateUnknownFailure:
      return AskRemoveSettingsFile(Formatted(u"sitesetup/wizard/repair/bad hub", site.m_RootURL),
                                   Text(u"sitesetup/wizard/repair/bad hub no remove"))
                 ? 2
                 : 1;
    case kSiteStateSettingsTooNew:
    // A version mismatch is only reported; removal is not offered.
    case kSiteStateSettingsTooOld: Ask(host_.Window(), reason, MB_OK); return 1;
    default: break;
  }
  if (!AnyAddressRelates(settings->url_aliases, site.m_RootURL))
    return ShowSettingsFileAddresses(settings->url_aliases, site.m_RootURL) ? 2 : 1;
  if (!settings->is_admin_server_type) return 0;
  return RepairForPublishingServer(site, *settings);
}

int CZSiteWizardController::RepairForPublishingServer(CSiteInfo& site, const CZAdminSettings& settings) {
  PublishingServerList* servers = host_.PublishingServers();
  const CString serviceAddress = settings.ql_server_url + u"/ckm";
  // This test is also false when the host has no server list, so servers can be used without a
  // null check after this block.
  if (!IsPublishingServerAvailable(serviceAddress)) {
    const CString shown = servers ? servers->DisplayAddress(serviceAddress) : settings.ql_server_url;
    return AskRemoveSettingsFile(Formatted(u"sitesetup/wizard/repair/qhs ask remove", site.m_RootURL, shown),
                                 Formatted(u"sitesetup/wizard/repair/qhs dont remove", site.m_RootURL, shown))
               ? 2
               : 1;
  }
  PublishingServerEntry* server = servers->Find(serviceAddress);
  // A server not yet in the list is added to it, and the entry stays there whatever the user
  // answers below.
  if (!server) server = servers->Add(serviceAddress, true);
  if (!server) {
    Ask(host_.Window(), Formatted(u"sitesetup/wizard/repair/qhs bail", settings.ql_server_url), MB_OK);
    return 3;
  }
  // The list is loaded before the lookup, so the answer rests on what the server reports now.
  server->LoadSiteList();
  if (server->KnowsSite(site.m_RootURL)) {
    Ask(host_.Window(), Formatted(u"sitesetup/wizard/repair/use qhs", server->DisplayName()), MB_OK);
    return 4;
  }
  CustomMessageRequest request;
  request.text = Formatted(u"sitesetup/wizard/repair/qhs no site", site.m_RootURL);
  request.buttonText = Text(u"sitesetup/wizard/repair/qhs no site/remove button");
  request.dialogId = kCustomMessageTemplate;
  request.showHelp = [] { ShowDialogHelp(kSiteNotOnServerHelpTopic, kHelpContextCommand); };
  // Any result but 1 keeps the file; 1 leads to a second question before the removal.
  if (ShowCustomMessage(request) != 1) {
    Ask(host_.Window(), Text(u"sitesetup/wizard/repair/qhs no site/no remove"), MB_OK);
    return 1;
  }
  return AskRemoveSettingsFile(Formatted(u"sitesetup/wizard/repair/qhs no site ask remove", site.m_RootURL),
                               Text(u"sitesetup/wizard/repair/qhs no site no remove"))
             ? 2
             : 1;
}

bool CZSiteWizardController::IsPublishingServerAvailable(const CString& serviceAddress) {
  PublishingServerList* servers = host_.PublishingServers();
  return servers && servers->Answers(serviceAddress);
}

// Removal needs two consents, the choice in the dialog and a Yes to a question whose default
// button is No. True means that the file was really removed.
bool CZSiteWizardController::ShowSettingsFileAddresses(const std::vector<CString>& addresses,
                                                       const CString& webAddress) {
  InvalidHubfileDialog dialog(webAddress, addresses, host_.Window());
  if (dialog.DoModal() != IDOK || !dialog.IsRemovalChosen()) return false;
  if (Ask(host_.Window(), Formatted(u"sitesetup/wizard/repair/qhs no site ask remove", webAddress),
          MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return false;
  return RemoveSettingsFile();
}

// True only if the user agreed and the deletion succeeded; a failed removal has already shown its
// own message, so the refusal text is for a No.
bool CZSiteWizardController::AskRemoveSettingsFile(const CString& question, const CString& refusal) {
  if (Ask(host_.Window(), question, MB_YESNO | MB_DEFBUTTON2) == IDYES) return RemoveSettingsFile();
  Ask(host_.Window(), refusal, MB_OK);
  return false;
}

bool CZSiteWizardController::RemoveSettingsFile() {
  CSiteInfo& site = *host_.Site();
  CString address;
  site.GetHubFileURL(address);
  if (site.GetConnectionState() != kSiteEnabled) site.SetConnectionState(kSiteEnabled, CString());
  CString owner;
  CZSiteManager::GetInstance().GetLockOwnerName(address, kLocationLive, owner);
  // Asks only when someone else holds the lock; no owner, or the user's own checkout, goes
  // straight to the deletion.
  if (!owner.IsEmpty() && !site.IsCheckedOutByMe(owner) &&
      Ask(host_.Window(), Formatted(u"sitesetup/wizard/repair/hub locked", owner), MB_OKCANCEL) == IDCANCEL)
    return false;
  if (!DeleteFromBothLocations(address)) {
    Ask(host_.Window(), Text(u"sitesetup/wizard/repair/couldnt remove"), MB_OK);
    return false;
  }
  // The result is ignored: only the settings file's own deletion decides success. The path is
  // appended as is, so the root address has to end with "/".
  DeleteFromBothLocations(site.m_RootURL + u"_qv/quillory.xml");
  Ask(host_.Window(), Text(u"sitesetup/wizard/repair/hub removed"), MB_OK);
  return true;
}
