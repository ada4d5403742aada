// A report list whose cells are edited in place: an edit over the cell,
// its text written back when editing ends, and the owner told through the
// messages it chose (a row was chosen, with its index; an edit ended, when
// the row's text is already up to date).
#pragma once

#include "platform/afx/common_ctrls.h"

class CEditListCtrl : public CListCtrl {
 public:
  CEditListCtrl() = default;
  ~CEditListCtrl() override;

  // 0: not sent.
  void SetNotifyMessages(UINT rowChosenMessage, UINT editEndedMessage) {
    rowChosen_ = rowChosenMessage;
    editEnded_ = editEndedMessage;
  }
  void AllowEditing(bool allow) { editingAllowed_ = allow; }

  // Opens the edit over the cell; false for a cell outside the list or
  // while editing is not allowed.
  bool EditCell(int row, int column);
  // Writes the edit's text back (unless cancelled) and closes it.
  void EndEdit(bool keepText);
  bool IsEditing() const { return edit_ != nullptr; }
  bool IsEditingCell(int row, int column) const { return edit_ && row == editRow_ && column == editColumn_; }
  HWND EditWindow() const { return edit_; }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  int ColumnCount() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnDestroy() override;

 private:
  RECT CellRect(int row, int column) const;

  UINT rowChosen_ = 0;
  UINT editEnded_ = 0;
  bool editingAllowed_ = true;
  HWND edit_ = nullptr;
  int editRow_ = -1;
  int editColumn_ = -1;

  DECLARE_MESSAGE_MAP()
};
