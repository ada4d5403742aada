// Where a table's column widths and row heights are written: which cells
// take a column's WIDTH or a row's HEIGHT, and which lose theirs. The size
// commands and the border drags plan through these and then make the
// changes inside their own recorded edit.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;
class ViewItemTable;

struct TableAttributeChange {
  Run* run;
  int attrId;
  CString value;
  bool remove;
};

// Each column's text ("%d", or "%d%%" with percent) goes to the
// single-column cells that have a WIDTH, or to the column's first such cell
// when none has; cells spanning several columns lose their WIDTH.
void PlanColumnWidthAttributes(const ViewItemTable& table, const std::vector<int>& values, bool percent,
                               std::vector<TableAttributeChange>& out);
// The row's single-row cells that have a HEIGHT take the text, or the row's
// first single-row cell when none has.
void PlanRowHeightAttribute(const ViewItemTable& table, int row, const CString& text,
                            std::vector<TableAttributeChange>& out);
// Makes the changes on the runs (inside an edit the caller holds open).
void ApplyTableAttributeChanges(const std::vector<TableAttributeChange>& changes);
