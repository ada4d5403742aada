// What site administration takes from subsystems beside it: the publishing
// server's answers about a site bound to it, and the workspace. Each owner
// installs its slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

class CSiteInfo;

struct AdminNeighbours {
  // The user's role in the site as the publishing server says it, asked
  // plainly or with the server's own failure handling (which may log in
  // again); false when the server did not answer (true, role "-").
  bool (*querySessionRole)(CSiteInfo& site, bool handleFailure, CString& role) = nullptr;
  // The site's notification service answers, tested quietly or with the
  // server's own messages and password question (true).
  bool (*testNotifications)(CSiteInfo& site, const QVVerIR::URI& address, bool interactive, bool serverDown) = nullptr;
  // The site's publishing-server entry marked unavailable (nothing).
  void (*markServerUnavailable)(CSiteInfo& site) = nullptr;
  // The site removed from its publishing server (nothing).
  void (*removeFromServer)(CSiteInfo& site) = nullptr;
  // The active main window's workspace refreshes its panes and toolbars
  // (nothing).
  void (*refreshWorkspace)() = nullptr;
  // The program's built-in tutorial site (false).
  bool (*isTutorialSite)(const CSiteInfo& site) = nullptr;
};

AdminNeighbours& GetAdminNeighbours();
