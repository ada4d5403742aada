// The style sheet management dialog: the sheets and styles of one style
// folder in one list, with buttons that make, edit, duplicate, rename and
// remove styles and attach or remove sheets.
#pragma once

#include <memory>

#include "shell/controls/lists/bmp_list_ctrl.h"
#include "shell/dialogs/base/corvel_dialog.h"

class Rule;
class StyleFolder;

class StyleManagementDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 283;
  static constexpr int kList = 10302, kNew = 10303, kEdit = 10304, kDuplicate = 10305, kRename = 10306, kRemove = 10323,
                       kAttach = 10422, kCaption = 10420, kDescription = 10307;

  // A page whose only child is one STYLE block is shown as that block.
  StyleManagementDialog(CWnd* parent, StyleFolder& folder, const CString& initialSelection, bool editAtOnce);
  ~StyleManagementDialog() override;

  INT_PTR DoModal() override;
  // The style definition sheet wrote: the description follows.
  void MarkChanged();
  bool IsChanged() const { return changed_; }
  StyleFolder& Folder() const { return *folder_; }

  int RowCount() const;
  CString RowText(int row) const;
  int SelectedRow() const;
  void SelectRow(int row);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void FillList();
  void RefreshControls();
  // The rule of a style row, or null (a sheet row, no row).
  Rule* RuleOfRow(int row) const;
  void OnNew();
  void OnEdit();
  void OnDuplicate();
  void OnRename();
  void OnRemove();
  void OnAttach();
  bool IsLinkedFileSheet() const;

  CBmpListCtrl list_;
  std::shared_ptr<StyleFolder> folder_;
  CString initialSelection_;
  bool editAtOnce_;
  bool changed_ = false;
};

// The management dialog for the folder with the row of the selector chosen.
void RunStyleManagementDialog(CWnd* parent, StyleFolder& folder, const CString& selectorText);

// The management dialog, the class dialogs and the style sheet editing of
// the panel's scripts, installed into the slots that reach them.
void InstallStyleManagement();
void RemoveStyleManagement();
