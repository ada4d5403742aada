// What site administration takes from subsystems beside it: the publishing
// server's answers about a site bound to it, and the workspace. Each owner
// installs its slot; until then the neutral answer beside each applies.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

class CSiteInfo;
class CWnd;
class CZAdminSettings;

// A user the site's connection key is mailed to: only users (not groups)
// get mail.
struct KeyMailRecipient {
  bool isUser = false;
  CString email;
};

struct AdminNeighbours {
  // The user's role in the site as the publishing server says it, asked
  // plainly or with the server's own failure handling (which may log in
  // again); false when the server did not answer (true, role "-").
  bool (*querySessionRole)(CSiteInfo& site, bool handleFailure, CString& role) = nullptr;
  // The site's notification service answers, tested quietly or with the
  // server's own messages and password question (true). In admin mode the
  // messages speak to the administrator, and a failure leaves the site
  // switched on: he is choosing a server, not using one.
  bool (*testNotifications)(CSiteInfo& site, const QVVerIR::URI& address, bool interactive, bool serverDown,
                            bool adminMode) = nullptr;
  // The site's publishing-server entry marked unavailable (nothing).
  void (*markServerUnavailable)(CSiteInfo& site) = nullptr;
  // The site removed from its publishing server and forgotten by its
  // entry there; false when the server refused, true also when it keeps no
  // record of the site (true).
  bool (*removeFromServer)(CSiteInfo& site) = nullptr;
  // The active main window's workspace refreshes its panes and toolbars
  // (nothing).
  void (*refreshWorkspace)() = nullptr;
  // The active main window's editing view comes forward, so that the
  // administration opens over it (nothing).
  void (*bringEditorForward)() = nullptr;
  // The program's built-in tutorial site (false).
  bool (*isTutorialSite)(const CSiteInfo& site) = nullptr;
  // The change made under a notice of the event for the site's web
  // address: the notice is queued before the change and sent after it
  // (the change alone).
  using WithNotice = void (*)(const CString& siteAddress, int event, const std::function<void()>& change);
  WithNotice withNotice = nullptr;
  // The version the connection-key manager at the address reports; empty
  // when it does not say (empty).
  CString (*serverVersion)(const CString& keyManagerAddress) = nullptr;
  // An http or https address opened in the outside browser (false).
  bool (*openInBrowser)(const CString& address) = nullptr;
  // The role settings sheet of the role at that index of the settings copy
  // (nothing: the users pages keep its button disabled).
  void (*runRoleSettingsSheet)(int siteIndex, CZAdminSettings* settings, int roleIndex) = nullptr;
  // The connection wizard's hand-out of the publishing server's key, over
  // the window: mailed to the recipients, or saved where the administrator
  // chooses (false: nothing was sent or saved).
  bool (*mailServerKey)(CWnd* parent, CSiteInfo& site, const std::vector<KeyMailRecipient>& recipients) = nullptr;
  bool (*saveServerKey)(CWnd* parent, CSiteInfo& site) = nullptr;
  // The connection wizard's export of the site's connection key for the
  // role (empty: the site's own; nothing).
  void (*openExportWizard)(int siteIndex, const CString& role) = nullptr;
};

AdminNeighbours& GetAdminNeighbours();

// The site removed from its publishing server through removeFromServer;
// true when the server let it go or keeps no record of it, and while the
// program has no server to ask.
bool RemoveSiteFromPublishingServer(CSiteInfo& site);
