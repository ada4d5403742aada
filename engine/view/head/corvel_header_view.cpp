/*
 * Shows a page's head as rows of icons and turns clicks, keys and drops on them into selections
 * and edits of the document. Rebuild makes one element per head span and LayoutElements places
 * them; drawing, hit testing and drop placement all read those positions. A click goes out through
 * the document's CommitSelection, while selections made elsewhere come in through
 * SelectionChanged. Rebuild frees the elements, so a pointer to one, selected_ included, lasts no
 * longer than the next rebuild. ListenTo keeps document_ and the listener registration in step, so
 * the document should be changed through it.
 */
#include "engine/view/head/corvel_header_view.h"

#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_drop.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/view_drop_support.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/head/head_elements.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_object.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// The red of the head icons stands for transparency.
constexpr COLORREF kHeadIconKeyColour = 255;
// A body command that means nothing while the head pane is the target
// (paste as text is the other).
constexpr UINT kBodyOnlyCommand = 30009;
// What the selection manager hears as the view starts, changes document and
// goes.
constexpr DWORD kHeadViewStarted = 0x60000;
constexpr DWORD kHeadDocumentChanged = 0xE0002;
constexpr int kHeadListenerPriority = 0;
constexpr char16_t kInvisiblesGroup[] = u"Invisibles Defaults";
constexpr int kDropCaretWidth = 2;
constexpr int kDropCaretHeight = 18;
// The grey caret of the platform.
const HBITMAP kGreyCaret = reinterpret_cast<HBITMAP>(1);
constexpr char16_t kDefaultInvisiblesShown[] = u"0x405001";

}  // namespace

IMPLEMENT_DYNCREATE(CorvelHeaderView, CScrollView32)

BEGIN_MESSAGE_MAP(CorvelHeaderView, CScrollView32)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_COMMAND(kUndoCommand, OnHeadUndo)
ON_COMMAND(kRedoCommand, OnHeadRedo)
ON_UPDATE_COMMAND_UI(kUndoCommand, OnUpdateHeadHistory)
ON_UPDATE_COMMAND_UI(kRedoCommand, OnUpdateHeadHistory)
ON_COMMAND(kCutCommand, OnHeadCut)
ON_COMMAND(kCopyCommand, OnHeadCopy)
ON_COMMAND(kPasteCommand, OnHeadPaste)
ON_COMMAND(kClearCommand, OnHeadDelete)
ON_UPDATE_COMMAND_UI(kBodyOnlyCommand, OnUpdateDisabledHere)
ON_UPDATE_COMMAND_UI(kPasteAsTextCommand, OnUpdateDisabledHere)
END_MESSAGE_MAP()

CorvelHeaderView::CorvelHeaderView() : backgroundColour_(COLOR_BTNFACE) {}

// Both calls do nothing if there was no registration, so a view whose window was never created can
// be destroyed too. OnDestroy stops the document listening but leaves the selection manager
// registration to be removed here.
CorvelHeaderView::~CorvelHeaderView() {
  ListenTo(nullptr);
  UnregisterFromSelectionManager();
}

// False makes OnCreate fail. A read-only frame or an absent manager counts as success with nothing
// registered, so later code has to test providerEntry_ and selectionManager_.
bool CorvelHeaderView::RegisterWithSelectionManager() {
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  // A frame for reading only registers no views with the program.
  if (frame && frame->IsNoEditing()) return true;
  selectionManager_ = ViewSelectionManager();
  if (!selectionManager_) return true;
  if (FAILED(selectionManager_->AddProvider(this, &providerEntry_))) {
    providerEntry_ = nullptr;
    return false;
  }
  // If this fails, the provider entry added above stays recorded, and
  // UnregisterFromSelectionManager removes it when the view is destroyed.
  if (FAILED(selectionManager_->AddListener(this, kHeadListenerPriority, &selectionListenerNode_, true))) {
    selectionListenerNode_ = nullptr;
    return false;
  }
  return true;
}

void CorvelHeaderView::UnregisterFromSelectionManager() {
  if (!selectionManager_) return;
  if (selectionListenerNode_) selectionManager_->RemoveListener(selectionListenerNode_);
  if (providerEntry_) selectionManager_->RemoveProvider(providerEntry_);
  selectionListenerNode_ = nullptr;
  providerEntry_ = nullptr;
  selectionManager_ = nullptr;
}

void CorvelHeaderView::NotifySelectionManager(DWORD changes) {
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, changes);
}

// Climbs from the run where the range starts to the document's root and looks for the head on the
// way. The end of the range is not examined, and a range of type 0 lies nowhere.
bool CorvelHeaderView::LiesInHead(const RunRange& range) const {
  Run* head = document_ ? document_->GetHeadRun() : nullptr;
  if (!head || !range.type) return false;
  for (Run* up = range.start.run; up; up = up->GetParent()) {
    if (up == head) return true;
  }
  return false;
}

// Each out pointer may be null. Without a current range the kind is 0 and the result S_FALSE,
// which still passes a FAILED test, so callers need to look at the kind or the exact result.
HRESULT CorvelHeaderView::QuerySelection(DWORD* kind, RunRange* range, HWND* window) {
  RunRange current;
  GetCurrentRange(current);
  if (kind) *kind = current.type ? 1 : 0;
  if (range) *range = current;
  if (window) *window = m_hWnd;
  return current.type ? S_OK : S_FALSE;
}

void CorvelHeaderView::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  if (!selection || FAILED(selection->Get(&kind, &range, &window))) return;
  if (LiesInHead(range)) {
    // The rebuild has to come before the search below, because it frees the elements and a match
    // found earlier would dangle.
    if (changes & kSelectionAnnounced) Rebuild();
    if (changes & kSelectionUpdated) {
      CorvelHeaderElement* found = nullptr;
      for (const auto& element : elements_) {
        if (element->ContainsRange(range)) {
          found = element.get();
          break;
        }
      }
      SelectElement(found);
    }
  } else if (selected_) {
    SelectElement(nullptr);
  }
  // A selection held by another window ends the stored range, which would otherwise keep
  // outranking the selected element in GetCurrentRange.
  if (window != m_hWnd) hasStoredRange_ = false;
}

// Leaves the old document before joining the new one; null just detaches. The view does not own
// the document.
void CorvelHeaderView::ListenTo(CorvelDoc* doc) {
  if (document_) document_->RemoveListener(this);
  listenerNode_ = nullptr;
  document_ = doc;
  if (document_) document_->AddListener(this, 0, &listenerNode_);
}

// The base class goes first because in MFC it attaches the view to its document, which GetDocument
// then returns. A result of -1 makes the window creation fail.
int CorvelHeaderView::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView32::OnCreate(cs) == -1) return -1;
  ListenTo(dynamic_cast<CorvelDoc*>(GetDocument()));
  if (!RegisterWithSelectionManager()) return -1;
  return dropTarget_.Register(this) ? 0 : -1;
}

void CorvelHeaderView::OnDestroy() {
  // Sent while document_ is still set, so a QuerySelection made in reply can still find the head.
  NotifySelectionManager(kHeadDocumentChanged);
  ListenTo(nullptr);
  CScrollView32::OnDestroy();
}

void CorvelHeaderView::OnInitialUpdate() {
  NotifySelectionManager(kHeadViewStarted);
  CScrollView32::OnInitialUpdate();
  Rebuild();
}

// The order matters: the manager is told while the old document is still in place, and listening
// stops before RemoveView, because an MFC document may close and delete itself on losing its last
// view. AddView comes before listening to the new one.
void CorvelHeaderView::SetDocument(CorvelDoc* doc) {
  if (doc == document_) return;
  NotifySelectionManager(kHeadDocumentChanged);
  CDocument* previous = GetDocument();
  ListenTo(nullptr);
  if (previous) previous->RemoveView(this);
  if (doc) doc->AddView(this);
  ListenTo(doc);
  if (m_hWnd) EnableWindow(!(doc && doc->IsLibraryItem()));
  Rebuild();
}

void CorvelHeaderView::ClearElements() {
  // selected_ points into elements_, so it is cleared before they are freed.
  selected_ = nullptr;
  elements_.clear();
}

// Nothing is selected afterwards; a caller that wants the selection back has to find the new
// element and select it. Without a document the strip ends up empty.
void CorvelHeaderView::Rebuild() {
  ClearElements();
  needsRebuild_ = false;
  if (document_) {
    for (const HeadElementSpan& span :
         CollectHeadElements(document_->GetHeadRun(), &LibraryHeadTagPlace, GetVisualAidFlags())) {
      auto element = std::make_unique<CorvelHeaderElement>();
      element->startRun = span.start;
      element->endRun = span.end;
      // The element borrows this icon. The icon caches are not emptied by a rebuild, so the same
      // bitmap serves the next set of elements.
      element->icon = GetElementIcon(span.start);
      elements_.push_back(std::move(element));
    }
  }
  LayoutElements();
}

// Boxes and elements share their indexes, so the position computed for box i goes to element i.
// Without a window there is no width to wrap to, and OnSize lays out again later.
void CorvelHeaderView::LayoutElements() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  std::vector<HeadElementBox> boxes;
  for (const auto& element : elements_) {
    const SIZE size = element->GetSize();
    boxes.push_back(HeadElementBox{0, 0, size.cx, size.cy});
  }
  const HeadElementRows rows = LayOutHeadElements(boxes, client.right);
  for (size_t i = 0; i < boxes.size(); ++i) {
    elements_[i]->x = boxes[i].x;
    elements_[i]->y = boxes[i].y;
  }
  if (rows.scrolls) {
    // The horizontal extent stays 0, as rows wrap to the client width and only vertical scrolling
    // is needed.
    m_totalLog = m_totalDev = SIZE{0, rows.totalHeight};
    m_pageDev = m_lineDev = SIZE{0, kHeadScrollStep};
  } else {
    m_totalLog = m_totalDev = m_pageDev = m_lineDev = SIZE{0, 0};
  }
  UpdateBars();
  Invalidate();
}

void CorvelHeaderView::GetCurrentRange(RunRange& out) const {
  if (hasStoredRange_) {
    out = storedRange_;
  } else if (selected_) {
    selected_->GetRange(out);
  } else if (Run* head = document_ ? document_->GetHeadRun() : nullptr) {
    out.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 2);
  } else {
    out = RunRange();
  }
}

// Expects document coordinates, so a client point must first go through ClientToDocPoints, as in
// OnLButtonDown. If elements overlapped, the earlier one would win.
CorvelHeaderElement* CorvelHeaderView::ElementAt(POINT point) const {
  for (const auto& element : elements_) {
    if (element->HitTest(point)) return element.get();
  }
  return nullptr;
}

int CorvelHeaderView::IndexOf(const CorvelHeaderElement* element) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].get() == element) return static_cast<int>(i);
  }
  return -1;
}

void CorvelHeaderView::InvalidateElement(const CorvelHeaderElement* element) {
  if (!element || !m_hWnd) return;
  RECT r = element->GetRect();
  InvalidateLogicalRect(&r, TRUE);
}

// Changes the pane's highlight but not the document's selection. The old element's rectangle is
// read here, so selected_ must be null or still alive on entry. Both rectangles are repainted at
// once.
void CorvelHeaderView::SelectElement(CorvelHeaderElement* element) {
  InvalidateElement(selected_);
  selected_ = element;
  InvalidateElement(selected_);
  if (m_hWnd) UpdateWindow();
}

// One locked region touching the element's range is enough to lock it.
bool CorvelHeaderView::IsElementLocked(const CorvelHeaderElement* element) const {
  LockedRegionQueries* regions = document_ ? document_->GetLockedRegionSet() : nullptr;
  if (!element || !regions) return false;
  RunRange range;
  element->GetRange(range);
  std::vector<Run*> found;
  return regions->CollectIntersecting(range, &found) && !found.empty();
}

// Kinds outside 1 to kHeadKindCount - 1 share the kHeadOther icon, so kind 0 or -3 uses that slot.
// Slots must stay below the 16 that kindIcons_ holds. A bitmap is cached even if no picture could
// be loaded, so the result is not null and the load is not repeated.
CResourceBitmap* CorvelHeaderView::GetKindIcon(int kind) {
  const int slot = kind > 0 && kind < kHeadKindCount ? kind : kHeadOther;
  std::unique_ptr<CResourceBitmap>& icon = kindIcons_[slot];
  if (!icon) {
    icon = std::make_unique<CResourceBitmap>();
    if (CorvelURLObjectStore* store = GetURLObjectStore()) {
      if (StoredURLObject* picture =
              store->GetResourceImage(static_cast<int>(HeadKindIcon(slot)), kHeadIconKeyColour)) {
        icon->SetImage(picture);
        picture->Release();
      }
    }
  }
  return icon.get();
}

CResourceBitmap* CorvelHeaderView::GetElementIcon(Run* run) {
  if (run && run->IsTagged()) {
    auto cached = tagIcons_.find(run->tag);
    // A failed load is cached as null, so the tag is not looked up again on every rebuild and
    // falls through to the icon of its kind.
    if (cached == tagIcons_.end()) cached = tagIcons_.emplace(run->tag, LoadTagIcon(run->tag)).first;
    if (cached->second) return cached->second.get();
  }
  return GetKindIcon(ClassifyHeadElement(run));
}

std::unique_ptr<CResourceBitmap> CorvelHeaderView::LoadTagIcon(int tagId) {
  CString folderURL;
  CString folderURL2;
  CString iconPath;
  int width = 0;
  int height = 0;
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store || !GetTagIconSpec(tagId, folderURL, folderURL2, iconPath, width, height) || iconPath.IsEmpty()) {
    return nullptr;
  }
  // The specification's folder, else its second one.
  for (const CString* folder : {&folderURL, &folderURL2}) {
    // An empty folder must be skipped, since the last character is read below. A folder "a/b"
    // becomes "a/b/" before the icon path is resolved against it.
    if (folder->IsEmpty()) continue;
    CString base = *folder;
    if (base[base.GetLength() - 1] != u'/') base += u"/";
    StoredURLObject* picture = store->ResolveAndGet(base, CString(), iconPath);
    if (!picture) continue;
    // An object can come back although its load failed. It is released and the next folder gets
    // its turn.
    if (picture->GetFlags() & kUrlObjectLoadFailed) {
      picture->Release();
      continue;
    }
    auto icon = std::make_unique<CResourceBitmap>();
    icon->SetImage(picture);
    // The specification's size counts only when both numbers are positive.
    if (width > 0 && height > 0) icon->SetSize(width, height);
    picture->Release();
    return icon;
  }
  return nullptr;
}

DWORD CorvelHeaderView::GetVisualAidFlags() const {
  // A missing preference counts as visible. The comparison is exact, so any text other than TRUE,
  // even in lower case, turns the aids off.
  if (ViewProfileString(kInvisiblesGroup, u"Visible", u"TRUE") != u"TRUE") return 0;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  auto* editing = frame ? CorvelView::CastToCorvelView(frame->GetActiveView()) : nullptr;
  if (editing && editing->HidesAllVisualAids()) return 0;
  const CString word = ViewProfileString(kInvisiblesGroup, u"Show", kDefaultInvisiblesShown);
  // Base 0 lets the prefix choose the notation: "0x10" gives 16, "10" gives 10 and text that is no
  // number gives 0.
  return static_cast<DWORD>(std::strtoul(pl::ToUtf8(word.View()).c_str(), nullptr, 0));
}

void CorvelHeaderView::DrawView(CDC32* dc) {
  RECT area{};
  GetLogicalClientRect(area);
  if (!dc->RectVisible(&area)) return;
  // OnEraseBkgnd erases nothing, so the whole visible area has to be filled here before the icons
  // are drawn.
  dc->FillSolidRect(&area, ::GetSysColor(backgroundColour_));
  for (const auto& element : elements_) {
    if (!element->IsVisible(dc)) continue;
    if (element.get() == selected_) {
      element->DrawSelected(dc);
    } else {
      element->Draw(dc);
    }
  }
}

void CorvelHeaderView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CScrollView32::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // The background shows whether the pane is active: window colour when it is, button face when
  // not.
  backgroundColour_ = bActivate ? COLOR_WINDOW : COLOR_BTNFACE;
  Invalidate();
}

void CorvelHeaderView::OnSize(UINT nType, int cx, int cy) {
  CScrollView32::OnSize(nType, cx, cy);
  // Rows wrap at the client width, so a new size can move every element.
  LayoutElements();
}

// Claims the background is already erased, which avoids flicker; DrawView fills it.
BOOL CorvelHeaderView::OnEraseBkgnd(CDC*) { return TRUE; }

// The panels follow the page again once its head has the focus.
void CorvelHeaderView::OnSetFocus(CWnd* pOldWnd) {
  CScrollView32::OnSetFocus(pOldWnd);
  if (CFloaterManager* panels = GetFloaterManager()) panels->SetFloatersDisabled(0, 0);
  if (selectionManager_ && providerEntry_) selectionManager_->ActivateProvider(providerEntry_);
}

void CorvelHeaderView::OnMouseMove(UINT, CPoint) { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); }

void CorvelHeaderView::OnLButtonDown(UINT, CPoint point) {
  POINT at = point;
  ClientToDocPoints(&at, 1);
  CorvelHeaderElement* element = ElementAt(at);
  hasStoredRange_ = false;
  // A locked element only beeps, and the element selected before stays selected.
  if (element && IsElementLocked(element)) {
    ::MessageBeep(MB_OK);
    return;
  }
  // A click on empty space passes null, which clears the highlight but commits nothing to the
  // document.
  SelectElement(element);
  if (!element || !document_) return;
  // A style sheet is edited in its own panel; the page's selection stays.
  if (element->startRun->tag == TAG_STYLE && element->endRun->tag == TAG_STYLE) return;
  RunRange range;
  element->GetRange(range);
  document_->CommitSelection(range);
}

void CorvelHeaderView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The Delete key produces no WM_CHAR, so OnChar would not see it.
  if (nChar == VK_DELETE) {
    OnHeadDelete();
    return;
  }
  CScrollView32::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CorvelHeaderView::OnChar(UINT nChar, UINT, UINT) {
  // 8 is Backspace and 127 is what Windows sends for Ctrl+Backspace.
  if (nChar == 8 || nChar == 127) {
    OnHeadDelete();
  } else {
    ::MessageBeep(MB_OK);
  }
}

void CorvelHeaderView::OnUpdateDisabledHere(CCmdUI* ui) { ui->Enable(FALSE); }

// Leaves the state of undo and redo to the next handler on the command route.
void CorvelHeaderView::OnUpdateHeadHistory(CCmdUI* ui) { ui->ContinueRouting(); }

// Finds the visible element whose centre is nearest and drops before or after it by the side of
// the centre the point is on. If element 2 spans x 100 to 128, its centre is 114: x 120 gives
// index 3 with the caret at 130, and x 110 gives index 2 with the caret at 96. A point exactly on
// the centre counts as before. The result is also -1, with the caret untouched, when elements
// exist but none is in view.
int CorvelHeaderView::DropIndexAt(POINT client, POINT* caret) const {
  POINT at = client;
  ClientToDocPoints(&at, 1);
  RECT visible{};
  GetLogicalClientRect(visible);
  int nearest = -1;
  long long best = 0;
  for (int i = 0; i < ElementCount(); ++i) {
    const RECT r = elements_[static_cast<size_t>(i)]->GetRect();
    RECT common{};
    if (!::IntersectRect(&common, &r, &visible)) continue;
    const long long dx = (r.left + r.right) / 2 - at.x;
    const long long dy = (r.top + r.bottom) / 2 - at.y;
    // Squared distances are compared in 64 bits, so no root is needed, and on a tie the earlier
    // element stays.
    if (nearest < 0 || dx * dx + dy * dy < best) {
      nearest = i;
      best = dx * dx + dy * dy;
    }
  }
  if (nearest < 0) return -1;
  const RECT r = elements_[static_cast<size_t>(nearest)]->GetRect();
  const bool after = at.x > (r.left + r.right) / 2;
  if (caret) {
    POINT place{after ? r.right + 2 : r.left - 4, r.top};
    DocToClientPoints(&place, 1);
    *caret = place;
  }
  return after ? nearest + 1 : nearest;
}

DWORD CorvelHeaderView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  ::CreateCaret(m_hWnd, kGreyCaret, kDropCaretWidth, kDropCaretHeight);
  // A new caret starts hidden; OnDragOver shows it once there is a place for it.
  dropCaretShown_ = false;
  return OnDragOver(data, keyState, point);
}

DWORD CorvelHeaderView::OnDragOver(COleDataObject*, DWORD keyState, CPoint point) {
  if (!document_) return DROPEFFECT_NONE;
  DropDragSourceFacts source;
  if (DropCurrentDragSource(source) && source.refusesDrop) {
    OnDragLeave();
    return DROPEFFECT_NONE;
  }
  POINT caret{0, 0};
  dropIndex_ = DropIndexAt(point, &caret);
  if (dropIndex_ >= 0) {
    ::SetCaretPos(caret.x, caret.y);
    // Windows counts hides and shows, so the caret is shown once and the flag pairs that with one
    // HideCaret.
    if (!dropCaretShown_) dropCaretShown_ = ::ShowCaret(m_hWnd) != FALSE;
  }
  // The effect is offered even when dropIndex_ is -1, because OnDrop then puts the data at the end
  // of the head.
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CorvelHeaderView::OnDragLeave() {
  if (dropCaretShown_) ::HideCaret(m_hWnd);
  dropCaretShown_ = false;
}

BOOL CorvelHeaderView::OnDrop(COleDataObject* data, DWORD effect, CPoint point) {
  OnDragLeave();
  Run* head = document_ ? document_->GetHeadRun() : nullptr;
  if (!data || !head) return FALSE;
  // Worked out afresh from the drop point instead of taken from dropIndex_.
  const int index = DropIndexAt(point, nullptr);
  RunRange position;
  // With three elements, index 1 inserts before the second, while 3 (after the last) and -1 (none
  // in view) both go to the end of the head.
  if (index >= 0 && index < ElementCount()) {
    Run* before = GetElement(index)->startRun;
    position.Set(before, kOffsetBefore, before, kOffsetBefore, 2);
  } else {
    position.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 2);
  }
  RunRange current;
  GetCurrentRange(current);
  DataObject dropped;
  CopyDropData(*data, dropped);
  const HRESULT result =
      DropDataObject(*document_, current, position, dropped, static_cast<int>(effect), nullptr, {}, false);
  // The strip is rebuilt after the drop has finished, whether or not it succeeded, so elements are
  // not freed while their runs are in use here.
  if (needsRebuild_) Rebuild();
  return SUCCEEDED(result) ? TRUE : FALSE;
}
