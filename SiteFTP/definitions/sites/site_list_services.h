// What the site list asks of the rest of the program: the dependent-files
// question, the site window and its panel, the publishing-server list, the
// open documents and the template lists, the site map, the document
// transfer and the folder a new site may start beside. Each owner installs its
// slot; until then the neutral answer stated beside it applies.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

struct SiteListServices {
  // Shows the dependent-files question; hide is its check box, in and
  // out. 1 yes, 0 no, 2 cancel (nothing shown: the stored setting holds).
  int (*askDependentFiles)(bool forGet, bool& hide) = nullptr;
  // Reads the publishing-server list (nothing).
  void (*loadPublishingServers)() = nullptr;
  // The open editing documents refresh what they know of their sites
  // (nothing).
  void (*refreshDocuments)() = nullptr;
  // The template lists refresh (nothing).
  void (*refreshTemplateLists)() = nullptr;
  // The site map view starts anew (nothing).
  // Left empty by the program: it makes no site window.
  void (*resetSiteMapView)() = nullptr;
  // The site panel refreshes, the way chosen by whether there is no
  // current site, unless it is up to date (nothing).
  // Left empty by the program: it makes no site window.
  void (*refreshSitePanel)(bool noCurrentSite) = nullptr;
  // Puts the file through the site that holds it; the put's result
  // (nothing; 0).
  int (*transferDocument)(const CString& path) = nullptr;
  // The site window shows the site at that index (nothing).
  // Left empty by the program: it makes no site window.
  void (*showSite)(int index) = nullptr;
  // The site window's bar runs its connect command (false); it is asked to
  // stop it (nothing).
  // Left empty by the program: it makes no site window.
  bool (*siteWindowBusy)() = nullptr;
  // Left empty by the program: it makes no site window.
  void (*cancelSiteWindowConnect)() = nullptr;
  // The site window begins (on) or ends an operation; false when it
  // refuses (true). A refusing window is marked to close later (nothing).
  // Left empty by the program: it makes no site window.
  bool (*setSiteWindowOperation)(bool on) = nullptr;
  // Left empty by the program: it makes no site window.
  void (*closeSiteWindowLater)() = nullptr;
  // The application's site-panel flag (false).
  // Left empty by the program: it makes no site window.
  bool (*sitePanelFlag)() = nullptr;
  // The local root of the application's current site (none).
  CString (*currentSiteRoot)() = nullptr;
  // The home page of the user's role in the site's shared settings (none).
  CString (*roleHomePage)(CSiteInfo& site) = nullptr;
  // Inside a script document-change scope, the active main window's
  // workspace shows its editor view (nothing).
  void (*showWorkspaceEditor)() = nullptr;
};

SiteListServices& GetSiteListServices();
