// The view's class: construction, window creation and destruction, the list
// of live views, the option switches and what the block lists and the
// selection manager ask of it.
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/tables/view_table_header_bars.h"

#include <cwctype>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/keys/doc_key_removals.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/plugin_services.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/documents/view_closed_callbacks.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/commands/command_route.h"
#include "engine/view/commands/layer_commands.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/rollover_target.h"
#include "engine/view/selection/selection_places.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/active_view_slots.h"
#include "foundation/drawing/dc32.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/menu/menu.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/imm.h"
#include "platform/win/input/mouse_leave.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"

// Builds, connects and tears down the page's design view, and turns its option switches into
// repaints or new layouts. The constructor makes the helper objects and links the view into a list
// of live views shared by the class. OnCreate then takes what needs a window or a document: idle
// time, the selection manager, edit notices and the drop target. OnDestroy tells followers and
// ends plug-ins while the window still exists. The destructor gives back the registrations and
// unlinks the view. Commands pass from the observer through the message maps and the editing
// commands to the document.
IMPLEMENT_DYNCREATE(CorvelView, CScrollView32)
IMPLEMENT_DYNCREATE(CZCorvelView, CorvelView)

namespace {

// These ids are known only at run time, so the message map takes them through
// ON_REGISTERED_MESSAGE. The same text gives a sender the same id, whichever module registers it.
const UINT kDeferUpdatesMessage = RegisterWindowMessageW(kDeferDesignViewUpdatesMessage);
const UINT kLinkButtonLeaveWindowId = RegisterWindowMessageW(kLinkButtonLeaveWindowMessage);
const UINT kLinkButtonGetUrlId = RegisterWindowMessageW(kLinkButtonGetUrlMessage);
const UINT kLinkButtonCheckAutoScrollId = RegisterWindowMessageW(kLinkButtonCheckAutoScrollMessage);
const UINT kLinkButtonDoAutoScrollId = RegisterWindowMessageW(kLinkButtonDoAutoScrollMessage);

// The status bar's overtype indicator.
constexpr UINT kOvertypeIndicator = 59140;

// Selection-manager change flags of a view that goes away.
constexpr DWORD kViewClosingChanges = 0xE0002;

// The comparison ignores case because a lower-cased copy is tested. Empty or unknown text, like
// the default "PIXELS", falls through to kPixels.
int RulerUnitsOf(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  if (lower == u"inches") return CorvelView::kInches;
  if (lower == u"centimeters") return CorvelView::kCentimeters;
  return CorvelView::kPixels;
}

// The line height of the user-interface font: the scroll line until the page
// says otherwise.
int DefaultLineHeight() {
  // A DC made for no window measures for the screen, so this works in the constructor, before the
  // view has a window.
  CClientDC32 dc(nullptr);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.m_hDC, &tm);
  ::SelectObject(dc.m_hDC, old);
  // The metrics start zeroed, so a failed query leaves the height 0 and the fallback of 16 is
  // used; the scroll line is never 0.
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelView, CScrollView32)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_REGISTERED_MESSAGE(kDeferUpdatesMessage, OnDeferUpdatesMessage)
ON_REGISTERED_MESSAGE(kLinkButtonLeaveWindowId, OnLinkButtonLeaveWindow)
ON_REGISTERED_MESSAGE(kLinkButtonGetUrlId, OnLinkButtonGetUrl)
ON_REGISTERED_MESSAGE(kLinkButtonCheckAutoScrollId, OnLinkButtonCheckAutoScroll)
ON_REGISTERED_MESSAGE(kLinkButtonDoAutoScrollId, OnLinkButtonDoAutoScroll)
ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMessage)
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeStartComposition)
ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeEndComposition)
ON_MESSAGE(kImeNotifyMessage, OnImeNotify)
ON_MESSAGE(WM_DROPFILES, OnDropFilesMessage)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
ON_UPDATE_COMMAND_UI(kOvertypeIndicator, OnUpdateOvertypeIndicator)
END_MESSAGE_MAP()

CorvelView* CorvelView::liveViews_ = nullptr;
int CorvelView::applicationPreventsOverlaps_ = 0;

UINT CorvelView::DeferUpdatesMessageId() { return kDeferUpdatesMessage; }

UINT CorvelView::LinkButtonLeaveWindowMessageId() { return kLinkButtonLeaveWindowId; }
UINT CorvelView::LinkButtonCheckAutoScrollMessageId() { return kLinkButtonCheckAutoScrollId; }
UINT CorvelView::LinkButtonDoAutoScrollMessageId() { return kLinkButtonDoAutoScrollId; }

// The table decorations and the layer manager receive the view while it is still being built, so
// their constructors may keep it but must not count on members initialised after them. No window
// exists yet either; whatever needs one waits for OnCreate.
CorvelView::CorvelView()
    : tableDecorations_(std::make_unique<ViewTableDecorations>(*this)),
      selection_(std::make_unique<ViewSelectionController>()),
      dropSelection_(std::make_unique<ViewSelectionController>()),
      layouter_(std::make_unique<LineLayouter>()),
      blockList_(std::make_unique<ViewBlockList>(POINT{0, 0})),
      tableDecorator_(CreateTableDecorator(false)),
      layers_(std::make_unique<CorvelViewLayerManager>(this)) {
  // This flag is not preventLayerOverlaps_, set further down from the class-wide value:
  // PreventsOverlaps reads this one, AreLayersConstrained the other.
  preventOverlaps_ = ProgramPreventsOverlaps();
  // The installing calls from here to RegisterTableItemClass take no view and run again for each
  // view constructed, so they have to bear repetition.
  InstallDocumentKeyEdits();
  InstallActiveViewSlots();
  ViewSelectionController::SetValidator(&ValidateViewSelection);
  gestures_ = &GetViewSelectionGestures();
  // A caret that comes to rest at a list's start is stepped into its first
  // item.
  GetViewSelectionServices().isAtListStart = &IsAtListStart;
  // The page's tables lay out as tables, not as the layout's stand-in.
  RegisterTableItemClass();
  // Room for the first 50 blocks avoids early reallocation; it is no limit on the page.
  blockList_->blocks.reserve(50);
  const int line = DefaultLineHeight();
  lineSize_ = SIZE{line, line};
  // A virtual call from a constructor reaches CorvelView's own SetScrollSizes, even when a derived
  // class overrides it.
  SetScrollSizes(0, SIZE{0, 0}, pageSize_, lineSize_, false);
  preventLayerOverlaps_ = applicationPreventsOverlaps_;
  trackingMode_ = ViewTrackingMode();
  rulerUnits_ = RulerUnitsOf(ViewProfileString(u"Ruler Defaults", u"Units", u"PIXELS"));
  // The new view becomes the head of the list. With A live, making B gives B.next = A, A.prev = B
  // and liveViews_ = B. The head's prevView_ stays null, which the destructor relies on.
  nextView_ = liveViews_;
  if (liveViews_) liveViews_->prevView_ = this;
  liveViews_ = this;
}

// Runs also for a view whose OnCreate failed part way or never ran, so the provider, listener and
// document registrations are given back only where their nodes were filled in.
CorvelView::~CorvelView() {
  DeleteImageMaps();
  ReleaseBackground(&pageBackground_);
  // From the list C, B, A, removing B sets C.next = A and A.prev = C. Removing C, which has no
  // predecessor, moves liveViews_ to B and clears B.prev.
  if (prevView_)
    prevView_->nextView_ = nextView_;
  else if (liveViews_ == this)
    liveViews_ = nextView_;
  if (nextView_) nextView_->prevView_ = prevView_;
  if (selectionManager_ && providerEntry_) selectionManager_->RemoveProvider(providerEntry_);
  if (selectionManager_ && listenerNode_) selectionManager_->RemoveListener(listenerNode_);
  SetRolloverTarget(nullptr);
  if (document_ && editListenerNode_) document_->RemoveListener(this);
  ViewRemoveIdleHandler(idleNode_);
  // The list tells the view it goes; the view still stands.
  dirtyBlockLists_.clear();
  // Reset by hand because ForgetList reaches into layers_ and both selections. Left to member
  // destruction, layers_, declared later, would be gone before the list.
  blockList_.reset();
}

CorvelDoc* CorvelView::GetCorvelDocument() const { return dynamic_cast<CorvelDoc*>(GetDocument()); }

CorvelView* CorvelView::CastToCorvelView(CObject* object) { return dynamic_cast<CorvelView*>(object); }

// The arrow is nonzero only when the parent is a frameset view and the key walks its frames, so
// the pointer needs no second test. Other keys go to DefWindowProc, which keeps the Alt menu keys
// working.
LRESULT CorvelView::OnSysKeyDownMessage(WPARAM key, LPARAM flags) {
  auto* frameset = dynamic_cast<CorvelFramesetView*>(GetParent());
  if (const UINT arrow = frameset ? FrameWalkKey(key) : 0) {
    frameset->OnAltKey(arrow, this);
    return 0;
  }
  return DefWindowProc(WM_SYSKEYDOWN, key, flags);
}

BOOL CorvelView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The observer hears the id as it was sent, before the layer mapping changes it. A call with
  // pHandlerInfo only asks who would handle the command and runs nothing, so it is not reported.
  if (nCode == CN_COMMAND && !pHandlerInfo && commandObserver_) commandObserver_->OnViewCommand(nID);
  // The state of a mapped command is the state of what it runs.
  if (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)
    nID = MapLayerCommand(nID, layers_ ? SelectedLayerCount() : 0);
  // A class's own table (a derived view's first) comes before the editing
  // commands, which come before the document.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // MFC's CView::OnCmdMsg would go on to the document by itself. Calling CCmdTarget's version
  // above leaves room for the editing commands in between.
  if (DispatchViewCommand(*this, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

TableDecorationHost* CorvelView::TableDecorations() { return tableDecorations_.get(); }

ICorvelSelectionProvider* CorvelView::CastToSelectionProvider(CView* view) {
  return dynamic_cast<ICorvelSelectionProvider*>(view);
}

// Compares the runtime class names letter by letter; they are equal only if both end together.
// "CorvelView" against "CZCorvelView" stops at the second letter, 'o' against 'Z'. A derived class
// that declares no runtime class of its own inherits the name and also answers true.
bool CorvelView::IsExactlyCZCorvelView() const {
  const char* mine = GetRuntimeClass()->m_lpszClassName;
  const char* product = RUNTIME_CLASS(CZCorvelView)->m_lpszClassName;
  while (*mine && *mine == *product) {
    ++mine;
    ++product;
  }
  return *mine == *product;
}

// Views without a window are passed over, since there is nothing to repaint. Being static, it
// reaches views in other frames too.
void CorvelView::InvalidateViewsOfDocument(CorvelDoc* doc) {
  for (CorvelView* view = liveViews_; view; view = view->nextView_)
    if (view->document_ == doc && view->m_hWnd) view->InvalidateRect(nullptr, FALSE);
}

int CorvelView::ActivateForDrop() {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return 0;
  frame->SetActiveView(this);
  // The answer is that of SetForegroundWindow, so 0 can also mean that Windows refused to bring
  // the frame forward, though the view is already active.
  return ::SetForegroundWindow(frame->m_hWnd);
}

// Returning -1 makes the window's creation fail. Registrations made before a failure are not
// undone here; the destructor releases them by their nodes.
int CorvelView::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView32::OnCreate(cs) == -1) return -1;
  // A browsing view belongs to no editing frame: it lays out in idle time
  // but tells the program of no selection.
  auto* frame = BrowsesOnly() ? nullptr : dynamic_cast<CorvelFrame*>(GetParentFrame());
  // Clearing this flag skips both the provider and the listener registration below. The idle
  // handler is still added, because frame is null for a browsing view.
  if (BrowsesOnly()) registerAsProvider_ = 0;
  if (frame && frame->IsNoEditing()) {
    registerAsProvider_ = 0;
  } else if (SUCCEEDED(ViewAddIdleHandler(this, 0, &idleNode_)) && idleNode_) {
    ViewSetIdlePriority(idleNode_, active_ ? 1 : -1, nullptr);
  }
  selectionManager_ = ViewSelectionManager();
  if (!selectionManager_) return -1;
  if (registerAsProvider_ && FAILED(selectionManager_->AddProvider(this, &providerEntry_))) return -1;
  // A frame for reading only shows no link addresses either.
  if (registerAsProvider_ && FAILED(selectionManager_->AddListener(this, 0, &listenerNode_, false))) return -1;
  document_ = GetCorvelDocument();
  if (!document_ || FAILED(document_->AddListener(this, 0, &editListenerNode_))) return -1;
  if (frame) {
    if (frame->IsNoEditing()) {
      if (designViewShown_) {
        designViewShown_ = 0;
        // The hold goes with designViewShown_ being 0: the flag is tested first, so an already
        // hidden view does not gain a second hold.
        AddHold();
      }
    } else {
      SetDesignViewShown(true);
      // From here the frame's changes of visible views arrive through ListenToMessage.
      ListenTo(&frame->VisibleViewsBroadcaster());
    }
  }
  // Drags over the page reach the view's drop handlers; nothing is dropped
  // on a page being browsed.
  if (BrowsesOnly()) return 0;
  dropTarget_ = std::make_unique<COleDropTarget>();
  dropTarget_->Register(this);
  return 0;
}

void CorvelView::OnDestroy() {
  // Those who follow the view let go while its document still stands.
  NotifyViewClosed(this);
  if (dropTarget_) dropTarget_->Revoke();
  if (document_) {
    // Script interface documents and browsing views skip the closing notices: the frame keeps its
    // document and the selection manager hears of no change.
    const bool scriptInterface = document_->IsScriptUIDocument() != 0;
    InvalidateDocument(document_->GetRootRun());
    if (!scriptInterface && !BrowsesOnly()) {
      if (auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame())) frame->SetViewDocument(nullptr);
      ViewNotifyClosing(this);
      if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kViewClosingChanges);
    }
  }
  // The blink timer belongs to this window, so it is stopped while m_hWnd is still valid.
  selection_->KillBlinkTimer(this);
  // The plug-ins still playing in the items live in this window: they go
  // with it, as the ones parked for it do.
  const std::vector<ViewItemLivePlugin*> playing = pluginItems_;
  // The loop walks a copy, so it stays valid even if detaching an item changes pluginItems_.
  for (ViewItemLivePlugin* item : playing) item->DetachLive();
  if (LivePluginHost* plugins = LivePluginHost::Installed()) plugins->DestroyInstances(m_hWnd);
  CScrollView32::OnDestroy();
}

// Before the view is ready only the flag is kept. Afterwards a repaint alone would not do, because
// the laid-out items themselves change; passing false to RebuildView keeps the selection.
void CorvelView::SetShowInvisibleElements(bool on) {
  if (showInvisibleElements_ == static_cast<int>(on)) return;
  showInvisibleElements_ = on;
  if (!ready_) return;
  RebuildView(false);
  InvalidateAll();
}

void CorvelView::SetShowTableBorders(bool on) {
  if (showTableBorders_ == static_cast<int>(on)) return;
  showTableBorders_ = on;
  InvalidateAll();
}

void CorvelView::SetShowLayerBorders(bool on) {
  if (showLayerBorders_ == static_cast<int>(on)) return;
  showLayerBorders_ = on;
  InvalidateAll();
}

void CorvelView::SetShowImageMaps(bool on) {
  if (showImageMaps_ == static_cast<int>(on)) return;
  showImageMaps_ = on;
  if (!on || hideAllVisualAids_) ViewEndTracking();
  InvalidateAll();
  // Paints at once instead of waiting for WM_PAINT to come up in the message queue.
  UpdateWindow();
}

void CorvelView::SetHideAllVisualAids(bool on) {
  if (hideAllVisualAids_ == static_cast<int>(on)) return;
  hideAllVisualAids_ = on;
  // The layout tables' headers take an inset of the page only while aids
  // show.
  const int inset = LayoutTableHeaderInset(layoutMode_ != 0, showLayoutTableHeaders_ != 0, on);
  if (inset != layoutInset_) {
    // Stored before the refresh, so that the layout it starts already sees the new inset.
    layoutInset_ = inset;
    RefreshLayoutDecorations();
  }
  RebuildView(false);
  InvalidateAll();
  if (!showImageMaps_ || hideAllVisualAids_) ViewEndTracking();
}

// Changes how tables are laid out, so the layout is dropped and OnUpdate is called directly. Only
// this view follows; others on the same document keep their own mode.
void CorvelView::SetExpandedTablesMode(bool on) {
  if (expandedTablesMode_ == static_cast<int>(on)) return;
  expandedTablesMode_ = on;
  ResetLayout();
  OnUpdate(this, 0, nullptr);
}

// Sets this view's flag and the value later views copy in their constructor. Views already open
// keep what they have.
void CorvelView::SetPreventLayerOverlaps(bool on) {
  preventLayerOverlaps_ = on;
  applicationPreventsOverlaps_ = on;
}

void CorvelView::OnUpdateOvertypeIndicator(CCmdUI* ui) { ui->Enable(overtype_); }

// Each out pointer may be null. Without a selection the answer is S_FALSE, which still passes
// SUCCEEDED, so callers must compare with S_OK or read kind. The range is filled in either way and
// may be one the document named but the view could not show.
HRESULT CorvelView::QuerySelection(DWORD* kind, RunRange* range, HWND* window) {
  if (kind) *kind = selection_->range.type ? 1 : 0;
  if (range) *range = ProvidedSelectionRange();
  if (window) *window = m_hWnd;
  return selection_->range.type ? S_OK : S_FALSE;
}

// Windows keeps one caret per message queue, so destroying it while the focus is elsewhere could
// take away another window's caret.
void CorvelView::ReleaseCaret() {
  HWND focus = ::GetFocus();
  if (focus == m_hWnd || (focus && ::IsChild(m_hWnd, focus))) ::DestroyCaret();
}

// The base takes a pointer it may write through; the copy keeps the caller's rectangle unchanged.
void CorvelView::InvalidateLogicalRect(const RECT& r) {
  RECT copy = r;
  CScrollView32::InvalidateLogicalRect(&copy, TRUE);
}

// Called when a block list goes away. Work queues, layers and selections hold plain pointers to
// lists, so any new holder of such a pointer must be cleared here too. The null tests allow for
// calls while the view is being built or taken down.
void CorvelView::ForgetList(ViewBlockList* list) {
  RemoveDirtyBlockList(list);
  if (layers_) layers_->ForgetList(list);
  if (selection_ && selection_->start.list == list) selection_->ResetViewSide();
  if (dropSelection_ && dropSelection_->start.list == list) dropSelection_->ResetViewSide();
}

void CorvelView::ShiftBlockAnchors(ViewBlockList* list, int first, int last, int delta) {
  if (layers_) layers_->ShiftAnchors(list, first, last, delta);
}

void CorvelView::DropBlockAnchors(ViewBlockList* list, int first, int last) {
  if (layers_) layers_->DropAnchors(list, first, last);
}

// Null for a caret and for a range whose highlight is off, so callers must test the answer.
ViewSelection* CorvelView::GetSelection() {
  // A paint redraws a highlight that is on; a caret draws itself.
  return selection_->isRange && selection_->shown ? selection_.get() : nullptr;
}

RECT CorvelView::GetVisibleArea() {
  RECT r;
  GetVisibleRect(&r);
  return r;
}
