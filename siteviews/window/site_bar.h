// CSiteBar: the strip along the top of the site window. Its two view
// buttons switch the window between the site files view (site-bar mode 1)
// and the site map view (mode 2), carrying the selected pages between the
// local file list and the map; it also gives its context help. The bar
// reaches the panes of the window that holds it through SiteBarSiteWindow.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/menu_button.h"
#include "siteviews/map/site_map_site_window.h"

class SiteMapNode;

inline constexpr UINT kSiteBarMapViewCommand = 20147;
inline constexpr UINT kSiteBarFilesViewCommand = 20148;
// The two pane layouts of the map button's menu.
inline constexpr UINT kSiteBarMapAndFilesCommand = 7120;
inline constexpr UINT kSiteBarMapOnlyCommand = 7121;
inline constexpr UINT kSiteBarContextHelpCommand = 57669;
// 0x20000 plus the bar's template 450.
inline constexpr DWORD kSiteBarHelpContext = 0x20000 + 450;
// The tree controls' selection looks: drawn highlighted also without the
// focus, and in inactive colours without it.
inline constexpr int kSiteTreeSelectionAlwaysShown = 1;
inline constexpr int kSiteTreeSelectionInactive = 3;

// What the bar asks of the site window that holds it, beyond what the map
// asks of it (the map view, the local list's selection, the rebuild mark).
class SiteBarSiteWindow : public SiteMapSiteWindow {
 public:
  // The file lists and their tree controls; null when the pane is missing.
  virtual CView* LocalFileView() = 0;
  virtual CView* RemoteFileView() = 0;
  virtual CWnd* LocalFileTree() = 0;
  virtual CWnd* RemoteFileTree() = 0;
  // The local list's selected paths (flag 0: the rows' own paths).
  virtual void GetLocalSelectedPaths(std::vector<CString>& paths) = 0;
  // The site files panel lays the window out for a change of mode; false
  // without a panel.
  virtual bool LayOutForMode(int oldMode, int newMode) = 0;
  // The host's pane layout of the map button's menu commands.
  virtual void LayOutMapPanes(UINT command) = 0;
  // The view becomes the active view (with activation), focusWindow the
  // window's recorded focus window.
  virtual void ActivateView(CView* view, CWnd* focusWindow) = 0;
  // Answers the file lists' pending-refresh mark and clears it.
  virtual bool TakeFilesRefreshPending() = 0;
  virtual bool IsMapRebuildPending() = 0;
};

class CSiteBar : public CWnd {
  DECLARE_DYNAMIC(CSiteBar)

 public:
  explicit CSiteBar(SiteBarSiteWindow& window) : window_(window) {}

  void OnSiteFilesView();
  void OnSiteMapView();
  void OnContextHelp();

  // The view buttons; the bar's creation makes their windows.
  CButtonBitmapMasked& FilesButton() { return filesButton_; }
  CMenuButton& MapButton() { return mapButton_; }

 protected:
  void OnMapLayout(UINT command);
  // Commands the bar takes without effect.
  void OnIgnoredCommand() {}

  DECLARE_MESSAGE_MAP()

 private:
  void SetViewButtons(bool mapShown);
  void SetTreeSelectionLooks(int look);
  // Repaints the bar and its buttons at once.
  void RepaintAll();

  SiteBarSiteWindow& window_;
  CButtonBitmapMasked filesButton_;
  CMenuButton mapButton_;
};

// The map's selected pages to carry into the local list: the root first
// when selected, each path once, never a special root.
std::vector<CString> SiteMapPathsToCarry(const SiteMapNode* root, const std::vector<SiteMapNode*>& selected);
// The local list's selected paths the map selects: each once, never a
// special root.
std::vector<CString> LocalPathsToSelectInMap(const std::vector<CString>& selected);
