// The table property sheet: the table page and the cell page, opened on the
// page the caller chooses, with the buttons in the program's order (Help at
// the left edge, then Apply, Cancel and OK).
#pragma once

#include "dialogs/tables/table_prop_pages.h"

class CView;

class TablePropertySheet : public CPropertySheet {
 public:
  static constexpr int kHelpButton = 9;
  static constexpr int kApplyButton = 12321;

  TablePropertySheet(CWnd* parent, int firstPage, CorvelView* view, Run* table, std::vector<Run*> cells,
                     const char16_t* cellTitleKey, bool wholeColumn);

  TableCZPropDialog& TablePage() { return tablePage_; }
  TableCZCellDialog& CellPage() { return cellPage_; }

 protected:
  BOOL OnInitDialog() override;

 private:
  TableCZPropDialog tablePage_;
  TableCZCellDialog cellPage_;
  CString cellTitle_;
};

// The sheet over the view for the table the selection is in; false when
// the selection is in no table. The table page opens first unless cells.
bool ShowTableProperties(CView* view, bool cellsFirst);
