// The server conversations the connection wizard's flow runs on the site
// being set up. The program's are WizardSiteChecks::Live(); tests put
// doubles in their place.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

struct ConnectionTestOutcome {
  bool passed = false;
  // The network failure's code (2: cancelled, 16: access denied); 0 when
  // none was reported.
  int status = 0;
  CString error;
};

class WizardSiteChecks {
 public:
  virtual ~WizardSiteChecks() = default;
  // The first folder under the login folder that serves the web address,
  // stored as the remote root; false when none was found.
  virtual bool GuessRemoteRoot(CSiteInfo& site) = 0;
  // A page written through the server access and read back at the web
  // address; inTemporaryFolder also sets permissions on what it writes.
  virtual ConnectionTestOutcome TestConnection(CSiteInfo& site, bool inTemporaryFolder) = 0;
  // The same in a temporary folder, leaving permissions as the server
  // gives them.
  virtual ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo& site) = 0;
  // The shared settings file downloaded and read anew, from an enabled
  // site; false when loading failed.
  virtual bool LoadSettingsFile(CSiteInfo& site) = 0;

  static WizardSiteChecks& Live();
};
