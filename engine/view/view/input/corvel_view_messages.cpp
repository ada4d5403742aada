// The view in the window and selection plumbing of the application: mouse
// activation, view activation, the context menu, the click message, its
// place as provider and listener of the application's selection, and the
// link buttons that scroll it.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/buttons/link_target.h"

namespace {

// The status bar shows a link's address as the networking library writes
// it; one it cannot read shows as written in the page.
CString LinkAddressForStatus(const CString& href) {
  // Nothing here resolves the address against the document, so a relative link such as
  // menu/breads.html#rye keeps its relative form.
  const std::string written = QVVerIR::URI(pl::ToUtf8(href.View())).ToString();
  return written.empty() ? href : CString(pl::FromUtf8(written).c_str());
}

}  // namespace

// Apart from the Alt case each path answers MA_ACTIVATE, which lets the press that caused the
// message still reach the view.
LRESULT CorvelView::OnMouseActivate(WPARAM, LPARAM) {
  CFrameWnd* frame = GetParentFrame();
  // A null insert-after handle means HWND_TOP, and SWP_NOZORDER is left out, so this raises the
  // frame without moving, sizing or activating it. It comes before the Alt test, so an Alt press
  // raises the frame too.
  if (frame) frame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  // Alt picks the frame of a frameset instead.
  if (ViewTrackingMode() == 0 && IsKeyHeld(VK_MENU)) return MA_NOACTIVATE;
  CFrameWnd* activeFrame = ViewActiveFrame();
  if (frame && frame->GetActiveView() == this && frame == activeFrame) {
    SetFocus();
    UpdateWindow();
    return MA_ACTIVATE;
  }
  // If another kind of window is active, or none, the last editor frame decides whether this view
  // already is the current one. In that case SetActiveView is not called again.
  CFrameWnd* reference = dynamic_cast<CorvelFrame*>(activeFrame) ? activeFrame : ViewLastEditorFrame();
  if (reference && reference->GetActiveView() == this) {
    if (activeFrame && !dynamic_cast<CorvelFrame*>(activeFrame)) {
      SetFocus();
      UpdateWindow();
    }
    // An anchor already held is kept, so a later Shift press extends from the same place.
    if (!selection_->anchorState.startCursor.list && IsKeyHeld(VK_SHIFT)) selection_->CaptureAnchor();
  } else if (frame) {
    frame->SetActiveView(this);
    UpdateWindow();
  }
  return MA_ACTIVATE;
}

void CorvelView::OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) {
  if (ViewAdministerOnly()) return;
  CScrollView32::OnActivateView(activate, activateView, deactivateView);
  active_ = activate ? 1 : 0;
  // The node's priority follows the activation: 1 while the view is active, -1 otherwise. A view
  // without a node skips this.
  if (idleNode_) ViewSetIdlePriority(idleNode_, active_ ? 1 : -1, nullptr);
  if (activate) RebuildLayers();
  if (!activate && !hasFocus_) LoseFocus(activateView);
}

// The gestures get the point twice: in page coordinates to find what lies under it, and in screen
// coordinates. With the page scrolled down by 120, client point 25,40 becomes page point 25,160.
LRESULT CorvelView::OnContextMenu(WPARAM, LPARAM screenPoint) {
  if (!ready_) return 0;
  CFrameWnd* frame = GetParentFrame();
  auto* corvelFrame = dynamic_cast<CorvelFrame*>(frame);
  if (corvelFrame && corvelFrame->IsNoEditing()) return 0;
  if (frame) frame->ActivateFrame(-1);
  // These macros keep the sign, which a monitor left of or above the primary one needs: a low word
  // of 0xFFF6 is -10, not 65526.
  const POINT screen{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  POINT page = screen;
  ::ScreenToClient(m_hWnd, &page);
  const POINT scroll = GetScrollPosition();
  page.x += scroll.x;
  page.y += scroll.y;
  if (gestures_) gestures_->ContextMenu(this, page, screen);
  return 0;
}

// Returning TRUE marks the message as handled and keeps it from the base class. The result pointer
// may be null, so each branch tests it before writing.
BOOL CorvelView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A form control of the page takes the colours its properties ask for.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    HBRUSH brush = nullptr;
    // When this returns false the brush is unused and the message goes on to the base class, which
    // gives the default colours.
    if (ViewItemForm::OnFormItemCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), reinterpret_cast<HWND>(lParam),
                                         &brush)) {
      if (result) *result = reinterpret_cast<LRESULT>(brush);
      return TRUE;
    }
  }
  if (message == WM_NOTIFY && OnToolTipText(wParam, lParam)) {
    if (result) *result = 0;
    return TRUE;
  }
  if (message != kPagePointClickMessage) return CScrollView32::OnWndMsg(message, wParam, lParam, result);
  // The words are read unsigned, so each coordinate runs from 0 to 65535. They are page
  // coordinates already, and no scroll position is added.
  const POINT page{LOWORD(lParam), HIWORD(lParam)};
  const bool extend = IsKeyHeld(VK_SHIFT);
  // The press came to a child window (a plug-in's): the view takes the
  // focus a press on itself would give it, and shows its selection.
  if (::GetFocus() != m_hWnd) SetFocus();
  if (gestures_) {
    // The flag is set only while ButtonDown runs, and the release follows at once with the same
    // point and Shift state.
    pressFromChild_ = true;
    gestures_->ButtonDown(this, page, extend);
    pressFromChild_ = false;
    gestures_->ButtonUp(this, page, extend);
  }
  if (result) *result = 0;
  return TRUE;
}

// Without both a manager and an entry this does nothing, as in a frame for reading, where the view
// is not registered.
void CorvelView::ActivateSelectionProvider() {
  if (selectionManager_ && providerEntry_) selectionManager_->ActivateProvider(providerEntry_);
}

void CorvelView::NotifySelectionMoved() {
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kSelectionMovedChanges);
}

void CorvelView::AssignSelection(const ViewSelectionController& source) {
  // The caret timer belongs to this view's window.
  const UINT_PTR blinkTimer = selection_->blinkTimer;
  *selection_ = source;
  selection_->blinkTimer = blinkTimer;
  selection_->bufferedCaret = 0;
}

// Returns 0 only for an invalid selection or an unknown place, and 1 also when nothing had to
// move.
int CorvelView::ScrollSelectionIntoViewAt(bool useEnd, int where, bool onlyIfHidden) {
  if (!selection_->IsValid()) return 0;
  const RECT caret = useEnd ? selection_->endCaret : selection_->startCaret;
  RECT visible;
  GetVisibleRect(&visible);
  const POINT scroll = GetScrollPosition();
  const int referenceX = useEnd ? caret.right : caret.left;
  int x = scroll.x;
  // The horizontal position stays unless the caret lies outside the visible width. An end caret
  // then goes to the right edge, so right 900 in a page 600 wide gives 300; a start caret goes to
  // the left edge.
  if (referenceX < visible.left || referenceX > visible.right)
    x = std::max(useEnd ? caret.right - pageSize_.cx : caret.left, 0);
  int y = 0;
  switch (where) {
    case 0: y = caret.top; break;
    // Half the height is rounded up: caret bottom 1000 in a page 601 high gives 1000 - 301 = 699.
    case 1: y = caret.bottom - (pageSize_.cy + 1) / 2; break;
    case 2: y = caret.bottom - pageSize_.cy; break;
    default: return 0;
  }
  // The test uses the same caret edge that the chosen place lines up, and a caret exactly on the
  // border counts as visible.
  const int referenceY = where == 0 ? caret.top : caret.bottom;
  if (onlyIfHidden && referenceY >= visible.top && referenceY <= visible.bottom) return 1;
  ScrollToPosition(POINT{x, std::max(y, 0)});
  return 1;
}

int CorvelView::ScrollSelectionIntoView(bool useEnd, int position, bool always) {
  // Position -1 is the top, 1 the bottom, and any other value the middle. The result is turned
  // round as well: 0 means success here.
  const int where = position == -1 ? 0 : position == 1 ? 2 : 1;
  return ScrollSelectionIntoViewAt(useEnd, where, !always) ? 0 : 1;
}

void CorvelView::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  // No table relayout is queued while an item moves with the mouse.
  if (!trackedItem_) ScheduleTableUpdate();
  if (!(changes & kSelectionUpdated) || !selection) return;
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  if (FAILED(selection->Get(&kind, &range, &window)) || !window) return;
  // The permanent map yields only windows that already have an object, so a foreign handle gives
  // null. The source may be another view, as long as it shows the same document.
  auto* source = dynamic_cast<CorvelView*>(CWnd::FromHandlePermanent(window));
  if (!source || source->GetCorvelDocument() != document_ || !document_ || !range.type) return;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  if (!frame) return;
  CString href;
  bool inLink = false;
  if (SelectionCommand(*document_).GetLinkAttribute(range, ATTR_HREF, href, &inLink) && inLink && !href.IsEmpty()) {
    linkUrlShown_ = 1;
    CString label;
    GetLocalizedString(label, u"workspace/link url");
    frame->SetStatusHint(label + u": " + LinkAddressForStatus(href));
  } else if (linkUrlShown_) {
    linkUrlShown_ = 0;
    frame->SetStatusHint(CString());
  }
}

LRESULT CorvelView::OnLinkButtonLeaveWindow(WPARAM, LPARAM lParam) {
  auto* record = reinterpret_cast<LinkButtonHitTest*>(lParam);
  if (!record || record->source != m_hWnd) return 0;
  const POINT before = GetScrollPosition();
  selection_->ScrollIntoView(this, true, false);
  UpdateWindow();
  const POINT after = GetScrollPosition();
  // The record belongs to the sender and is changed in place. Scrolling from 0 to 400 turns an
  // offsetY of 50 into -350, which keeps it at the same spot of the page.
  record->offsetX += before.x - after.x;
  record->offsetY += before.y - after.y;
  return 0;
}
