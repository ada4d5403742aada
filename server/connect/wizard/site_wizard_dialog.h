// The connection wizard's dialog: a working copy of the site in the site
// list while the wizard runs, the wizard frame with the mode's pages, and
// on closing the copy kept as the new site, put in place of the edited
// one, or taken out again.
#pragma once

#include <memory>
#include <vector>

#include "server/connect/keys/key_mail.h"
#include "server/connect/wizard/site_wizard_host.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;
class CZSiteWizardController;
class PublishingServerEntry;
class CZSiteWizardView;

// What a wizard run uses of the rest of the program.
struct SiteWizardServices {
  WizardSiteChecks* checks = nullptr;
  ConnectionDiagnostics* diagnostics = nullptr;
  ServerAddressProbe serverProbe = nullptr;
  WebBrowseDialog browseWeb = nullptr;
  PublishingServerList* servers = nullptr;
  // The page the main window shows, unless it is one of the program's own;
  // a new connection may propose it as the site's address.
  CString shownPageAddress;
};

class CZSiteWizDialog : public CorvelDialog, public SiteWizardHost {
 public:
  static constexpr UINT kTemplate = 17066;
  static constexpr int kViewPlace = 17117;
  static constexpr UINT kViewId = 897;

  // siteIndex -1 (or mode 1): a new connection.
  CZSiteWizDialog(CWnd* parent, int siteIndex, WizardMode mode, const SiteWizardServices& services);
  ~CZSiteWizDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The one wizard that may exist at a time; null while none does.
  static CZSiteWizDialog* Current();

  bool IsNewConnection() const { return mode_ == WizardMode::NewConnection; }
  bool Accepted() const { return accepted_; }
  CZSiteWizardController* Controller() const { return controller_; }
  CZSiteWizardView* View() const { return view_; }

  CSiteInfo* Site() override { return workingSite_; }
  WizardMode Mode() const override { return mode_; }
  const CString& ServerAddress() const override { return serverAddress_; }
  void SetServerAddress(const CString& address) override;
  CString EditedAddress() const override;
  void TakeOverSite(int index) override;
  void CloseCancelled() override;
  CWnd* Window() override { return this; }
  WizardSiteChecks& Checks() override { return *services_.checks; }
  ConnectionDiagnostics* Diagnostics() override { return services_.diagnostics; }
  PublishingServerList* PublishingServers() override { return services_.servers; }
  KeyExportChoices& ExportChoices() override { return exportChoices_; }
  void SetUseCurrentSettings(bool use) override;
  void SetOmitServerLogin(bool omit) override { omitServerLogin_ = omit; }
  // After a run for the connection keys hand out: users bring their own
  // login.
  bool OmitServerLogin() const { return omitServerLogin_; }

  // The server a publishing-server run added; its sites come in once the
  // wizard has closed. Null for any other run.
  PublishingServerEntry* PublishingServer() const { return publishingServer_; }

  // The users a server key goes to.
  void SetSelectedUsers(const std::vector<ConnectionKeyRecipient>& users) { selectedUsers_ = users; }
  // Mails the server key of site (without one, of the working site) to the
  // selected users; false when no mail program took it.
  bool SendConnectionKeyMail(const CSiteInfo* site);

 private:
  // The site list as the run leaves it.
  void Close();
  // The publishing-server run's Done: the server found or added; false to
  // stay.
  bool JoinPublishingServer();
  // The export's Done: the key mailed or saved; false to stay.
  bool SendExportedKey();
  void AddPages();
  // What an auto-created site held before the wizard took it over.
  struct TakenOver {
    CString alias;
    CString email;
    CString startPage;
  };

  SiteWizardServices services_;
  WizardMode mode_;
  WizardMode startMode_;
  int editedIndex_ = -1;
  std::unique_ptr<CSiteInfo> editedSite_;
  CSiteInfo* workingSite_ = nullptr;
  std::unique_ptr<TakenOver> takenOver_;
  CString serverAddress_;
  KeyExportChoices exportChoices_;
  std::vector<ConnectionKeyRecipient> selectedUsers_;
  PublishingServerEntry* publishingServer_ = nullptr;
  bool omitServerLogin_ = false;
  bool accepted_ = false;
  bool inNext_ = false;
  CZSiteWizardController* controller_ = nullptr;
  CZSiteWizardView* view_ = nullptr;
};

// The dialog's run; IDOK when the connection was made or changed.
INT_PTR OpenConnectionWizard(int siteIndex, WizardMode mode);
// Index -1 makes a new connection.
INT_PTR OpenEditConnectionWizard(int siteIndex);
// The wizard for the site (-1: a new one) over the welcome page, when the
// main window shows it; the page is shown again afterwards.
INT_PTR RunConnectionWizardFromWelcome(int siteIndex);
// The program joins the publishing server at the address (or, with
// removeOnly, leaves it), its sites brought in and the user told.
bool ConnectToPublishingServerByAddress(const CString& address, bool removeOnly);
// The connection that keys of a managed site hand out, edited on a copy of
// the site at the index; on OK, result holds it and ownLogin tells whether
// each user brings his own login.
bool RunHandedOutConnectionWizard(CWnd* parent, int siteIndex, CSiteInfo& result, bool& ownLogin);
// The export of the site's connection as a key for the role, which the
// wizard preselects (empty: the site's own).
INT_PTR OpenExportWizard(int siteIndex, const CString& role);

// A site with shared settings lists its users: the one the connection
// names joins them, or his entry follows his name and role; a server that
// cannot take the entry now gets it on a later visit.
void RegisterSiteUser(CSiteInfo& site);
