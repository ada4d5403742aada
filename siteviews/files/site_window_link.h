// What a site file tree asks of the site window it lives in: the busy guard
// every site command runs inside, the status bar, the collapsed layout, the
// cell-tips switch and the Stop button.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CView;
class CWnd;
class CSiteFileView;

// Sent to the site window with a site's index in the site list; the window
// takes no action on it.
inline constexpr UINT kSiteWindowSiteNoticeMessage = 0x8004;

class SiteWindowLink {
 public:
  virtual ~SiteWindowLink() = default;
  // Entering answers false while another site operation runs.
  virtual bool SetOperationInProgress(bool entering) = 0;
  virtual void SetStatusText(const CString& text) = 0;
  virtual CString GetStatusText() const { return CString(); }
  // The last event text the window's transfer listener reported; what the
  // file views show in place of a server folder path that is empty.
  void NoteListenerText(const CString& text) { listenerText_ = text; }
  const CString& ListenerText() const { return listenerText_; }
  virtual bool IsCollapsed() const = 0;
  virtual bool CellTipsEnabled() const = 0;
  virtual bool IsStopRequested() const = 0;
  // 1 while the two file trees are shown side by side, 2 with the site map.
  virtual int SiteBarMode() const = 0;
  // Whether the window lives in the main window's compact one-column site
  // panel.
  virtual bool IsInCompactPanel() const { return false; }
  // Whether the panel that hosts the window is docked in the main window.
  virtual bool IsHostDocked() const { return false; }
  // Switches the redrawing of one of its file trees, repainting it when
  // switched on.
  virtual void SetFileViewRedraw(CSiteFileView& view, bool on);
  virtual bool GetFileViewRedraw(const CSiteFileView& /*view*/) const { return true; }
  // The tree window that last had the focus and its view (none), kept so
  // that a rebuild gives the focus back where it was.
  virtual CWnd* FocusedTreeWindow() const { return nullptr; }
  virtual CView* FocusedView() const { return nullptr; }
  virtual void SetFocusedPair(CWnd* /*tree*/, CView* /*view*/) {}
  virtual void ActivateFocusedView() {}
  // Gives the keyboard focus to one of its panes (a file tree or the site
  // map); false when the view is none of them.
  virtual bool FocusPane(CView* /*view*/) { return false; }
  virtual CView* SiteMapPane() { return nullptr; }
  // Whether the window is the splitter between its panes, which hands the
  // focus on to the pane it belongs to.
  virtual bool IsSplitterWindow(const CWnd* /*window*/) const { return false; }
  // Whether the main window's active frame is the one holding the window.
  virtual bool IsActiveFrame() const { return false; }
  // Repaints the site bar after the trees changed.
  virtual void RepaintBar() {}
  virtual void RepaintFilesPanel() {}
  // Marks the file trees to be refreshed when the window is next activated.
  virtual void RequestRefresh() {}
  virtual bool IsOperationInProgress() const { return false; }
  // Asks the running site operation to stop, as the window's Stop command.
  virtual void RequestStop() {}
  // Opens the current site's definition (the window's own command).
  virtual void EditSiteDefinition() {}
  // The site definition dialogs: a new site, or the list of sites.
  virtual void EditSites(bool /*newSite*/, bool /*editSite*/, int /*mode*/, int /*page*/, int /*siteIndex*/,
                         bool /*bringToFront*/) {}
  // The view and its tree become the window's remembered pair, the view
  // the holding frame's active one.
  virtual void ActivateView(CView* /*view*/, CWnd* /*focusWindow*/) {}
  // The site map's selection becomes the local paths.
  virtual void SelectPathsInSiteMap(const std::vector<CString>& /*paths*/) {}
  // Shows the operation's skipped files once it has returned, then empties
  // the list; the list outlives the operation.
  virtual void ShowSkippedFiles(const std::vector<CString>* /*files*/) {}
  // The site map after site files went: redrawn at once (now), else
  // rebuilt when it next shows.
  virtual void RefreshSiteMap(bool /*now*/) {}
  // The server folder a connect remembers for the next one.
  virtual void RememberRemoteFolder(const CString& /*folder*/) {}
  virtual CString RememberedRemoteFolder() const { return CString(); }

 private:
  CString listenerText_;
};

// The site window the program's file trees talk to; null while there is
// none. Answers the one replaced.
SiteWindowLink* SetSiteWindowLink(SiteWindowLink* link);
SiteWindowLink* CurrentSiteWindowLink();

// Holds the busy guard for a scope; Entered() is false when it was refused.
class SiteOperationScope {
 public:
  SiteOperationScope();
  ~SiteOperationScope();
  SiteOperationScope(const SiteOperationScope&) = delete;
  SiteOperationScope& operator=(const SiteOperationScope&) = delete;
  bool Entered() const { return entered_; }
  // Leaves the guard before the scope ends; once only.
  void Leave();

 private:
  SiteWindowLink* link_;
  bool entered_;
};
