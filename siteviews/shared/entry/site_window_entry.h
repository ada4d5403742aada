// The operations through which the program's commands, scripts, preferences
// dialog and exit reach the site window and its panel (the site files
// panel), whether or not a site window was made. The program makes none:
// no panel class answers the site files panel's id, and every step that
// would act on a site window is skipped. A site window made elsewhere (the
// tests make one) registers itself as the target of these operations.
#pragma once

#include "SiteFTP/definitions/commands/site_views.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct SitePreferencesRun;

// What the operations ask of a site window while one is registered.
class SiteWindowEntryTarget {
 public:
  virtual ~SiteWindowEntryTarget() = default;
  // Switches to the view mode (1 local files, 2 site map, 3 both).
  virtual void SwitchToViewMode(int viewMode) = 0;
  // Lays the panes out again after "Local View on Left" or "Primary View
  // is Local" changed.
  virtual void LayOutAgain() = 0;
  // The transfer time-out in seconds.
  virtual void SetTransferTimeout(int seconds) = 0;
  // At exit: the window keeps its layout and its host closes.
  virtual void Shutdown() = 0;

  // What the scripts ask of the window: a pane takes the focus (false
  // without it), the collapsed layout, a command of its bar, whether an
  // operation runs, the remote folder it keeps, the site map's links, the
  // site definition dialogs and the refresh of both file lists.
  virtual bool ActivatePane(SiteViewFocus pane) = 0;
  virtual bool IsCollapsed() const = 0;
  virtual void SendSiteBarCommand(UINT command) = 0;
  virtual bool IsActionPending() = 0;
  virtual CString RemoteRoot() = 0;
  virtual bool HasSiteMapView() = 0;
  virtual void ToggleSiteMapLinks() = 0;
  virtual void EditSites(bool newSite, bool editSite, int mode, int page, int siteIndex, bool bringToFront) = 0;
  virtual void RefreshFileLists() = 0;
  // The server folder the window keeps, which the site definition's server
  // test works in and puts back; null when it keeps none.
  virtual CString* KeptServerFolder() { return nullptr; }
};

// Null: no site window.
void SetSiteWindowEntryTarget(SiteWindowEntryTarget* target);
SiteWindowEntryTarget* GetSiteWindowEntryTarget();

// Shows the site files panel in a view mode (0 the site list's "Site Bar
// Mode", 1 local files, 2 site map) or, with 3, hides it and brings the
// most recently active document window forward. Always 1; "Site Bar Mode"
// is left as it is.
int ShowSiteFilesPanel(int viewMode);

// The most recently active document frame comes to the foreground with the
// focus; nothing without one.
void FocusActiveDocumentFrame();

// The accepted preferences dialog's site and transfer values go into the
// site list's settings (in memory: the site list writes them at exit).
void ApplySitePreferences(const SitePreferencesRun& run);

// True unless a selected node of the site map, or a node above it, is
// marked hidden; true with nothing selected and without a site map.
BOOL AreSelectedLinksVisible();

// At exit: the registered site window keeps its layout and goes; nothing
// without one.
void ShutdownSiteWindow();
