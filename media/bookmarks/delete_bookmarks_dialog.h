// Lists the bookmarks folder with every bookmark's address and deletes the
// selected bookmark or folder (with all it holds) without asking.
#pragma once

#include <vector>

#include "server/admin/users/user_tree_list.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CZFavoritesDeleteDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14031;
  static constexpr int kTreePlace = 11138;
  static constexpr UINT kTreeId = 101;
  static constexpr int kDeleteButton = 11139;
  static constexpr int kHelpButton = 9;
  static constexpr int kNameColumnWidth = 250;

  // A null parent: the active window.
  explicit CZFavoritesDeleteDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  // OK deletes as the Delete button does; the dialog stays open.
  void OnOK() override;

  void FillTree();
  void DeleteSelected();
  UserTreeList& Tree() { return tree_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void AddEntries(const CString& folder, int level);

  UserTreeList tree_;
  std::vector<CString> paths_;
};
