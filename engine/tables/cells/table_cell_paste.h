// TableCellPasteContext: the plan of one paste of a table fragment into a
// table. It decides how the fragment goes in (cell by cell over a box, as
// whole rows or as whole columns), picks the box of target cells, checks the
// fit and finally moves the fragment's cells in through two grid models, one
// over the target table and one over the fragment's table. The selector that
// made it owns it until the paste is finished or planned again.
#pragma once

#include <memory>

#include "engine/edit/tables/table_grid_model.h"
#include "platform/base/strings/cstring.h"

struct Run;
class RunFactory;
class TableState;

// Texts of the refusals and warnings of a paste of table cells.
inline constexpr UINT kPasteSizeMismatchTextId = 9202;
inline constexpr UINT kPasteTargetUnreadableTextId = 9204;
inline constexpr UINT kPasteRowMovedUpTextId = 9213;
inline constexpr UINT kPasteColumnCountTextId = 9214;
inline constexpr UINT kPasteColumnMovedLeftTextId = 9215;
inline constexpr UINT kPasteRowCountTextId = 9216;
inline constexpr UINT kPasteNotRectangleTextId = 9217;
inline constexpr UINT kPasteSpansDifferTextId = 9218;
inline constexpr UINT kPasteNoTableTextId = 9219;
inline constexpr UINT kPastePastTableEndTextId = 9220;

// The text of one of the ids above, formatted with its numbers.
CString TableCellPasteText(UINT id, int a = 0, int b = 0, int c = 0, int d = 0);

// The one TABLE run of a fragment: the first TABLE inside the root's first
// child, in document order, when nothing follows it in its parent; else null.
Run* FindSingleTable(Run* fragmentRoot);

enum TableCellPasteMode : int { kPasteCells = 0, kPasteWholeRows = 1, kPasteWholeColumns = 2 };

class TableCellPasteContext {
 public:
  explicit TableCellPasteContext(TableState* state) : state_(state) {}
  TableCellPasteContext(const TableCellPasteContext&) = delete;
  TableCellPasteContext& operator=(const TableCellPasteContext&) = delete;

  // On false the message holds the reason (empty when a model could not be
  // made). With a target cell the chosen box ends up selected.
  bool Init(Run* targetTable, Run* fragmentTable, Run* targetCell);
  // On false the message holds the reason; on true a warning may be set,
  // which the user must accept before the paste goes on.
  bool Validate();
  // Moves the fragment's cells into the target table and selects them at
  // the next draw of the selection.
  bool Apply();

  CString GetMessage() const { return message_; }
  CString GetWarning() const { return warning_; }

  int mode = kPasteCells;
  int top = 0;
  int left = 0;
  int bottom = -1;
  int right = -1;
  int fragmentRows = 0;
  int fragmentColumns = 0;

 private:
  bool PlaceAtCell();

  TableState* state_;
  RunFactory* runFactory_ = nullptr;
  Run* targetCell_ = nullptr;
  std::unique_ptr<TableGridModel> targetModel_;
  std::unique_ptr<TableGridModel> fragmentModel_;
  CString message_;
  CString warning_;
};
