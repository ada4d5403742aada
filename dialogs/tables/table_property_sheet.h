// The table property sheet: the table page and the cell page, opened on the
// page the caller chooses, with Help at the left edge of the button row and
// OK, Cancel and Apply at its right.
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
  // The help topic of the page shown.
  DWORD HelpTopic() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  TableCZPropDialog tablePage_;
  TableCZCellDialog cellPage_;
  CString cellTitle_;
  CButton help_;
};

// The sheet over the view for the table the selection is in; false when
// the selection is in no table. The table page opens first unless cells.
bool ShowTableProperties(CView* view, bool cellsFirst);
