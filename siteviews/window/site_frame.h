// CSiteFrame: the site window, the strip across the top of its host that
// holds the site bar, and the owner of what the host's panes share: the
// active pane and focus window, the guard of site operations, the file
// trees' redrawing, the status text, the site log and the layout kept in
// "SiteFrame". It registers itself as the site list's site window while it
// exists. Commands reach the active pane first.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/transfer/log/ftp_log.h"
#include "SiteFTP/transfer/log/ftp_log_site.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "siteviews/window/site_bar.h"

class CDocument;
class CFileView;
struct SyncChoice;
class CFont;
class CMenu;
class CFrameWnd;
class CRemFileView;
class CSiteFileView;
class CStatusBar;
class CSiteSplitter;
class SiteFloater;
class SiteListener;

inline constexpr char16_t kSiteFrameSection[] = u"SiteFrame";
inline constexpr char16_t kSiteFrameCollapsedKey[] = u"Collapsed Mode";
inline constexpr char16_t kSiteFrameLogVisibleKey[] = u"LogVisible";
inline constexpr UINT kSiteFramePaneId = 0xE900;
inline constexpr int kSiteFrameHeight = 30;
inline constexpr UINT kSiteFrameStatusText = 7237;
inline constexpr UINT kSiteFrameLogTitle = 7084;
// The site transfer listener's error report: wParam a std::vector<CString>*
// of texts, emptied by the window.
inline constexpr UINT kSiteErrorReportMessage = 0x8003;
inline constexpr UINT kSiteFrameQuietMessage = kSiteWindowSiteNoticeMessage;
inline constexpr UINT kSiteErrorReportText = 7300;
inline constexpr UINT kSiteErrorShowLogText = 7298;
inline constexpr UINT kSiteErrorCloseText = 7134;
inline constexpr UINT kSiteFrameNewSiteCommand = 40026;
inline constexpr UINT kSiteFrameEditSitesCommand = 32369;
inline constexpr UINT kSiteFrameSiteListCommand = 40054;
inline constexpr UINT kSiteFrameStopCommand = 20089;
inline constexpr UINT kSiteFrameSwitchViewsCommand = 32823;
inline constexpr UINT kSiteFrameZoomFirstCommand = 20000;
inline constexpr UINT kSiteFrameZoomLastCommand = 20004;
inline constexpr UINT kSiteFrameCloseCommand = 30280;
// The panel that comes forward, unasked, when the program becomes active.
inline constexpr int kSiteFrameRaisedPanelId = 33;
inline constexpr UINT kSiteFrameShowLogCommand = 31453;
inline constexpr UINT kSiteFrameShowLogCommandAlt = 31455;
inline constexpr UINT kSiteFrameToolTipsCommand = 32381;
inline constexpr UINT kSiteFrameLocalRefreshCommand = 40028;
inline constexpr UINT kSiteFrameRemoteRefreshCommand = 40029;
inline constexpr UINT kSiteFrameExitCommand = 57665;
inline constexpr UINT kSiteFrameFirstSiteCommand = 5000;
inline constexpr UINT kSiteFrameLastSiteCommand = 6000;
inline constexpr UINT kSiteFrameHelpCommand = 57670;
inline constexpr UINT kSiteFrameFrameCommandA = 31401;
inline constexpr UINT kSiteFrameFrameCommandB = 31402;
inline constexpr UINT kSiteFrameDeferredFrameCommand = 57601;
inline constexpr UINT kSiteFrameFrameCommandC = 32032;
inline constexpr UINT kSiteFrameFrameCommandD = 32033;
inline constexpr UINT kSiteFrameFirstDocumentCommand = 30300;
inline constexpr UINT kSiteFrameLastDocumentCommand = 30399;
inline constexpr UINT kSiteFrameSiteFilesCommand = 30238;
inline constexpr UINT kSiteFrameSiteMapPanelCommand = 32380;
inline constexpr UINT kSiteFrameAssetsPanelCommand = 30239;
inline constexpr UINT kSiteFrameMapOptionFirst = 32375;
inline constexpr UINT kSiteFrameMapOptionLast = 32377;
inline constexpr UINT kSiteFrameFirstScriptCommand = 27000;
inline constexpr UINT kSiteFrameLastScriptCommand = 29499;
inline constexpr UINT kSiteFrameLocalViewCommand = 40053;
inline constexpr UINT kSiteFrameRemoteViewCommand = 40030;
// The local list's server configurations: a new one, the selected one.
inline constexpr UINT kSiteFrameNewServerCommand = 40033;
inline constexpr UINT kSiteFrameEditServerCommand = 40027;
// Find and replace over the site's files.
inline constexpr UINT kSiteFrameFindCommand = 57636;
inline constexpr UINT kSiteFrameReplaceCommand = 57641;
inline constexpr int kSiteFrameSearchScope = 3;
inline constexpr UINT kSiteFrameSynchronizeCommand = 40069;
// Selects the server rows of the local selection; it needs a current site.
inline constexpr UINT kSiteFrameSelectOnServerCommand = 40063;
inline constexpr UINT kSiteFrameAboutCommand = 57664;
inline constexpr UINT kSiteFramePreferencesCommand = 40049;
inline constexpr UINT kSiteFramePreferencesCommandAlt = 30241;
// Shows the program's home page (text 2035) in the primary browser.
inline constexpr UINT kSiteFrameHomePageCommand = 32003;
inline constexpr UINT kSiteFrameHomePageText = 2035;

// Which file trees SetFileViewRedraw switches.
inline constexpr int kSiteLocalTree = 0;
inline constexpr int kSiteRemoteTree = 1;
inline constexpr int kSiteBothTrees = 2;

class CSiteFrame : public CWnd,
                   public SiteBarSiteWindow,
                   public SiteWindowLink,
                   public FtpLogSiteWindow,
                   public SiteWindowEntryTarget {
 public:
  explicit CSiteFrame(SiteFloater& host);
  ~CSiteFrame() override;

  // The window as the host's child strip; the host's parent frame becomes
  // the holding frame.
  BOOL CreateInHost();

  // The re-entry guard of site operations: 0 without a remote file view,
  // while it updates, or when an operation runs already. Ending one runs
  // an exit the site list put off meanwhile.
  int SetOperationInProgress(int on);
  bool SetOperationInProgress(bool entering) override { return SetOperationInProgress(entering ? 1 : 0) != 0; }
  bool IsOperationInProgress() const override { return operationInProgress_ != 0; }
  void SetFileViewRedraw(int which, BOOL on, BOOL updateNow);
  BOOL IsFileViewRedrawOn(int which) const;
  int SetActivePane(CView* view);
  CView* GetActivePane() const { return activePane_; }
  CWnd* GetFocusWindow() const { return focusWindow_; }
  CView* GetSiteMapPane();
  // An open page comes forward; another file goes to the local view's
  // saved-file hook to be edited. 0 without a local tree window.
  int OpenSiteFile(const CString& path);
  // The holding frame's active document; null without a holding frame.
  CDocument* GetHoldingFrameDocument() const;
  CFileView* GetSiteFileView() const;
  CRemFileView* GetRemoteFileView() const;
  // An empty text is kept as a single blank.
  void SetStatusText(const CString& text) override;
  CString GetStatusText() const override;
  void ShowSiteLog(bool show);
  bool IsLogFocused() const;
  CFTPLog* Log() { return log_.get(); }
  void RequestRefresh() override { refreshOnActivation_ = 1; }
  bool IsRefreshRequested() const { return refreshOnActivation_ != 0; }
  // Set while the views refresh and when the program becomes active.
  void SetRefreshPending(bool pending) { refreshPending_ = pending ? 1 : 0; }
  bool IsRefreshPending() const { return refreshPending_ != 0; }
  void RequestStop() override;
  bool IsCollapsed() const override { return collapsedMode_ != 0; }
  void SetCollapsed(bool collapsed) { collapsedMode_ = collapsed ? 1 : 0; }
  void RepaintBar() override;
  // The site list asks to exit while an operation runs: the operation is
  // asked to stop and the exit runs when it ends.
  void PutOffExit();
  bool IsStopRequested() const override { return stopRequested_ != 0; }
  int TransferTimeout() const { return transferTimeout_; }
  void SetRememberedRemoteFolder(const CString& folder) { rememberedRemoteFolder_ = folder; }
  CString GetRememberedRemoteFolder() const { return rememberedRemoteFolder_; }
  // The server test of the definition pages changes the folder for its
  // length and puts it back.
  CString& RememberedRemoteFolderText() { return rememberedRemoteFolder_; }
  // The site definition dialogs (29.121's EditSites); nothing while an
  // operation runs.
  void EditSites(bool newSite, bool editSite, int mode, int page, int siteIndex, bool bringToFront) override;
  bool IsEditingSites() const { return siteDefinitionBusy_ != 0; }
  // The site window's part of the application's exit: the layout is kept.
  void SaveLayout();
  void LoadLayout();

  CSiteBar& Bar() { return bar_; }
  SiteFloater& Host() { return host_; }
  void SetStatusBar(CStatusBar* bar) { statusBar_ = bar; }
  void SetSplitter(CSiteSplitter* splitter) { splitter_ = splitter; }

  // SiteBarSiteWindow
  CView* LocalFileView() override;
  CView* RemoteFileView() override;
  CWnd* LocalFileTree() override;
  CWnd* RemoteFileTree() override;
  void GetLocalSelectedPaths(std::vector<CString>& paths) override;
  bool LayOutForMode(int oldMode, int newMode) override;
  void LayOutMapPanes(UINT command) override;
  void ActivateView(CView* view, CWnd* focusWindow) override;
  bool TakeFilesRefreshPending() override;
  CFont* UIFont() override { return uiFont_; }
  bool IsMapRebuildPending() override { return siteMapStale_ != 0; }
  bool ToggleExpanded() override;
  void SwitchViews() override { OnSwitchViews(); }
  bool HasHost() override;
  // The host floats in its holding frame: no panel dock takes it.
  bool IsHostDocked() override { return false; }
  void RelayoutHost() override;
  void ExpandHost() override;
  CView* ActivePane() override { return activePane_; }
  CWnd* FocusWindow() override { return focusWindow_; }
  CSiteView* MapView() override;
  void SetLastSiteView(CView* view) override;
  void ActivateSiteView(CView* view) override;
  void SetMapRebuildPending(bool pending) override { siteMapStale_ = pending ? 1 : 0; }
  bool ShowZoom(float zoom) override;
  bool PanelWidths(int& clientWidth, int& recordedWidth) override;
  void FocusFileTree(bool local) override;
  void DropFileViewHighlights() override;
  void SelectLocalPaths(const std::vector<CString>& paths) override;
  void RunLocalOperation(SiteMapLocalOperation operation) override;

  // SiteWindowLink
  bool CellTipsEnabled() const override { return toolTips_ != 0; }
  int SiteBarMode() const override;
  void SetFileViewRedraw(CSiteFileView& view, bool on) override;
  CWnd* FocusedTreeWindow() const override { return focusWindow_; }
  void SetFocusedPair(CWnd* tree, CView* view) override;
  void ActivateFocusedView() override { ActivateView(activePane_, focusWindow_); }
  bool FocusPane(CView* view) override { return SetActivePane(view) != 0; }
  CView* SiteMapPane() override { return GetSiteMapPane(); }
  bool IsSplitterWindow(const CWnd* window) const override;
  void RefreshSiteMap(bool now) override;
  void SelectPathsInSiteMap(const std::vector<CString>& paths) override;
  // The main window's active frame is the one holding the window.
  bool IsActiveFrame() const override;
  void RememberRemoteFolder(const CString& folder) override { rememberedRemoteFolder_ = folder; }
  CString RememberedRemoteFolder() const override { return rememberedRemoteFolder_; }

  // FtpLogSiteWindow
  CWnd* GetWindow() override { return this; }
  HFONT GetFont() override;
  int GetLogFlag() const override { return logVisibleAtExit_; }
  void SetLogFlag(int flag) override { logVisibleAtExit_ = flag; }
  bool IsEditorOrPanelFrame(HWND window) override;
  void OnLogDeactivated(UINT, HWND, BOOL) override {}
  HPALETTE GetSharedPalette() override { return nullptr; }
  void OnQueryNewPalette() override {}
  void BroadcastPaletteChanged(HWND) override {}

  // SiteWindowEntryTarget
  void SwitchToViewMode(int viewMode) override;
  void LayOutAgain() override;
  void SetTransferTimeout(int seconds) override { transferTimeout_ = seconds; }
  void Shutdown() override;
  bool ActivatePane(SiteViewFocus pane) override;
  void SendSiteBarCommand(UINT command) override;
  bool IsActionPending() override { return operationInProgress_ != 0; }
  CString RemoteRoot() override { return rememberedRemoteFolder_; }
  CString* KeptServerFolder() override { return &rememberedRemoteFolder_; }
  bool HasSiteMapView() override { return MapView() != nullptr; }
  void ToggleSiteMapLinks() override;
  void RefreshFileLists() override;

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnDestroy() override;
  void OnClose() override;
  LRESULT OnActivateApp(WPARAM active, LPARAM);
  LRESULT OnDropFiles(WPARAM, LPARAM);
  // The script menus' items of a pop-up get their states first.
  void OnInitMenuPopup(CMenu* menu, UINT index, BOOL systemMenu);
  void OnCloseCommand() { OnClose(); }
  void OnToolTips() { toolTips_ = toolTips_ ? 0 : 1; }
  void OnUpdateToolTips(CCmdUI* ui);
  void OnLocalRefresh();
  void OnRemoteRefresh();
  void OnUpdateDisabled(CCmdUI* ui);
  void OnUpdateEnabled(CCmdUI* ui);
  void OnExit();
  void OnNewSite() { EditSites(true, false, -1, 0, -1, true); }
  void OnSiteList() { EditSites(false, false, -1, 0, -1, true); }
  void OnToggleLog();
  void OnUpdateToggleLog(CCmdUI* ui);
  void OnSiteCommand(UINT id);
  void OnStop() { stopRequested_ = 1; }
  void OnSwitchViews();
  void OnZoom(UINT id);
  void OnNothing() {}
  LRESULT OnSiteErrorReport(WPARAM texts, LPARAM);
  LRESULT OnQuiet(WPARAM, LPARAM) { return 0; }
  void OnRelayedCommand(UINT id);
  void OnDeferredRelayedCommand();
  void OnPlainRelayedCommand(UINT id);
  void OnUpdateRelayed(CCmdUI* ui);
  void OnActivateDocumentFrame(UINT id);
  void OnUpdateDocumentFrame(CCmdUI* ui);
  void OnSiteFilesCommand();
  void OnUpdateSiteFilesCommand(CCmdUI* ui);
  void OnSiteMapPanelCommand();
  void OnUpdateSiteMapPanelCommand(CCmdUI* ui);
  void OnAssetsPanel();
  void OnSiteMapCommand(UINT id);
  void OnUpdateSiteMapCommand(CCmdUI* ui);
  void OnScriptCommand(UINT id);
  void OnUpdateScriptCommand(CCmdUI* ui);
  void OnLocalViewCommand();
  void OnRemoteViewCommand();
  void OnNewServerDefinition();
  void OnEditServerDefinition();
  void OnFind();
  void OnSelectOnServer();
  // Selects the server rows of the local selection; answers how many.
  int SelectLocalSelectionOnServer();
  void OnUpdateSelectOnServer(CCmdUI* ui);
  // Every path selected in the local list is a file or folder path.
  bool LocalSelectionIsPaths();
  void OnReplace();
  void OnSynchronize();
  // The site of the first selected local item becomes the current site,
  // the operation mark and the selection kept over the change.
  void SelectSiteOfLocalSelection(CFileView& local, const CString& first);
  void Synchronize(const SyncChoice& choice, bool nothingSelected, CView* remembered, CWnd* rememberedFocus);
  void OnUpdateSynchronize(CCmdUI* ui);
  void OnAbout();
  void OnHomePage();
  void OnPreferences();

  DECLARE_MESSAGE_MAP()

 private:
  void ResetFields();
  // Activates the frame manager's active document frame and sends it the
  // command; nothing without one (or while a modal state is active when
  // asked).
  void RelayToDocumentFrame(UINT id, bool unlessModal);
  bool SiteFilesCommandEnabled(int mode) const;
  void CreateLogWindow();
  void RunExit();
  CSiteFileView* TreeViewOf(int which) const;
  CWnd* TreeOf(CView* view) const;

  SiteFloater& host_;
  CSiteBar bar_;
  CStatusBar* statusBar_ = nullptr;
  int collapsedMode_ = 0;
  CSiteSplitter* splitter_ = nullptr;
  int siteDefinitionBusy_ = 0;
  CFrameWnd* holdingFrame_ = nullptr;
  int siteMapStale_ = 1;
  int stopRequested_ = 0;
  int operationInProgress_ = 0;
  int localRedraw_ = 1;
  int remoteRedraw_ = 1;
  int refreshOnActivation_ = 0;
  int refreshPending_ = 0;
  int logVisibleAtExit_ = 0;
  int transferTimeout_ = 15;
  int switchingViews_ = 0;
  // The site list put off an exit until the running operation ends.
  int exitPending_ = 0;
  // The mode the status bar's expand toggle came from (1 or 2).
  int expandedFrom_ = 1;
  CWnd* focusWindow_ = nullptr;
  CView* activePane_ = nullptr;
  CString statusText_;
  // The user-interface font of the bar's texts and the log's controls.
  CFont* uiFont_ = nullptr;
  int toolTips_ = 1;
  SiteWindowLink* formerLink_ = nullptr;
  std::unique_ptr<SiteListener> listener_;
  std::unique_ptr<CFTPLog> log_;
  CString rememberedRemoteFolder_;
};
