// The control of a tree control element. In a script form it holds the
// tree view the control layer makes and passes that view's notifications
// and the tree kit's messages through, so the hosting view and the script
// natives meet one window per element; elsewhere (or with no view made) it
// draws its rows as a plain list.
#pragma once

#include <vector>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_tree_view.h"

// Messages a tree view sends its parent when an item became selected or
// unselected (item, tree window).
inline constexpr UINT kFormTreeItemSelected = 7024;
inline constexpr UINT kFormTreeItemUnselected = 7025;
// Messages a tree view sends its parent when the user expanded or
// collapsed a row (row, tree window) or resized the columns (-, tree
// window). The element's control hands them on to the hosting view with
// the row's node in wParam. Numbers of their own: a selection is no
// expansion.
inline constexpr UINT kFormTreeRowExpanded = 7026;
inline constexpr UINT kFormTreeRowCollapsed = 7027;
inline constexpr UINT kFormTreeColumnsResized = 7028;

class FormItemTree : public FormControl {
 public:
  using FormControl::FormControl;
  ~FormItemTree() override;

  // Makes the inner view when a maker is installed; false leaves the plain list.
  bool CreateTreeView(bool multiple);
  FormTreeView* TreeView() const { return view_; }
  void SetFont(HFONT font) override;
  // The element's nodes in document order whose rows are selected.
  std::vector<Run*> SelectedNodes() const;
  // Columns and rows from the element again.
  void Fill(bool multiple);
  // The rows open as the nodes' STATE says: "expanded" (either case) only.
  void ShowNodeStates();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFocusChange(bool gained) override;

 private:
  FormTreeView* view_ = nullptr;  // goes with its window, a child of this one
  std::vector<FormTreeRow> rows_;
};
