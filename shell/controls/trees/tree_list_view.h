// The program's tree view with columns: one tree control kit window whose
// items carry records, with what every tree of the program shares: open
// folders remembered by key so that a refilled tree re-opens them, folders
// filled lazily behind a placeholder child, sorting by a clicked column with
// folders first, selection and scroll kept around refills, finding items by
// path, and the marks of cut and copied items. Subclasses supply records,
// images, columns and commands.
#pragma once

#include <vector>

#include "platform/afx/view.h"
#include "platform/base/strings/cstring.h"
#include "platform/commctrl/tooltip.h"
#include "platform/win/input/window_input.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/controls/trees/tree_item_record.h"
#include "shell/controls/trees/tree_pictures.h"

class CCmdUI;

// The name of the child of a folder that has not been read yet.
inline constexpr const char16_t* kTreePlaceholder = u"@@@@!!@@@@";

class CTreeListView : public CView {
  DECLARE_DYNCREATE(CTreeListView)

 public:
  CTreeListView() : CTreeListView(100) {}
  explicit CTreeListView(int treeId);
  ~CTreeListView() override;

  // Ordering of two items in a column: the texts without regard to case.
  virtual int CompareItems(const CString& a, const CString& b, TreeItemRecord* recordA, TreeItemRecord* recordB,
                           int column);
  // Hears every notification of the tree (code, caret item) before the
  // view's message map does.
  virtual void OnItemCallback(int, int) {}
  // Hooks left for subclasses; the base does nothing and answers 0.
  virtual void SpareHookA() {}
  virtual void SpareHookB() {}
  virtual void SpareHookC() {}
  virtual void SpareHookD() {}
  virtual void SpareHookE() {}
  virtual int SpareQuery(int) { return 0; }
  virtual int SpareStringHookA(const std::vector<CString>&) { return 0; }
  virtual int SpareStringHookB(const std::vector<CString>&) { return 0; }
  virtual int SpareStringHookC(const std::vector<CString>&) { return 0; }
  // Writes the column's width back only when it differs from value; the
  // definition's other fields are read from the tree.
  virtual void SetColumnValue(int column, const TreeKitColumn& definition, int value);
  virtual void SetRedraw(BOOL on);
  virtual void SetStatusText(const CString&) {}
  // Subclasses normalise keys (upper-cased already) before paths are compared.
  virtual void NormalizeKey(CString*) {}
  virtual void GetItemKey(int item, CString& out);
  virtual int FindItemByKey(int start, const CString& key);

  virtual void GetSelectedKeys(std::vector<CString>& out);
  virtual void SaveSelection();
  virtual void RestoreSelection();
  virtual void SaveScroll();
  virtual void RestoreScroll();
  virtual void SetStateFrozen(bool on) { stateFrozen_ = on; }

  // Inserts the record's name at position (at the end for -1) with the
  // texts of the further columns; the view owns the record from then on.
  virtual int InsertItem(TreeItemRecord* record, int level, int position, const std::vector<CString>& extraTexts,
                         bool expanded, bool expandNow);
  virtual void DeleteAllItemData();
  virtual int GetOpenFolderImage() { return -1; }
  virtual int GetClosedFolderImage() { return -1; }
  virtual int GetItemImage(int) { return -1; }
  virtual void MarkClipboardItems(bool cut);
  // Whether a selected row inside a closed folder still counts.
  virtual BOOL AcceptsHiddenRow(int) { return FALSE; }
  virtual void UnmarkClipboardItems(bool restoreImages, bool forget);

  // The expanded keys by position (an index; -1 is none): the head, the
  // key at a position (moving it on), removal, exact search from a position
  // (-1: the head), insertion before a position (-1: at the head), appending
  // and emptying. These keep no order; AddExpandedKey does.
  virtual int GetExpandedHead() const { return expandedKeys_.empty() ? -1 : 0; }
  virtual void GetNextExpanded(CString& out, int& position) const;
  virtual void RemoveExpandedAt(int position);
  virtual int FindExpanded(const CString& key, int start) const;
  virtual void InsertExpandedBefore(int position, const CString& key);
  virtual void AppendExpanded(const CString& key) { expandedKeys_.push_back(key); }
  virtual void ClearExpanded() { expandedKeys_.clear(); }
  // Removes the key at the position, then adds the key in its ordered place.
  virtual void ReplaceExpandedKey(int position, const CString& key);
  virtual void AddExpandedKey(const CString& key);
  virtual void ExpandRemembered();
  virtual int ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB);
  virtual bool IsExpandedKey(int item);
  // False when the item's only child is the placeholder of an unread folder.
  virtual bool HasRealChildren(int item);
  // 2 when every path was found, 1 when some were, 0 when none (the caret
  // then goes to item 0); paths not found are added to failures.
  virtual int SelectItemsByPath(const std::vector<CString>& paths, std::vector<CString>* failures, int column);
  virtual void SetSortColumn(int column) {
    sortColumn_ = column;
    descending_ = false;
  }
  virtual int GetSortColumn() const { return sortColumn_; }
  // The top level and the children of every expanded row again by the
  // sort column.
  void SortExpandedRows();
  virtual bool IsSortDescending() const { return descending_; }
  virtual void SetExpandedKeys(const std::vector<CString>& keys);
  virtual void GetExpandedKeys(std::vector<CString>& out) const { out = expandedKeys_; }
  virtual int ExpandSubtree(int item, int a, bool skipFlagged);
  virtual int ExpandSelectedSubtrees(int a, bool skipFlagged);
  virtual int ExpandAll(int item);
  virtual int CollapseAll(int item);
  // The item whose text in the column equals the path without regard to
  // case, opening its parent folders on the way; 0 for an empty path.
  virtual int FindItemByPath(const CString& path, int column, int keepRedrawOff);
  virtual void SetNameColumn(int column) { nameColumn_ = column; }
  virtual void SetKeyColumn(int column) { keyColumn_ = column; }
  virtual DWORD GetKitStyle() { return 0x7E; }
  virtual DWORD GetTreeStyle() { return 0x50310000 | GetKitStyle(); }
  // The sort of the last clicked column; a second click reverses it.
  virtual void OnColumnClick();
  virtual void ToggleExpandCaret();

  // The count and summed size of the selected files as the status text.
  virtual void UpdateStatusText(int flag);
  // The size in bytes a file row adds to that summary.
  virtual ULONGLONG GetItemSize(int item) {
    const TreeItemRecord* record = RecordOf(item);
    return record ? record->size : 0;
  }
  virtual void FocusTree();
  virtual void FocusTreeAndHideTip() {
    FocusTree();
    HideTip();
  }
  virtual void SelectAll();
  // Selects item 0 when the tree has items but none is selected.
  virtual void EnsureSelection();
  // Keys the tree offers first: -2 when taken, -1 for the tree's own
  // handling.
  virtual int OnKeyToItem(UINT key);
  virtual void OnEditDelete() {}
  virtual void OnEditPaste();
  virtual void OnEditUndo();
  virtual void OnUpdateUndo(CCmdUI* command);
  // A right click: the item under it selected alone unless it is selected
  // already, then the configured menu of the view's context menu name.
  virtual void OnContextMenu(CWnd* window, CPoint screen);
  // A drag from the caret item begins; folders held under it open.
  virtual void OnBeginDrag();
  // A folder held under the dragged object for more than 480 ms blinks and
  // opens; those opened so close again when the drag moves off them or
  // leaves the tree.
  virtual void OnDragOver();
  virtual int GetDropHighlight();

  // The hover tip: a cell's whole text when the cell cuts it off or is not
  // wholly on view (views that show tips answer ShowsTips).
  virtual void OnHover();
  virtual bool ShowsTips() { return false; }
  virtual void ShowTip(int item, int column, const RECT& cell);
  // The mouse is on no cell (or a drag or an editor is under way): the
  // view's own status line, none in the base.
  virtual void ShowStatusText() {}
  // Answers whether a tip was shown.
  virtual bool HideTip();
  bool TipShown() const { return tipShown_; }
  const RECT& TipRect() const { return tipRect_; }

  // Click-to-rename: the tree's button and selection notifications, bound
  // by subclasses. A second plain click on a selected item opens the editor
  // 250 ms later unless a focus click or a double click came first.
  virtual void OnButtonDown();
  virtual void OnButtonUp();
  // Answers whether Control is down; a click without Shift and Control is
  // a plain one.
  virtual bool NotePlainClick();
  virtual void OnSelectionDone();
  virtual void OnFocusClick();
  virtual void FocusTreeCommand() { FocusTree(); }
  // The in-place editor over the caret's cell in the last clicked column,
  // when that column is editable (never over a root item 0).
  virtual void BeginEditAtCaret();
  virtual void BeginInPlaceEdit(int item, int column);
  virtual void EndInPlaceEdit();
  virtual void CancelInPlaceEdit();
  virtual void FocusInPlaceEdit();
  virtual void StartRename();
  virtual int GetSelectionLook() { return 1; }
  BOOL PreTranslateMessage(MSG* msg) override;
  CEditInlineTree* Editor() const { return editor_; }
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnUpdateHasItems(CCmdUI* command);
  virtual void OnUpdateSelectAll(CCmdUI* command);
  virtual void OnUpdateAlwaysText(CCmdUI* command);
  virtual void OnUpdateHasSelection(CCmdUI* command);
  // The same states again, for the commands bound to the second slots.
  virtual void OnUpdateHasItemsAlt(CCmdUI* command) { OnUpdateHasItems(command); }
  virtual void OnUpdateHasSelectionAlt(CCmdUI* command) { OnUpdateHasSelection(command); }
  virtual void OnUpdatePaste(CCmdUI* command);
  virtual void OnUpdateCutCopy(CCmdUI* command);

  // Multiple selection: select or deselect (-1: all); single: make it the
  // selection (-1: none). -1 without a tree window.
  int SelectItem(int item, BOOL on);
  int SelectItemAndNotify(int item, BOOL on);
  // The selected items; -1 without a tree window.
  int GetSelectedItems(std::vector<int>& out);
  TreeItemRecord* RecordOf(int item) const;
  // A cell's look, kept with the item's record (plain without one).
  TreeCellLook GetCellLook(int item, int column) const;
  void SetCellLook(int item, const TreeCellLook& look);
  CSftTree* Tree() const { return tree_; }
  bool MultipleSelection() { return (GetKitStyle() & kTreeKitMultipleSelection) != 0; }

  CString contextMenuName;
  CString pathSeparator;  // between the parts of a path given to FindItemByPath
  bool firstItemIsOrdinary = true;
  std::vector<CString> clipboardKeys;
  bool clipboardCopy = false;
  bool clipboardCut = false;
  bool statusSkip = false;  // keeps the focus where it is when the status text is updated

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

  LRESULT OnKeyToItemMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
  // By the current sort column (-1: the top level).
  void SortChildrenOf(int parent);
  bool IsStateFrozen() const { return stateFrozen_; }

  DECLARE_MESSAGE_MAP()

 private:
  static bool IsKeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }
  int ItemAtBottomEdge();
  // The whole rows below the first visible one's top.
  int RowsPerPage();
  // Deselects everything, then selects the item (telling the view's owner).
  void SelectAlone(int item, bool notify);
  // Adds the key to the shared search and selects the best match among the
  // caret's level.
  void TypeAheadKey(char16_t key);
  // The item's text in the column (the current column is left at 0).
  CString TextOf(int item, int column);
  CString UpperKey(CString text);
  void SetImage(int item, int image);
  static void ItemCallback(LPARAM view, int code, int item);
  bool ShowTipWindow(const CString& text, POINT screen);
  TTTOOLINFOW TipTool(const char16_t* text);
  static int CALLBACK CompareForSort(HWND tree, const char16_t* a, const char16_t* b, LPARAM recordA, LPARAM recordB);

  int treeId_;
  CSftTree* tree_;
  int keyColumn_ = 0;
  int nameColumn_ = 0;
  std::vector<CString> expandedKeys_;  // ordered by increasing length
  int sortColumn_ = 0;
  bool descending_ = false;
  int savedCaret_ = 0;
  std::vector<CString> savedSelectionKeys_;
  bool stateFrozen_ = false;
  int savedScroll_ = 0;
  int contextResetItem_ = -1;
  int lastContextItem_ = -1;
  int dragItem_ = -1;
  int hoverItem_ = -1;
  DWORD hoverTime_ = static_cast<DWORD>(-1);
  std::vector<int> autoExpanded_;
  CEditInlineTree* editor_ = nullptr;
  int editItem_ = -1;
  int editColumn_ = -1;
  bool plainClickPending_ = false;
  bool focusClickState_ = false;
  bool buttonDown_ = false;
  bool renameArmed_ = false;
  bool editCommitGuard_ = false;
  std::vector<int> statusSelection_;  // the selection read at the last status update
  int tipItem_ = -1;
  int tipColumn_ = -1;
  RECT tipRect_{};
  bool tipShown_ = false;
  TreePictures pictures_;
  HWND tipWindow_ = nullptr;  // the tool-tip window showing the tip, made on first use

 public:
  int LastContextItem() const { return lastContextItem_; }
  int ContextResetItem() const { return contextResetItem_; }
};

// Switches the view's redraw off while it lives.
class StTreeListViewDisableUpdates {
 public:
  explicit StTreeListViewDisableUpdates(CTreeListView* view) : view_(view) { view_->SetRedraw(FALSE); }
  ~StTreeListViewDisableUpdates() { view_->SetRedraw(TRUE); }
  StTreeListViewDisableUpdates(const StTreeListViewDisableUpdates&) = delete;
  StTreeListViewDisableUpdates& operator=(const StTreeListViewDisableUpdates&) = delete;

 private:
  CTreeListView* view_;
};
