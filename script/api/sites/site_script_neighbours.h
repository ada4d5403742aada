// What the application's site natives take from subsystems not built into
// the program yet: site administration and validation, the connection
// dialogs, the workflow console, the workspaces, the
// remote file browser and the browser's favorites. Each owner installs its
// slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class TLBrowser;

struct SiteScriptNeighbours {
  // Whether the current user may administer the site (false).
  bool (*canAdminister)(const CSiteInfo& site) = nullptr;
  // The site serving the address validated again: whether it is reachable
  // (false).
  bool (*validateSite)(const CString& siteURL) = nullptr;
  // The administration of the site at the list position (nothing).
  void (*administerSiteByIndex)(int position) = nullptr;
  // The site management dialog, the site wizard for a new site and the
  // connection-key import asking for its file; errors they raise are
  // theirs (nothing).
  void (*manageSites)() = nullptr;
  void (*createSite)() = nullptr;
  void (*importConnectionKey)() = nullptr;
  // A new server configuration edited on its own while no site window is
  // open to add it (nothing).
  void (*editNewServer)(bool ftpFirst) = nullptr;
  // The tutorial site's root address (empty).
  CString (*tutorialRootURL)() = nullptr;
  // The work-online switch, which may ask for the site login password and
  // test the connection (the plain switch).
  void (*toggleWorkOnline)() = nullptr;
  // The workflow console over all sites (nothing).
  void (*openWorkflowConsole)() = nullptr;
  // Every workspace refreshes its panes and the drafts of all sites
  // (nothing).
  void (*refreshWorkspaces)() = nullptr;
  // The remote file browser for the browser current for scripts, null for
  // none (nothing), and the remote file browser in a mode (1 any file, 2 SWF
  // movies, 3 video) with the chosen address (false: cancelled or none).
  void (*openRemoteFileBrowser)(TLBrowser* browser) = nullptr;
  bool (*chooseRemoteFile)(int mode, CString& chosen) = nullptr;
  // The add-to-favorites dialog of the active frame's browser, preset
  // (nothing).
  void (*addToFavorites)(const CString& title, const CString& address) = nullptr;
};

SiteScriptNeighbours& GetSiteScriptNeighbours();
