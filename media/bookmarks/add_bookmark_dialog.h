// Saves the browsed page as an Internet shortcut in the bookmarks folder or
// one of its subfolders, which the dialog lists and can add to.
#pragma once

#include <vector>

#include "server/admin/users/user_tree_list.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CZAddToBookmarksDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14034;
  static constexpr int kNameEdit = 11156;
  static constexpr int kTreePlace = 11157;
  static constexpr UINT kTreeId = 101;
  static constexpr int kNewFolderButton = 6;
  static constexpr int kHelpButton = 9;
  static constexpr int kMaxNameLength = 100;

  // A null parent: the active window. The bookmarks folder is made when
  // missing.
  CZAddToBookmarksDialog(CWnd* parent, const CString& initialName, const CString& address);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void FillTree();
  void OnNewFolder();
  UserTreeList& Tree() { return tree_; }
  // The folder of each tree row.
  const std::vector<CString>& Paths() const { return paths_; }
  // The file the last OK wrote.
  const CString& SavedFile() const { return savedFile_; }

  CString name;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void AddSubfolders(const CString& folder, int level);
  int SelectedRow() const;
  void OnNameChanged();

  CString address_;
  CString savedFile_;
  UserTreeList tree_;
  std::vector<CString> paths_;
};
