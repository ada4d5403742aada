/*
 * Opens the table and cell pages in one modal sheet. ShowTableProperties finds the table from the
 * selection, settles which cells the cell page edits and under which title, and then runs the
 * sheet. The title key chosen there also decides the help topic later. The sheet itself adds a
 * Help button to the framework's row and answers its clicks.
 */
#include "dialogs/tables/table_property_sheet.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kTablePageHelpTopic = 145086;
constexpr DWORD kCellPageHelpTopic = 145087;

// The title of the cell page by the shape of the cell selection.
const char16_t* TableSheetCellTitleKey(const TableState& state) {
  int wholeTable = 0;
  int columns = 0;
  const bool rows = state.SelectionIsWholeRows(wholeTable, 0);
  const bool wholeColumns = state.SelectionIsWholeColumns(columns);
  // The combined case is tested first, since a selection of whole rows that is also whole columns
  // would otherwise be titled as rows alone.
  if ((rows && wholeColumns) || wholeTable) return kColumnAndRowTitleKey;
  if (rows) return kRowTitleKey;
  if (wholeColumns) return kColumnTitleKey;
  return kCellTitleKey;
}

// A table selected as an item wins over the position of the selection. Otherwise the search goes
// up from the start of the range to the nearest TABLE, and gives null outside a table.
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
  // The walk starts at the run itself and stops at the first cell, so in nested tables the
  // innermost cell is taken.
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
  // The order fixes the page numbers: 0 is the table page and 1 the cell page, which HelpTopic and
  // the firstPage argument rely on.
  AddPage(&tablePage_);
  AddPage(&cellPage_);
}

BOOL TablePropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok || GetDlgItem(kHelpButton)) return result;
  // The framework's sheet ends its row with OK, Cancel and Apply at the
  // right, the order the program wants; Help goes to the row's left end.
  RECT place{};
  // The rectangle comes in screen coordinates and must be mapped to the sheet's own before a child
  // is placed by it.
  ok->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  RECT client;
  GetClientRect(&client);
  // Help takes OK's width and height. If OK spans 200 to 275 and the client area starts at 0, Help
  // spans 6 to 81.
  const RECT help{client.left + 6, place.top, client.left + 6 + (place.right - place.left), place.bottom};
  // A new button does not take over the dialog's font, so OK's font is passed on.
  if (help_.Create(LookupLocalizedString(u"tablePropertySheet/help"), WS_CHILD | WS_VISIBLE | WS_TABSTOP, help, this,
                   kHelpButton))
    help_.SendMessage(WM_SETFONT, ok->SendMessage(WM_GETFONT), TRUE);
  return result;
}

DWORD TablePropertySheet::HelpTopic() const {
  if (GetActiveIndex() == 0) return kTablePageHelpTopic;
  // Compares addresses, not text, so the key must be the kCellTitleKey array itself; a copy with
  // equal text would give the topic for several cells.
  return cellPage_.TitleKey() == kCellTitleKey ? kCellPageHelpTopic : kCellPageHelpTopic + 1;
}

BOOL TablePropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kHelpButton && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(HelpTopic(), kHelpContextCommand);
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

bool ShowTableProperties(CView* view, bool cellsFirst) {
  auto* corvel = dynamic_cast<CorvelView*>(view);
  Run* table = corvel ? TableSheetTableOf(*corvel) : nullptr;
  if (!table) return false;
  TableState* state = TableState::OfRun(table);
  std::vector<Run*> cells = SelectedCellRuns(table);
  // Selected cells come first and their shape gives the title. Without them, a request for the
  // cell page takes the caret's cell. Failing both, all the table's cells are selected and this
  // title stands.
  const char16_t* title = kColumnAndRowTitleKey;
  if (!cells.empty()) {
    title = TableSheetCellTitleKey(*state);
  } else if (Run* cell = cellsFirst ? TableSheetCaretCell(*corvel) : nullptr) {
    cells.push_back(cell);
    title = kCellTitleKey;
  } else if (state) {
    // The table itself is selected: its every cell is.
    state->UpdateAllCells(true, false);
    // Read again because the first list was empty and the selection has just changed.
    cells = SelectedCellRuns(table);
  }
  int columns = 0;
  // Two or more whole columns do not count; the cell page is told only of exactly one.
  const bool oneColumn = state && state->SelectionIsWholeColumns(columns) && columns == 1;
  TablePropertySheet sheet(corvel, cellsFirst ? 1 : 0, corvel, table, std::move(cells), title, oneColumn);
  sheet.DoModal();
  // True means that a table was found and the sheet was run, whether the user pressed OK or
  // Cancel.
  return true;
}
