// A report list whose cells are edited in place. Clicking or tabbing into a
// cell lays one single-line edit over it (with a small chooser button at
// its right end in the columns that have one); cells may also host child
// controls (a drop-down list) that the list keeps over their cells. The
// owner hears of the list through messages whose numbers it chooses: a new
// current cell and a double click are posted, a changed cell and a click on
// the cell button are sent, each with (row, column); a dragged column
// divider is sent with 0. Keys reach the list before they are dispatched:
// Tab and Shift+Tab walk the cells (adding a row past the last when asked
// to), Enter keeps and Escape drops what was typed, Up and Down move a row,
// Insert adds a row and Delete removes one.
#pragma once

#include <vector>

#include "platform/afx/common_ctrls.h"
#include "shell/controls/buttons/button_bitmap_masked_internal.h"
#include "shell/controls/edits/quicken_edit.h"

class CEditListCtrl;

// The cell button: Tab (Shift+Tab) from it moves on to the next (previous)
// cell, Escape closes the cell without keeping what was typed.
class InternalButton : public CButtonBitmapMaskedInternal {
 public:
  BOOL PreTranslateMessage(MSG* msg) override;

  CEditListCtrl* list = nullptr;
};

class CEditListCtrl : public CListCtrl {
 public:
  static constexpr UINT kEditId = 6060;
  static constexpr UINT kButtonId = 6061;
  // Column flags and cell controls are kept for this many columns.
  static constexpr int kMaxColumns = 20;
  // Sent to the owner after Up or Down moved the selected row (wParam the
  // row it left, lParam the row it went to), when notifyMove is set.
  static constexpr UINT kRowMovedMessage = 6114;
  // The cell button's pictures (normal, pressed), red where they are clear.
  static constexpr int kButtonPicture = 6024;
  static constexpr int kButtonPressedPicture = 6022;
  // The cursor over the divider that can be dragged.
  static constexpr int kDividerCursor = 9906;

  CEditListCtrl();
  ~CEditListCtrl() override;

  // The first column also makes the edit box and the cell button.
  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  // End any edit, then insert the row.
  int InsertRow(int index, LPCTSTR text);
  int InsertRowWithImage(int index, LPCTSTR text, int image);
  // An empty row at index (0 to the row count) with its first cell open;
  // FALSE for an index outside.
  BOOL InsertEmptyRowAndEdit(int index);
  // Columns 0 to kMaxColumns - 1; column 0 also stops the list's own label
  // editing.
  void SetColumnFlags(int column, BOOL readOnly, BOOL hasButton);
  // 0: not sent.
  void SetNotifyMessages(UINT selection, UINT commit);
  void GetNotifyMessages(UINT* selection, UINT* commit) const;
  void SetAllNotifyMessages(UINT selection, UINT commit, UINT doubleClick, UINT button, UINT divider);
  // The owner hears LVN_ENDLABELEDIT before a cell is written, and may
  // refuse (answer 0) or change the text.
  void SetNotifyEndEdit(BOOL on) { notifyEndEdit = on; }
  // Tab past the last cell, and a click into an empty list, add a row.
  void SetAppendRows(BOOL on) { appendRows = on; }
  // Off, choosing a cell only makes it current (and tells the owner).
  void SetEditOnSelect(BOOL on);
  int GetCurrentRow() const { return currentRow; }
  int GetCurrentColumn() const { return currentColumn; }
  CQuickenEdit* GetEditControl() { return &edit; }
  int ColumnCount() const { return columnCount; }
  BOOL IsEditing() const { return editing; }
  BOOL IsEditingCell(int row, int column) const { return editing && row == currentRow && column == currentColumn; }
  // Opens the cell when both are inside the table.
  void MoveToCell(int row, int column);
  // A child window the list keeps over the cell (null: none); the owner
  // keeps it alive.
  void SetCellControl(int row, int column, CWnd* control);
  CWnd* GetCellControl(int row, int column) const;
  // Each cell control over its cell: the cell's width, four rows high to
  // leave a drop-down list room.
  void RepositionCellControls();

  // Writes the edit box's text to its cell when commit (and the owner
  // agrees) and closes it; hideButton hides the cell button too. Answers
  // whether the cell was written, TRUE when nothing was open.
  virtual BOOL EndEdit(BOOL commit, BOOL hideButton);
  // Ends the edit and removes the row; the row at its place (the new last
  // row when it was the last) becomes current and, with restartEdit, is
  // opened at the current column. With no rows left no cell is current.
  virtual void DeleteRow(int row, BOOL restartEdit);
  // The list got the focus: with no current cell, the first row is chosen.
  virtual void OnSetFocusList();
  // Makes the cell current, selects its row and opens it (unless its column
  // is read-only or editOnSelect is off); FALSE for a negative row.
  virtual BOOL BeginEdit(int row, int column, BOOL ensureVisible, BOOL endCurrent);
  // Tells the owner the divider was dragged.
  virtual void NotifyDividerMoved(int value);
  virtual void OnEditKillFocus();
  // Tab (forward) or Shift+Tab: to the cell button when it shows and does
  // not have the focus, else on to the next (previous) cell that is not
  // read-only, past the last cell to a new row when appendRows is on (and the
  // last row's first cell is not "new"), else round to the first.
  void TabToCell(BOOL forward);

  BOOL PreTranslateMessage(MSG* msg) override;

  // Delete removes the current row.
  BOOL deleteRows = TRUE;
  // Up and Down move the selected row itself; notifyMove tells the owner.
  BOOL moveSelection = FALSE;
  BOOL notifyMove = FALSE;
  // The divider between the first and second columns can be dragged.
  BOOL resizableDivider = FALSE;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnSetFocus(CWnd* old) override;
  // The window's columns, rows and children go with it: a new window starts
  // afresh (the configuration stays).
  void OnDestroy() override;
  LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
  void OnClick(NMHDR* head, LRESULT* result);
  void OnRightClick(NMHDR* head, LRESULT* result);
  void OnDoubleClick(NMHDR* head, LRESULT* result);
  void OnCellButton();

 private:
  // The cell under a client point: rows are found at x = 5, a point right
  // of the row or (with a header) 15 pixels or less from the top misses. A
  // miss hides the cell button and, in an empty list with appendRows,
  // adds a row and opens it (appended tells).
  bool CellHitTest(CPoint point, int& row, int& column, bool* appended = nullptr);
  // The client point of the mouse input being handled.
  CPoint MessagePoint() const;
  // A cell's left and right edges in client coordinates.
  void CellEdges(int row, int column, int& left, int& right) const;
  bool OverDivider(CPoint point) const;
  void DrawDividerLine(int x);
  // Up or Down in the list.
  BOOL MoveRow(int step);
  int FirstEditableColumn() const;
  void PostToOwner(UINT message, int row, int column);
  // Hides a child; the focus it had goes to the list, as the system does.
  void HideChild(CWnd& child);
  // The scroll position, to tell whether a scroll moved the rows.
  CPoint ScrollOrigin() const;

  CQuickenEdit edit;
  InternalButton cellButton;
  int columnCount = 0;
  int currentRow = -1;
  int currentColumn = -1;
  BOOL childrenCreated = FALSE;
  BOOL appendRows = FALSE;
  BOOL reentryGuard = FALSE;
  UINT selectionMessage = 0;
  UINT commitMessage = 0;
  UINT doubleClickMessage = 0;
  UINT buttonMessage = 0;
  UINT dividerMessage = 0;
  BOOL notifyEndEdit = FALSE;
  BOOL editing = FALSE;
  BOOL readOnlyColumns[kMaxColumns] = {};
  BOOL buttonColumns[kMaxColumns] = {};
  std::vector<CWnd*> cellControls[kMaxColumns];
  BOOL editOnSelect = TRUE;
  CPoint dividerDrag;
  BOOL draggingDivider = FALSE;
  // A click on the first column of one of several selected rows waits for
  // its release with the capture.
  BOOL waitingForRelease = FALSE;

  DECLARE_MESSAGE_MAP()
};
