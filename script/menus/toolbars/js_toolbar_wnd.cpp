/*
 * Gathers what happens in the document, selection, browser and workspace as bits in
 * pendingEvents_, and refreshes the items later, in idle time. OnIdle hands the bits to
 * UpdateItems, which updates the items whose mask matches and lays the toolbar out again when an
 * item's wanted visibility differs from its control's. The idle and selection registrations follow
 * the window's visibility, and a hidden toolbar marks every event as pending when it is shown
 * again. While the selection is in another frame the items stay disabled and idle updates stop.
 */
#include "script/menus/toolbars/js_toolbar_wnd.h"

#include "SiteFTP/transfer/notes_cache.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/view.h"
#include "platform/gdi/afxgdi.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "script/api/routines/selection_queries.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/toolbar_host_services.h"
#include "script/menus/toolbars/toolbar_saved_layout.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

namespace {

constexpr int kToolbarIdlePriority = 5;
// Browser notifications the items follow.
constexpr long kBrowserNavChanged = 5;
constexpr long kBrowserViewFocused = 7;
// Selection flags: a change a provider announced, and the kind of the
// selection changed with it.
constexpr DWORD kAnnouncedChange = 0x2;
constexpr DWORD kKindChange = 0x20000;

using BrowserListener = Listener<FrameBrowser*, long>;
using WorkspaceListener = Listener<FrameWorkspace*, const StateChangeMsg*>;

}  // namespace

BEGIN_MESSAGE_MAP(JSToolbarWnd, CControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
END_MESSAGE_MAP()

ToolbarBrowserScope::ToolbarBrowserScope(TLBrowser* browser) : previous_(GetJSCurrentBrowser()) {
  SetJSCurrentBrowser(browser);
}

// Putting back the saved browser lets scopes nest: an item command run inside an update leaves the
// outer browser current.
ToolbarBrowserScope::~ToolbarBrowserScope() { SetJSCurrentBrowser(previous_); }

// A bar with only CBRS_BORDER_BOTTOM gets 2; one with CBRS_BORDER_LEFT among its bits gets 6.
int ToolbarSideMargin(DWORD barStyle) { return (barStyle & CBRS_BORDER_LEFT) ? 6 : 2; }

JSToolbarWnd::JSToolbarWnd(const JSToolbar& definition, bool documentBound, bool dockable, DWORD barStyle,
                           bool showLabels)
    : definition_(definition),
      id_(definition.id),
      showLabels_(showLabels),
      dockable_(dockable),
      documentBound_(documentBound),
      barStyle_(barStyle) {}

JSToolbarWnd::~JSToolbarWnd() {
  // Every source of callbacks is cut before the items go, so no event can reach a toolbar that is
  // half taken apart.
  UnregisterIdle();
  UnregisterSelection();
  StopTrackingDocument();
  BrowserListener::StopListeningToAll();
  WorkspaceListener::StopListeningToAll();
  // The controls go before the window that holds them.
  items_.clear();
  if (tooltips_.m_hWnd) tooltips_.DestroyWindow();
  // Done in this body, while the object is still a JSToolbarWnd and the messages reach its own
  // handlers. OnDestroy then unregisters again, which is harmless because the node pointers are
  // already null.
  if (m_hWnd) DestroyWindow();
}

JSToolbarManager& JSToolbarWnd::Manager() const { return definition_.manager; }

// This is the manager's document for running scripts, not trackedDocument_, the edited document
// whose changes are followed.
CorvelDoc* JSToolbarWnd::Document() const { return Manager().ParseDocument(); }

bool JSToolbarWnd::ShowErrors() const { return Manager().ShowErrors(); }

BOOL JSToolbarWnd::Create(CWnd* parent, UINT controlId, const RECT* rect, bool restoreHidden) {
  restoreHidden_ = restoreHidden;
  const RECT place = rect ? *rect : RECT{0, 0, 0, 0};
  // Created without WS_VISIBLE, so the controls can be made and measured before anything appears.
  if (!CWnd::Create(nullptr, definition_.label.GetString(), WS_CHILD | WS_CLIPCHILDREN, place, parent, controlId)) {
    return FALSE;
  }
  CreateItemWindows();
  // After the item windows: the window layer lists a window's owned pop-ups
  // among its children, and a pop-up first in that list would end the walk
  // over the controls (which finds a control by id to measure it).
  tooltips_.Create(this);
  // Comes before the first layout, so that the layout already knows which items are hidden.
  if (restoreHidden_) RestoreHiddenItems();
  RecalcLayout(false, true);
  // A dockable toolbar takes its measured size and is shown without being activated. Any other
  // keeps the given rectangle and is not shown here.
  if (dockable_) {
    MoveWindow(0, 0, width_, height_);
    ShowWindow(SW_SHOWNA);
  }
  if (documentBound_) RegisterSelection();
  // With every event pending, the first idle pass brings all items up to date, whichever events
  // they follow.
  pendingEvents_ = kAllToolbarEvents;
  updateIndex_ = 0;
  RegisterIdle();
  return TRUE;
}

int JSToolbarWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // Runs inside CWnd::Create, so the bar's styles are in place before the item windows are made.
  if (CControlBar::OnCreate(lpcs) == -1) return -1;
  m_dwStyle |= CBRS_TOOLTIPS;
  if (dockable_) EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  m_dwStyle |= CBRS_ALIGN_TOP | CBRS_BORDER_3D;
  return 0;
}

void JSToolbarWnd::CreateItemWindows() {
  const bool transparent = definition_.gradientBackground;
  for (size_t i = 0; i < definition_.items.size(); ++i) {
    // The id follows the index in the definition, not in items_. If the third item cannot be made,
    // the fourth still gets kFirstToolbarItemId + 3 but stands at items_[2].
    const UINT id = kFirstToolbarItemId + static_cast<UINT>(i);
    if (JSToolbarItemWnd* window =
            CreateToolbarItemWnd(definition_.items[i].Get(), this, id, transparent, showLabels_)) {
      items_.emplace_back(window);
    }
  }
}

void JSToolbarWnd::RestoreHiddenItems() {
  const CString hidden = FindSavedHiddenItems(definition_.container, id_);
  // Sets flags only; the layout that follows in Create applies them.
  if (!hidden.IsEmpty()) HideItems(hidden);
}

void JSToolbarWnd::OnDestroy() {
  // The window can be destroyed with its parent while this object lives on, so the handlers are
  // removed here as well as in the destructor.
  UnregisterIdle();
  UnregisterSelection();
  CControlBar::OnDestroy();
}

LRESULT JSToolbarWnd::OnShowWindowMessage(WPARAM wParam, LPARAM) {
  // Changes may have been missed while the toolbar was hidden, so showing it starts again with
  // every event pending and the first item.
  if (wParam) {
    if (documentBound_) RegisterSelection();
    RegisterIdle();
    pendingEvents_ = kAllToolbarEvents;
    updateIndex_ = 0;
  } else {
    UnregisterIdle();
    UnregisterSelection();
  }
  return 0;
}

LRESULT JSToolbarWnd::OnContextMenuMessage(WPARAM, LPARAM lParam) {
  // The macros keep the sign: on a monitor left of the primary one, a low word of 0xFFF6 is x =
  // -10, not 65526.
  ShowContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return 0;
}

void JSToolbarWnd::ShowContextMenu(int screenX, int screenY) {
  HMENU menu = toolbar_host::FindMenu(u"TLContext_Toolbar");
  if (!menu) return;
  // The menu's commands go to the main window; this window gets them only when there is none.
  CWnd* owner = toolbar_host::MainWindow();
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenX, screenY, 0, owner ? owner->m_hWnd : m_hWnd, nullptr);
}

void JSToolbarWnd::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // A resize to the size the layout has already worked out needs no second layout.
  if (cx != width_ || cy != height_) RecalcLayout(false, false);
}

CSize JSToolbarWnd::CalcFixedLayout(BOOL, BOOL) {
  RecalcLayout(true, true);
  return CSize(width_, height_);
}

BOOL JSToolbarWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kToolbarFieldEnter) {
    ReturnFocusToDocument();
    // TRUE ends the routing here, so the command goes no further.
    return TRUE;
  }
  return CControlBar::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Registrations.

void JSToolbarWnd::RegisterIdle() {
  // The node doubles as the registered flag. In Create, ShowWindow may already have registered
  // through WM_SHOWWINDOW, and this test keeps the later call from adding a second handler. After
  // a failure the node is null, so the next showing tries again.
  if (idleNode_) return;
  if (FAILED(ViewAddIdleHandler(this, kToolbarIdlePriority, &idleNode_))) idleNode_ = nullptr;
}

void JSToolbarWnd::UnregisterIdle() {
  if (!idleNode_) return;
  ViewRemoveIdleHandler(idleNode_);
  idleNode_ = nullptr;
}

void JSToolbarWnd::RegisterSelection() {
  if (selectionNode_) return;
  ICorvelSelectionManager* manager = ViewSelectionManager();
  if (!manager) return;
  SelectionListenerNode* node = nullptr;
  if (FAILED(manager->AddListener(this, 0, &node, true)) || !node) return;
  // The manager is kept with its node so that removal goes to the one that issued it. Both are set
  // only on success.
  selectionManager_ = manager;
  selectionNode_ = node;
}

void JSToolbarWnd::UnregisterSelection() {
  if (!selectionNode_) return;
  selectionManager_->RemoveListener(selectionNode_);
  selectionNode_ = nullptr;
  selectionManager_ = nullptr;
}

void JSToolbarWnd::StopTrackingDocument() {
  if (!trackedDocument_) return;
  trackedDocument_->RemoveListener(this);
  // The document holds the address of trackedDocument_, so it must be taken back before the member
  // changes or dies.
  trackedDocument_->GetWatchedPointers().Remove(&trackedDocument_);
  trackedDocument_ = nullptr;
}

void JSToolbarWnd::ListenToBrowser(FrameBrowser* browser) {
  // Follows one browser at a time; null just ends the listening.
  BrowserListener::StopListeningToAll();
  if (browser) BrowserListener::ListenTo(&browser->Notifications());
}

void JSToolbarWnd::AttachToFrame(CFrameWnd* frame, CorvelDoc* document) {
  // Must come before trackedDocument_ is overwritten, since the old document is reached through
  // it.
  StopTrackingDocument();
  if (document) {
    trackedDocument_ = document;
    document->GetWatchedPointers().Add(&trackedDocument_);
    EditListenerNode* node = nullptr;
    // The node is not kept, because RemoveListener is given the listener itself.
    document->AddListener(this, 0, &node);
  }
  WorkspaceListener::StopListeningToAll();
  if (FrameWorkspace* workspace = frame ? FindWorkspaceManager(frame->m_hWnd) : nullptr) {
    WorkspaceListener::ListenTo(&workspace->StateChanges());
  }
  // A frame without a browser leaves the current browser listener in place, unlike the workspace
  // listener, which has been stopped by now.
  if (FrameBrowser* browser = toolbar_host::FrameBrowserOf(frame)) ListenToBrowser(browser);
  RegisterSelection();
  pendingEvents_ = kAllToolbarEvents;
  updateIndex_ = 0;
}

void JSToolbarWnd::SetBrowser(FrameBrowser* browser, TLBrowser* scriptBrowser) {
  ListenToBrowser(browser);
  // Null keeps the script browser set earlier.
  if (scriptBrowser) scriptBrowser_ = scriptBrowser;
}

void JSToolbarWnd::ReturnFocusToDocument() {
  if (documentBound_) toolbar_windows::FocusDocument(this);
}

// ---------------------------------------------------------------------------
// What happened, as pending events.

void JSToolbarWnd::AddEvents(DWORD events) {
  pendingEvents_ |= events;
  // A pass that goes item by item must start over: with the index at 3, items 0 to 2 would
  // otherwise miss the new event.
  updateIndex_ = 0;
}

int JSToolbarWnd::OnRangeChanged(const RunRange&, int) {
  AddEvents(kUpdateOnEdit);
  return 0;
}

int JSToolbarWnd::OnEditEnd() {
  AddEvents(kUpdateOnEdit);
  return 0;
}

int JSToolbarWnd::ListenToMessage(FrameBrowser*, long code) {
  switch (code) {
    case kBrowserBusyChanged: AddEvents(kUpdateOnBrowserPageBusyChange); break;
    case kBrowserNavChanged: AddEvents(kUpdateOnBrowserNavChange); break;
    case kBrowserViewFocused: AddEvents(kUpdateOnViewChange); break;
    default: break;
  }
  return 0;
}

int JSToolbarWnd::ListenToMessage(FrameWorkspace*, const StateChangeMsg*) {
  pendingEvents_ |= kUpdateOnWorkspaceStateChange;
  return 0;
}

bool JSToolbarWnd::IsMainWindowSingleMode() const {
  // An exact comparison, not a bit test: a toolbar that also belongs to document frames (1 | 2 =
  // 3) does not count.
  return toolbar_host::SingleWindowMode() && definition_.container == kToolbarInMainWindow;
}

CFrameWnd* JSToolbarWnd::OwnFrame() const {
  // The parent frame of a floating bar is the small frame it floats in; the dock site is the frame
  // it belongs to.
  if (IsFloating() && m_pDockSite) return m_pDockSite;
  return GetParentFrame();
}

void JSToolbarWnd::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return;
  if (changes & kAnnouncedChange) {
    // Dropping the document here makes the next full report find a different one and attach to it
    // anew.
    if (IsMainWindowSingleMode() && (changes & kKindChange)) StopTrackingDocument();
    return;
  }
  DWORD kind = 0;
  RunRange range;
  HWND viewWindow = nullptr;
  if (!selection || FAILED(selection->Get(&kind, &range, &viewWindow))) return;
  // FromHandlePermanent makes no temporary object, so a window that is not one of the program's
  // views gives null and the report is ignored.
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(viewWindow));
  auto* document = view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
  if (!view || !document) return;
  // A main-window toolbar in single-window mode serves whichever frame is active, so it skips this
  // test.
  if (!IsMainWindowSingleMode() && OwnFrame() != view->GetParentFrame()) {
    // The items are disabled once, on leaving the frame; further reports from other frames change
    // nothing.
    if (otherFrame_) return;
    otherFrame_ = true;
    pendingEvents_ = 0;
    updateIndex_ = 0;
    for (const auto& item : items_) item->Disable();
    return;
  }
  // Read before the flag is cleared, since both the events and the immediate update below depend
  // on it.
  const bool returning = otherFrame_;
  otherFrame_ = false;
  AddEvents(returning ? kAllToolbarEvents : kUpdateOnSelChange);
  // A document-bound toolbar moves its listeners when the selection turns up in another document.
  // Outside single-window mode the own frame must be a CorvelFrame; otherwise nothing is attached.
  if (documentBound_ && trackedDocument_ != document) {
    CFrameWnd* frame = IsMainWindowSingleMode() ? toolbar_host::ActiveDocumentFrame()
                                                : static_cast<CFrameWnd*>(dynamic_cast<CorvelFrame*>(OwnFrame()));
    if (frame) AttachToFrame(frame, document);
  }
  // The controls were disabled on leaving, so they are updated at once instead of at the next idle
  // time.
  if (returning) UpdateItems(true, false);
}

BOOL JSToolbarWnd::OnIdle(LONG) {
  if (!m_hWnd || !IsWindowVisible() || otherFrame_) return FALSE;
  // Set afresh on every idle call, because a full pass clears all the bits.
  pendingEvents_ |= kUpdateOnEveryIdle;
  return UpdateItems(false, false) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Updating.

bool JSToolbarWnd::UpdateOne(JSToolbarItemWnd& item) {
  // With a mask of 4 (edit), a pending 2 (selection) gives 0 and the scripts are not run; a
  // pending 6 gives 4 and they are.
  if (!(pendingEvents_ & item.Item().updateMask)) return false;
  item.Update(Document(), ShowErrors());
  // True means the control does not yet match what the item wants, so a layout is needed.
  return item.Shown() != item.IsVisible();
}

bool JSToolbarWnd::UpdateItems(bool all, bool oneAtATime) {
  if (all) pendingEvents_ = kAllToolbarEvents;
  // Events outside updateUnion_ stop here, before any cache or browser is touched, and stay
  // pending.
  if (!(updateUnion_ & pendingEvents_)) return false;
  // Scripts asking for the same design notes read each file once.
  QVNotesCache notes(NotesCacheContents);
  ToolbarBrowserScope browser(scriptBrowser_);
  const int height = height_;
  bool reshaped = false;
  if (oneAtATime) {
    if (updateIndex_ < items_.size()) reshaped = UpdateOne(*items_[updateIndex_]);
    // The bits must last until the final item has seen them. With three items, two calls return
    // true and the third resets the index and clears the events. An empty toolbar clears them at
    // once.
    if (++updateIndex_ >= items_.size()) {
      updateIndex_ = 0;
      pendingEvents_ = 0;
    }
  } else {
    // Items of one command file ask it the same questions in one batch.
    const bool batching = IsEvaluationCaching();
    // If a caller has already switched caching on, its caches are kept and it is left to switch
    // caching off.
    if (!batching) {
      // The pass also keeps the selection queries; they start afresh.
      ClearScriptNodeCaches();
      SetEvaluationCaching(true);
    }
    // UpdateOne stands first so that it runs for every item; the other way round, the first
    // reshaped item would keep the rest from being updated.
    for (const auto& item : items_) reshaped = UpdateOne(*item) || reshaped;
    if (!batching) SetEvaluationCaching(false);
    updateIndex_ = 0;
    pendingEvents_ = 0;
  }
  if (reshaped) {
    RecalcLayout(true, true);
    // The frame has to rearrange its contents only when the bar's height changed; a change within
    // the same height stays inside the toolbar.
    if (height_ != height) {
      CFrameWnd* frame = toolbar_host::ActiveDocumentFrame();
      if (!frame) frame = OwnFrame();
      if (frame) frame->RecalcLayout();
    }
  }
  return pendingEvents_ != 0;
}

// ---------------------------------------------------------------------------
// Items by id.

JSToolbarItemWnd* JSToolbarWnd::FindItemWnd(const CString& itemId) const {
  // The first item with the id wins; the comparison is case-sensitive.
  for (const auto& item : items_) {
    if (item->Item().id == itemId) return item.get();
  }
  return nullptr;
}

void JSToolbarWnd::ActivateItem(const CString& itemId, bool click) {
  if (JSToolbarItemWnd* item = FindItemWnd(itemId)) item->Activate(click);
}

// Two hidden items bold and undo give "bold" "undo", the quoted form that HideItems reads back.
CString JSToolbarWnd::GetHiddenItemIds() const {
  CString ids;
  for (const auto& item : items_) {
    if (item->Shown()) continue;
    ids += u"\"";
    ids += item->Item().id;
    ids += u"\" ";
  }
  ids.TrimRight(u' ');
  return ids;
}

void JSToolbarWnd::HideItems(const CString& text) {
  const int length = text.GetLength();
  // In the text "a" "b" the first pair of quotes is at 0 and 2 and gives a, the next at 4 and 6
  // and gives b. Empty pairs and unknown ids are passed over, and a quote without a partner ends
  // the search. Items not named keep their state, and the caller must see to the layout.
  for (int open = text.Find(u'"'); open >= 0 && open < length;) {
    const int close = text.Find(u'"', open + 1);
    if (close < 0) break;
    if (close > open + 1) {
      if (JSToolbarItemWnd* item = FindItemWnd(text.Mid(open + 1, close - open - 1))) item->SetShown(false);
    }
    open = text.Find(u'"', close + 1);
  }
}

void JSToolbarWnd::SetShowLabels(bool show) {
  showLabels_ = show;
  RecalcLayout(true, true);
}

// Swaps the border bits alone, so the alignment and tooltip styles set in OnCreate survive.
void JSToolbarWnd::ApplyBarStyle() { SetBarStyle((GetBarStyle() & ~CBRS_BORDER_ANY) | (barStyle_ & CBRS_BORDER_ANY)); }
