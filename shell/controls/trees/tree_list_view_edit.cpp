// The marks of cut and copied items and the edit commands' states.
#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "shell/controls/trees/tree_list_view.h"
#include "shell/controls/trees/tree_wait_cursor.h"

namespace {
constexpr int kCutFileImage = 6183;
constexpr int kCutOpenFolderImage = 6204;
constexpr int kCutClosedFolderImage = 6175;
constexpr int kSelectAllText = 7125;
constexpr int kAlwaysText = 7139;
constexpr int kSelectionStatusText = 7146;  // a count and a size
}  // namespace

void CTreeListView::FocusTree() {
  if (tree_->m_hWnd) tree_->SetFocus();
}

void CTreeListView::UpdateStatusText(int) {
  SetRedraw(FALSE);
  // statusSkip works once: it is cleared here, so the next update takes the focus again unless the
  // flag is set anew.
  if (statusSkip)
    statusSkip = false;
  else
    FocusTree();
  SetRedraw(TRUE);
  // A status update also disarms a click-to-rename that is waiting to open its editor.
  renameArmed_ = false;
  std::vector<int>& selected = statusSelection_;
  const int count = GetSelectedItems(selected);
  CString text = u" ";
  // A lone negative entry counts as no selection. GetSelectedItems answers -1 without a tree
  // window; that takes neither branch and leaves the text a single space.
  if (count == 0 || (count == 1 && selected[0] < 0)) {
    FormatNumberedString(text, kSelectionStatusText, 0, 0);
  } else if (count > 0) {
    int shown = 0;
    ULONGLONG size = 0;
    for (int item : selected) {
      shown += tree_->IsShown(item) ? 1 : 0;
      const TreeItemRecord* record = RecordOf(item);
      // Folders count as rows but add no size: a folder and two files of 100 and 200 bytes, all
      // shown, give 3 and 300. When the sum is 0, as with folders only, the text stays a space.
      if (record && !record->folder) size += GetItemSize(item);
    }
    if (size > 0) FormatNumberedString(text, kSelectionStatusText, shown, size);
  }
  SetStatusText(text);
}

void CTreeListView::SelectAll() {
  FocusTree();
  {
    // The scope ends before UpdateStatusText, which switches redraw off and on itself. In a
    // single-selection tree nothing is selected, but the status is still refreshed.
    StTreeListViewDisableUpdates quiet(this);
    if (MultipleSelection()) tree_->SelectItem(-1, TRUE);
  }
  UpdateStatusText(1);
}

void CTreeListView::EnsureSelection() {
  FocusTree();
  UpdateWindow();
  if (tree_->m_hWnd && tree_->GetCount() > 0) {
    std::vector<int> selected;
    // The test below 1 covers both an empty selection and the -1 for a missing window, and it must
    // precede the read of selected[0].
    if (GetSelectedItems(selected) < 1 || selected[0] < 0) SelectItem(0, TRUE);
  }
  FocusTree();
}

void CTreeListView::OnUpdateSelectAll(CCmdUI* command) {
  command->Enable(tree_->m_hWnd && tree_->GetCount() > 0);
  command->SetText(LookupNumberedString(kSelectAllText));
}

void CTreeListView::OnUpdateAlwaysText(CCmdUI* command) {
  command->Enable(TRUE);
  command->SetText(LookupNumberedString(kAlwaysText));
}

// Keys are added to those already in clipboardKeys; UnmarkClipboardItems with forget set empties
// the list. The copy or cut flags are left to the caller.
void CTreeListView::MarkClipboardItems(bool cut) {
  if (!tree_->m_hWnd) return;
  {
    TreeWaitCursor wait;
    StTreeListViewDisableUpdates quiet(this);
    std::vector<int> selected;
    GetSelectedItems(selected);
    for (int item : selected) {
      TreeItemRecord* record = RecordOf(item);
      // A selected row inside a closed folder is left out unless the subclass accepts it through
      // AcceptsHiddenRow.
      if (!record || !(tree_->IsShown(item) || AcceptsHiddenRow(item))) continue;
      CString key;
      GetItemKey(item, key);
      clipboardKeys.push_back(key);
      // The key is remembered either way; only a cut changes the picture, and only for a record
      // that has an image.
      if (!cut || record->imageId == -1) continue;
      SetImage(item, !record->folder           ? kCutFileImage
                     : tree_->IsExpanded(item) ? kCutOpenFolderImage
                                               : kCutClosedFolderImage);
    }
  }
  // Redraw is back on by now, since the guard's scope has closed.
  tree_->SetFocus();
}

// The two flags are independent: pictures can be restored while the keys stay remembered.
// Restoring needs the keys, so it runs before they are cleared.
void CTreeListView::UnmarkClipboardItems(bool restoreImages, bool forget) {
  if (restoreImages && tree_->m_hWnd) {
    for (const CString& key : clipboardKeys) {
      const int item = FindItemByKey(0, key);
      // An item that is no longer in the tree has no picture to restore.
      if (item < 0) continue;
      TreeItemRecord* record = RecordOf(item);
      // An item without a record gets a folder's picture.
      const bool folderLike = !record || record->folder;
      const int image =
          folderLike ? (tree_->IsExpanded(item) ? GetOpenFolderImage() : GetClosedFolderImage()) : GetItemImage(item);
      // The base class answers -1 for all three images, so pictures change back only in subclasses
      // that supply them.
      if (image != -1) SetImage(item, image);
    }
  }
  if (forget) {
    clipboardKeys.clear();
    clipboardCopy = clipboardCut = false;
  }
}

void CTreeListView::OnEditCut() {
  // While the in-place editor is open the command belongs to its text, and the tree's marks and
  // flags stay untouched.
  if (editor_) {
    editor_->Cut();
    return;
  }
  TreeWaitCursor wait;
  MarkClipboardItems(true);
  // The cut and copy flags exclude each other, so setting one clears the other, here and in
  // OnEditCopy.
  clipboardCut = true;
  clipboardCopy = false;
}

void CTreeListView::OnEditCopy() {
  if (editor_) {
    editor_->Copy();
    return;
  }
  TreeWaitCursor wait;
  MarkClipboardItems(false);
  clipboardCut = false;
  clipboardCopy = true;
}

void CTreeListView::OnUpdateHasItems(CCmdUI* command) { command->Enable(tree_->m_hWnd && tree_->GetCount() > 0); }

void CTreeListView::OnUpdateHasSelection(CCmdUI* command) {
  std::vector<int> selected;
  const int count = GetSelectedItems(selected);
  // Where item 0 is a root rather than an ordinary item, selecting it alone does not count as a
  // selection.
  const bool onlyRoot = count == 1 && selected[0] == 0 && !firstItemIsOrdinary;
  command->Enable(count > 0 && selected[0] >= 0 && !onlyRoot);
}

void CTreeListView::OnEditPaste() {
  // The base class pastes only into the open editor; pasting remembered items is left to
  // overrides.
  if (editor_) editor_->Paste();
}

void CTreeListView::OnEditUndo() {
  if (editor_) editor_->Undo();
}

void CTreeListView::OnUpdatePaste(CCmdUI* command) { command->Enable(editor_ || !clipboardKeys.empty()); }

void CTreeListView::OnUpdateUndo(CCmdUI* command) { command->Enable(editor_ && editor_->CanUndo()); }

void CTreeListView::OnUpdateCutCopy(CCmdUI* command) {
  if (editor_) {
    command->Enable(FALSE);
    return;
  }
  std::vector<int> selected;
  const int count = GetSelectedItems(selected);
  if (count < 1 || selected[0] < 0) {
    command->Enable(FALSE);
    return;
  }
  // Item 0 alone cannot be cut or copied; selected together with others, such as 0 and 3, it does
  // not block the command.
  command->Enable(!(count == 1 && selected[0] == 0));
}
