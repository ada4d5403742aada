// Names a new bookmark folder below the folder row selected in the add
// dialog's tree, refusing names a folder cannot take or a sibling has.
#pragma once

#include "server/admin/users/user_tree_list.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CZNewFolderDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14032;
  static constexpr int kNameEdit = 11140;
  static constexpr int kHelpButton = 9;

  CZNewFolderDialog(CWnd* parent, UserTreeList& tree);

  void OnOK() override;

  CString name;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool SiblingHasName(const CString& candidate) const;

  UserTreeList& tree_;
};

// The trimmed text of the dialog's name edit, with OK enabled only when
// it is not empty.
CString ReadTrimmedName(CDialog& dialog, int editId);
