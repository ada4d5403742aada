// Rename in place: a slow second click on a selected item or F2 opens an
// editor over the cell; the base only opens and closes it.
#include <algorithm>

#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {

constexpr UINT_PTR kRenameTimer = 2000;
constexpr UINT kRenameDelay = 250;  // ms
constexpr UINT kEditorId = 10315;
constexpr DWORD kEditorStyle = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
constexpr int kF2 = 0x71;

// The timer callback gets no view pointer, so it reports through this flag, which is reset before
// the timer is started.
bool renameFired = false;  // shared by every tree-list view

void CALLBACK RenameTimerFired(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(hwnd, id);
  renameFired = true;
}

}  // namespace

// The tree reports the button after OnSelectionDone, so renameArmed_ still tells that method about
// the previous click and is cleared here for the next one.
void CTreeListView::OnButtonDown() {
  buttonDown_ = true;
  renameArmed_ = false;
}

// Only a release that follows a noted press arms. The timer then measures the time since the
// release: a new click within 250 ms finds renameArmed_ set and renameFired still false, and
// OnSelectionDone opens no editor for it.
void CTreeListView::OnButtonUp() {
  if (!buttonDown_) {
    renameArmed_ = false;
    return;
  }
  buttonDown_ = false;
  renameArmed_ = true;
  renameFired = false;
  SetTimer(kRenameTimer, kRenameDelay, &RenameTimerFired);
}

// Marks a click without Shift or Ctrl for OnSelectionDone, which clears the mark; the result tells
// whether Ctrl is down.
bool CTreeListView::NotePlainClick() {
  const bool control = IsKeyDown(VK_CONTROL);
  if (!IsKeyDown(VK_SHIFT) && !control) plainClickPending_ = true;
  return control;
}

// While focusClickState_ is false, the call just sets it, which ends the wait in OnSelectionDone.
// Otherwise the tree takes the focus.
void CTreeListView::OnFocusClick() {
  if (focusClickState_)
    FocusTree();
  else
    focusClickState_ = true;
}

// Decides whether a click starts a rename: it must be a plain click, the caret must be on an item
// of statusSelection_, and no focus click may arrive during the delay.
void CTreeListView::OnSelectionDone() {
  if (renameArmed_) {
    // Once the timer has fired, the previous click is too old to make this one a fast second
    // click.
    if (renameFired)
      renameArmed_ = false;
    else
      KillTimer(kRenameTimer);
  }
  const bool armed = renameArmed_;
  if (!plainClickPending_) {
    UpdateStatusText(1);
    return;
  }
  plainClickPending_ = false;
  const std::vector<int> before = statusSelection_;
  if (before.empty() || before[0] < 0) {
    UpdateStatusText(1);
    focusClickState_ = true;
    return;
  }
  // Has to be false before the wait, or the loop below would end at once.
  focusClickState_ = false;
  const int caret = tree_->GetCaretIndex();
  if (std::find(before.begin(), before.end(), caret) == before.end()) {
    UpdateStatusText(1);
    focusClickState_ = true;
    return;
  }
  // A click on an item that was selected already: wait for the rename
  // delay, dispatching what comes meanwhile (a focus click among it).
  renameFired = false;
  SetTimer(kRenameTimer, kRenameDelay, &RenameTimerFired);
  // The timer callback runs from DispatchMessageW, so without this inner loop renameFired would
  // stay false.
  while (!renameFired && !focusClickState_) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        // The quit message was posted again for the outer message loop; the flag ends the wait
        // here.
        renameFired = true;
        break;
      }
      ::DispatchMessageW(&msg);
    }
    if (!renameFired && !focusClickState_) ::Sleep(10);
  }
  if (focusClickState_) {
    KillTimer(kRenameTimer);
    UpdateStatusText(1);
    FocusTreeCommand();
    return;
  }
  UpdateStatusText(1);
  // Still armed means a second click within 250 ms of the last release, which is no rename.
  if (!armed) BeginEditAtCaret();
  focusClickState_ = true;
}

void CTreeListView::BeginEditAtCaret() {
  if (editor_ || !tree_->m_hWnd) return;
  editItem_ = tree_->GetCaretIndex();
  // Item 0 can be renamed only where firstItemIsOrdinary is set.
  if (editItem_ < 0 || (editItem_ == 0 && !firstItemIsOrdinary)) return;
  editColumn_ = static_cast<int>(tree_->SendMessage(kTreeKitLastClickedColumn));
  TreeKitColumn column{};
  if (!tree_->SendMessage(kTreeKitGetColumn, static_cast<WPARAM>(editColumn_), reinterpret_cast<LPARAM>(&column)))
    return;
  if (column.flags & kTreeKitColumnEditable) BeginInPlaceEdit(editItem_, editColumn_);
}

void CTreeListView::BeginInPlaceEdit(int item, int column) {
  editItem_ = item;
  editColumn_ = column;
  tree_->SendMessage(kTreeKitSetEditColumn, static_cast<WPARAM>(column));
  tree_->MakeVisible(item);
  // The left field carries the column number into the message, which answers with the cell's
  // rectangle in the same structure.
  RECT cell{column, 0, 0, 0};
  if (!tree_->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell))) return;
  tree_->SendMessage(kTreeKitSelectionLook, 2);
  tree_->UpdateWindow();
  TreeKitColumn definition{};
  tree_->SendMessage(kTreeKitGetColumn, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&definition));
  editor_ = new CEditInlineTree(15, 2);
  ++cell.bottom;
  if (!editor_->Create(kEditorStyle | definition.editorStyle, cell, tree_, kEditorId)) {
    delete editor_;
    // A null editor_ means that no editor is open, and the other methods rely on it.
    editor_ = nullptr;
    return;
  }
  editor_->SendMessage(WM_SETFONT, tree_->SendMessage(WM_GETFONT));
  editor_->SetWindowText(TextOf(item, column).GetString());
  editor_->SetSel(0, -1);
  editor_->ShowWindow(SW_SHOW);
  editor_->SetFocus();
  // Comes last, because EndInPlaceEdit does nothing while the guard is set.
  editCommitGuard_ = false;
}

void CTreeListView::EndInPlaceEdit() {
  if (editCommitGuard_ || !editor_) return;
  // Has to be read before the window is destroyed, which takes the focus away from it.
  const bool hadFocus = ::GetFocus() == editor_->m_hWnd;
  editor_->DestroyWindow();
  delete editor_;
  editor_ = nullptr;
  tree_->SendMessage(kTreeKitSelectionLook, static_cast<WPARAM>(GetSelectionLook()));
  if (hadFocus) FocusTree();
}

// Unlike EndInPlaceEdit, this ignores the guard, accepts an editor whose window is gone already,
// and leaves focus and selection look alone.
void CTreeListView::CancelInPlaceEdit() {
  if (!editor_) return;
  if (editor_->m_hWnd) editor_->DestroyWindow();
  delete editor_;
  editor_ = nullptr;
}

void CTreeListView::FocusInPlaceEdit() {
  if (!editor_) BeginInPlaceEdit(editItem_, editColumn_);
  // Opening can fail, so editor_ is tested again.
  if (editor_) editor_->SetFocus();
}

void CTreeListView::StartRename() {
  if (editor_)
    editor_->SetFocus();
  else
    BeginEditAtCaret();
}

BOOL CTreeListView::PreTranslateMessage(MSG* msg) {
  // F2 is tested before the editor sees the message, so with an editor open it just puts the focus
  // back there.
  if (msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(kF2)) {
    StartRename();
    return TRUE;
  }
  if (editor_) return editor_->PreTranslateMessage(msg);
  // Type-ahead goes through the key-to-item message; characters never
  // reach the tree.
  if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && msg->hwnd == tree_->m_hWnd) return TRUE;
  return CView::PreTranslateMessage(msg);
}
