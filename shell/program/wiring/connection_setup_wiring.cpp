/*
 * Joins the site connection dialogs, the key import and export, the online switch and the tutorial
 * site to the modules that use them, by filling function slots in those modules' neighbours
 * objects. The small adapters supply arguments a slot does not carry, such as a site index of -1
 * or an empty path, and turn a missing workspace or wizard into an empty, false or null answer.
 * WireConnectionSetup fills the slots and UnwireConnectionSetup empties them again.
 */
#include "shell/program/wiring/connection_setup_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/fs/file_ops.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/admin_neighbours.h"
#include "server/ckm/server_address.h"
#include "server/connect/host_key_prompt.h"
#include "server/connect/keys/connection_key_import.h"
#include "server/connect/keys/key_mail.h"
#include "server/connect/keys/server_key_export.h"
#include "server/connect/keys/server_keys.h"
#include "server/connect/keys/site_import_dialog.h"
#include "server/connect/online_state.h"
#include "server/connect/site_login_prompts.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/tutorial_site.h"
#include "server/diagnose/wizard_diagnostics.h"
#include "shell/app/corvel_app.h"
#include "shell/app/startup/startup_site_neighbours.h"
#include "workflow/messaging/ui/mail_message.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/welcome_page.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// Made before the first slot is filled and destroyed after the last is emptied, so it exists for
// as long as the slots are in use. No function here calls into it.
std::unique_ptr<SiteLoginPrompts> loginPrompts;

void CheckWorkOnline() { GetOnlineState().EnsureOnline(); }

// The new state is the opposite of what IsWorkingOnline reports at the moment of the call: online
// gives SetOnline(false), offline gives SetOnline(true).
void ToggleWorkOnline() { GetOnlineState().SetOnline(!IsWorkingOnline()); }

// The index -1 stands for no existing site. EditSiteConnection opens the same wizard with the
// index of a site.
void CreateSite() { OpenEditConnectionWizard(-1); }

// The welcome page starts the wizard over itself.
void CreateSiteFromWelcomePage() { RunConnectionWizardFromWelcome(-1); }

// The launch for administration brings its key with the password; the
// command line and the shell bring the key alone.
int ImportKeyFile(const CString& path, const CString& password) {
  // With a password the result of the silent import goes back to the caller. Without one the key
  // file is opened for no particular site, and the fixed -1 says nothing about how that went.
  if (!password.IsEmpty()) return ImportConnectionKeySilently(path, password, false);
  OpenConnectionKeyFile(-1, path);
  return -1;
}

// The empty path means that no key file has been named yet; the site is known and passed on.
// ImportKeyFromScript knows neither, so it passes -1 as well.
void ImportKeyForSite(int siteIndex) { OpenConnectionKeyFile(siteIndex, CString()); }

void ImportKeyFromScript() { OpenConnectionKeyFile(-1, CString()); }

bool MailProgramAvailable() { return IsMAPIAvailable(); }

// The message goes out with the dialog flag, and the answer is whatever Send reports. An empty
// recipient list is accepted and adds no recipient.
bool MailKey(const CString& subject, const CString& body, const std::vector<CString>& recipients,
             const CString& attachmentPath) {
  MAPIMailMessage message;
  message.subject = subject;
  message.noteText = body;
  for (const CString& recipient : recipients) message.AddRecipient(recipient);
  message.AddAttachment(attachmentPath, CString());
  return message.Send(MAPIMailMessage::kDialogFlag, false);
}

void RemoveKeyAtExit(const CString& path) {
  // With an application object the file joins its temporary files and stays on disk for now.
  // Without one there is no list to put it on, so it is deleted at once.
  if (CorvelApp* app = GetCorvelApp()) {
    app->AddTempFile(path);
  } else {
    ::DeleteFileW(path);
  }
}

CString ServerAddressForDisplay(const CString& serviceAddress) {
  // The conversion rewrites its argument in place, so it works on a copy and the caller's address
  // stays as it was.
  CString link = serviceAddress;
  ServiceAddressToConnectLink(link);
  return link;
}

CString ShownPageAddress() {
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (!workspace) return CString();
  const CString& address = workspace->CurrentURL();
  // The wizard gets an address just for a page that is neither the program's own nor the
  // placeholder. For those two, as with no workspace, it gets an empty string.
  if (IsProgramPage(address) || URLsEqual(address, GetPlaceholderPageURL())) return CString();
  return address;
}

bool ShowsWelcomePage() {
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  return workspace && IsWelcomeURL(workspace->CurrentURL());
}

// The order matters: the folder for false comes first, the one for true second. Both are looked up
// again on each call, so the tutorial functions below keep no state between them and agree on the
// same pair.
TutorialFolders TutorialFoldersOfUser() { return {GetTutorialContentFolder(false), GetTutorialContentFolder(true)}; }

void EnsureTutorialSite() { OpenTutorialSite(TutorialFoldersOfUser()); }

CString TutorialStartPage() { return GetTutorialStartURL(TutorialFoldersOfUser()); }

// Sites are compared by object address, not by content, so a copy of the tutorial site's CSiteInfo
// gives false. When no tutorial site is found the null result equals no site, which gives false
// too.
bool IsTutorialSite(const CSiteInfo& site) { return FindTutorialSite(TutorialFoldersOfUser()) == &site; }

CSiteInfo* TutorialSite() { return FindTutorialSite(TutorialFoldersOfUser()); }

CString TutorialRootURL() { return GetTutorialRootURL(TutorialFoldersOfUser()); }

void JoinPublishingServer(const CString& address) { ConnectToPublishingServerByAddress(address, false); }

void EditSiteConnection(int siteIndex) { OpenEditConnectionWizard(siteIndex); }

CSiteInfo* PendingNewSite() {
  CZSiteWizDialog* wizard = CZSiteWizDialog::Current();
  // A wizard that is open on an existing connection counts as no pending site, so its site is not
  // handed out as a new one.
  return wizard && wizard->IsNewConnection() ? wizard->Site() : nullptr;
}

// The users pages hand the publishing server's key out as the wizard does.
bool MailServerKeyToUsers(CWnd*, CSiteInfo& site, const std::vector<KeyMailRecipient>& users) {
  std::vector<ConnectionKeyRecipient> recipients;
  // The slot and the mail function have recipient types of their own, so each entry is copied
  // across. The braces fill by position: the user flag must stay first and the address second.
  for (const KeyMailRecipient& user : users) recipients.push_back({user.isUser, user.email});
  return SendServerKeyMail(site, recipients);
}

bool SaveServerKeyForUsers(CWnd* parent, CSiteInfo& site) { return SaveServerKey(site, parent); }

void ExportKeyForUsers(int siteIndex, const CString& role) { OpenExportWizard(siteIndex, role); }

}  // namespace

void WireConnectionSetup() {
  // This comes before the slots so that the prompts object is already there when the first of them
  // can be called.
  loginPrompts = std::make_unique<SiteLoginPrompts>();
  SetHostKeyAsker(&AskAboutHostKey);
  GetStartupSiteNeighbours().checkWorkOnline = &CheckWorkOnline;
  GetSiteScriptNeighbours().toggleWorkOnline = &ToggleWorkOnline;
  // The script and workspace slots share one function, so both start the same wizard. The welcome
  // page has a slot of its own because its wizard runs over that page.
  GetSiteScriptNeighbours().createSite = &CreateSite;
  GetWorkspaceNeighbours().createSite = &CreateSite;
  GetWorkspaceNeighbours().createSiteOverWelcomePage = &CreateSiteFromWelcomePage;
  GetWorkspaceNeighbours().pendingNewSite = &PendingNewSite;
  // Three slots have the same name but different signatures: start-up passes a path and a
  // password, the site list an index, and scripts nothing. Each therefore needs its own adapter.
  GetStartupSiteNeighbours().importConnectionKey = &ImportKeyFile;
  GetSiteListNeighbours().importConnectionKey = &ImportKeyForSite;
  GetSiteScriptNeighbours().importConnectionKey = &ImportKeyFromScript;
  GetKeyMailNeighbours().mailAvailable = &MailProgramAvailable;
  GetKeyMailNeighbours().sendWithAttachment = &MailKey;
  GetKeyMailNeighbours().displayServerAddress = &ServerAddressForDisplay;
  GetKeyMailNeighbours().removeAtExit = &RemoveKeyAtExit;
  GetWorkspaceNeighbours().editSiteConnection = &EditSiteConnection;
  GetWorkspaceNeighbours().tutorialSite = &TutorialSite;
  GetWorkspaceNeighbours().offlinePageURL = &GetOfflinePageURL;
  // Importing a connection in the workspace and connecting from the server keys both end in
  // JoinPublishingServer, so a change there affects both.
  GetWorkspaceNeighbours().importConnection = &JoinPublishingServer;
  GetServerKeyNeighbours().connectToServer = &JoinPublishingServer;
  GetSiteScriptNeighbours().tutorialRootURL = &TutorialRootURL;
  GetConnectionWizardNeighbours().diagnostics = &GetWizardDiagnostics;
  GetConnectionWizardNeighbours().shownPageAddress = &ShownPageAddress;
  GetConnectionWizardNeighbours().showsWelcomePage = &ShowsWelcomePage;
  GetConnectionWizardNeighbours().setWizardOverWelcomePage = &SetWelcomeWizardRunning;
  GetWorkflowNeighbours().ensureTutorialSite = &EnsureTutorialSite;
  GetWorkflowNeighbours().tutorialStartPage = &TutorialStartPage;
  GetAdminNeighbours().isTutorialSite = &IsTutorialSite;
  GetAdminNeighbours().mailServerKey = &MailServerKeyToUsers;
  GetAdminNeighbours().saveServerKey = &SaveServerKeyForUsers;
  GetAdminNeighbours().openExportWizard = &ExportKeyForUsers;
}

// A slot added to WireConnectionSetup needs its counterpart here, or it would go on pointing at
// its function after unwiring.
void UnwireConnectionSetup() {
  GetAdminNeighbours().openExportWizard = nullptr;
  GetAdminNeighbours().saveServerKey = nullptr;
  GetAdminNeighbours().mailServerKey = nullptr;
  GetAdminNeighbours().isTutorialSite = nullptr;
  GetWorkflowNeighbours().tutorialStartPage = nullptr;
  GetWorkflowNeighbours().ensureTutorialSite = nullptr;
  GetConnectionWizardNeighbours().setWizardOverWelcomePage = nullptr;
  GetConnectionWizardNeighbours().showsWelcomePage = nullptr;
  GetConnectionWizardNeighbours().shownPageAddress = nullptr;
  GetConnectionWizardNeighbours().diagnostics = nullptr;
  GetSiteScriptNeighbours().tutorialRootURL = nullptr;
  GetServerKeyNeighbours().connectToServer = nullptr;
  GetWorkspaceNeighbours().importConnection = nullptr;
  GetWorkspaceNeighbours().offlinePageURL = nullptr;
  GetWorkspaceNeighbours().tutorialSite = nullptr;
  GetWorkspaceNeighbours().editSiteConnection = nullptr;
  // Assigning a fresh object resets the whole group, which covers the four slots set in
  // WireConnectionSetup. It also resets any other member of the group, unlike the single
  // assignments around it.
  GetKeyMailNeighbours() = KeyMailNeighbours();
  GetSiteScriptNeighbours().importConnectionKey = nullptr;
  GetSiteListNeighbours().importConnectionKey = nullptr;
  GetStartupSiteNeighbours().importConnectionKey = nullptr;
  GetWorkspaceNeighbours().pendingNewSite = nullptr;
  GetWorkspaceNeighbours().createSite = nullptr;
  GetWorkspaceNeighbours().createSiteOverWelcomePage = nullptr;
  GetSiteScriptNeighbours().createSite = nullptr;
  GetSiteScriptNeighbours().toggleWorkOnline = nullptr;
  GetStartupSiteNeighbours().checkWorkOnline = nullptr;
  SetHostKeyAsker(nullptr);
  // Kept last, after the slots and the host key asker have been cleared.
  loginPrompts.reset();
}
