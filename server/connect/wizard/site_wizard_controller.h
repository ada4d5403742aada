// The flow of the connection wizard: the page that follows each page for
// the wizard's mode and the site being set up, with the connection tests,
// the guess of the remote root, the FTP checks and the check of the site's
// shared settings file on the way.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "server/connect/wizard/site_wizard_host.h"
#include "shell/dialogs/wizard/wizard_controller.h"

class CZAdminSettings;
class ConnectionDiagnostics;
class WizardSiteChecks;

// The help topic of the question about a site its publishing server does
// not know.
constexpr DWORD kSiteNotOnServerHelpTopic = 20542;

class CZSiteWizardController : public CWizardController {
 public:
  // diagnostics may be null: the FTP checks are then skipped.
  CZSiteWizardController(SiteWizardHost& host, WizardSiteChecks& checks, ConnectionDiagnostics* diagnostics);

  bool GoNext() override;
  bool GoBack() override;
  bool IsLastPage() override;

  // The page after the current one; 0 to stay.
  unsigned Successor(unsigned current);
  unsigned NextAfterProtocol();
  unsigned NextAfterServerDetails();
  // Whether the site has a shared settings file; loaded tells whether
  // loading it worked. A failed load of a site left disabled is shown and
  // ends the wizard.
  bool RefreshSettingsFile(bool& loaded);
  bool CheckSettingsFile();
  // 0 proceed, 1 problem reported, 2 file removed, 3 publishing server not
  // added, 4 the publishing server manages the site.
  int RepairSettingsFile();
  bool AskRemoveSettingsFile(const CString& question, const CString& refusal);
  bool RemoveSettingsFile();
  bool ShowSettingsFileAddresses(const std::vector<CString>& addresses, const CString& webAddress);
  bool IsPublishingServerAvailable(const CString& serviceAddress);

  void SetUseCurrentSettings(bool use) { useCurrentSettings_ = use; }

 private:
  // The page shown takes the focus where the user types first.
  void FocusShownPage();
  unsigned AfterPersonal();
  unsigned AfterExport();
  unsigned GuessAndCheck(CSiteInfo& site);
  void RunDiagnostics(CSiteInfo& site, bool& blocked);
  // The settings file says a publishing server manages the site.
  int RepairForPublishingServer(CSiteInfo& site, const CZAdminSettings& settings);

  SiteWizardHost& host_;
  WizardSiteChecks& checks_;
  ConnectionDiagnostics* diagnostics_;
  bool useCurrentSettings_ = true;
};
