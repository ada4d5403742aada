// The window a tree control element shows itself with in a script form: a
// tree with columns that the control layer above the engine makes. Without
// a maker installed the element draws its rows as a plain list.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/forms/form_tree_nodes.h"
#include "platform/base/system/windef.h"

class FormTreeView {
 public:
  virtual ~FormTreeView() = default;
  // A visible child of parent filling rect, with control id 4454 for its
  // tree; false when no window was made. Once made, the view goes with its
  // window.
  virtual bool CreateTreeView(HWND parent, const RECT& rect, bool multiple) = 0;
  virtual HWND ViewWindow() const = 0;
  virtual HWND TreeWindow() const = 0;
  // Every item deleted, then the columns and the rows as collected; rows
  // without cells make no item.
  virtual void FillTree(const std::vector<FormTreeColumn>& columns, const std::vector<FormTreeRow>& rows,
                        bool multiple) = 0;
  virtual void SetTreeFont(HFONT font) = 0;
  virtual void HideColumnHeaders(bool headersHidden, bool expandButtonsHidden) = 0;
  virtual int ItemHeight() const = 0;
  virtual int HeaderHeight() const = 0;
  // Indexes into the rows last filled: those selected (with single
  // selection, the current row) and those expanded.
  virtual std::vector<int> SelectedRows() const = 0;
  // Each row that made an item opened or closed as rows[row].expanded.
  virtual void ExpandRows(const std::vector<FormTreeRow>& rows) = 0;
  // The columns' widths as they show; one for each column filled.
  virtual std::vector<int> ColumnWidths() const = 0;
};

using FormTreeViewMaker = std::unique_ptr<FormTreeView> (*)();

// Installed by the program at start-up; null takes the plain list back.
void SetFormTreeViewMaker(FormTreeViewMaker maker);
std::unique_ptr<FormTreeView> MakeFormTreeView();
