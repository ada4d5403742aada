// The layout-mode operations as the view and the document's script
// functions reach them: the view's Delete command, deleteHTMLBox,
// deleteLayoutGroup, removeNestedLayoutTable, canRemoveNestedLayoutTable,
// getSelectedBoxColumn and setSelectedBoxWidth. The selected TABLE and its
// selected cells say what to work on; each table's manager is built from
// the geometry the view keeps of its last layout.
#pragma once

#include <memory>
#include <vector>

#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;
class TableCellRectManager;
class TableDecorationHost;

// The numbered text refusing to dissolve a nested table into a table with
// cell spacing.
inline constexpr unsigned kNestedTableSpacingTextId = 6235;

class LayoutCommands {
 public:
  // minCellHeight: the view's minimum cell height.
  LayoutCommands(CorvelDoc& doc, TableDecorationHost& view, int minCellHeight);

  // The selected cells of the table (its cell selection), in grid order.
  static std::vector<Run*> SelectedCells(Run* table);
  // Null when the view keeps no geometry of the table or the geometry does
  // not fit the table's grid.
  std::unique_ptr<TableCellRectManager> ManagerFor(Run* table);

  // The Delete command in layout mode: selected cells of the table go;
  // else a selected nested table goes. kNotApplicable lets the view run its
  // ordinary delete.
  LayoutEditOutcome Delete(Run* selectedTable);
  LayoutEditOutcome DeleteSelectedLayoutCells(Run* table);
  // The table with exactly one selected cell: that cell is deleted.
  LayoutEditOutcome DeleteHTMLBox(Run* selectedTable);
  // Any layout table: the nested one's area is cleared, a top-level one
  // deleted.
  LayoutEditOutcome DeleteLayoutGroup(Run* table);
  // kFailed after telling the user when the enclosing table has spacing.
  LayoutEditOutcome RemoveNestedLayoutTable(Run* table);
  static bool CanRemoveNestedLayoutTable(Run* table);
  // The first column of the one selected cell, else -1.
  int GetSelectedBoxColumn(Run* selectedTable);
  // One selected cell: its width; otherwise the table's.
  LayoutEditOutcome SetSelectedBoxWidth(Run* selectedTable, const CString& value);

 private:
  CorvelDoc& doc_;
  TableDecorationHost& view_;
  int minCellHeight_;
};
