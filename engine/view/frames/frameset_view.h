// CorvelFramesetView: the design pane of every document frame. An ordinary
// page shows as the single frame of a placeholder frameset document; a
// frameset page as a grid of frames, one editing view per frame. The view
// lays the frames out, draws their borders, selects frames and framesets
// from the keyboard, follows the frameset document's edits and routes undo
// and redo to it.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/frames/frameset_host.h"
#include "engine/view/frames/frameset_manager.h"
#include "engine/view/services/view_services.h"
#include "foundation/support/idle_handler.h"
#include "platform/afx/view.h"

class CDocTemplate;
class COleDropTarget;
class CorvelDoc;
struct CCreateContext;
struct EditListenerNode;

// Child window id of every frame view and of the no-frames view.
inline constexpr UINT kFrameViewId = 59893;
inline constexpr UINT kFramesetPaneId = 0xE900;
inline constexpr int kOuterBorderWidth = 5;
inline constexpr int kNoFramesBarHeight = 15;
inline constexpr int kChangedWhileLoadingText = 9008;
inline constexpr int kMissingFrameText = 9009;
inline constexpr int kNoFramesBarText = 9012;
// Posted with a frame node and the root of the frameset view nested in it.
inline constexpr UINT kUnnestFramesetMessage = 0x52C;

class CorvelFramesetView : public CView,
                           public EditListener,
                           public ICorvelSelectionProvider,
                           public IdleHandler,
                           public FramesetViewHost {
  DECLARE_DYNCREATE(CorvelFramesetView)

 public:
  CorvelFramesetView();
  ~CorvelFramesetView() override;

  // Made as the design pane: attaches to a new placeholder document and
  // shows the context's document in its single frame.
  bool CreateAsPane(CWnd* parent, CCreateContext* context, bool parentDC);

  // The live frameset views, newest first.
  static CorvelFramesetView* FirstLive();
  CorvelFramesetView* NextLive() const { return nextLive_; }

  // ---- the frameset ----
  CorvelFramesetManager* GetRootNode() const { return root_.get(); }
  bool IsShowingFrameset() const { return root_ && root_->IsFrameset(); }
  CorvelDoc* GetListenedDocument() const { return listened_; }
  std::vector<CWnd*> CollectFrameViews() const;
  void RecalcLayout();
  void GetLayoutRect(RECT& out) const;
  bool GetNoFramesState() const { return noFrames_; }
  // Shows the frameset document's no-frames content in a view of its own
  // instead of the frames, or the frames again.
  void SetNoFramesMode(bool on, bool activate);
  CWnd* GetNoFramesView() const { return noFramesView_; }
  // Brings the no-frames content in for a range of this view's page that
  // starts or ends inside it, when the page shows frames, and takes it away
  // for a range elsewhere. Answers the no-frames view when it now shows the
  // range, else null.
  CWnd* ShowNoFramesContentFor(const RunRange& range);
  // Set on the top view, from a nested one too.
  void SetFrameBordersMode(bool on);
  // The document frame keeps the mode, and every view of the page lays its
  // frames out again by it.
  void ApplyFrameBordersMode();
  void SetDrawOuterBorder(bool on) { drawOuterBorder_ = on; }

  // ---- selection of frames ----
  void SelectNode(CorvelFramesetManager* node);
  // Selects the node of the first FRAME or FRAMESET element in the range;
  // S_FALSE when the range holds none the view shows.
  HRESULT SelectRange(const RunRange& range);
  void OnClickInFrameView(CWnd* view);
  // Alt with an arrow key, from a frame view (from) or this view.
  void OnAltKey(UINT key, CWnd* from);
  // The border under a client point; with Alt, or in the outer band of the
  // top view, the edges of the selected node first.
  void HitTest(FramesetHit& out, POINT point);
  bool IsTopFramesetView() const;
  // The shape over a point of the view: the sizing cursors over borders,
  // the arrow elsewhere on them; null where the view leaves it alone.
  LPCWSTR CursorAt(POINT point);

  // ---- border dragging and splitting ----
  // Wraps the frame of the active view (or the selected frame) into a new
  // two-cell frameset: 0 new frame below, 1 above, 2 right, 3 left.
  void SplitFrame(int direction);
  static POINT ClampToBounds(const RECT& bounds, int x, int y);
  // The line a plain drag to point deletes: the row or column, and whether
  // its previous neighbour takes its place; false when none.
  bool GetDeleteTarget(const FramesetHit& hit, const RECT& bounds, POINT point, int& row, int& column,
                       bool& rowTowardsPrevious, bool& columnTowardsPrevious) const;
  // Frames that a deletion of row or column (-1 none, -2 the whole node)
  // takes away get their say first; false when the user keeps them.
  bool PrepareToCloseFrames(CorvelFramesetManager* node, int row, int column);
  // How many track lines were drawn or erased.
  int TrackLinesDrawn() const { return trackLinesDrawn_; }

  // ---- frame documents and saving ----
  // A frameset view around the node shows the document's page.
  bool IsAncestorDocument(CorvelFramesetManager* node, CorvelDoc* doc) const;
  // Frames showing the page of a frameset around them show a placeholder,
  // other frameset pages nest; a nested page reduced to a lone frame is
  // merged into this page, one that is no frameset any more gets an
  // editing view.
  void RefreshFrameViews();
  // The nested frameset's first frame element replaces the node's FRAME,
  // its links made to resolve from this page; quiet leaves history
  // grouping to the caller. False when nothing was merged.
  bool FlattenNestedFrameset(CorvelFramesetManager* node, bool quiet);
  // The other view's parked views become this view's, named absolutely.
  void TakeParkedViewsFrom(CorvelFramesetView* other);
  // The documents of the frame views, each once.
  void CollectDocuments(std::vector<CorvelDoc*>& out) const;
  // The application's news of a saved document.
  void OnDocumentSaved(CorvelDoc* doc, const CString& oldPath, const CString& newPath);
  // The SRC of the frames showing doc (every frame when null) follows its
  // new path, or the path and title it has now.
  void UpdateFrameSource(CorvelDoc* doc, const CString& newPath);
  // The same for one document as one undoable edit.
  bool OnFrameDocumentSaved(CorvelDoc* doc, const CString& newPath);
  // Saves the frameset document, asking for a name when prompt is set or it
  // has none; false when the save failed or was cancelled.
  bool SaveFramesetDocument(bool prompt);
  bool SaveFramesetDocumentAs();
  // Names and saves the frameset and every frame document that needs it;
  // false at the first save that fails or is cancelled.
  bool SaveAll();
  // The node is shown (on) or no longer shown as the one being saved.
  void HighlightFrame(CorvelFramesetManager* node, bool on);
  void DrawHighlightRect(bool on, const RECT& rect, CDC* dc);
  CorvelFramesetManager* GetHighlightedNode() const { return highlighted_; }

  // ---- ICorvelSelectionProvider: the selected frame's element ----
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override;
  bool IsRegisteredProvider() const { return providerEntry_ != nullptr; }

  // ---- FramesetViewHost ----
  CorvelDoc* FramesetDocument() override { return listened_; }
  // The top view's mode, which nested views share; off while the document
  // frame hides every visual aid.
  bool IsFrameBordersMode() override { return ShowsFrameBorders(); }
  // The top view keeps the selected node; a nested view forwards, so that
  // a node of the outer page it selects is forgotten when that page's tree
  // is rebuilt.
  CorvelFramesetManager* GetSelectedNode() override;
  void SetSelectedNode(CorvelFramesetManager* node) override;
  // Only the top view tells at idle what the building of nested pages met.
  void NoteChangedWhileLoading() override;
  std::vector<CString>& MissingFiles() override;
  bool ObtainFrameView(CorvelFramesetManager& node, Run* element, bool reuseViews) override;
  void ReleaseFrameView(CWnd* view, bool keep) override;
  CorvelFramesetManager* NestedRootOf(CWnd* view) override;
  bool CanDragNewFrame() override;

  // ---- idle: the notices kept while the frames were built ----
  BOOL OnIdle(LONG count) override;

  // ---- EditListener ----
  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override;
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  void OnInitialUpdate() override;
  // A single-page arrangement passes its activation on to the page's view.
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;

 protected:
  void OnDraw(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  // Dragged files are taken and come back as WM_DROPFILES once the drag is
  // over, so that opening them never runs inside the drop; other data goes
  // to the framework.
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;
  void OnSetFocus(CWnd* old) override;
  void OnDestroy() override;
  LRESULT OnMouseActivateMessage(WPARAM, LPARAM);
  LRESULT OnDropFilesMessage(WPARAM drop, LPARAM);
  LRESULT OnSysKeyDown(WPARAM key, LPARAM flags);
  LRESULT OnSingleFrameMessage(WPARAM, LPARAM);
  // A frame (wParam) holding a nested frameset view (lParam its root) goes
  // back to a FRAME naming the nested page, saved first when modified.
  LRESULT OnUnnestFramesetMessage(WPARAM framePointer, LPARAM nestedRootPointer);
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnUndo();
  void OnRedo();
  void OnUpdateUndo(CCmdUI* ui);
  void OnUpdateRedo(CCmdUI* ui);
  void OnUpdateDisabled(CCmdUI* ui);

  DECLARE_MESSAGE_MAP()

 private:
  // The frameset view around this nested one; null for the top view.
  CorvelFramesetView* AroundView() const;
  const CorvelFramesetView& TopView() const;
  bool ShowsFrameBorders() const;
  // The selection goes when it lies in a tree about to be freed.
  void ForgetSelectionIn(const CorvelFramesetManager* tree);
  void ListenToDocument(CorvelDoc* doc);
  void StopListening();
  void MoveToDocument(CorvelDoc* doc);
  // A new frame view on the document (an untitled one when null).
  CWnd* CreateFrameView(CorvelDoc* doc);
  CorvelDoc* OpenFrameDocument(const CString* path);
  CWnd* TakeParkedView(const CString& path);
  // Parked views go, but not the frame's active view; without all, views of
  // untitled pages stay parked too (an undo may bring their frames back).
  // A view inside its own drag, the active one too, is marked and closes
  // when the drag ends.
  void DestroyParkedViews(bool all);
  void ConvertToSingleFrame();
  void SwitchToFrameset(CorvelDoc* doc);
  void SwitchToSinglePage();
  void ApplyCollectedEdit();
  void ActivateView(CWnd* view);
  // Holds the selection manager on this provider while the frames are
  // rebuilt, then activates the view given (the first frame view when null).
  void BeginActivation();
  void EndActivation(CWnd* view);
  void RegisterProvider();
  void DrawOuterBorder(CDC* dc);
  RunRange SelectedRange();
  // The clamped point, the last line erased and, with draw, a new one shown.
  POINT TrackTo(POINT point, bool draw);
  void DrawTrackLine(int x, int y);
  void FinishBorderDrag(POINT point);
  void MakeFrameByDrag(CorvelFramesetManager& node, CorvelDoc& doc, POINT point);
  void ResizeOrDeleteByDrag(CorvelFramesetManager& node, CorvelDoc& doc, POINT point);
  void DestroyFrameView(CWnd* view);
  void ShowRecursionPlaceholder(CorvelFramesetManager& frame, CorvelDoc* shown);
  void NestFramesetView(CorvelFramesetManager& frame, CorvelDoc* shown);
  void UnnestSinglePage(CorvelFramesetManager& frame, CorvelFramesetView* nested);
  // The link from this page's folder (the folder for new documents when it
  // has none) to the file.
  CString FolderLinkTo(const CString& path) const;
  void RegisterDocumentSavedCallback();
  void UnregisterDocumentSavedCallback();
  CString FrameSourceLink(CorvelDoc* frameDoc, const CString& newPath) const;
  // The frame's recorded path and title, and the source its view answers to.
  void NoteFrameSource(CorvelFramesetManager& frame, CorvelDoc* frameDoc);
  bool SaveFramesetDocumentWith(bool prompt, bool saveAs);

  CRuntimeClass* frameViewClass_ = nullptr;
  CDocTemplate* frameTemplate_ = nullptr;
  CorvelDoc* listened_ = nullptr;
  EditListenerNode* listenerNode_ = nullptr;
  ViewIdleNode idleNode_ = nullptr;
  std::unique_ptr<CorvelFramesetManager> root_;
  std::unique_ptr<COleDropTarget> dropTarget_;
  CorvelFramesetManager* selected_ = nullptr;
  std::vector<CString> missingFiles_;
  std::vector<std::pair<CString, CWnd*>> parked_;
  bool changedWhileLoading_ = false;
  bool frameBordersMode_ = false;
  bool drawOuterBorder_ = true;
  bool noFrames_ = false;
  CView* noFramesView_ = nullptr;
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionProviderEntry* providerEntry_ = nullptr;
  bool activating_ = false;
  // Once set by a click the view keeps its own activation.
  bool mouseActivated_ = false;
  // Edit following.
  bool busy_ = false;
  CorvelFramesetView* nextLive_ = nullptr;
  bool collected_ = false;
  bool wholeDocument_ = false;
  Run* affected_ = nullptr;
  // Border dragging.
  FramesetHit dragHit_;
  RECT dragBounds_{0, 0, 0, 0};
  POINT trackShown_{-1, -1};
  POINT dragStart_{0, 0};
  bool dragMoved_ = false;
  bool newFrameMode_ = false;
  bool plainMode_ = true;
  bool tracking_ = false;
  int trackLinesDrawn_ = 0;
  // Frame documents and saving.
  int editOpcode_ = 0;
  CString recordedPath_;
  CString recordedTitle_;
  bool pathChanged_ = false;
  CorvelFramesetManager* highlighted_ = nullptr;
  bool highlightShown_ = false;
  RECT highlightRect_{0, 0, 0, 0};
};

// The arrow key an Alt key press names for walking the frames, or 0: the
// document frame hands Alt+Left and Alt+Right on as the keypad's 4 and 6
// while editing.
UINT FrameWalkKey(WPARAM key);

// The live frameset view with a frame view on the document; null when none
// shows it.
CorvelFramesetView* FindFramesetViewShowing(CorvelDoc* doc);
// The document shown by the frame view the frameset document's view holds
// for one of its FRAME elements; null when there is none.
CorvelDoc* FindFrameElementDocument(CorvelDoc* framesetDoc, Run* frameElement);

// The product's frameset view, made as the design pane of a document frame.
class CZCorvelFramesetView : public CorvelFramesetView {
  DECLARE_DYNCREATE(CZCorvelFramesetView)

 public:
  CZCorvelFramesetView() = default;
};
