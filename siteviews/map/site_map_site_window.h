// What the site map asks of the site window that holds it. A site window
// registers itself while it exists; without one (the program makes none)
// the map's requests reach nothing.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteView;
class CView;

// Operations of the local files view that the map's commands run.
enum class SiteMapLocalOperation { kFind, kReplace, kPut, kCheckIn, kPreferences };

class SiteMapSiteWindow {
 public:
  virtual ~SiteMapSiteWindow() = default;

  // The map view of the window's site-map pane, or null.
  virtual CSiteView* MapView() = 0;
  // The view becomes the window's last site view: the site bar's transfer
  // commands go to it.
  virtual void SetLastSiteView(CView* view) = 0;
  // The view also becomes the focus window and the active view.
  virtual void ActivateSiteView(CView* view) = 0;
  // The map must be rebuilt the next time the window shows it.
  virtual void SetMapRebuildPending(bool pending) = 0;

  // The site files panel: shows the zoom factor, and answers its client
  // width and the width it recorded at the site bar's last layout; false
  // without a panel.
  virtual bool ShowZoom(float zoom) = 0;
  virtual bool PanelWidths(int& clientWidth, int& recordedWidth) = 0;

  // The file views.
  virtual void FocusFileTree(bool local) = 0;
  virtual void DropFileViewHighlights() = 0;
  // Exactly these paths become the local files view's selection.
  virtual void SelectLocalPaths(const std::vector<CString>& paths) = 0;
  virtual void RunLocalOperation(SiteMapLocalOperation operation) = 0;
};

// Null: no site window.
void SetSiteMapSiteWindow(SiteMapSiteWindow* window);
SiteMapSiteWindow* GetSiteMapSiteWindow();
