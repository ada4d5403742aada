// The base of the dialogs that edit one property of several items, one row
// each, in a list whose cells are edited in place. OK checks every row
// before it stores any, so that a refused row leaves every item as it was
// and the user corrects that row with the dialog still open.
#pragma once

#include "shell/controls/edits/edit_list_ctrl.h"
#include "shell/dialogs/base/corvel_dialog.h"

class MultiPropsDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 1016;
  static constexpr int kList = 27527;
  static constexpr int kHelpButton = 57670;
  // What the list tells the dialog: a new current cell, a changed cell, a
  // double click and a click on a cell's button.
  static constexpr UINT kCurrentCellMessage = 6114;
  static constexpr UINT kCellChangedMessage = 6115;
  static constexpr UINT kDoubleClickMessage = 6116;
  static constexpr UINT kCellButtonMessage = 6117;

  // A null parent is the active window.
  explicit MultiPropsDialog(CWnd* parent);
  ~MultiPropsDialog() override;

  CEditListCtrl& List() { return list_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnHelpCommand();

  virtual void ShowHelp() = 0;
  // Derived dialogs add their columns first, then call this.
  virtual void SetupColumns();
  virtual void FillRows() = 0;
  // False, with the user told, for the first row that cannot be stored
  // (badRow, -1 when no row is to blame).
  virtual bool CheckRows(int& badRow) = 0;
  virtual void StoreRows() = 0;

  // The text of a cell, trimmed at both ends.
  CString TrimmedCell(int row, int column) const;
  // The width of the list's window.
  int ListWidth() const;

  DECLARE_MESSAGE_MAP()

 private:
  CEditListCtrl list_;
};
