// The context menu and folders opening under a dragged object.
#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/base/time/clock.h"
#include "platform/menu/menu.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {
constexpr DWORD kDragOpenDelay = 480;  // ms a folder is held under a drag before it opens
// Four pauses of 60 ms hold the thread for about 240 ms before the folder opens.
constexpr DWORD kBlinkPause = 60;
bool dragOverRunning = false;  // shared by every tree-list view
}  // namespace

LRESULT CTreeListView::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign of the coordinates: a low word of 0xFFF6 is -10, a point left
  // of the main screen, and not 65526.
  OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
  return 0;
}

// An unselected item under the pointer first becomes the selection, so that the menu acts on what
// was clicked; an item selected already leaves a multiple selection as it is. This happens even
// when no menu name is set.
void CTreeListView::OnContextMenu(CWnd*, CPoint screen) {
  if (!tree_->m_hWnd) return;
  FocusTree();
  POINT at{screen.x, screen.y};
  tree_->ScreenToClient(&at);
  const int item = tree_->ItemAtPoint(at);
  if (item >= 0) {
    contextResetItem_ = -1;
    if (!tree_->IsSelected(item)) {
      SelectItem(-1, FALSE);
      SelectItem(item, TRUE);
      tree_->SetCaretIndex(item);
    }
    lastContextItem_ = item;
  }
  if (contextMenuName.IsEmpty()) return;
  const HMENU menu = GetConfiguredPopupMenu(contextMenuName.GetString());
  const HMENU first = menu ? ::GetSubMenu(menu, 0) : nullptr;
  CWnd* frame = GetParentFrame();
  if (first) ::TrackPopupMenu(first, TPM_RIGHTBUTTON, screen.x, screen.y, 0, frame ? frame->m_hWnd : m_hWnd, nullptr);
}

int CTreeListView::GetDropHighlight() {
  return tree_->m_hWnd ? static_cast<int>(tree_->SendMessage(kTreeKitDropHighlight, static_cast<WPARAM>(-1), -1)) : -1;
}

// Row -1 matches no item, so the first row that OnDragOver meets starts a new hover time.
void CTreeListView::OnBeginDrag() {
  dragItem_ = tree_->GetCaretIndex();
  hoverItem_ = -1;
  hoverTime_ = static_cast<DWORD>(-1);
  autoExpanded_.clear();
  OnDragOver();
}

// The first call over a row notes the tick count; a later call over the same row opens a closed
// folder once more than 480 ms have passed, so the drag has to keep calling this. The unsigned
// difference survives the wrap of the tick count: 0x100 - 0xFFFFFF00 is 512.
void CTreeListView::OnDragOver() {
  if (dragOverRunning || !tree_->m_hWnd) return;
  dragOverRunning = true;
  TreeKitDragInfo info{};
  tree_->SendMessage(kTreeKitDragInfo, 0, reinterpret_cast<LPARAM>(&info));
  if (info.window == tree_->m_hWnd) {
    POINT at = info.point;
    tree_->ScreenToClient(&at);
    const int item = tree_->ItemAtPoint(at);
    if (item >= 0 && item < tree_->GetCount()) {
      tree_->SendMessage(kTreeKitDropHighlight, static_cast<WPARAM>(item), 1);
      const DWORD now = ::GetTickCount();
      if (item == hoverItem_) {
        TreeItemRecord* record = RecordOf(item);
        if (record && record->folder && now - hoverTime_ > kDragOpenDelay && !tree_->IsExpanded(item)) {
          autoExpanded_.push_back(item);
          RECT row{};
          tree_->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
          CClientDC dc(this);
          // Inverting twice restores the pixels, so the even count of four leaves the row as it
          // was.
          for (int blink = 0; blink < 4; ++blink) {
            dc.InvertRect(&row);
            ::Sleep(kBlinkPause);
          }
          ToggleExpand(item, 0, 0);
        }
      } else {
        hoverItem_ = item;
        hoverTime_ = now;
        auto ancestorOfHover = [&](int opened) {
          for (int p = tree_->GetParentIndex(item); p != -1; p = tree_->GetParentIndex(p))
            if (p == opened) return true;
          return false;
        };
        // On a change of row, a folder that this drag opened stays open if it is the new row or an
        // ancestor of it; the others are closed.
        for (auto it = autoExpanded_.begin(); it != autoExpanded_.end();) {
          if (*it != item && !ancestorOfHover(*it)) {
            ToggleExpand(*it, 0, 0);
            it = autoExpanded_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
  } else {
    for (int opened : autoExpanded_) ToggleExpand(opened, 0, 0);
    autoExpanded_.clear();
  }
  dragOverRunning = false;
}
