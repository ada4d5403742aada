#include "dialogs/tables/table_property_sheet.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"

namespace {

// The title of the cell page by the shape of the cell selection.
const char16_t* TableSheetCellTitleKey(const TableState& state) {
  int wholeTable = 0;
  int columns = 0;
  const bool rows = state.SelectionIsWholeRows(wholeTable, 0);
  const bool wholeColumns = state.SelectionIsWholeColumns(columns);
  if ((rows && wholeColumns) || wholeTable) return kColumnAndRowTitleKey;
  if (rows) return kRowTitleKey;
  if (wholeColumns) return kColumnTitleKey;
  return kCellTitleKey;
}

Run* TableSheetTableOf(CorvelView& view) {
  ViewSelectionController* selection = view.GetViewSelection();
  if (!selection) return nullptr;
  if (ViewItem* item = selection->GetSelectedTableItem(&view))
    if (Run* run = item->GetSourceRun()) return run;
  Run* at = selection->range.start.run;
  if (!at) return nullptr;
  return at->tag == TAG_TABLE ? at : at->FindAncestorWithTag(TAG_TABLE);
}

// The cell the caret stands in, when the selection holds no cells.
Run* TableSheetCaretCell(CorvelView& view) {
  ViewSelectionController* selection = view.GetViewSelection();
  Run* at = selection ? selection->range.start.run : nullptr;
  for (; at; at = at->GetParent())
    if (at->tag == TAG_TD || at->tag == TAG_TH) return at;
  return nullptr;
}

}  // namespace

TablePropertySheet::TablePropertySheet(CWnd* parent, int firstPage, CorvelView* view, Run* table,
                                       std::vector<Run*> cells, const char16_t* cellTitleKey, bool wholeColumn)
    : CPropertySheet(static_cast<LPCTSTR>(nullptr), parent, firstPage),
      tablePage_(view, table),
      cellPage_(view, std::move(cells), cellTitleKey, wholeColumn),
      cellTitle_(LookupLocalizedString(cellTitleKey)) {
  CString caption = LookupLocalizedString(u"tablePropertySheet/TablePropertiesSheetTitle");
  SetTitle(caption.Left(256));
  AddPage(&tablePage_);
  AddPage(&cellPage_);
}

BOOL TablePropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CWnd* help = GetDlgItem(kHelpButton);
  CWnd* apply = GetDlgItem(kApplyButton);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* ok = GetDlgItem(IDOK);
  if (!help || !apply || !cancel || !ok) return result;
  RECT places[4];
  for (int i = 0; CWnd * button : {help, apply, cancel, ok}) {
    button->GetWindowRect(&places[i]);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&places[i++]), 2);
  }
  RECT client;
  GetClientRect(&client);
  const int width = places[0].right - places[0].left;
  help->MoveWindow(client.left + 6, places[0].top, width, places[0].bottom - places[0].top, TRUE);
  apply->MoveWindow(places[0].left, places[0].top, places[0].right - places[0].left, places[0].bottom - places[0].top,
                    TRUE);
  cancel->MoveWindow(places[1].left, places[1].top, places[1].right - places[1].left, places[1].bottom - places[1].top,
                     TRUE);
  ok->MoveWindow(places[2].left, places[2].top, places[2].right - places[2].left, places[2].bottom - places[2].top,
                 TRUE);
  return result;
}

bool ShowTableProperties(CView* view, bool cellsFirst) {
  auto* corvel = dynamic_cast<CorvelView*>(view);
  Run* table = corvel ? TableSheetTableOf(*corvel) : nullptr;
  if (!table) return false;
  TableState* state = TableState::OfRun(table);
  std::vector<Run*> cells = SelectedCellRuns(table);
  const char16_t* title = kColumnAndRowTitleKey;
  if (!cells.empty()) {
    title = TableSheetCellTitleKey(*state);
  } else if (Run* cell = cellsFirst ? TableSheetCaretCell(*corvel) : nullptr) {
    cells.push_back(cell);
    title = kCellTitleKey;
  } else if (state) {
    // The table itself is selected: its every cell is.
    state->UpdateAllCells(true, false);
    cells = SelectedCellRuns(table);
  }
  int columns = 0;
  const bool oneColumn = state && state->SelectionIsWholeColumns(columns) && columns == 1;
  TablePropertySheet sheet(corvel, cellsFirst ? 1 : 0, corvel, table, std::move(cells), title, oneColumn);
  sheet.DoModal();
  return true;
}
