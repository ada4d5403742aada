// CorvelFrame: the document frame of an editor window. Here it carries what
// the editing view asks of it (whether the page may be edited in it, the
// broadcast of which of its views it shows) and the queries the
// application's services combine; the frame code proper derives the real
// frame from it, and tests derive their own.
#pragma once

#include <memory>
#include <vector>

#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/frame_spelling_session.h"
#include "engine/view/frame/ruler_wnd_frame_ruler.h"
#include "foundation/memory/lazy_ptr_array.h"
#include "foundation/support/listener.h"
#include "platform/afx/mdi.h"
#include "platform/base/strings/cstring.h"

class CDocument;
class CorvelDoc;
class CorvelFrame;
class CorvelFramesetView;
class CRulerWnd;
class CZCorvelDoc;
class FrameRuler;

// Which views the frame shows: 0 source only, 1 design only, 2 both.
enum VisibleViews : int { kSourceViewOnly = 0, kDesignViewOnly = 1, kSourceAndDesignViews = 2 };

// What the frame's active view is.
enum class FrameViewKind : int {
  None = 0,
  Editing = 1,        // a CorvelView
  Frameset = 2,       // the frameset view
  OtherDocument = 3,  // the frame's other document view kind (source, preview)
  Browser = 4,        // the embedded browser
};

class CorvelFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CorvelFrame)

 public:
  CorvelFrame();
  // Pointers registered with the frame read null once it is gone.
  ~CorvelFrame() override;
  void RegisterNullingPointer(CorvelFrame** pointer);
  void UnregisterNullingPointer(CorvelFrame** pointer);
  // The same for holders that keep the frame under a base class pointer.
  LazyPtrArray& GetWatchedPointers() { return watchedPointers_; }

  // Inside the main window's MDI client; without an MDI main window (a page
  // opened for a script, or headless) the frame stands on its own.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  // Commands and state queries: the active view (and its document), the
  // frame's own tables, the main frame's table, the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Made while the application was started hidden: not an interactive
  // editor, so the editor's live commands are greyed in it.
  bool IsHiddenStart() const { return hiddenStart_; }
  static void SetApplicationStartedHidden(bool hidden);
  // The frameset view of the design pane; null until the frame has one.
  CorvelFramesetView* GetFramesetView() const { return framesetView_; }
  void SetFramesetView(CorvelFramesetView* view) { framesetView_ = view; }
  // The frame-borders visual aid, as the frameset view last set it.
  bool GetFrameBordersMode() const { return frameBordersMode_; }
  void SetFrameBordersMode(bool on) { frameBordersMode_ = on; }
  // Every visual aid reads as off while the frame hides them all.
  virtual bool GetHideAllVisualAids() const { return false; }
  // The ruler around the design view; null until the frame has one.
  CRulerWnd* GetRulerWnd() const { return ruler_; }
  void SetRulerWnd(CRulerWnd* ruler) { ruler_ = ruler; }
  // False, after telling the user, when the path's extension names a kind
  // of file that is never opened as a page.
  static bool CheckOpenableExtension(const CString& path);
  // Opens a local page in this frame in place of its page, or in a frame of
  // its own when the user opens files in new windows; a frame that already
  // shows it comes to the front instead.
  void OpenDocumentFromPath(const CString& path);
  // The design pane shows the frameset's no-frames content.
  bool ShowsNoFramesContent() const;
  // Before the frame gives up its page: every document of the whole
  // frameset settled, saved or given up; false when the user keeps one. A
  // hidden frame or one without a frameset view agrees. A lone page's own
  // changes are asked about where it is replaced.
  virtual bool QuerySaveDocuments();
  // The grid settings every editing view of the frame takes (and is drawn
  // again with); those of its active editing view, else the program's.
  void ApplyStyleDefaults(const GridSettings& settings);
  GridSettings GetStyleDefaults() const;
  // The frame's spelling session, made on first use; null while the program
  // has no spelling check.
  FrameSpellingSession* GetSpellingSession();
  // 1 while the frame shows its embedded browser, 0 while it shows the
  // editing views.
  int GetViewMode() const { return viewMode_; }
  // Whether the view takes keys and commands: while the frame shows its
  // browser only the browsed page's own view does, never the editing views
  // hidden behind it, whose page the user cannot see.
  bool ViewTakesInput(const CView* view) const;
  // The mode to return to from the browser: "design" or "browse".
  void GetViewModeName(CString& name) const { name = viewModeName_; }
  void SetViewModeName(const CString& name) { viewModeName_ = name; }
  // Switches between the editing views (0) and the browser (1), laying the
  // frame out when asked. The frame keeps the mode; a frame that has a
  // browser also shows and hides its windows.
  virtual void SetViewMode(int mode, bool relayout);
  // Leaves the browser for the mode the mode name gives.
  void ReturnFromBrowserMode();
  // Stops the plug-in content of every page of the design pane.
  void StopPlugins();
  // Shows the page (a frameset page with its frames) in browser entry
  // browserIndex, or in the frame's own browser when asked and it shows its
  // browse view; true when a preview was started.
  bool PreviewInBrowser(int browserIndex, bool ownBrowser);
  // The pages the frame shows: those of its frameset's frames, else the
  // page of its document view.
  std::vector<CorvelDoc*> ShownDocuments() const;
  // Each page the frame shows is compared with its file and read again when
  // something else changed the file; the frame's views of a page that
  // changed are drawn afresh.
  void UpdateDocuments();
  // The picture store reads again the files that changed on disk; when any
  // did, every view of the frame is drawn afresh.
  void RepaintViews();
  // Set by the close command scripts send before they close the frame; the
  // frame manager reads and clears it.
  bool IsClosedByScript() const { return closedByScript_; }
  void ClearClosedByScript() { closedByScript_ = false; }

  // A frame for reading only: its views take no edits and start held.
  bool IsNoEditing() const { return noEditing_; }
  Broadcaster<CorvelFrame*, VisibleViews>& VisibleViewsBroadcaster() { return visibleViews_; }
  // Tells the frame's listeners which views now show.
  void ShowViews(VisibleViews views) {
    shownViews_ = views;
    visibleViews_.Broadcast(this, views);
  }
  VisibleViews ShownViews() const { return shownViews_; }

  // A frame kept alive but not shown to the user (a page opened for a
  // script or a template).
  virtual BOOL IsHidden() const { return !IsWindowVisible(); }
  virtual FrameViewKind ActiveViewKind() const { return FrameViewKind::None; }
  // The document of the active view; null without one.
  virtual CZCorvelDoc* ActiveViewDocument() const { return nullptr; }
  // The frame's document view exists and is a CorvelView.
  virtual BOOL DocumentViewIsEditing() const { return FALSE; }
  // The document of the frame's document view; null without one.
  virtual CZCorvelDoc* DocumentViewDocument() const { return nullptr; }
  // The auxiliary (second) view: exists, answers its special-view query,
  // allows opening in the frame.
  virtual BOOL HasAuxiliaryView() const { return FALSE; }
  virtual BOOL AuxiliaryViewIsSpecial() const { return FALSE; }
  virtual BOOL AuxiliaryViewAllowsOpenInFrame() const { return TRUE; }
  // The document is shown by a frameset view of this frame.
  virtual BOOL IsHeldByFramesetView(CZCorvelDoc*) const { return FALSE; }
  // The hint shown in the frame's status area (empty clears it).
  virtual void SetStatusHint(const CString& text) { statusHint = text; }
  // The page's download size and time for the status bar.
  virtual void SetDownloadSizeText(const CString& text) { downloadSizeText = text; }

  // What the main window hands on to its current document frame: the
  // launch messages of a later copy (wParam, lParam as sent), the log-off
  // query, and its own activation.
  virtual LRESULT OnLaunchDocumentMessage(WPARAM, LPARAM) { return 0; }
  virtual LRESULT OnLaunchDocumentListMessage(WPARAM, LPARAM) { return 0; }
  virtual LRESULT OnResponseFileMessage(WPARAM, LPARAM) { return 0; }
  virtual BOOL OnQueryEndSession() { return TRUE; }
  virtual void OnMainFrameActivate(UINT /*state*/, CWnd* /*other*/, BOOL /*minimised*/) {}
  virtual void OnMainFrameActivateApp(BOOL /*active*/, DWORD /*thread*/) {}

  // The frameset view is the view made active after the first update, as
  // when it filled the frame: a frameset page's own frame view goes during
  // that update.
  void InitialUpdateFrame(CDocument* document, BOOL makeVisible) override;
  // The frame's head-content handling for a page it now shows (a library
  // item shows no head content); nothing until the frame has head views.
  virtual void ShowDocumentInHeadViews(CDocument* /*document*/) {}

  // Whether layout mode shows the layout tables' header tabs.
  virtual bool GetShowLayoutTableTabs() const { return true; }

  // Builds the frame's bars once its window and views exist; false ends the
  // frame's creation. A frame without bars of its own has nothing to build.
  virtual BOOL CreateBars() { return TRUE; }
  // The page's name for the user; empty where the frame names none.
  virtual void GetPageDisplayName(CString& out) const { out.Empty(); }

  // The frame's ruler; null while it has none.
  virtual FrameRuler* GetRuler() { return ruler_ ? &rulerDriver_ : nullptr; }
  // The document its design view shows: set when the view takes the focus,
  // null once the view's window goes.
  virtual void SetViewDocument(CDocument* document) { viewDocument_ = document; }
  CDocument* GetViewDocument() const { return viewDocument_; }

  // The user dragged the design pane of the head splitter shut.
  bool IsDesignPaneDraggedShut() const { return designDraggedShut_; }
  virtual void SetDesignPaneDraggedShut(bool shut) { designDraggedShut_ = shut; }

  CString statusHint;
  CString downloadSizeText;

 protected:
  // For frames that switch their windows themselves.
  void NoteViewMode(int mode) { viewMode_ = mode; }
  void OnCloseByScript();
  void OnUpdateFrameLive(CCmdUI* ui);
  void OnUpdatePaste(CCmdUI* ui);
  void OnShowGrid();
  void OnSnapToGrid();
  void OnUpdateShowGrid(CCmdUI* ui);
  void OnUpdateSnapToGrid(CCmdUI* ui);
  void OnGridSettings();
  void OnPreviewCommand(UINT id);
  void OnUpdatePreview(CCmdUI* ui);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  // The frame's own commands that leave the page alone.
  void OnToggleRulers();
  void OnUpdateToggleRulers(CCmdUI* ui);
  void OnRulerUnits(UINT id);
  void OnUpdateRulerUnits(CCmdUI* ui);
  void OnResetRulerOrigin();
  void OnToggleNoFrames();
  void OnUpdateToggleNoFrames(CCmdUI* ui);
  void OnSaveFrameset();
  void OnSaveFramesetAs();
  void OnUpdateSaveFrameset(CCmdUI* ui);
  void OnSplitFrame(UINT id);
  void OnUpdateSplitFrame(CCmdUI* ui);
  void OnUpdateWindowListEntry(CCmdUI* ui);
  void OnEditInExternalEditor();
  void OnOpenInCodeEditor();
  // Find and Replace open the program's find window; Find Next searches
  // again with the selection or the last query.
  void OnFind();
  void OnReplace();
  void OnFindNext();
  void OnEditFontLists();
  // A page chosen in a folder below the program's, opened as a document.
  void OnOpenFromAppFolder(UINT id);
  void OnEditCommandsMenu();
  void OnMenusHelp();
  void OnSiteFilesPanel(UINT id);
  void OnUpdateSiteFilesPanel(CCmdUI* ui);
  void OnUpdateUnlessHiddenStart(CCmdUI* ui);
  void OnMakePageWritable();
  void OnUpdateMakePageWritable(CCmdUI* ui);
  void OnPreferencesPage(UINT id);
  void OnPageSiteCommand(UINT id);
  void OnTogglePanel(UINT id);
  void OnToggleHideAllPanels();
  void OnUpdateToggleHideAllPanels(CCmdUI* ui);
  void OnArrangePanels();
  // The insert panel's object commands (its buttons' shortcuts).
  void OnInsertPanelCommand(UINT id);
  void OnUpdateInsertPanelCommand(CCmdUI* ui);
  void OnUpdatePageSiteCommand(CCmdUI* ui);
  void OnFramePlaceholder(UINT id);
  // Open: panels leave their maximized state and the frame its browser;
  // the application's open then asks for the file.
  BOOL OnOpenCommand(UINT id);

  // Set by the constructor of a frame class for reading only.
  bool noEditing_ = false;

  DECLARE_MESSAGE_MAP()

 private:
  // Every view inside the frame, or only those of one document.
  void InvalidateViews(const CDocument* only);

  Broadcaster<CorvelFrame*, VisibleViews> visibleViews_;
  VisibleViews shownViews_ = kDesignViewOnly;
  std::vector<CorvelFrame**> nullingPointers_;
  LazyPtrArray watchedPointers_;
  bool designDraggedShut_ = false;
  bool hiddenStart_;
  bool closedByScript_ = false;
  int viewMode_ = 0;
  bool frameBordersMode_ = false;
  CString viewModeName_{u"design"};
  CorvelFramesetView* framesetView_ = nullptr;
  CDocument* viewDocument_ = nullptr;
  CRulerWnd* ruler_ = nullptr;
  RulerWndFrameRuler rulerDriver_{&ruler_};
  std::unique_ptr<FrameSpellingSession> spellingSession_;
};

// The object as a document frame; null when it is none.
CorvelFrame* CastToCorvelFrame(CObject* object);
