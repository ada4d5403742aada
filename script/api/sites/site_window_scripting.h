// What the site object asks of the site window beyond what the site file
// commands' views give: its panes, its bar's layout and commands, its site
// map's links, its synchronize and server and site dialogs, and the site
// files panel. The site window's owner installs its implementation; until
// then the neutral answers beside each apply. Whether the site window exists
// is the site list's frame.
#pragma once

#include "SiteFTP/definitions/commands/site_views.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Commands of the site bar.
constexpr UINT kSiteBarExpandToggle = 20410;
constexpr UINT kSiteBarMapAndFiles = 7120;
constexpr UINT kSiteBarMapOnly = 7121;

class SiteWindowScripting {
 public:
  virtual ~SiteWindowScripting() = default;

  // The pane takes the focus; false when it cannot (no such pane).
  virtual bool ActivatePane(SiteViewFocus /*pane*/) { return false; }
  // The docked layout, as against the expanded one (collapsed).
  virtual bool IsCollapsed() { return true; }
  virtual void SendSiteBarCommand(UINT /*command*/) {}
  // The bar's refresh of both file lists (nothing).
  virtual void RefreshFileLists() {}
  virtual bool IsActionPending() { return false; }
  virtual CString RemoteRoot() { return CString(); }
  // Whether the site map's selected links show; an empty selection counts
  // as shown.
  virtual bool GetLinkVisibility() { return true; }
  // Whether there is a site-map view, and its show-links toggle.
  virtual bool HasSiteMapView() { return false; }
  virtual void ToggleSiteMapLinks() {}
  // direction 0 put, 1 get, 2 both.
  virtual void Synchronize(bool /*wholeSite*/, int /*direction*/, bool /*first*/, bool /*second*/) {}
  // The remote file view's new-server configuration: 0 for an RDS server,
  // 1 otherwise.
  virtual void ConfigureNewServer(int /*flag*/) {}
  // The site definition dialog (a new site, the site list, the refresh
  // after it, the page shown, the site's index, the closing flag).
  virtual void EditSites(bool /*newSite*/, bool /*list*/, int /*refresh*/, int /*page*/, int /*siteIndex*/,
                         bool /*flag*/) {}
  // The permission bits of the remote file view's focused file; false
  // without one.
  virtual bool FocusedRemotePermissions(int& /*bits*/) { return false; }
  // The display mode of the site floating panel the window sits in; -1
  // when it sits in none.
  virtual int SiteFloaterDisplayMode() { return -1; }
  // Shows the site files panel in a view mode (0 the current one).
  virtual void ShowSiteFilesPanel(int /*mode*/) {}
};

// The installed implementation, or the neutral one; never null.
SiteWindowScripting& GetSiteWindowScripting();
// Null goes back to the neutral one; answers the one it replaces.
SiteWindowScripting* SetSiteWindowScripting(SiteWindowScripting* scripting);
