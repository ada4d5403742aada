// The document frame of an editor window inside the main window: its
// toolbar row on top, the editing view, and the status bar below. The
// first frame of a run opens maximised, and Alt+Left, Alt+Right and
// Alt+Home reach the editing view as keypad keys in the edit state.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "SiteManager/states/file_state_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "foundation/support/listener.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/afx/tool_bar.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/document/frame_status_message.h"
#include "shell/app/frames/document/frame_view_settings.h"
#include "shell/app/frames/document/simple_dock_window.h"
#include "shell/app/frames/document/throbber.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/status/cz_status_bar.h"
#include "shell/app/frames/status/workspace_state.h"

inline constexpr UINT kFileNewCommand = 0xE100;
inline constexpr UINT kFileOpenCommand = 0xE101;
inline constexpr UINT kFileSaveCommand = 0xE103;
inline constexpr int kKeypad4 = 0x64;
inline constexpr int kKeypad6 = 0x66;
inline constexpr int kKeypad7 = 0x67;
inline constexpr UINT kMessageStaticId = 59651;
inline constexpr UINT kSpecialMessageId = 59653;
inline constexpr int kSpecialMessageHeight = 28;
// The message shown instead of the views is at least this wide.
inline constexpr int kMessageMinWidth = 300;
inline constexpr int kMessageHeight = 100;
// The window list: a command per document frame, by position.
inline constexpr UINT kWindowListFirst = 30300;
inline constexpr UINT kWindowListLast = 30399;
// Two commands the frame always greys.
inline constexpr UINT kAlwaysDisabledEditCommand = 31453;
inline constexpr UINT kAlwaysDisabledMenuItem = 43000;
inline constexpr UINT kAboutCommand = 57664;
// A new page of the default document type.
inline constexpr UINT kNewDefaultPageCommand = 31402;
// A new page that starts as a copy of the current one.
inline constexpr UINT kNewPageFromCurrentCommand = 32039;
// Commands that belong to the site window; the site window's own ids for
// the first two pairs.
inline constexpr UINT kSiteFilesCommand = 32027;
inline constexpr UINT kSiteWindowFilesCommand = 40026;
inline constexpr UINT kSiteMapCommand = 32369;
inline constexpr UINT kSiteWindowMapCommand = 40054;
inline constexpr UINT kSiteWindowCommandFirst = 5000;
inline constexpr UINT kSiteWindowCommandLast = 6000;
// The first child-window id of a script toolbar of a document frame.
inline constexpr UINT kFirstScriptToolbarId = 59425;
inline constexpr WPARAM kNextWindowSystemCommand = 0xF040;
// The workspace's private messages to its frame; the middle one opens the
// workflow tracking dialog.
inline constexpr UINT kFirstWorkspaceMessage = 0x1850;
inline constexpr UINT kLastWorkspaceMessage = 0x1856;
inline constexpr UINT kWorkflowTrackingMessage = 0x1853;
// The framework's idle prompt, which shows the frame's status message.
inline constexpr UINT kIdlePromptId = 0xE001;
// The page properties command of the menu and of the toolbar.
inline constexpr UINT kPagePropertiesCommand = 30008;
inline constexpr UINT kPagePropertiesToolbarCommand = 30252;
inline constexpr int kFirstPagePropertiesTab = 1;
// The start page the frame's own commands ask for: the sheet then stays on
// its first page, whatever the mode.
inline constexpr int kPagePropertiesFrameStartPage = 0;
inline constexpr int kLastPagePropertiesTab = 4;
// Opens or closes the head row above the design view.
inline constexpr UINT kToggleHeadPaneCommand = 32366;
// The script toolbars the workspace shows and hides as it switches between
// browsing and editing; the frame shows the others in its toolbar row.
inline constexpr const char16_t* kBrowserToolbarId = u"Browser_Toolbar";
inline constexpr const char16_t* kBrowserAddressToolbarId = u"Browser_Address_Toolbar";
inline constexpr const char16_t* kObjectsToolbarId = u"TL_Toolbar_Objects";
inline constexpr const char16_t* kTextStateToolbarId = u"TL_Toolbar_Text";
inline constexpr const char16_t* kImageToolbarId = u"TL_Toolbar_Image";
// The received draft's and the sent drafts' bars, shown in those states.
inline constexpr const char16_t* kInBoxToolbarId = u"InBox_Toolbar";
inline constexpr const char16_t* kSentItemsToolbarId = u"SentItems_Toolbar";
// The script toolbar of text editing, hidden when its frame closes.
inline constexpr const char16_t* kTextToolbarId = u"Text_Toolbar";
// The script menu bar of the main window, which a page window of its own
// carries.
inline constexpr const char16_t* kMainMenuBarId = u"TLMainWindow";
inline constexpr int kRulerDesignHeight = 640;
// The framework's help commands: the help's index (twice), help on using
// help, context help and help for what has the keyboard.
inline constexpr UINT kHelpIndexCommand = 57666;
inline constexpr UINT kHelpUsingCommand = 57668;
inline constexpr UINT kContextHelpCommand = 57669;
inline constexpr UINT kHelpForFocusCommand = 57670;
inline constexpr UINT kDefaultHelpCommand = 57671;
// Asks a window for the help context of a point of it (client
// coordinates in lParam); 0 when it has none.
inline constexpr UINT kHelpHitTestMessage = 0x0366;
// Recreates the site files panel's cache; the panel answers its update.
inline constexpr UINT kRecreateSiteCacheCommand = 32367;

// Whether the command a document frame runs now came from a key of an
// accelerator table rather than a menu or a button.
bool IsCommandFromAccelerator();
// Whether the command carried out now came through the site window, which
// holds a scope of it while it dispatches a command.
bool IsCommandFromSiteWindow();
class SiteWindowCommandScope {
 public:
  SiteWindowCommandScope();
  ~SiteWindowCommandScope();
  SiteWindowCommandScope(const SiteWindowCommandScope&) = delete;
  SiteWindowCommandScope& operator=(const SiteWindowCommandScope&) = delete;

 private:
  bool outer_;
};

// The frame shows its page for editing, or the browser.
inline constexpr int kEditViewMode = 0;
inline constexpr int kBrowseViewMode = 1;

class CorvelDoc;
class CorvelView;
class CZCorvelFrame;

// The frame's ear on its browser's notifications.
class FrameBrowserEvents : public Listener<FrameBrowser*, long> {
 public:
  explicit FrameBrowserEvents(CZCorvelFrame& frame) : frame_(frame) {}
  int ListenToMessage(FrameBrowser* sender, long code) override;

 private:
  CZCorvelFrame& frame_;
};

class CZCorvelFrame : public CorvelFrame {
  DECLARE_DYNCREATE(CZCorvelFrame)

 public:
  CZCorvelFrame() = default;
  ~CZCorvelFrame() override;

  // Cascaded from the last active frame, at the stored placement or a
  // default size, inside the main window's client area; the next show
  // command says whether it starts maximised.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  // The page's title, name and unsaved-changes mark; a maximised current
  // frame has the main window's title follow.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The page's name for the user: of the page edited (the workspace's file
  // address, else the page's path), or of the address browsed; a draft
  // file shows its primary page's title, a file that is no page its name.
  void GetPageDisplayName(CString& out) const override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Frames paint their background once the first frame has loaded.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  // The panel behind the toolbar row and the views, and its header's
  // height (the height of the toolbar that heads it, else 25).
  RECT FramePanelRect() const;
  int FramePanelHeader() const;
  // The script menus' items and the Favorites items, then the frame's other
  // commands.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void SetStatusHint(const CString& text) override;
  // The idle prompt's text: a message set here, until it is cleared, an
  // unlocked one goes after three seconds of idle prompt. Nothing happens
  // for a hidden frame.
  void SetStatusMessage(const CString& text, bool lock);
  void ClearStatusMessage();
  void UnlockStatusMessage();
  void OnIdleStatus();
  const FrameStatusMessage& StatusMessage() const { return statusMessage_; }
  // A link's address in the status bar's second pane while the pointer is
  // over it; clearing lets the panes show their own content again.
  void SetStatusLinkText(const CString& text);
  void ClearStatusLinkText();
  bool IsStatusLinkTextBusy() const { return linkStatusBusy_; }
  // The status bar's panes follow the frame's mode and page.
  void UpdateStatusPanes();
  void GetMessageString(UINT nID, CString& rMessage) const override;
  // The frame's script toolbars follow whether it is the current page frame.
  void ShowToolbars(bool show);
  // The frame's script toolbars, numbered from its next control-bar id: laid
  // out on their own, or like those of a last active frame that shows at
  // its own size, else by default. Not for a frame made hidden until it
  // shows, nor in a run that only administers a site. False when their dock
  // bars cannot be made.
  bool CreateToolbars(bool arrangeAlone);
  // Their windows and the list go.
  void DestroyToolbars();
  // Kept for the status bar, which shows it unless the frame is hidden.
  void SetDownloadSizeText(const CString& text) override;
  // The download size is reckoned at the frame's next idle time: a big
  // page's count is a pass over all of it, which waits until the page shows.
  void UpdateDownloadSizeWhenIdle() { downloadSizeDue_ = true; }

  // The view that shows the frame's page: the active view when it is an
  // editing or frameset view, else the editing view of the page remembered
  // on going to browse mode, else the frameset view, else the page's
  // editing view.
  CView* GetDocumentView() const;
  FrameViewKind ActiveViewKind() const override;
  CZCorvelDoc* ActiveViewDocument() const override;
  BOOL DocumentViewIsEditing() const override;
  CZCorvelDoc* DocumentViewDocument() const override;

  LRESULT OnLaunchDocumentMessage(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnLaunchDocumentListMessage(WPARAM wParam, LPARAM lParam) override;
  // An outside image editor's response for the page of the editing view.
  LRESULT OnResponseFileMessage(WPARAM wParam, LPARAM lParam) override;
  // The program may end with the session only when every frame has settled
  // its pages, the template updates that brings ran, and the user let a busy
  // site update go.
  BOOL OnQueryEndSession() override;
  // The page properties dialog on a tab (1 to 4); 0 for any other tab or
  // without a dialog.
  int ShowPagePropertiesTab(int tab);
  // A frame-manager walk step that passes every frame by.
  static int PassFrameBy(CorvelFrame*) { return 0; }
  // The user's return to the program: the first activation afterwards asks
  // the frame (by the frame-sync message) to compare the open pages with
  // their files.
  void OnMainFrameActivateApp(BOOL active, DWORD thread) override;
  void OnMainFrameActivate(UINT state, CWnd* other, BOOL minimised) override;
  // A click that brings the program back: when a page's file changed
  // meanwhile (and the user is to be asked), the click only activates.
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
  // The frame-sync message: the outside-change watch over the open pages.
  LRESULT OnSyncFileMessage(WPARAM wParam, LPARAM lParam);
  static UINT SyncFileMessage();
  // The automatic link-check results message, which frames ignore.
  static UINT AutoCheckResultsMessage();

  // Maximised, the frame fills the main window's client area without a
  // caption, and follows its size.
  void Maximise();
  bool IsMaximised() const { return maximised_; }
  // Back to a window of its own; the frames it covered lay themselves out.
  void Restore();
  // The frame was laid out while another maximised frame covered it: the
  // layout waits until it shows.
  bool HasDeferredLayout() const { return deferredLayout_; }
  void FitToClientArea();

  // Inside fixed margins: the toolbar row on top, the status bar at the
  // bottom, the editing rows or the browser (or the message) between.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The toolbar row at rect's top; rect's top moves below it.
  void LayoutBars(RECT& rect);
  // The row alone, for toolbar switches.
  void LayoutBarsOnly();
  SimpleDockWindow& ToolbarDock() { return simpleDock_; }
  // Null when the program gives frames none.
  CControlBar* InfoBar() const { return infoBar_.get(); }
  // The toolbar row and, outside launch-and-administer runs, its toolbar,
  // busy animation and information bar; then the frame's layout.
  BOOL CreateBars() override;
  // The page-state machine and the workspace the frame asked for when it
  // was made; null when the program gave it none.
  FileStateManager* FileStates() const { return fileStateManager_.get(); }
  FrameWorkspace* Workspace() const { return workspaceManager_.get(); }

  // Browse mode shows the browser instead of the head and design rows;
  // returning to edit mode sends the browser to the program's neutral
  // page. Relayout only leaves the showing and hiding to the layout.
  void SetViewMode(int mode, bool relayoutOnly) override;
  // The frame's browser, made on first use; with create its window too,
  // hidden until browse mode shows it. Null when the program has none.
  FrameBrowser* GetBrowser(bool create);
  CString GetBrowserTitle();
  // The page the frame showed before it went to browse mode; null once that
  // page is gone.
  CorvelDoc* RememberedDocument() const { return rememberedDocument_; }
  // The user's choice of the code view, read when the frame opens a page.
  void ReadViewSettings();
  // Set while a page is being put into the frame (by the template, and
  // around LoadFrame); SetInOpen answers the value it replaces.
  bool SetInOpen(bool inOpen);
  bool IsInOpen() const { return inOpen_; }
  // From its close by the frame manager on, the frame takes neither the
  // focus nor prompts.
  void MarkClosing() { closingMark_ = true; }
  bool IsClosing() const;

  // The head and design splitter of a frame that shows a page; else null.
  WysiwygSplitterWnd* HeadSplitter() const { return headSplitter_.get(); }
  // The head row shows: its height is not 0 and not below its minimum.
  bool IsHeadContentOpen() const;
  // The page the design pane shows: the frameset's page (isFrameset set),
  // or the single page; null without one.
  CorvelDoc* GetFrameDocument(bool& isFrameset) const;
  // That page is a library item.
  bool IsLibraryItemDocument() const;
  // The head view shows the page's head; a library item closes the head
  // row until an ordinary page shows again.
  void ShowDocumentInHeadViews(CDocument* document) override;
  // What a closing frame leaves for the next: the rows (not for a library
  // item), layout mode and invisible elements, the text toolbar hidden and
  // the floating toolbars it hid shown again (not while the program exits).
  // Nothing for a hidden frame.
  void SaveClosingSettings();
  // A page window of its own leaves the screen as it closes: hidden with the
  // pop-ups it owns and put below the other windows, none activated.
  void LeaveScreenBeforeClosing();

  // The editing aids, the same on every editing view the frame shows.
  // Layout mode and expanded tables mode exclude each other; the intro to
  // expanded tables shows once a run when asked for.
  void SetLayoutMode(bool on);
  void SetExpandedTablesMode(bool on, bool showIntro);
  void SetShowTableWidths(bool on);
  void SetShowTableBorders(bool on);
  void SetShowInvisibles(bool on);
  void SetHideAllVisualAids(bool on);
  bool GetLayoutMode() const { return layoutMode_; }
  bool GetExpandedTablesMode() const { return expandedTablesMode_; }
  bool GetShowLayoutTableTabs() const override { return layoutTableTabsShown_; }
  bool GetShowTableWidths() const { return tableWidthsShown_; }
  bool GetShowTableBorders() const { return tableBordersShown_; }
  bool GetShowInvisibles() const { return invisiblesShown_; }
  bool GetHideAllVisualAids() const override { return allVisualAidsHidden_; }

  // A centred message instead of the views, until HideMessage.
  void ShowMessage(const CString& text);
  void HideMessage();
  bool InMessageMode() const { return messageMode != 0; }
  CStatic& MessageStatic() { return messageStatic_; }
  // A bar of text above the views (the browser or the editing rows), for
  // what the workspace has to tell about the page instead of showing it;
  // the frame lays itself out again after each.
  void ShowSpecialMessage(const CString& text);
  void HideSpecialMessage();
  bool IsSpecialMessageShown() const { return specialMessageShown_; }
  CStatic& SpecialMessageBar() { return specialMessage_; }
  // Fades the toolbar dock (toolbars and information bar) in or out; while
  // the frame is not on screen the dock is shown or hidden at once.
  void FadeToolbars(bool fadeIn);
  // The alphas and ticks of the last fade's steps; none when it was not seen.
  const std::vector<int>& LastFadeAlphas() const { return lastFadeAlphas_; }
  const std::vector<ULONGLONG>& LastFadeTicks() const { return lastFadeTicks_; }

  CToolBar& ToolbarRow() { return toolbar_; }
  // Null until the frame's browser exists.
  Throbber* BusyAnimation() { return throbber_.get(); }
  CZStatusBar& StatusBar() { return statusBar_; }
  // The frame's script toolbars; null when it has none.
  FrameToolbars* ScriptToolbars() const { return scriptToolbars_.get(); }
  // What scripts ask of the frame's toolbars; without toolbars nothing
  // happens and the answers are false.
  bool IsToolbarVisible(const CString& id) const;
  // Laid out later: the caller lays the frame out once after its changes.
  void ShowScriptToolbar(const CString& id, bool show, bool layOutLater = false);
  void SetToolbarItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                               const CString& value);
  bool FindToolbarItem(const CString& toolbarId, const CString& itemId) const;
  void SetShowIconLabels(bool show);
  bool GetShowIconLabels() const;
  // In the edit state keys go to the editing view; in browse state (a
  // frame for reading only) they keep their meaning.
  // With a workspace, its edit state.
  bool IsEditState() const;
  // Rewrites Alt+Left, Alt+Right and Alt+Home into keypad 4, 6 and 7 in
  // the edit state; true when it did.
  bool MapAltLeft(MSG& msg) const;
  // Control+Alt+Tab moves the keyboard to the next floating panel (with
  // Shift, the one before); true when the key was that one, which goes no
  // further.
  static bool CycleFloatingPanels(const MSG& msg);
  // Context help waits for the click that names a window.
  bool InContextHelpMode() const { return contextHelpMode_; }

  // The frame's embedded browser; null while it has none. Its maker (the
  // workspace) hands it in, and hands in null before it deletes it.
  FrameBrowser* Browser() const { return browser_; }
  void SetBrowser(FrameBrowser* browser);
  // A notification of the frame's browser: a browser growing busy in edit
  // mode is stopped, a changed title shows in browse mode, a refresh draws
  // the page's view afresh. Always 0, so that others hear it too.
  int OnBrowserNotification(FrameBrowser* browser, long code);
  // Browsing: the workspace shows its browser (a frame without a workspace
  // browses when it is for reading only).
  bool InBrowseMode() const;
  // The head row's view is the active view.
  bool ShowsHeadView() const;
  // The view that shows the page becomes the active view, given the
  // keyboard when asked; the code view is no longer the active one.
  void ActivateDocumentView(bool giveFocus);
  // The same, with the keyboard, unless the frame shows its browser.
  void ActivateDocumentViewUnlessBrowsing();
  // The code view marks itself active in its frame; leaving the frame or
  // activating the page's view clears the mark.
  bool IsCodeViewActive() const { return codeViewActive_; }
  void SetCodeViewActive(bool active) { codeViewActive_ = active; }
  // The frame's template-based pages compared with their templates; the
  // updates go to the open template-update tracker.
  void RefreshTemplateInstances();
  // Every editing view of the frame's page is drawn again; refreshing also
  // erases their background first.
  void InvalidateDocumentViews();
  void RefreshDocumentViews();
  // Every editing view of the frame's page lays it out afresh, as changed
  // display preferences (invisible elements, fonts, colours) ask.
  void RebuildDocumentViews();
  // The program's palette realised in the frame's window; true when that
  // changed the screen's colours, which every frame's editing views then
  // show and every top-level window hears of ("_corvel_palette_changed_").
  bool RealiseAppPalette();
  static void RepaintForPaletteChange();
  static UINT PaletteChangedMessage();

  // The first activation of a run's first frame has been made; tests start
  // a run afresh.
  static void ResetFirstActivation();
  // Whether the program is marked active (it starts so), and whether the
  // next activation is the first since the user came back.
  static bool ApplicationActive();
  static bool PendingFirstActivation();

 protected:
  // The design pane is the frameset view, which shows the page in its
  // frames.
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context) override;
  // The workspace's private messages go to the frame's workspace manager; a
  // pop-up about to show is prepared by the script menus first.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
  void OnDestroy() override;
  // Through the frame manager, which keeps one frame open.
  void OnClose() override;
  // The frame taking the keyboard focus becomes the current page frame and
  // hands the focus on to its editing view; nothing while it or the
  // program closes.
  LRESULT OnFrameFocus(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetMessageStringMessage(WPARAM wParam, LPARAM lParam);
  void OnFileSave();
  // The frame's own commands and window messages.
  LRESULT OnMinMaxInfo(WPARAM wParam, LPARAM lParam);
  // The frame background and panel, around the children; the browser
  // framed by lines.
  LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommandHelpQuery(WPARAM wParam, LPARAM lParam);
  void OnWindowListCommand(UINT id);
  void OnCommandWithoutEffect();
  // The about box, unless the splash (or an about box) is up.
  void OnAbout();
  void OnNewDefaultPage();
  void OnNewPageFromCurrent();
  // With Shift and Control or Alt held, the page information report of the
  // last active frame instead.
  void OnPageProperties();
  // 1 when the dialog was there to open on startPage.
  int OpenPageProperties(int startPage);
  // A Favorites item: the active page frame's browser goes where it leads.
  void OnFavorite(UINT id);
  // Favorites wait while the program works offline or the last active
  // frame's workspace holds a pending item.
  void OnUpdateFavorite(CCmdUI* ui);
  // A site window command: to the visible site window, brought to the
  // front; otherwise the site files panel is shown.
  void OnSiteWindowCommand(UINT id);
  void OnUpdateAlwaysDisabled(CCmdUI* ui);
  void OnUpdateEnabledOutsideModalState(CCmdUI* ui);
  // A link button pointing across the frame: drawn afresh at once; 2 when
  // the point names no link, else 1.
  LRESULT OnLinkButtonGetUrl(WPARAM wParam, LPARAM lParam);
  LRESULT OnIgnoredMessage(WPARAM wParam, LPARAM lParam);
  // The ruler's change: its look kept for the next ruler, and the editing
  // view taking the new origin or units.
  LRESULT OnRulerUpdateMessage(WPARAM change, LPARAM lParam);
  // A changed system setting: the wheel's lines per notch are asked again.
  LRESULT OnSettingChangeMessage(WPARAM wParam, LPARAM lParam);
  // The next-window command of a maximised frame: the frame behind it
  // becomes active and maximised.
  LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
  // Another window's palette change: the frame's palette is realised again.
  LRESULT OnPaletteChanged(WPARAM changer, LPARAM lParam);
  // The site files panel answers whether its cache can be recreated.
  void OnUpdateRecreateSiteCache(CCmdUI* ui);
  void OnToggleHeadPane();
  // Enabled unless hidden or showing a library item; checked while the head
  // row is open.
  void OnUpdateToggleHeadPane(CCmdUI* ui);
  // A help command from a key is not the frame's to answer.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHelpIndex();
  void OnHelpUsing();
  // The window tracking the mouse or the one with the keyboard, or one it
  // sits in, answers with its help; the frame's own answer shows nothing.
  void OnHelpForFocus();
  // The help cursor until the next click: the window clicked (or one it
  // sits in) names its help context, else the help's index shows. Another
  // button, Escape or the mouse taken elsewhere ends the wait.
  void OnContextHelp();

  DECLARE_MESSAGE_MAP()

 private:
  SimpleDockWindow simpleDock_;
  CToolBar toolbar_;
  std::unique_ptr<CControlBar> infoBar_;
  bool barsCreated_ = false;
  bool inLayout_ = false;
  bool deferredLayout_ = false;
  RECT laidOutClient_{0, 0, 0, 0};
  CZStatusBar statusBar_{this};
  std::unique_ptr<Throbber> throbber_;
  std::unique_ptr<FrameToolbars> scriptToolbars_;
  UINT nextToolbarId_ = kFirstScriptToolbarId;
  // Made while the program opened a page unseen: no toolbars until shown.
  bool toolbarsAwaitShow_ = false;
  // The frame takes drags over the parts its views leave (and refuses them).
  COleDropTarget dropTarget_;
  // A new workspace state shows in the frame's panel: the frame is drawn
  // afresh.
  class WorkspaceEvents : public Listener<FrameWorkspace*, const StateChangeMsg*> {
   public:
    explicit WorkspaceEvents(CZCorvelFrame& frame) : frame_(frame) {}
    int ListenToMessage(FrameWorkspace*, const StateChangeMsg*) override {
      if (::IsWindow(frame_.m_hWnd)) frame_.Invalidate(TRUE);
      return 0;
    }

   private:
    CZCorvelFrame& frame_;
  };
  WorkspaceEvents workspaceEvents_{*this};
  // The toolbars the workspace shows by state.
  static bool IsWorkspaceStateToolbar(const CString& id);
  // The script toolbars made inside the toolbar row, in their list's order.
  std::vector<std::pair<CString, CControlBar*>> ScriptRowToolbars() const;
  // The browser's toolbar, else the frame's own: the busy animation's place.
  CWnd* ThrobberHost();
  // The views, title and menu bar follow the frame's activation among the
  // main window's children.
  void ActivateAmongChildren(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  std::unique_ptr<FileStateManager> fileStateManager_;
  std::unique_ptr<FrameWorkspace> workspaceManager_;
  // The managers the program makes for the frame; its workspace heard.
  void MakeManagers();
  // The browser the hook made for the frame, when it made one.
  std::unique_ptr<FrameBrowser> ownedBrowser_;
  // The frame's embedded browser, while its maker lets it have one.
  FrameBrowser* browser_ = nullptr;
  FrameBrowserEvents browserEvents_{*this};
  // Watched by the document, which nulls it when it goes.
  CorvelDoc* rememberedDocument_ = nullptr;
  void RememberDocument(CorvelDoc* document);
  // That page's editing view in this frame (a frameset's first frame view).
  CView* RememberedDocumentView() const;
  // The window is the browse pane's or one of its children.
  bool InBrowsePane(const CWnd& window) const;
  bool codeViewActive_ = false;
  bool inOpen_ = false;
  bool closingMark_ = false;
  bool maximised_ = false;
  // Made while the program had no active frame: the first activation
  // maximises it.
  bool maximiseOnFirstShow_ = false;
  // Whether the frame stands inside the main window's client area.
  bool IsMdiChild() const;
  void KeepActiveLookBesideFloatingPanel(UINT state, HWND other);
  CStatic messageStatic_;
  int messageMode = 0;
  CStatic specialMessage_;
  bool specialMessageShown_ = false;
  // Its strip off the top of the views' area.
  void PlaceSpecialMessage(RECT& area);
  FrameStatusMessage statusMessage_;
  bool linkStatusBusy_ = false;
  ULONGLONG linkStatusTick_ = 0;
  bool downloadSizeDue_ = false;
  std::vector<int> lastFadeAlphas_;
  std::vector<ULONGLONG> lastFadeTicks_;

  std::unique_ptr<WysiwygSplitterWnd> headSplitter_;
  // The design row's ruler; a window that does not delete itself.
  std::unique_ptr<CWnd> rulerWindow_;
  HeadRowForLibraryItems headForLibrary_;
  bool layoutMode_ = false;
  bool layoutTableTabsShown_ = true;
  bool tableBordersShown_ = true;
  bool invisiblesShown_ = true;
  bool allVisualAidsHidden_ = false;
  bool tableWidthsShown_ = false;
  bool expandedTablesMode_ = false;

  bool contextHelpMode_ = false;

  // The views over the view area, or the message centred by the content
  // rectangle's size (client coordinates).
  void PlaceMessage(const RECT& area, const RECT& content);
  // True, marking the layout deferred, while another frame is maximised
  // over this shown one.
  bool DeferLayoutBehindMaximised();
  // The messages of context help's wait; true when one was taken.
  bool HandleContextHelpMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void EndContextHelp();
  // The editing views of the design pane (each frame of a frameset).
  std::vector<CorvelView*> EditingViews() const;
  // The last active page frame other than this, when visible, not
  // minimised and not showing a library item.
  CZCorvelFrame* UsableLastEditingFrame() const;
  // The rows' heights from that frame, else from the settings.
  void ApplyRowSettings();
  void InitEditingAids();
};
