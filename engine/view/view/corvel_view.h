// CorvelView: the design view of a page document. It owns the laid-out
// picture of the page's BODY (a ViewBlockList), the caret and selection, and
// the bookkeeping that decides when layout runs: a full rebuild when a page
// loads, a re-layout of what an edit touched, the visible band first and the
// rest in idle time, and holds that postpone all of it. The product makes the
// subclass CZCorvelView.
#pragma once

#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/edit/paste/selection_clipboard.h"
#include "engine/layout/forms/form_controls.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/rubber_band_feedback.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "foundation/drawing/scroll_view32.h"
#include "foundation/neighbours/view_cache_entries.h"
#include "foundation/support/idle_handler.h"
#include "foundation/support/listener.h"

class COleDataObject;
class COleDropTarget;
class CorvelDoc;
class CorvelViewLayerManager;
class RolloverMixin;
class SelectionGestures;
class TableDecorator;
class TableGeometry;
class TableHeaderBar;
struct AttrList;
class TracingImage;
class ViewItemTable;
class ViewTableDecorations;
struct EditListenerNode;
struct LinkButtonHitTest;
class LineLayouter;
class PageStyleResolver;
class ViewBlockList;
struct SelectionListenerNode;
struct SelectionProviderEntry;

// Selection-manager change flags of a selection the view's own code moved.
inline constexpr DWORD kSelectionMovedChanges = 0x140000;
// The registered message that adds (wParam 1) or releases (0) a hold.
inline constexpr const char16_t* kDeferDesignViewUpdatesMessage = u"Defer Design View Updates";
// The input method's notifications to a window.
inline constexpr UINT kImeNotifyMessage = 0x0282;
// A press and release of the selection at the page point in lParam (x low
// word, y high word), taken as it is.
inline constexpr UINT kPagePointClickMessage = 0x0560;
// The registered message a link button sends to the view it leaves.
inline constexpr const char16_t* kLinkButtonLeaveWindowMessage = u"vadodor_link_button_leave_window";
// The link button's other questions: the address under its point, whether
// the view scrolls near its edge, and that scroll (lParam a
// LinkButtonHitTest each).
inline constexpr const char16_t* kLinkButtonGetUrlMessage = u"vadodor_link_button_get_url_from_point";
inline constexpr const char16_t* kLinkButtonCheckAutoScrollMessage = u"vadodor_link_button_check_needs_auto_scroll";
inline constexpr const char16_t* kLinkButtonDoAutoScrollMessage = u"vadodor_link_button_do_auto_scroll";

// Hears each command before the view runs it (the script recorder).
class ViewCommandObserver {
 public:
  virtual ~ViewCommandObserver() = default;
  virtual void OnViewCommand(UINT id) = 0;
};

class CorvelView : public CScrollView32,
                   public PluginHostView,
                   public FormHostView,
                   public EditListener,
                   public IdleHandler,
                   public LayoutViewHost,
                   public ViewPaintHost,
                   public ICorvelSelectionProvider,
                   public ICorvelSelectionListener,
                   public LayerViewHost,
                   public IDroppedFilesView,
                   public Listener<CorvelFrame*, VisibleViews> {
  DECLARE_DYNCREATE(CorvelView)

 public:
  // No block of the page could be laid out.
  class FatalPaginationError : public std::exception {};

  // Units of the rulers, from the preference "Ruler Defaults"/"Units".
  enum RulerUnits { kPixels = 0, kInches = 1, kCentimeters = 2 };
  static constexpr int kTypedBufferSize = 256;
  static constexpr DWORD kTypingIdleDelay = 333;

  CorvelView();
  ~CorvelView() override;

  // ---- class and lifecycle ----
  CorvelDoc* GetCorvelDocument() const;
  static CorvelView* CastToCorvelView(CObject* object);
  // The view's selection-provider side; null for views without one.
  static ICorvelSelectionProvider* CastToSelectionProvider(CView* view);
  // True only for the product's class itself, not for classes derived from it.
  bool IsExactlyCZCorvelView() const;
  // Repaints (without erasing) every live view of the document.
  static void InvalidateViewsOfDocument(CorvelDoc* doc);
  // Something is dragged over the view: it becomes its frame's active view
  // and the frame comes to the front. 0 without a frame.
  int ActivateForDrop();
  static CorvelView* FirstLiveView() { return liveViews_; }
  CorvelView* NextLiveView() const { return nextView_; }
  ViewSelectionController* GetViewSelection() { return selection_.get(); }
  const RunRange* GetSelectionRange() const override { return &selection_->range; }
  ImageMapHotspots* GetImageMapHotspots(Run* image, bool create) override;
  int GetHotspotTool() const override;
  CorvelDoc* GetHostDocument() const override { return document_; }
  ViewBlockList* GetBlockList() const { return blockList_.get(); }
  bool IsReady() const { return ready_ != 0; }
  // A full rebuild waits for the next layout: the blocks name runs that may
  // be gone.
  bool IsRebuildPending() const { return rebuildPending_ != 0; }
  // A scroll message is being handled.
  bool IsScrolling() const { return scrolling_ != 0; }
  int GetRulerUnits() const { return rulerUnits_; }
  bool HasFocus() const { return hasFocus_ != 0; }
  SIZE GetDocExtent() const { return docExtent_; }
  int GetHoldCount() const { return updateHolds_; }
  // How many full rebuilds and incremental updates have run: what tests and
  // benchmarks count passes by.
  int RebuildCount() const { return rebuildCount_; }
  int UpdateCount() const { return updateCount_; }
  bool IsRegisteredForIdle() const { return idleNode_ != nullptr; }
  bool IsRegisteredAsProvider() const { return providerEntry_ != nullptr; }
  bool IsRegisteredAsListener() const { return listenerNode_ != nullptr; }

  // ---- commands ----
  // The observer hears every command; with more than one layer selected the
  // column-span commands become same width and same height.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void SetCommandObserver(ViewCommandObserver* observer) { commandObserver_ = observer; }
  // The view's layout grid, started from the program's grid settings.
  EditorGrid& GetGrid() { return grid_; }
  void SetGridVisible(bool visible) { grid_.settings.visible = visible; }
  bool GetGridVisible() const { return grid_.settings.visible; }
  bool IsSnapToGrid() const { return grid_.settings.snap; }

  // ---- option switches (each a no-op when the value is unchanged) ----
  void SetShowInvisibleElements(bool on);
  void SetShowTableBorders(bool on);
  void SetShowLayerBorders(bool on);
  bool ShowsLayerBorders() const { return showLayerBorders_ != 0; }
  // Off, or with the visual aids hidden, it ends an image-map drawing tool.
  void SetShowImageMaps(bool on);
  bool ShowsImageMaps() const { return showImageMaps_ != 0; }
  void SetHideAllVisualAids(bool on);
  bool HidesAllVisualAids() const { return hideAllVisualAids_ != 0; }
  bool ShowsTableBorders() const { return showTableBorders_ != 0; }
  // The tables' width bars: the current table's header bar shows only
  // while they do.
  // Outside layout mode the header bars follow at once.
  void SetShowTableWidths(bool on);
  bool ShowsTableWidths() const { return showTableWidths_ != 0; }
  // The layout tables' headers: in layout mode the bars follow and the page
  // is laid out again with their inset (none while visual aids are hidden).
  void SetShowLayoutTableHeaders(bool on);
  bool ShowsLayoutTableHeaders() const { return showLayoutTableHeaders_ != 0; }
  int GetLayoutInset() const { return layoutInset_; }
  bool IsLayoutHeaderShown() const { return showLayoutTableHeaders_ && !hideAllVisualAids_; }
  bool IsTableWidthsShown() const { return showTableWidths_ && !hideAllVisualAids_; }
  // The selection lies in or around the range (a table's); never in a
  // script form's view.
  bool SelectionTouchesTable(const RunRange& range);
  // Tables whose child windows must follow the scroll offset; the flush
  // moves them and empties the list.
  void AddPendingTableUpdate(ViewItemTable* table);
  void RemovePendingTableUpdate(ViewItemTable* table);
  void FlushPendingTableUpdates();

  // ---- mouse buttons, capture and auto-scroll (corvel_view_mouse.cpp) ----
  static constexpr UINT_PTR kAutoScrollTimerId = 1;
  static constexpr UINT kAutoScrollPeriod = 100;
  // Takes candidate when it lies within tolerance of unsnapped and, when a
  // value is already in place (alreadySnapped), only when it is closer;
  // answers whether a value is in place.
  static int SnapIfCloser(int* value, int candidate, int unsnapped, int tolerance, int alreadySnapped);
  // Each coordinate within reach of its grid line takes it, while the grid
  // snaps.
  void SnapPointToGrid(POINT* point);
  static bool IsAltUp();
  // The key (a virtual-key code, mouse buttons too) is down as input has
  // brought it so far.
  static bool IsKeyHeld(int virtualKey);
  bool IsAutoScrolling() const { return autoScrollTimer_ != 0; }
  // The drawing tool copied at the last press; kept until the gesture ends.
  int GetTrackingMode() const { return trackingMode_; }
  // The item moving or resizing itself with the mouse; null when none.
  ViewItem* GetTrackedItem() const { return trackedItem_; }
  // The selection's gestures offer the press to any item; asTracked: the
  // item takes over the gesture when it accepts. False when it declines.
  bool BeginTrackingItem(CDC32* dc, ViewItem* item, POINT page, bool asTracked);
  // The item, already following the pointer from page on its own (a
  // table's cell drag), takes over the gesture.
  void AdoptTrackedItem(ViewItem* item, POINT page);
  // The tracked item is let go (its own tracking already ended or never
  // began).
  void ForgetTrackedItem();
  bool HasOwnDrag() const { return ownDrag_ != 0; }
  // False while a press a child window (a plug-in's) sent is handled: that
  // window keeps the mouse, so the press selects and starts no drag.
  bool PressMayDrag() const { return !pressFromChild_; }
  // The rectangle a drawing tool is dragging out.
  const RubberBand& GetRubberBand() const { return rubberBand_; }
  bool IsRubberBandActive() const { return rubberBand_.active != 0; }
  // Whether a drawing tool may start at the page point, in the layout
  // table under it (null: on the page).
  bool CanDrawAt(POINT point, const TableGeometry* table);
  // A drawn rectangle's corner snaps to the layout tables' lines, the grid
  // and the page's content edges, and stays inside the margins.
  void SnapRubberBandPoint(const TableGeometry* table, POINT* point, int mode);
  // Scrolls by a line towards a page point outside the visible area while an
  // item or a rectangle is dragged; the point moves with the scroll. 1 when
  // it scrolled.
  int ScrollToPointWithItem(CDC32* dc, POINT* point);
  // The view item under a page point.
  ViewItem* ItemAt(int x, int y);
  // What a drop may not land on: a table's own parts, or an empty cell that
  // is no layout cell. 0 while a layer's item is dragged.
  int IsOverLockedItem(POINT point);
  // The selection stops drawing itself for a gesture, and comes back.
  void FreezeSelectionDisplay();
  void ThawSelectionDisplay();
  // The pointer shape at the mouse's current position.
  void RefreshCursorShape();
  // The layout table and cell under the page point become the hover state.
  void UpdateLayoutTableHover(POINT point);
  // The geometry of the table whose header bar holds the point, else of the
  // innermost table holding it; null without one.
  TableGeometry* TableGeometryAtPoint(POINT point);
  // A table item goes: the geometries it made and its hover state go.
  void ForgetTableItem(const ViewItemTable* table);
  // The header bars the tables keep in the view, one per table.
  TableHeaderBar* FindHeaderBar(const Run* tableRun);
  void RemoveHeaderBar(const Run* tableRun);
  // The bar is erased from the view (drawn again with the next paint).
  void InvalidateHeaderBar(const Run* tableRun);
  // The bars before this one in the list draw themselves on the DC again.
  void RedrawHeaderBarsBefore(CDC32* dc, const TableHeaderBar* bar);
  // A bar for a table that has one replaces it; the bars stay in the
  // document order of their tables.
  void AddHeaderBar(std::unique_ptr<TableHeaderBar> bar);
  // Every editable table of the list, and of the lists inside it, reads its
  // geometry for the view again.
  void RefreshTableGeometries(ViewBlockList* list);
  // The geometries an edit marked changed are refilled by their tables.
  void RefillChangedTableGeometries();
  // The rows and columns the selected table's cell selection spans when the
  // range is the view's selection; -1 and false otherwise.
  bool GetSelectedTableCellRange(const RunRange& range, int* rowSpan, int* columnSpan);
  // The item under a client point, inside the cell of a table that does
  // not claim the point itself; null without a valid selection.
  ViewItem* ItemAtClientPoint(POINT client, ViewItemCursor* out);

  // ---- deferred table relayout (corvel_view_table_updates.cpp) ----
  // The table an edit touched waits for its relayout while the selection
  // stays inside it.
  bool IsTableUpdatePending();
  // Queues the idle-time relayout when one is pending.
  void ScheduleTableUpdate();
  bool IsTableUpdateQueued() const;
  // Lays the outermost table around the pending one out again; with notify
  // the view updates at once. 0 when nothing was laid out.
  int FlushTableUpdate(bool notify);
  int FlushTableUpdateFor(Run* tableRun);
  Run* GetPendingTableRun() const { return pendingTableRun_; }
  int TableRelayoutCount() const { return tableRelayoutCount_; }

  // ---- plug-in content (PluginHostView) ----
  HWND GetPluginParentWindow() override { return m_hWnd; }
  CorvelDoc* GetPluginDocument() override;
  std::vector<ViewItemLivePlugin*>& GetPluginItems() override { return pluginItems_; }
  // The address the page's plug-in sources are relative to.
  CString GetDocumentBaseUrl() override;
  // ---- the page's form controls (FormHostView) ----
  HWND GetFormParentWindow() override { return m_hWnd; }
  CorvelDoc* GetFormDocument() override { return GetCorvelDocument(); }
  // Stops every playing plug-in of the page; with refresh the selection
  // manager hears of it, so that panels showing play states follow.
  void StopPlugins(bool refresh);
  void SetExpandedTablesMode(bool on);
  bool IsExpandedTablesMode() const { return expandedTablesMode_ != 0; }
  void SetDragDropEnabled(bool on) { dragDropEnabled_ = on; }
  bool IsDragDropEnabled() const { return dragDropEnabled_ != 0; }
  // Also the value views made later start with.
  void SetPreventLayerOverlaps(bool on);
  bool AreLayersConstrained() const { return preventLayerOverlaps_ != 0; }
  // The choices of the convert-tables and convert-layers dialogs: overlap
  // prevention, the grid (also kept as the program's grid settings) and the
  // layers panel, which is shown or hidden to match.
  void ApplyLayerConversionOptions(bool gridShown, bool gridSnap, bool preventOverlaps, bool showPanel);

  // ---- focus, activation and tool windows (corvel_view_focus.cpp) ----
  // The program's floating panels, script toolbars, find and spelling
  // dialogs and the page's movie plug-in: while one of them has the focus a
  // range selection stays shown.
  virtual bool IsOwnToolWindow(CWnd* window);
  virtual bool IsFindOrSpellingDialog(CWnd* window);
  bool IsFocusInOwnTool() const { return focusInOwnTool_ != 0; }
  bool IsActive() const { return active_ != 0; }
  // The frame's ruler follows the view while it is the frame's active view.
  void SyncRuler(bool redraw);
  // What the frame's ruler reports back: this view's origin, the units.
  void ReadRulerOrigin();
  void ReadRulerUnits();
  POINT GetRulerOrigin() const { return rulerOrigin_; }
  // The object under the pointer that shows rollover feedback; the view
  // ends its feedback when the pointer leaves the window.
  void SetRolloverTarget(RolloverMixin* target);
  RolloverMixin* GetRolloverTarget() const { return rolloverTarget_; }
  // The selection's gestures that the click and context-menu messages
  // start; null ignores them.
  void SetSelectionGestures(SelectionGestures* gestures) { gestures_ = gestures; }
  SelectionGestures* GetSelectionGestures() const { return gestures_; }

  // ---- the view in the application's selection (corvel_view_messages.cpp) ----
  void ActivateSelectionProvider();
  // The application's selection manager the view provides to; null when none.
  CorvelSelectionManager* GetSelectionManager() const { return selectionManager_; }
  // The table, image and keyboard code moved the selection.
  void NotifySelectionMoved();
  void AssignSelection(const ViewSelectionController& source);
  // where: 0 the caret's top to the window's top, 1 its bottom to the
  // middle, 2 its bottom to the window's bottom. 1 when done (or, with
  // onlyIfHidden, when the caret already shows); 0 without a selection or
  // for another where.
  int ScrollSelectionIntoViewAt(bool useEnd, int where, bool onlyIfHidden);
  // The provider's form: position -1 top, 1 bottom, else centred; 0 on
  // success.
  int ScrollSelectionIntoView(bool useEnd, int position, bool always);
  // After a layout or a command's selection: a layer selected as an object
  // becomes the layers' selection, a text range shows the layers it covers.
  void FollowSelectionWithLayers();
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  bool IsLinkUrlShown() const { return linkUrlShown_ != 0; }
  static UINT LinkButtonLeaveWindowMessageId();
  static UINT LinkButtonCheckAutoScrollMessageId();
  static UINT LinkButtonDoAutoScrollMessageId();

  // ---- layers ----
  CorvelViewLayerManager* GetLayerManager() const { return layers_.get(); }
  // The picture drawn behind the page, when the page names one.
  TracingImage* GetTracingImage() const { return tracingImage_.get(); }
  // Makes, loads, places or drops the tracing image as the BODY's tracing
  // attributes say; nothing before the view is ready.
  void RefreshTracingImage();
  bool IsTracingImageShown() const { return tracingImageShown_ != 0; }
  void SetTracingImageShown(bool on);
  // The file last chosen for the tracing image, for the page properties.
  const CString& GetTracingImagePath() const { return tracingImagePath_; }
  void SetTracingImagePath(const CString& path) { tracingImagePath_ = path; }
  // The style resolver of the page's layout (made when missing).
  ViewStyleResolver* GetStyleResolver();
  bool IsLayingOutAll() const { return layoutAll_ != 0; }
  // A layer's block list goes: selections and pending layout drop it.
  void ForgetLayerList(ViewBlockList* list);
  // The layer manager's selection call, for the script form view.
  void ForwardToLayerManager(Run* run, int select, bool redraw);
  // The layers alignment keys work on: with Ctrl, two or more selected
  // layers, or an object selection of two or more objects.
  bool IsLayerAlignmentAvailable();
  bool LayoutLayer(Run* run, BlockLayoutContext* ctx, POINT at, RECT* layerRect) override;
  void PlaceLayer(Run* run, BlockLayoutContext* ctx, POINT at, int itemIndex) override;
  bool FindLayerNode(Run* run, LayerNodeInfo* out) override;
  int SelectedLayerCount() override;
  // Layout mode always prevents overlaps.
  bool PreventsOverlaps() override { return preventOverlaps_ || InLayoutMode(); }
  bool InLayoutMode() const override { return layoutMode_ != 0; }
  bool GetPreventOverlapsFlag() const { return preventOverlaps_; }
  void SetPreventOverlapsFlag(bool on) { preventOverlaps_ = on; }
  // Layer drags (corvel_view_layer_drag.cpp): a coordinate snaps to a grid
  // line less than 5 pixels away; the tracked deltas of a resize are edge
  // offsets (new edge = old edge + delta).
  bool SnapsToGrid() override;
  POINT SnapToGrid(POINT p) override;
  void BeginOverlapCheck(Run* run) override;
  POINT ConstrainMove(Run* run, POINT press, POINT point) override;
  void ConstrainResize(Run* run, RECT* deltas) override;
  bool Overlaps(Run* run, const RECT& r) override;
  void MoveLayer(Run* run, POINT press, POINT current, POINT pointer, bool allSelected) override;
  void ResizeLayer(Run* run, const RECT& deltas) override;

  // ---- layout mode and table geometry (corvel_view_layout_mode.cpp) ----
  // Switches between standard and layout mode: the page's cells follow,
  // the selection moves onto a table where layout mode needs one, and the
  // window repaints. The current mode again does nothing.
  void SetLayoutMode(bool layoutMode);
  TableDecorator* GetTableDecorator() const { return tableDecorator_.get(); }
  // The geometry the table decorations keep per TABLE run, owned by the
  // view; null when none (the map is made on the first set only).
  TableGeometry* GetTableGeometry(const Run* tableRun) const;
  bool HasTableGeometryMap() const { return tableGeometries_ != nullptr; }
  void SetTableGeometry(TableGeometry* geometry, const Run* tableRun);
  // Only the owner that made the record removes it.
  void RemoveTableGeometry(const Run* tableRun, const ViewItemTable* owner);
  void SetTrackedTableGeometry(TableGeometry* geometry) { trackedTableGeometry_ = geometry; }
  TableGeometry* GetTrackedTableGeometry() const { return trackedTableGeometry_; }
  void SetHoverTable(ViewItemTable* table, int row, int column);
  ViewItemTable* GetHoverTable() const { return hoverTable_; }
  int GetHoverRow() const { return hoverRow_; }
  int GetHoverColumn() const { return hoverColumn_; }
  // A table item that goes away.
  void ForgetHoverTable(const ViewItemTable* table);
  const char16_t* GetTooltipText() const { return tooltipText_; }
  bool IsTooltipShown() const { return tooltipShown_ != 0; }

  // ---- layout scheduling ----
  ViewBlockList* RebuildView(bool resetSelection);
  void ResetLayout();
  void ForceRebuild();
  int DoPendingLayout();
  // post: through the view's message queue (released after the current
  // message); answers 0.
  int DeferUpdates(bool hold, bool post);
  void SetDesignViewShown(bool shown);
  // Lays out what holds postpone, leaving the holds as they were; answers
  // their count.
  int FlushPendingLayout();
  virtual BOOL LayoutInIdle(LONG count);
  BOOL OnIdle(LONG count) override;
  bool NeedsLayoutForVisibleArea() const;
  void LayOutMore(bool visibleBeyond, CDC32* dc);
  int LayoutUntil(CDC32* dc, int y);
  // Lays out blocks until the selection's end, standing at the laid-out
  // edge while its block was not laid out, has its own place.
  void LayOutToSelectionEnd();
  void RemoveDirtyBlockList(ViewBlockList* list);
  // Lays the whole page out and answers its size, down to the last item
  // that shows something; 0 while a mouse gesture holds the selection or
  // when the page cannot be laid out.
  int MeasureWholePage(SIZE* out);
  int MeasureSourceLayout(SIZE* out);
  void MarkRangeDirty(const RunRange& range);
  // The block at the position grew (or shrank) by delta: the blocks below
  // it move and the boxes round its list follow outwards, in place where
  // they can, else laid out again. With a table and the run of the cell
  // holding the change, that cell's row and column follow too.
  void ShiftBlocksBelow(CDC32* dc, const ViewItemCursor& position, int delta, ViewItemTable* table, Run* cellRun,
                        int row, int column);
  void ShiftTableCellRects(ViewItemTable* table, int row, int column, int dy);
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
  int ListenToMessage(CorvelFrame* frame, VisibleViews views) override;

  // ---- edit notifications ----
  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  // The page was replaced wholesale: the view is rebuilt from the new runs.
  int OnDocumentReplaced(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override;
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int argument, int value) override;
  // The table run whose cell selection comes back after the edit in
  // progress, once its layout ran; every edit begins without one.
  void SetTableRunToReselect(Run* run) { tableRunToReselect_ = run; }
  // The form control a script dialog's edit changed: it shows the change
  // itself, without a layout.
  Run* GetSpecialControlRun() const { return specialControlRun_; }
  // Whether the selection was a bare caret when the edit in progress began.
  bool WasSelectionCollapsedAtEdit() const { return selectionCollapsedAtEdit_ != 0; }

  // ---- selection ----
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override;
  virtual bool IsSelectionActive();
  virtual bool ShouldShowSelectionHighlight();
  virtual void ReleaseCaret();
  // Results of SelectRange.
  enum SelectRangeResult { kSelected = 0, kNotSelectable = 1, kNotLaidOut = 2, kBadSearchStart = 3 };
  // Makes the range the view's selection, searching the laid-out items
  // from the first (searchFrom 0), the last (1) or the selection's own end
  // (2), forward or backward. A view not built yet keeps the range for its
  // first layout.
  int SelectRange(bool backward, int searchFrom, const RunRange& range, bool show, bool clipToEditable);
  int SelectRangeInNestedWalkMode(bool backward, int searchFrom, const RunRange& range, bool show, bool clipToEditable);
  // A click in a locked region leaves the caret at the place the locks
  // allow: typing refused there until the caret moves, so that no key
  // lands away from where the user clicked.
  void RefuseTypingAt(const RunRange& range) { typingRefusedAt_ = range; }
  // The range the view last made its selection.
  const RunRange& GetLastSelectionRange() const { return lastSelectionRange_; }
  // The page's first A whose NAME is the name (without regard to case)
  // becomes the selection and is scrolled into view; false when none is.
  bool GoToNamedAnchor(const CString& name);
  // The range the document last told the view (it may lie where the view
  // shows nothing, such as the HEAD).
  const RunRange& GetRemappedRange() const { return remappedRange_; }
  // The selection-provider side: SelectRange from the first item, clipped
  // to editable content and shown (S_OK; OLE_E_ADVF when the page is not
  // laid out yet; E_FAIL when the range cannot be selected).
  HRESULT SetSelection(const RunRange& range);
  // False only for the selection itself when it is one whole editable layer.
  bool IsSelectionEditable(const RunRange& range);
  // The selection's range, or the range the document last named when the
  // view could not show it (outside the BODY) and has not moved since.
  RunRange ProvidedSelectionRange() const;
  // The cell or row whose table the document's caret at its start selected
  // in its place; null when the last range named no such place.
  Run* GetTableRunToReselect() const { return tableRunToReselect_; }
  // The range becomes the selection's, to be mapped into the next layout.
  void SetSelectionUnmapped(const RunRange& range);
  // Puts the caret at the position and maps it into the layout (laying out
  // as far as it needs); false when the layout does not show it.
  bool PlaceCaret(const RunPos& pos);
  // The same for a range (a caret when it is collapsed).
  bool SelectRunRange(const RunRange& range);

  // A view that shows a page for reading only inside a frame that edits
  // another: it takes no edits and leaves the frame's own views alone.
  virtual bool BrowsesOnly() const { return false; }

  // ---- scrolling, sizing and painting ----
  virtual void SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line, bool force);
  void PrepareDC32(CDC32* dc, CPrintInfo* info) override;
  void DrawView(CDC32* dc) override;
  void GetVisibleRect(RECT* out) const;
  void GetMarginOverrides(int* x, int* y) const;
  // When the view is ready the decorations follow at once.
  void SetMarginOverrides(int x, int y);
  // Lays the page out again around changed decorations (margins, table
  // headers, visual aids), keeping the selection; the tracing image and the
  // grid's origin follow. Nothing before the view is ready.
  void RefreshLayoutDecorations();
  // The page's left and top margins: the frame's overrides, else the body's.
  POINT GetPageOrigin();
  // The BODY's margins at the client width; one that comes out 0 takes the
  // override of its direction when there is one.
  void GetPageMargins(int* left, int* top, int* right, int* bottom);
  void InvalidateAll();
  void InvalidateBlock(int index, const RECT* below);
  // The striped XOR frame over the page (a rubber band); brought into the
  // requested state, kept across repaints. rect, when given, replaces the
  // frame's; without dc the view's client DC is used.
  void DrawTrackFrame(bool show, const RECT* rect, CDC32* dc);
  bool IsTrackFrameDrawn() const { return trackFrameDrawn_ != 0; }
  // Whether paints go through the shared offscreen bitmap (the preference
  // "Accessibility"/"Offscreen Rendering").
  static bool OffscreenRendering();
  // The page's background as the BODY gives it: a colour of its own or an
  // image; the colour is white without one.
  bool HasBackgroundImageSettings();
  COLORREF GetBackgroundColor();
  CorvelURLObject* GetBackgroundImage();
  bool GetBackgroundRepeatX();
  bool GetBackgroundRepeatY();

  // ---- edit bookkeeping and image maps (corvel_view_edits.cpp) ----
  // An edited range: the list it maps onto is marked for layout, or the
  // whole layout is rebuilt when it cannot be patched; the image maps go.
  void MarkEditedRange(const RunRange& range);
  // One leading "#" is dropped; a map already made is found by its exact
  // name, else the page's first MAP whose NAME (failing that, whose ID)
  // matches without case is made into one.
  ViewImageMap* FindImageMap(const CString& name);
  ViewImageMap* CreateImageMap(Run* mapRun);
  ViewImageMap* CreateNamedImageMap(const CString& name);
  void DeleteImageMaps();
  void DiscardImageMapsAfterEdit(const RunRange& range, int editKind);
  int ImageMapCount() const { return static_cast<int>(imageMaps_.size()); }
  // The bracket of the server-markup renderer around content it renders
  // again under the selection; saved is the range to give back at the end.
  int BeginServerMarkupUpdate(const RunRange& range, RunRange* saved, bool quiet);
  int EndServerMarkupUpdate(const RunRange& saved, bool quiet);

  // ---- lookups (corvel_view_lookups.cpp) ----
  // The laid-out block that holds the page y: 0 above block 0's bottom, the
  // last laid-out one (pastEnd 1 on a complete page) at or below its end,
  // where layOutMore first lays the page out as far as y; -1 when nothing
  // is laid out.
  int FindBlockAtY(int y, int* pastEnd, bool layOutMore);
  int LayoutUntilInNestedWalkMode(CDC32* dc, int y);
  int GetLeftMarginAtLeast1();
  // The invisible elements shown (unless all visual aids are hidden) as the
  // preferences choose them, with 0x200000 when the alternative rendering
  // is on.
  int GetRenderFlags() override;
  // A drawing tool's point kept inside the layout table under it (or the
  // page content and its margins without one) and, unless Alt is down,
  // snapped.
  void ConstrainDrawingPoint(POINT* point, const TableGeometry* table);

  // ---- keyboard and input methods ----
  void TypeCharacters(UINT ch, UINT repeat);
  void AppendTypedChar(UINT ch, UINT repeat);
  void FlushTypedChars();
  // Whether keys are refused where a locked click left the caret; says so.
  bool RefusesTypingAfterLockedClick();
  bool IsOvertype() const { return overtype_ != 0; }

  // ---- drag and drop (engine/view/drop/) ----
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave() override { DragEnd(); }
  BOOL OnDrop(COleDataObject* data, DWORD dropEffect, CPoint point) override;
  void DragEnd();
  ViewSelectionController* GetDropSelection() { return dropSelection_.get(); }
  bool IsInDrop() const { return inDrop_ != 0; }
  // Set while a drag this view started runs.
  void SetOwnDrag(bool on) { ownDrag_ = on ? 1 : 0; }
  // A view that has to go while its own drag runs is only marked; the code
  // that ends the drag closes it.
  void MarkForCloseAfterDrag() { closeAfterDrag_ = true; }
  bool IsMarkedForCloseAfterDrag() const { return closeAfterDrag_; }
  // Inserts the files the handle names and frees it; 0, or the document's
  // answer when it refuses dropped files.
  int InsertDroppedFiles(HDROP drop, bool usePoint);
  // A shell file list pasted from the clipboard: inserted at the selection.
  int InsertPastedFiles(HDROP drop) { return InsertDroppedFiles(drop, false); }
  void DropFiles(HDROP files) override { InsertPastedFiles(files); }
  // One image, movie or video at the point (client coordinates) while
  // *pointValid, which the first use clears; else at the selection.
  void InsertMediaFile(const CString& address, POINT point, bool* pointValid);
  // The file's address, or empty when no link was inserted.
  CString InsertFileLink(const CString& path);
  // 0 when the image must not be inserted.
  int BuildImageAttributes(const CString& address, int* tag, AttrList* attributes);
  // A link button points at the page: its address, with "#" and the name of
  // a named anchor under the screen point; 3 when the address is empty,
  // else 1.
  int OnLinkButtonGetUrlFromPoint(POINT screenPoint, CString& url);
  // The scroll a pointer at the page point within band pixels of an edge
  // asks for, and the scroll it made.
  SIZE GetAutoScrollStep(POINT point, int band);
  SIZE AutoScrollBy(POINT point, int band);

  // ---- what the block lists ask of the view ----
  int GetClientHeight() const override { return pageSize_.cy; }
  int GetClientWidth() const override { return pageSize_.cx; }
  void InvalidateLogicalRect(const RECT& r) override;
  // The part of the rectangle the paint in progress does not draw (all of
  // it outside a paint).
  void InvalidateLogicalRectOutsidePaint(const RECT& r);
  void ForgetList(ViewBlockList* list) override;
  void ShiftBlockAnchors(ViewBlockList* list, int first, int last, int delta) override;
  void DropBlockAnchors(ViewBlockList* list, int first, int last) override;
  // A layer's record: its given (or available) width and its content
  // height, -1 when nothing sets one.
  bool GetLayerRecordSize(Run* run, SIZE* out) const override;
  ViewSelection* GetSelection() override;
  bool SelectionVisible() override { return true; }
  RECT GetVisibleArea() override;
  TableDecorationHost* TableDecorations() override;
  ViewPaintHost* PaintHost() override { return this; }
  // What the tables keep in the view: geometries, header bars.
  ViewTableDecorations* GetTableDecorations() const { return tableDecorations_.get(); }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  // The paint through the shared bitmap; false when the bitmap cannot be
  // had (the low-memory warning is then scheduled).
  bool PaintOffscreen(CDC32* dc, bool caret);
  // The status bar's overtype indicator follows the Insert key.
  void OnUpdateOvertypeIndicator(CCmdUI* ui);
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  // The scroll moves the contents, the ruler with the focus, and the table
  // header bars' windows.
  void ScrollWindowOrChildren(int dx, int dy, const RECT* rect, const RECT* clip) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  // WM_MOUSEACTIVATE: the frame comes to the top, the view becomes its
  // frame's active view; Alt in a frameset keeps the activation back.
  LRESULT OnMouseActivate(WPARAM topWindow, LPARAM hitTestAndMessage);
  void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) override;
  LRESULT OnContextMenu(WPARAM window, LPARAM screenPoint);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  LRESULT OnLinkButtonLeaveWindow(WPARAM, LPARAM record);
  LRESULT OnLinkButtonGetUrl(WPARAM, LPARAM hitTest);
  LRESULT OnLinkButtonCheckAutoScroll(WPARAM, LPARAM record);
  LRESULT OnLinkButtonDoAutoScroll(WPARAM, LPARAM record);
  // The table decorations' tool tips ask their texts; 1 when one was given.
  LRESULT OnToolTipText(WPARAM, LPARAM notification);
  LRESULT OnDeferUpdatesMessage(WPARAM hold, LPARAM);
  // The system colours changed: the program's own colour scheme, the
  // tracing image's blend over the background and the page follow.
  LRESULT OnSysColorChange(WPARAM, LPARAM);
  // Alt with an arrow key in a frame goes to the frameset view around it.
  LRESULT OnSysKeyDownMessage(WPARAM key, LPARAM flags);
  LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeEndComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnDropFilesMessage(WPARAM drop, LPARAM);
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnTimer(UINT_PTR id) override;
  // Ends the gesture in progress and gives the capture back.
  LRESULT OnCancelMode(WPARAM, LPARAM);
  // Lays out the block after the last laid-out one; false when nothing
  // could be laid out (the page cannot be paginated).
  virtual bool LayOutNextBlock(CDC32* dc);

  DECLARE_MESSAGE_MAP()

 private:
  // ---- layout ----
  void UpdateLayout();
  // One step of the work list: 0 when it is empty or a full rebuild became
  // necessary.
  int ProcessDirtyBlockList(CDC32* dc);
  void LayOutBody();
  void AddHold() { ++updateHolds_; }
  bool LayOutNextBlockChecked(CDC32* dc);
  int RangeEdited(const RunRange& range, int opcode);
  // Answers whether a pending layout ran.
  bool ReleaseHold();
  // The wait cursor of one layout pass: begun at most once, ended with the
  // pass.
  class LayoutWait {
   public:
    LayoutWait() = default;
    ~LayoutWait();
    LayoutWait(const LayoutWait&) = delete;
    LayoutWait& operator=(const LayoutWait&) = delete;
    void Begin();

   private:
    bool shown_ = false;
  };
  // The blocks down to the visible band's bottom (and on to the caret's);
  // a wait cursor when that runs past the band or starts far above it.
  void LayOutBlocks(CDC32* dc, LayoutWait& wait);
  // How the window follows a scroll position that a new extent moved: its
  // pixels move when no DC of the window is open, else it is painted again.
  enum class ExtentFollow { kMovePixels, kRepaint };
  void TakeExtent(ExtentFollow follow);
  void AddDirtyBlockList(ViewBlockList* list);
  // The blocks of the view's own list that hold the range; false when the
  // range does not lie in them.
  bool MarkTopBlocksDirty(const RunPos ends[2]);
  bool IsInBody(const RunRange& range) const;
  void MapSelection();
  void EnsureResolver();
  // A page read into an empty document went through no edit that would
  // have turned its positioned DIVs and SPANs into layers
  // (corvel_view_layer_tags.cpp). Its first screen takes them over the
  // stretch it laid out and some way past it, answering whether a run
  // changed; the whole page is looked at before a block past that stretch
  // is laid out, by the first edit, or in idle time.
  bool RetagFirstScreen();
  bool WithinRetaggedStretch();
  // A block laid out past the stretch: what it holds is looked at, and the
  // page laid out again in idle time when that changed a run.
  void RetagPastStretch();
  void SettleLayerTags();
  void RebuildLayers();
  // The reset selection: a caret at the start of the BODY, not yet mapped.
  void PutSelectionAtBodyStart();
  void CaretAtFirstLine();
  // A frameset page's frame changes are told to the frameset window.
  void NotifyFramesetOfEdit();
  // A script dialog's edit of a form control, or inside a hidden panel,
  // lays nothing out; true when the edit is taken so.
  bool TakeScriptDialogEdit(const RunRange& range, int opcode);
  // The control the edit changed becomes the selection, or shows the change.
  void EndSpecialControlEdit();
  // The table cell's (or caption's) list last marked by this edit when an
  // edit that keeps the layout names it again up to one of its edges: the
  // range is that list's content, though the page's list would map its edge
  // onto the table. Null otherwise.
  ViewBlockList* LayoutCellListAtRangeEdge(const RunRange& range) const;
  void ReselectTableCells();
  // The item of the enclosing list whose nested list this is; false when
  // the page's list holds none.
  bool FindOwnerItem(ViewBlockList* list, ViewItemCursor* owner);
  // The list's blocks of the page are laid out again, or the whole page.
  void LayOutBlocksHolding(ViewBlockList* list);
  // A box that lays its dirty list out again where it stands, the blocks
  // below following its new height; false when it cannot.
  bool RelayoutNestedListInPlace(CDC32* dc, ViewBlockList* list);
  // A caret at the end of an empty BODY sits after the list's last item.
  bool CaretInEmptyBody(const RunRange& range, Run* body, bool show);
  static UINT DeferUpdatesMessageId();

  // ---- mouse ----
  POINT ClientToPagePoint(POINT client) const;
  bool HoldsMouseCapture() const;
  // Shift-click: extends the selection, or presses it over layers.
  void ExtendSelectionByClick(POINT page);
  bool IsInsideOnlySelectedLayer(POINT page) const;
  // The drawing tools' press, drag and release (corvel_view_drawing.cpp).
  void BeginTableDrawing(POINT page);
  void BeginLayerDrawing(POINT page);
  void TrackDrawing(CDC32* dc, POINT page);
  // True when the release ended a drawn rectangle.
  bool EndDrawing(CDC32* dc, POINT page, RECT* drawn);
  void EraseRubberBand(CDC32* dc);
  // An item's own move or resize with the mouse.
  bool BeginItemTracking(CDC32* dc, POINT page);
  void TrackItemTo(CDC32* dc, POINT page);
  void EndItemTracking(CDC32* dc, POINT page);
  // A tracked table whose own drag ended hands the gesture back to the
  // selection; true when it did.
  bool EndFinishedTableGesture(CDC32* dc, POINT page);

  // ---- tables ----
  class TableUpdateManager;
  struct TableUpdateManagerDeleter {
    void operator()(TableUpdateManager* manager) const;
  };
  void NoteEditInTable(const RunRange& range);
  // An edit that replaces the pending table lays it out itself (and may
  // free its run).
  void ForgetPendingTableWithin(const RunRange& range);

  // ---- painting ----
  virtual void Draw(CDC32* dc);
  void PaintBackground(CDC32* dc, const RECT& area);
  // Refreshed from the BODY on each use; the image reference is the view's.
  const BackgroundInfo& PageBackground();
  void FillButtonFace(CDC32* dc);
  // Table header bars around the page (corvel_view_table_paint.cpp).
  void DrawLayoutHeaderStrip(CDC32* dc);
  // Which of the bars a paint draws counts as the current table's.
  void UpdateHeaderBarStates(const std::vector<TableHeaderBar*>& bars);
  bool IsHeaderBarCandidate(const TableHeaderBar& bar);
  void DrawTableHeaderBars(CDC32* dc);

  // ---- focus ----
  // What losing the focus does to the selection, also when the view is
  // deactivated without having had it.
  void LoseFocus(CWnd* next);

  // ---- keys ----
  bool NoEditingFrame() const;
  // The result of a document key edit: a failure beeps.
  void AfterKeyEdit(HRESULT result);
  void TakeSelectionForKeys();
  // Page Up or Page Down as one selection step of the history.
  void PageKey(int key);
  bool KeyTakenByTrackedItem(UINT key, bool pressed);

  // ---- state ----
  // First, so that it goes last: the tables call it while the lists go.
  std::unique_ptr<ViewTableDecorations> tableDecorations_;
  std::unique_ptr<ViewSelectionController> selection_;
  std::unique_ptr<ViewSelectionController> dropSelection_;
  std::unique_ptr<LineLayouter> layouter_;
  std::unique_ptr<PageStyleResolver> resolver_;
  std::unique_ptr<ViewBlockList> blockList_;
  std::vector<ViewBlockList*> dirtyBlockLists_;
  CorvelDoc* document_ = nullptr;
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionProviderEntry* providerEntry_ = nullptr;
  SelectionListenerNode* listenerNode_ = nullptr;
  EditListenerNode* editListenerNode_ = nullptr;
  ViewIdleNode idleNode_ = nullptr;

  int showInvisibleElements_ = 1;
  int useAltRenderFlag_ = 1;
  int showTableBorders_ = 1;
  int showTableWidths_ = 1;
  int showLayoutTableHeaders_ = 1;
  int layoutInset_ = 0;
  int showLayerBorders_ = 1;
  int registerAsProvider_ = 1;
  int marginLeftOverride_ = -1;
  int marginTopOverride_ = -1;
  int designViewShown_ = 1;
  int updateHolds_ = 0;
  int scrolling_ = 0;
  int layoutAll_ = 0;
  int active_ = 0;
  int rulerUnits_ = kPixels;
  int hasFocus_ = 0;
  int focusInOwnTool_ = 0;
  bool handingFocusToFrame_ = false;
  POINT rulerOrigin_{0, 0};
  int linkUrlShown_ = 0;
  RolloverMixin* rolloverTarget_ = nullptr;
  SelectionGestures* gestures_ = nullptr;
  int layoutMode_ = 0;
  std::unique_ptr<TableDecorator> tableDecorator_;
  std::unique_ptr<std::unordered_map<const Run*, std::unique_ptr<TableGeometry>>> tableGeometries_;
  TableGeometry* trackedTableGeometry_ = nullptr;
  ViewItemTable* hoverTable_ = nullptr;
  int hoverRow_ = -1;
  int hoverColumn_ = -1;
  static constexpr int kTooltipTextSize = 512;
  char16_t tooltipText_[kTooltipTextSize] = {};
  int tooltipShown_ = 0;
  char16_t typedChars_[kTypedBufferSize + 1] = {};
  int typedCount_ = 0;
  RunRange typingRefusedAt_;
  SIZE docExtent_{0, 0};
  SIZE pageSize_{0, 0};
  SIZE lineSize_{0, 0};
  int ready_ = 0;
  enum class LayerTags { kSettled, kOwed, kRelayoutOwed };
  LayerTags layerTags_ = LayerTags::kSettled;
  // The last run (with its subtree) of the stretch the first screen looked
  // at, and whether a run of it may be a layer.
  Run* retaggedTo_ = nullptr;
  bool firstScreenLayers_ = false;
  // Keys met the view without a selection and put one at the BODY's start.
  int keysPlacedSelection_ = 0;
  int overtype_ = 0;
  int rebuildPending_ = 0;
  int updatePending_ = 0;
  int selectionResetPending_ = 0;
  int selectionCollapsedAtEdit_ = 0;
  Run* specialControlRun_ = nullptr;
  Run* tableRunToReselect_ = nullptr;
  int notifyLayoutDone_ = 1;
  int showImageMaps_ = 1;
  int hideAllVisualAids_ = 0;
  std::vector<ViewItemLivePlugin*> pluginItems_;
  int expandedTablesMode_ = 0;
  int dragDropEnabled_ = 1;
  int preventLayerOverlaps_ = 0;
  static int applicationPreventsOverlaps_;
  int updateTitle_ = 0;
  // Scroll the caret into view after the layout an edit brings.
  int scrollCaretAfterEdit_ = 0;
  int scrollCaretNow_ = 0;
  int trackFrameDrawn_ = 0;
  RECT trackFrameRect_{0, 0, 0, 0};
  RunRange lastSelectionRange_;
  RunRange remappedRange_;
  // The opcode of the edit being told to the view.
  int editKind_ = 0;
  std::vector<std::unique_ptr<ViewImageMap>> imageMaps_;
  // The application's mouse-tracking mode, copied when the view is made
  // (and at each press): 2 and 8 draw while Ctrl is down.
  int trackingMode_ = 0;
  UINT_PTR autoScrollTimer_ = 0;
  ViewItem* trackedItem_ = nullptr;
  Run* trackingItemRun_ = nullptr;
  int trackingItemMoved_ = 0;
  RubberBand rubberBand_;
  Run* pendingTableRun_ = nullptr;
  int tableRelayoutCount_ = 0;
  std::unique_ptr<TableUpdateManager, TableUpdateManagerDeleter> tableUpdates_;
  std::vector<ViewItemTable*> pendingTableUpdates_;
  POINT lastDoubleClickPoint_{0, 0};
  DWORD lastDoubleClickTime_ = 0;
  RECT updateRect_{0, 0, 0, 0};
  // The client area the paint in progress draws (device coordinates);
  // null outside a paint.
  HRGN paintArea_ = nullptr;
  int rebuilding_ = 0;
  BackgroundInfo pageBackground_;
  // The text selection's caret rectangles the layers were last told.
  RECT layerTextStart_{0, 0, 0, 0};
  RECT layerTextEnd_{0, 0, 0, 0};
  int paginationFailed_ = 0;
  int rebuildCount_ = 0;
  int updateCount_ = 0;

  ViewCommandObserver* commandObserver_ = nullptr;
  bool preventOverlaps_ = false;
  EditorGrid grid_;
  // The deltas of the resize in progress as the pointer asked for them,
  // outward, before the other layers limited them.
  RECT requestedResize_{0, 0, 0, 0};

  CorvelView* nextView_ = nullptr;
  CorvelView* prevView_ = nullptr;
  static CorvelView* liveViews_;
  // ---- drag and drop ----
  // Refuses a drop on the layout grid, hiding the drop caret.
  bool RefusesLayoutGridDrop(POINT client);
  // The tracked item follows the point; it may go away meanwhile.
  DWORD DragOverTrackedItem(POINT client);
  void ShowDropCaretAt(POINT client, bool selectionDrag);
  BOOL DropTrackedItemAt(ViewItem* tracked, POINT client);
  BOOL DropData(COleDataObject* data, DWORD dropEffect, bool& translatable);
  POINT ClientToPage(POINT client);
  // A link button's screen point, on the page.
  POINT LinkButtonPagePoint(const LinkButtonHitTest& record);
  std::unique_ptr<COleDropTarget> dropTarget_;
  DWORD dragEffect_ = 0;
  int ownDrag_ = 0;
  bool pressFromChild_ = false;
  bool closeAfterDrag_ = false;
  int inDrop_ = 0;

  // Last, so that it goes first: the layers' lists call back into the view.
  std::unique_ptr<CorvelViewLayerManager> layers_;
  std::unique_ptr<TracingImage> tracingImage_;
  int tracingImageShown_ = 1;
  CString tracingImagePath_;
};

// The view class of the product's page windows.
class CZCorvelView : public CorvelView {
  DECLARE_DYNCREATE(CZCorvelView)

 public:
  CZCorvelView() = default;
};
