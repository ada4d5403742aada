// SiteFloater: the window that hosts the site window. It holds the site
// window as a member and makes its window as its own child strip, with the
// splitter of the three panes below it (the site map, the server files and
// the local files) and a status bar at the bottom. It keeps its part of the
// "SiteFrame" layout: its place and sizes, the collapsed and expanded
// container rectangles, where it goes back when docked again and the
// remembered widths of the first pane column.
#pragma once

#include "platform/afx/status_bar.h"
#include "platform/afx/wnd.h"
#include "shell/controls/splitters/site_splitter.h"
#include "siteviews/window/site_frame.h"

inline constexpr int kSiteFloaterDefaultWidth = 600;
inline constexpr int kSiteFloaterDefaultHeight = 400;
inline constexpr int kSitePaneWidth = 384;
inline constexpr int kSitePaneHeight = 160;
inline constexpr UINT kSiteZoomPaneId = 901;

class SiteFloater : public CWnd, public SiteSplitterSettings {
 public:
  SiteFloater();
  ~SiteFloater() override;

  // The host window, a child of parent (its holding frame), with the site
  // window in it; reads its place and sizes first.
  BOOL CreateHost(CWnd* parent, const RECT& rect);

  CSiteFrame& SiteWindow() { return siteWindow_; }
  CSiteSplitter& Splitter() { return splitter_; }
  CStatusBar& StatusBar() { return statusBar_; }

  // Called by the site window's creation: the splitter and its panes.
  bool CreatePanes();
  void LoadLayout();
  void SaveLayout();
  // The first column's width for a change of view mode.
  void LayoutPanes(int oldMode, int newMode);
  // The bar's expand and collapse toggle.
  void ToggleExpanded();
  // Lays the host out again and refills the local list, whose expanded
  // folders open again.
  void Expand();
  // The local list alone, rebuilt; with fill, its roots refilled for the
  // site combo's entry (everything when that entry fills nothing).
  void ShowLocalPlaces(bool fill);
  // Refreshes the site map pane now when the host is shown (or forced),
  // else when it is shown next; quiet refreshes only mark the window.
  void RefreshIfShown(bool force, bool quiet);
  bool ShowsLocalPlaces() const { return localPlaces_; }
  bool IsRefreshDeferred() const { return refreshDeferred_; }
  // The site map's zoom in the status bar's first pane.
  void ShowZoom(float zoom);
  // Lays the site window, the panes and the status bar out at that size.
  void Relayout(int width, int height, bool repaint);

  const RECT& MaxContainer() const { return maxContainer_; }
  int RedockId() const { return redockId_; }
  int ModeWidth(int mode) const { return mode == 1 ? modeOneWidth_ : modeTwoWidth_; }

  // SiteSplitterSettings
  int SiteBarMode() const override;
  bool LocalViewOnLeft() const override;
  bool PrimaryViewIsLocal() const override;
  void RememberFilesColumnWidth(int siteBarMode, int width) override;

 protected:
  void OnSize(UINT type, int cx, int cy) override;

  DECLARE_MESSAGE_MAP()

 private:
  void ReadPlacement();
  int ExpandedWidth() const;

  CSiteFrame siteWindow_;
  CSiteSplitter splitter_;
  CStatusBar statusBar_;
  int expandedWidth_ = kSiteFloaterDefaultWidth;
  int smallWidth_ = 0;
  int smallHeight_ = 0;
  int xPos_ = 0;
  int yPos_ = 0;
  int modeOneWidth_ = 0;
  int modeTwoWidth_ = 0;
  RECT minContainer_{};
  RECT maxContainer_{};
  int redockId_ = -1;
  int redockIndex_ = 0;
  int redockTabIndex_ = 0;
  CString redockOldName_;
  CString redockNewName_;
  bool localPlaces_ = false;
  bool refreshDeferred_ = false;
};
