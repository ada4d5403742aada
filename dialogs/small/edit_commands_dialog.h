// The editor of the user's command list: commands are renamed in place and
// deleted with their pages.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "shell/controls/edits/edit_list_ctrl.h"
#include "shell/dialogs/base/corvel_dialog.h"

class EditCommands : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 8020;
  static constexpr int kList = 8142;
  static constexpr int kDelete = 1005;
  static constexpr int kHelp = 9;

  explicit EditCommands(CWnd* parent);

  BOOL PreTranslateMessage(MSG* msg) override;
  CEditListCtrl& List() { return list_; }

 protected:
  BOOL OnInitDialog() override;
  void OnEndLabelEdit(NMHDR* head, LRESULT* result);
  void OnDelete();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  // The whole name's new text, or false when the name is refused.
  bool AcceptRename(int row, CString& name);
  void FitColumn();

  CEditListCtrl list_;
};

// The names of the user's commands as the menus list them.
using UserCommandNamesSource = int (*)(CStringArray& names);
void SetUserCommandNamesSource(UserCommandNamesSource source);
