/*
 * Runs the connection wizard as a modal dialog that works on a site placed in the site list, and
 * settles that list when the dialog is destroyed. The constructor opens a list update and adds the
 * working site, OnInitDialog builds the controller, the view and the mode's pages, and OnOK either
 * moves on a page or finishes. Cancelling and finishing both end in Close, which reads accepted_
 * to decide whether the working site stays, is replaced by the original or goes. The functions at
 * the end are the ways in: they check the start-up password, gather the services and run the
 * dialog. They copy what they need from the dialog before it is gone.
 */
#include "server/connect/wizard/site_wizard_dialog.h"

#include <strings.h>

#include <algorithm>

#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/startup_password.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/keys/key_export.h"
#include "server/connect/keys/server_key_export.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/address_page.h"
#include "server/connect/wizard/begin_page.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "server/connect/wizard/draft_locks.h"
#include "server/connect/wizard/export_pages.h"
#include "server/connect/wizard/final_page.h"
#include "server/connect/wizard/personal_page.h"
#include "server/connect/wizard/protocol_page.h"
#include "server/connect/wizard/publishing_server_connect.h"
#include "server/connect/wizard/role_page.h"
#include "server/connect/wizard/server_details_page.h"
#include "server/connect/wizard/site_wizard_controller.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/pages/page_view.h"

namespace {

constexpr int kMinWidth = 360;
// The firewall port the site preferences hold until one is set.
constexpr int kWizardDefaultFirewallPort = 21;

// The most recently created dialog. The destructor clears it only if it still points to that
// dialog, so an older one going away does not hide a newer one.
CZSiteWizDialog* currentSiteWizard = nullptr;

// Compares pointers, not addresses or names, so two entries for the same web site are told apart.
// Gives -1 if the object is not in the list.
int IndexOf(const CSiteInfo* site) {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == site) return i;
  return -1;
}

// The maker's own web site is never proposed as a site to connect to.
constexpr char kMakerWebHost[] = "www.orvanel.example";

// A page the main window shows is proposed for a new connection when no
// site serves it yet and it is neither the registration page nor the
// maker's.
bool ProposesShownPage(const CString& shown, const CString& current) {
  if (shown.GetLength() <= current.GetLength()) return false;
  if (CZSiteManager::GetInstance().GetSiteForURL(shown)) return false;
  CString registration;
  GetLocalizedString(registration, u"czRegister/url/start");
  if (!registration.IsEmpty() && shown.CompareNoCase(registration) == 0) return false;
  // Only the host is compared, and without regard to case, so every page on that host is ruled
  // out.
  const QVVerIR::URI address(pl::ToUtf8(shown.View()));
  return strcasecmp(address.GetHost().c_str(), kMakerWebHost) != 0;
}

}  // namespace

// Both kinds of failure end here because Close calls this from the destructor, where an escaping
// exception would terminate the program.
void RegisterSiteUser(CSiteInfo& site) {
  try {
    site.EnterUserInUserList();
  } catch (const CZSiteManagerException&) {
    // The entry stays due: the next connection writes it.
  } catch (const QVVerIR::VerIRException&) {
    // As above: the server could not take the user's entry now.
  }
}

CZSiteWizDialog::CZSiteWizDialog(CWnd* parent, int siteIndex, WizardMode mode, const SiteWizardServices& services)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), services_(services), mode_(mode), startMode_(mode) {
  CSites& sites = CSites::Get();
  // Stays open for the dialog's whole life; Close ends it.
  sites.BeginListUpdate();
  auto working = std::make_unique<CSiteInfo>();
  working->m_SiteName.Empty();
  // An index outside the list turns an edit into a new connection, for example index 5 with three
  // sites. startMode_ changes too, because SetServerAddress goes back to it.
  if ((mode == WizardMode::NewConnection || mode == WizardMode::EditConnection) &&
      (siteIndex < 0 || siteIndex >= sites.GetCount()))
    mode_ = startMode_ = WizardMode::NewConnection;
  if (mode_ == WizardMode::EditConnection) {
    // The copy must be made before the removal, after which the index names the next site or none.
    working->CopyFrom(*sites.GetAt(siteIndex));
    editedIndex_ = siteIndex;
    // The original is kept outside the list while its copy is edited. Close puts one of the two
    // back at editedIndex_.
    editedSite_ = sites.RemoveAt(siteIndex);
    // Whatever it had open was opened on the settings the wizard may change.
    editedSite_->DisconnectChannel();
  } else if (mode_ != WizardMode::NewConnection && mode_ != WizardMode::ServerConnection && siteIndex >= 0 &&
             siteIndex < sites.GetCount()) {
    // For a key, the original stays in the list and the wizard works on a second entry, which
    // Close removes again.
    working->CopyFrom(*sites.GetAt(siteIndex));
  }
  if (mode_ == WizardMode::NewConnection) {
    working->m_LocalDirectory.Empty();
    if (ProposesShownPage(services.shownPageAddress, working->m_RootURL))
      working->m_RootURL = services.shownPageAddress;
  }
  // The list owns the working site; workingSite_ merely points to it and is valid until Close
  // removes the site or sets the pointer to null.
  workingSite_ = sites.AddSite(std::move(working));
  currentSiteWizard = this;
}

// The window goes first, then the view, and Close last, since the pages may use the working site
// as long as they exist.
CZSiteWizDialog::~CZSiteWizDialog() {
  if (currentSiteWizard == this) currentSiteWizard = nullptr;
  if (m_hWnd) DestroyWindow();
  delete view_;
  Close();
}

BOOL CZSiteWizDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // Automatic settings are on for a new connection only; in every other mode the site's own values
  // are taken as they are.
  workingSite_->m_RemoteAccess.m_ProbeSettings = mode_ == WizardMode::NewConnection;
  if (mode_ == WizardMode::ExportKey) {
    // The key is for someone else: the administrator's own names stay
    // behind, and the firewall is the one this computer goes through.
    workingSite_->m_UserAlias.Empty();
    workingSite_->m_FullName.Empty();
    workingSite_->m_EmailAddress.Empty();
    GetSiteProfileString(workingSite_->m_FirewallHost, kSitePreferencesSection, u"Firewall Host");
    workingSite_->m_FirewallPort =
        GetSiteProfileInt(kSitePreferencesSection, u"Firewall Port", kWizardDefaultFirewallPort);
  }
  // The controller must exist before the view, which is built around it. Calls to
  // SetUseCurrentSettings before this point have no effect.
  controller_ = new CZSiteWizardController(*this, *services_.checks, services_.diagnostics);
  CString title;
  SetWindowText(GetLocalizedString(title, mode_ == WizardMode::EditConnection || mode_ == WizardMode::UserKeyConnection
                                              ? u"sitesetup/wizard/editconn/windowtitle"
                                          : mode_ == WizardMode::ExportKey
                                              ? u"sitesetup/wizard/export/windowtitle"
                                              : u"sitesetup/wizard/connection/windowtitle"));
  view_ = new CZSiteWizardView(controller_, mode_ == WizardMode::ExportKey ? CZSiteWizardView::kExportBannerImage
                                                                           : CZSiteWizardView::kBannerImage);
  view_->SetOwnerDialog(this);
  // The pages have to be in the view before InitPages runs, and the size used for the layout below
  // is that of the first one.
  AddPages();
  // The dialog template marks the view's place with a control. Its screen rectangle is converted
  // to the dialog's coordinates as two points, and the control is then hidden so that it does not
  // show under the view.
  RECT place{};
  if (CWnd* frame = GetDlgItem(kViewPlace)) {
    frame->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    frame->ShowWindow(SW_HIDE);
  }
  view_->Create(nullptr, u"CZSiteWizardView", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, place, this,
                kViewId);
  CMultiPageView* pages = view_->PageView();
  pages->InitPages(false);
  const SIZE size = pages->GetCurrentPage()->GetTotalSize();
  // A narrow start page does not shrink the dialog: a width of 300 becomes 360, while 420 stays
  // 420.
  view_->ArrangeControls(std::max(kMinWidth, static_cast<int>(size.cx)), size.cy);
  pages->GetCurrentPage()->CanActivate();
  view_->UpdateButtons();
  view_->UpdateSubtitle();
  auto* start = dynamic_cast<CZSiteWizardPage*>(pages->GetCurrentPage());
  // FALSE tells Windows that the focus has been set, so it does not move it to the first control.
  if (start && start->FocusFirstControl()) return FALSE;
  // A start page whose first box is greyed leaves the keys to Next, the
  // default button, rather than to the frame's first button, Help.
  if (CWnd* next = view_->GetDlgItem(CWizardView::kNext)) next->SetFocus();
  return FALSE;
}

// The start page goes first: the view shows the first page added.
void CZSiteWizDialog::AddPages() {
  // The modes differ in their sets of pages. The controller names the next page by number, so a
  // page it can reach in a mode has to be added for that mode.
  CMultiPageView* pages = view_->PageView();
  if (mode_ == WizardMode::ExportKey) {
    pages->AddPage(kExportPage, new CZSiteWizPageExport(*this));
    pages->AddPage(kProtocolPage, new CZSiteWizPageProtocol(*this));
    pages->AddPage(kServerDetailsPage, new CZSiteWizPageFTP(*this));
    pages->AddPage(kRolePage, new CZSiteWizPageGroup(*this));
    pages->AddPage(kExportMethodPage, new CZSiteWizPageExpMethod(*this));
    pages->AddPage(kFinalPage, new CZSiteWizPageFinal(*this));
    return;
  }
  if (mode_ == WizardMode::UserKeyConnection) {
    pages->AddPage(kProtocolPage, new CZSiteWizPageProtocol(*this));
    pages->AddPage(kServerDetailsPage, new CZSiteWizPageFTP(*this));
    pages->AddPage(kFinalPage, new CZSiteWizPageFinal(*this));
    return;
  }
  // An edit starts at the address, any other remaining mode at the begin page. The two conditions
  // around the begin page exclude each other, so the address page is added exactly once.
  if (mode_ == WizardMode::EditConnection)
    pages->AddPage(kAddressPage, new CZSiteWizPageURL(*this, services_.serverProbe, services_.browseWeb));
  pages->AddPage(kBeginPage, new CZSiteWizPageBegin(*this));
  if (mode_ != WizardMode::EditConnection)
    pages->AddPage(kAddressPage, new CZSiteWizPageURL(*this, services_.serverProbe, services_.browseWeb));
  pages->AddPage(kProtocolPage, new CZSiteWizPageProtocol(*this));
  pages->AddPage(kServerDetailsPage, new CZSiteWizPageFTP(*this));
  pages->AddPage(kPersonalPage, new CZSiteWizPagePersonal(*this));
  pages->AddPage(kRolePage, new CZSiteWizPageGroup(*this));
  pages->AddPage(kFinalPage, new CZSiteWizPageFinal(*this));
}

// Serves the Enter key as well as the button: before the last page it acts as Next. Only on the
// last page does it finish, and a failed join or export leaves the dialog open for another try.
void CZSiteWizDialog::OnOK() {
  if (!controller_ || !controller_->IsLastPage()) {
    if (inNext_ || !view_) return;
    // Pressing Next may lead back into OnOK; the flag makes that second call return instead of
    // skipping a page.
    inNext_ = true;
    view_->PressNext();
    inNext_ = false;
    return;
  }
  // Close keeps the site only if this is set, so each failure below must take it back.
  accepted_ = true;
  if (workingSite_->m_HomePage.IsEmpty())
    workingSite_->m_HomePage = CSites::Get().GetSiteHomePage(IndexOf(workingSite_));
  if (mode_ == WizardMode::ServerConnection && !JoinPublishingServer()) {
    accepted_ = false;
    return;
  }
  if (mode_ == WizardMode::ExportKey && !SendExportedKey()) {
    accepted_ = false;
    return;
  }
  CorvelDialog::OnOK();
}

// The server entry goes to publishingServer_ and its sites are not imported here:
// OpenConnectionWizard does that after the dialog has settled the list. Without a server list the
// join fails and the wizard stays open.
bool CZSiteWizDialog::JoinPublishingServer() {
  if (!services_.servers) return false;
  ServerConnectOptions options;
  options.defer = true;
  return ConnectToPublishingServer(*services_.servers, serverAddress_, options, &publishingServer_, this);
}

bool CZSiteWizDialog::SendExportedKey() {
  CRemoteAccess& access = workingSite_->m_RemoteAccess;
  // An FTP key that carries its login must name a user, so an empty one becomes "anonymous". This
  // changes only the working copy, which Close discards.
  if (!exportChoices_.omitExportLogin && access.m_AccessType == kAccessFTP && access.m_User.IsEmpty())
    access.m_User = u"anonymous";
  // Method 1 mails the key; every other value saves it to a file.
  if (exportChoices_.exportMethod == 1) return MailConnectionKey(*workingSite_, exportChoices_);
  return SaveConnectionKey(*workingSite_, exportChoices_, this);
}

// Null means the wizard's own site. The result is false if that is gone as well.
bool CZSiteWizDialog::SendConnectionKeyMail(const CSiteInfo* site) {
  if (!site) site = workingSite_;
  return site && SendServerKeyMail(*site, selectedUsers_);
}

void CZSiteWizDialog::SetUseCurrentSettings(bool use) {
  if (controller_) controller_->SetUseCurrentSettings(use);
}

CZSiteWizDialog* CZSiteWizDialog::Current() { return currentSiteWizard; }

// A server address switches the mode and clearing it switches back: a new connection given an
// address becomes a server connection, and with the address emptied it is a new connection again.
void CZSiteWizDialog::SetServerAddress(const CString& address) {
  serverAddress_ = address;
  mode_ = address.IsEmpty() ? startMode_ : WizardMode::ServerConnection;
}

CString CZSiteWizDialog::EditedAddress() const { return editedSite_ ? editedSite_->m_RootURL : CString(); }

// Replaces the working site by one already in the list, giving it the names entered so far. Its
// own three values are saved first, because a cancelled run must restore them.
void CZSiteWizDialog::TakeOverSite(int index) {
  CSites& sites = CSites::Get();
  CSiteInfo* taken = sites.GetAt(index);
  // Taking over the working site itself would end with removing the very site that is to be used.
  if (!taken || taken == workingSite_) return;
  takenOver_ = std::make_unique<TakenOver>(TakenOver{taken->m_UserAlias, taken->m_EmailAddress, taken->m_HomePage});
  taken->m_UserAlias = workingSite_->m_UserAlias;
  taken->m_EmailAddress = workingSite_->m_EmailAddress;
  taken->m_HomePage = workingSite_->m_HomePage;
  taken->m_IsTemporary = false;
  // Removing the old site may shift the indexes; the pointer was fetched before and does not
  // depend on them.
  sites.RemoveSite(workingSite_);
  workingSite_ = taken;
}

// Leaves accepted_ alone, so a run ended this way before OnOK is settled as a cancelled one.
void CZSiteWizDialog::CloseCancelled() {
  if (m_hWnd) EndDialog(IDCANCEL);
}

// Settles the site list by mode and result, then follows up on the site that stays, if there is
// one. The list is saved and its update ended before the window is sent to the site.
void CZSiteWizDialog::Close() {
  CSites& sites = CSites::Get();
  // A server connection has no site of its own to keep, so it is settled like a new connection;
  // its address then makes the condition below true even after OK.
  const WizardMode mode = mode_ == WizardMode::ServerConnection ? WizardMode::NewConnection : mode_;
  CSiteInfo* kept = nullptr;
  if (mode == WizardMode::NewConnection) {
    if (!accepted_ || !serverAddress_.IsEmpty()) {
      if (takenOver_) {
        // The site was the program's before the wizard took it: it goes
        // back as it was, with its folder and drafts.
        workingSite_->m_UserAlias = takenOver_->alias;
        workingSite_->m_EmailAddress = takenOver_->email;
        workingSite_->m_HomePage = takenOver_->startPage;
        workingSite_->m_IsTemporary = true;
      } else {
        // The folder's name is copied first because removing the site destroys it.
        const CString folder = workingSite_->m_LocalDirectory;
        sites.RemoveSite(workingSite_);
        if (!folder.IsEmpty()) DeleteFolderTree(folder);
      }
    } else {
      kept = workingSite_;
      // Only once the user's name is final: a cancelled run leaves the
      // locks as the program took them.
      if (takenOver_) RetakeDraftLocks(*kept);
    }
  } else if (mode == WizardMode::EditConnection) {
    // The working copy has to leave before the insertion, since editedIndex_ was counted in the
    // list without the edited site.
    std::unique_ptr<CSiteInfo> working = sites.RemoveSite(workingSite_);
    // Read before the move. Moving the unique_ptr hands over ownership but not the object, so the
    // pointer stays good afterwards.
    kept = accepted_ ? working.get() : nullptr;
    sites.InsertSiteAt(editedIndex_, accepted_ ? std::move(working) : std::move(editedSite_));
  } else {
    // For a key, the copy goes even after OK, and kept stays null, so none of the follow-up for a
    // kept site runs.
    sites.RemoveSite(workingSite_);
  }
  workingSite_ = nullptr;
  if (kept) {
    // The wizard's tests connected on settings the user may have changed
    // since: the next use connects on the ones the site kept.
    kept->DisconnectChannel();
    // A failure here must not stop the steps that follow, above all the end of the list update.
    try {
      CZSiteManager::GetInstance().SynchronizeTemplates(kept);
    } catch (const CZSiteManagerException&) {
      // The site keeps the templates it has.
    }
    if (auto checkInbox = GetSiteListNeighbours().checkInbox) checkInbox(*kept);
  }
  if (sites.GetCount() > 0) sites.SaveToRegistry(0, false);
  // The index is looked up only now, as the insertions and removals above may have moved the site.
  // With -1 there is no validation and no start page.
  const int keptIndex = kept ? IndexOf(kept) : -1;
  if (keptIndex >= 0 && ValidateSite(keptIndex, true, true, false)) RegisterSiteUser(*sites.GetAt(keptIndex));
  sites.EndListUpdate();
  sites.OnSitesChanged(true);
  // Once the list is settled, so that the window shows the site as listed.
  if (keptIndex >= 0 && serverAddress_.IsEmpty()) GoToSiteStartPage(keptIndex);
}

namespace {

// The program's start-up password, once set, guards every connection.
bool MayOpenWizard() {
  if (!HasStartUpPassword() || AcceptedStartUpPassword()) return true;
  CString text;
  ::MessageBoxW(nullptr, GetLocalizedString(text, u"czSecurity/importConnection/cannotOpenSiteWizard"), nullptr,
                MB_ICONINFORMATION);
  return false;
}

// A service that the program has not installed is left null, or empty for the shown page. The
// wizard then does without it: no diagnostics means no FTP checks, and no server list means that a
// join fails.
SiteWizardServices ProgramWizardServices() {
  const ConnectionWizardNeighbours& neighbours = GetConnectionWizardNeighbours();
  SiteWizardServices services;
  services.checks = &WizardSiteChecks::Live();
  services.diagnostics = neighbours.diagnostics ? neighbours.diagnostics() : nullptr;
  services.serverProbe = neighbours.probeServerAddress;
  services.browseWeb = neighbours.browseWeb;
  services.servers = neighbours.publishingServers ? neighbours.publishingServers() : nullptr;
  if (neighbours.shownPageAddress) services.shownPageAddress = neighbours.shownPageAddress();
  return services;
}

// The busy state covers the modal loop only. The list is settled afterwards, when the caller's
// dialog is destroyed.
INT_PTR RunBusy(CZSiteWizDialog& dialog) {
  SetAppBusy(true);
  const INT_PTR result = dialog.DoModal();
  SetAppBusy(false);
  return result;
}

}  // namespace

// The inner block matters: its end destroys the dialog and so settles the site list, and only then
// may the joined server's sites be imported into it. The server pointer is taken out of the dialog
// before that.
INT_PTR OpenConnectionWizard(int siteIndex, WizardMode mode) {
  if (!MayOpenWizard()) return IDCANCEL;
  PublishingServerEntry* joined = nullptr;
  INT_PTR result = IDCANCEL;
  {
    CZSiteWizDialog dialog(nullptr, siteIndex, mode, ProgramWizardServices());
    result = RunBusy(dialog);
    joined = dialog.PublishingServer();
  }
  if (joined) {
    ImportServerSites(*joined, true, false, true, nullptr);
    GoToSiteStartPage(-1);
  }
  return result;
}

// Connects without a wizard: no dialog is passed as parent, and no pointer for receiving the
// server entry.
bool ConnectToPublishingServerByAddress(const CString& address, bool removeOnly) {
  const ConnectionWizardNeighbours& neighbours = GetConnectionWizardNeighbours();
  PublishingServerList* servers = neighbours.publishingServers ? neighbours.publishingServers() : nullptr;
  if (!servers) return false;
  ServerConnectOptions options;
  options.removeOnly = removeOnly;
  return ConnectToPublishingServer(*servers, address, options, nullptr, nullptr);
}

// Both outputs are written only after OK; on false they keep the caller's values.
bool RunHandedOutConnectionWizard(CWnd* parent, int siteIndex, CSiteInfo& result, bool& ownLogin) {
  if (!MayOpenWizard()) return false;
  CZSiteWizDialog dialog(parent, siteIndex, WizardMode::UserKeyConnection, ProgramWizardServices());
  if (RunBusy(dialog) != IDOK || !dialog.Site()) return false;
  // The working copy leaves the site list when the dialog goes.
  result.CopyFrom(*dialog.Site());
  ownLogin = dialog.OmitServerLogin();
  return true;
}

namespace {

// Counts as not shown if the program has not installed the question.
bool ShowsWelcomePage() {
  const auto showsWelcomePage = GetConnectionWizardNeighbours().showsWelcomePage;
  return showsWelcomePage && showsWelcomePage();
}

// The welcome page lists the sites, so it is built again around a run that
// may change them.
void ShowWelcomePageAgain() {
  const SiteListNeighbours& neighbours = GetSiteListNeighbours();
  if (neighbours.goToWelcomePage) neighbours.goToWelcomePage();
  if (neighbours.scheduleRefresh) neighbours.scheduleRefresh();
}

}  // namespace

// The welcome page is rebuilt before the wizard opens. A negative index asks for a new connection;
// one past the end becomes a new connection in the dialog's constructor.
INT_PTR OpenEditConnectionWizard(int siteIndex) {
  if (ShowsWelcomePage()) ShowWelcomePageAgain();
  return OpenConnectionWizard(siteIndex, siteIndex < 0 ? WizardMode::NewConnection : WizardMode::EditConnection);
}

// Does nothing unless the welcome page is showing. The flag is on from before the rebuild in
// OpenEditConnectionWizard until the wizard is gone, and the page is rebuilt once more afterwards
// to show the changed list.
INT_PTR RunConnectionWizardFromWelcome(int siteIndex) {
  if (!ShowsWelcomePage()) return IDCANCEL;
  const auto overWelcomePage = GetConnectionWizardNeighbours().setWizardOverWelcomePage;
  if (overWelcomePage) overWelcomePage(true);
  const INT_PTR result = OpenEditConnectionWizard(siteIndex);
  if (overWelcomePage) overWelcomePage(false);
  ShowWelcomePageAgain();
  return result;
}

INT_PTR OpenExportWizard(int siteIndex, const CString& role) {
  if (!MayOpenWizard()) return IDCANCEL;
  CZSiteWizDialog dialog(nullptr, siteIndex, WizardMode::ExportKey, ProgramWizardServices());
  // Must come before the dialog runs so that its pages see the role. It replaces the one copied
  // from the site; an empty role leaves the copied one in place.
  if (!role.IsEmpty()) dialog.Site()->m_GroupName = role;
  return RunBusy(dialog);
}
