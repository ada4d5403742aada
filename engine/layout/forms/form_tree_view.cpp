/*
 * Keeps the program's single tree view maker in a function static, null until installed, and makes
 * views through it.
 */
#include "engine/layout/forms/form_tree_view.h"

namespace {
FormTreeViewMaker& InstalledTreeViewMaker() {
  static FormTreeViewMaker maker = nullptr;
  return maker;
}
}  // namespace

void SetFormTreeViewMaker(FormTreeViewMaker maker) { InstalledTreeViewMaker() = maker; }

std::unique_ptr<FormTreeView> MakeFormTreeView() {
  const FormTreeViewMaker maker = InstalledTreeViewMaker();
  return maker ? maker() : nullptr;
}
