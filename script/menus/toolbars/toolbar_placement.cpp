// Where a list's toolbars go: floating ones in a cascade from the frame's
// corner, the others on the frame's top dock bar, one after the other, by
// declared order, a "below" toolbar right after the toolbar it names.
#include <algorithm>

#include "platform/afx/control_bar.h"
#include "platform/afx/dock_state.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd_list.h"
#include "script/menus/toolbars/toolbar_saved_layout.h"

namespace {

constexpr DWORD kMinimisedStyle = 0x20000000;  // WS_MINIMIZE

bool IsBelow(const JSToolbarWnd& toolbar) { return toolbar.Definition().initialPosition == kToolbarBelow; }

// Takes a docked bar out of its row, so that docking it again puts it
// where it is told rather than where it was.
void TakeOutOfDockBar(CControlBar& bar) {
  // A bar that is in no dock bar, or that floats, has no row to leave.
  if (!bar.m_pDockBar || bar.IsFloating()) return;
  bar.m_pDockBar->RemoveBar(&bar);
  bar.m_pDockBar = nullptr;
}

}  // namespace

// Labels come last, once the toolbars have their places.
void JSToolbarWndList::ApplyInitialLayout() {
  ArrangeToolbars(false);
  if (frame_) frame_->RecalcLayout();
  SetShowLabels(SavedShowIconLabels());
}

// A new frame takes over its neighbour's arrangement only if that is another frame with a visible
// window, neither minimised nor maximised. Otherwise it gets the declared layout.
void JSToolbarWndList::ApplyFirstLayout(CFrameWnd* neighbour, const JSToolbarWndList* neighbourList) {
  if (neighbour && neighbour != frame_ && neighbour->m_hWnd && neighbour->IsWindowVisible() &&
      !(neighbour->GetStyle() & (kMinimisedStyle | WS_MAXIMIZE))) {
    CopyDockState(neighbour, neighbourList);
  } else {
    ApplyInitialLayout();
  }
}

void JSToolbarWndList::ArrangeToolbars(bool onlyNotYetShown) {
  if (!dockable_ || !frame_) return;
  // A copy is sorted, so creationOrder_ itself stays as it is. The sort is stable: toolbars with
  // equal order keep the order they were created in.
  std::vector<JSToolbarWnd*> sorted = creationOrder_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const JSToolbarWnd* a, const JSToolbarWnd* b) {
    return a->Definition().order < b->Definition().order;
  });
  std::vector<JSToolbarWnd*> docked;
  CWnd* previousFloating = nullptr;
  for (JSToolbarWnd* toolbar : sorted) {
    if (toolbar->Definition().initialPosition == kToolbarFloating)
      FloatToolbar(*toolbar, previousFloating);
    else
      docked.push_back(toolbar);
  }
  DockInOrder(DockingSequence(docked), onlyNotYetShown);
  frame_->RecalcLayout();
}

// The caller passes the same previous through the whole loop. It starts null, so the first toolbar
// is placed one step from the frame's corner, and each later one a step from the toolbar floated
// before it.
void JSToolbarWndList::FloatToolbar(JSToolbarWnd& toolbar, CWnd*& previous) {
  RECT corner{};
  (previous ? previous : static_cast<CWnd*>(frame_))->GetWindowRect(&corner);
  const POINT at{corner.left + kFloatingToolbarStep, corner.top + kFloatingToolbarStep};
  frame_->FloatControlBar(&toolbar, at, CBRS_ALIGN_TOP);
  // Floating toolbars show whatever their initial visibility.
  frame_->ShowControlBar(&toolbar, TRUE, TRUE);
  // A floating bar sits in a dock bar of its own, whose parent is the small frame around it. That
  // frame is what has to be shown and what the next toolbar is measured from.
  CFrameWnd* floating = toolbar.m_pDockBar ? toolbar.m_pDockBar->GetParentFrame() : nullptr;
  if (floating && !floating->IsWindowVisible()) floating->ShowWindow(SW_SHOWNA);
  toolbar.SetShownOnce();
  previous = floating ? static_cast<CWnd*>(floating) : &toolbar;
}

// Expects its input sorted by order. With A (1), B (2), C below A (3) and D below A (4), it goes
// from A, B to A, C, B and then A, C, D, B.
std::vector<JSToolbarWnd*> JSToolbarWndList::DockingSequence(const std::vector<JSToolbarWnd*>& sorted) const {
  std::vector<JSToolbarWnd*> sequence;
  for (JSToolbarWnd* toolbar : sorted) {
    const JSToolbar& definition = toolbar->Definition();
    auto at = sequence.end();
    if (IsBelow(*toolbar)) {
      auto anchor = std::find_if(sequence.begin(), sequence.end(), [&](const JSToolbarWnd* placed) {
        return placed->Id().CompareNoCase(definition.relativeTo) == 0;
      });
      // A "below" toolbar whose anchor is not in the sequence at this point goes to the end.
      if (anchor != sequence.end()) {
        at = anchor + 1;
        // Steps past toolbars already placed below the same anchor with a lower or equal order, so
        // they keep their order among themselves.
        while (at != sequence.end() && IsBelow(**at) &&
               (*at)->Definition().relativeTo.CompareNoCase(definition.relativeTo) == 0 &&
               (*at)->Definition().order <= definition.order) {
          ++at;
        }
      }
    } else {
      at = std::find_if(sequence.begin(), sequence.end(), [&](const JSToolbarWnd* placed) {
        return !IsBelow(*placed) && placed->Definition().order > definition.order;
      });
    }
    sequence.insert(at, toolbar);
  }
  return sequence;
}

// With onlyNotYetShown, toolbars that have been shown stay where they are but still serve as the
// neighbour the next one is docked after.
void JSToolbarWndList::DockInOrder(const std::vector<JSToolbarWnd*>& sequence, bool onlyNotYetShown) {
  if (!dockable_ || !frame_) return;
  auto* dock = dynamic_cast<CDockBar*>(frame_->GetControlBar(kTopDockBarId));
  JSToolbarWnd* previous = nullptr;
  for (JSToolbarWnd* toolbar : sequence) {
    if (onlyNotYetShown && toolbar->ShownOnce()) {
      previous = toolbar;
      continue;
    }
    ::SetWindowPos(toolbar->m_hWnd, previous ? previous->m_hWnd : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Has to come before Find: taking this bar out can shift the index of the previous one.
    TakeOutOfDockBar(*toolbar);
    // Each toolbar goes right after the one before it, in the same row.
    int row = -1, index = -1;
    // If the previous bar is at row 1, index 2, this one asks for row 1, index 3. When it is not
    // in the top dock bar there is no place to follow, and the remembered one is cleared.
    if (previous && dock && previous->m_pDockBar == dock && dock->Find(previous, row, index)) {
      toolbar->m_nMRUDockID = kTopDockBarId;
      toolbar->m_nMRURow = row;
      toolbar->m_nMRUIndex = index + 1;
      toolbar->m_bMRUOwnRow = FALSE;
    } else {
      toolbar->m_nMRUDockID = 0;
    }
    frame_->DockControlBar(toolbar, kTopDockBarId);
    toolbar->ApplyBarStyle();
    // A toolbar that starts hidden is docked all the same, but not marked as shown, so a later
    // pass with onlyNotYetShown docks it again.
    const bool show = toolbar->Definition().initiallyVisible;
    frame_->ShowControlBar(toolbar, show, TRUE);
    if (show) {
      ShowParentIfHidden(*toolbar);
      toolbar->SetShownOnce();
    }
    previous = toolbar;
  }
}

// Replaces this frame's arrangement with the other's; label display is taken over only if the
// other list is given.
void JSToolbarWndList::CopyDockState(CFrameWnd* other, const JSToolbarWndList* otherList) {
  if (!dockable_ || !frame_ || !other) return;
  CDockState state;
  other->GetDockState(state);
  frame_->SetDockState(state);
  noSavedVisibility_ = false;
  if (otherList) SetShowLabels(otherList->ShowLabels());
  frame_->RecalcLayout();
}
