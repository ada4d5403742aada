// How many rows or columns to insert, and where; or, splitting a cell,
// into how many rows or columns.
#pragma once

#include "shell/dialogs/editors/helped_dialog.h"

struct InsertRowsColumnsRecord {
  int mode = 0;      // 0 rows, 1 columns
  int position = 0;  // 0 before, 1 after
  int count = 1;
  bool splitCell = false;
  // The cell's current counts, where a split starts.
  int cellRows = 1;
  int cellColumns = 1;
};

class CorvelDialogAddRowsColumns : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 14048;
  static constexpr int kCountLabel = 10252;
  static constexpr int kSpin = 10249;
  static constexpr int kBefore = 10250;
  static constexpr int kAfter = 10251;
  static constexpr int kCount = 10248;
  static constexpr int kRows = 10264;
  static constexpr int kColumns = 10265;
  static constexpr int kSplitLabel = 10687;
  static constexpr int kPositionLabel = 10686;

  CorvelDialogAddRowsColumns(InsertRowsColumnsRecord& record, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnRowsOrColumns();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowMode(int mode);

  InsertRowsColumnsRecord& record_;
};
