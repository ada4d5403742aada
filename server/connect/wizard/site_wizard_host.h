// What the connection wizard's controller and pages share with the dialog
// that runs them: the site being set up, the wizard's mode, and the
// publishing-server address typed on the address page.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;
class ConnectionDiagnostics;
class PublishingServerList;
class WizardSiteChecks;

// Every page of the wizard is known by the number of its template.
enum SiteWizardPage : unsigned {
  kBeginPage = 17059,
  kPersonalPage = 17060,
  kAddressPage = 17061,
  kProtocolPage = 17062,
  kServerDetailsPage = 17063,
  kFinalPage = 17064,
  kRolePage = 17067,
  kExportMethodPage = 17069,
  kExportPage = 17070,
};

enum class WizardMode : int {
  NewConnection = 1,
  EditConnection = 2,
  ExportKey = 3,
  AddUsers = 4,
  UserKeyConnection = 6,
  ServerConnection = 7,
};

// Whether a publishing server answers at a "connect:" address, and its
// service address.
using ServerAddressProbe = bool (*)(const CString& address, CString& serviceAddress);
// The embedded browser over owner from start; true with the address it
// showed last when closed with OK.
using WebBrowseDialog = bool (*)(CWnd* owner, const CString& title, const CString& label, const CString& start,
                                 CString& chosenAddress, CString& chosenTitle);

// What the key export pages chose.
struct KeyExportChoices {
  CString exportPassword;
  // 1 sent by e-mail, 2 saved to a file; 0 until chosen.
  int exportMethod = 0;
  // The key goes without the login and password.
  bool omitExportLogin = false;
};

class SiteWizardHost {
 public:
  virtual ~SiteWizardHost() = default;
  // The site being set up; it changes when the address page takes over a
  // site the program had made on its own.
  virtual CSiteInfo* Site() = 0;
  virtual WizardMode Mode() const = 0;
  virtual const CString& ServerAddress() const = 0;
  // A non-empty address switches to a publishing-server connection, an
  // empty one back to the starting mode.
  virtual void SetServerAddress(const CString& address) = 0;
  // The web address of the site being edited; empty for a new one.
  virtual CString EditedAddress() const = 0;
  // The list entry at index becomes the site being set up, in place of the
  // one the wizard added.
  virtual void TakeOverSite(int index) = 0;
  // Ends the wizard as cancelled.
  virtual void CloseCancelled() = 0;
  // The owner of the wizard's message boxes; may be null.
  virtual CWnd* Window() = 0;
  virtual WizardSiteChecks& Checks() = 0;
  // Null while the FTP checks are not installed.
  virtual ConnectionDiagnostics* Diagnostics() = 0;
  // Null while the program's list of publishing servers is not installed.
  virtual PublishingServerList* PublishingServers() = 0;
  virtual KeyExportChoices& ExportChoices() = 0;
  // Whether an export keeps the site's connection as it is, without the
  // connection pages.
  virtual void SetUseCurrentSettings(bool use) = 0;
  // Whether the connection handed out in keys leaves out its login.
  virtual void SetOmitServerLogin(bool omit) = 0;
};
