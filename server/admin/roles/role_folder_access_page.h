// Which folders a role may edit: the whole site or listed folders, kept
// free of duplicates and nesting, whether its users may delete files and
// rollback copies, and the role's dependent-file rules kept pointing into
// folders it may edit. Every change is written into the role at once.
#pragma once

#include <vector>

#include "server/admin/controls/text_separator.h"
#include "server/admin/roles/role_page.h"

class DepFileRule;

class QuilloryGroupFolderAccessPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28004;
  static constexpr int kAllFoldersRadio = 17072;
  static constexpr int kListedFoldersRadio = 17073;
  static constexpr int kFolderList = 17039;
  static constexpr int kAddButton = 17035;
  static constexpr int kEditButton = 17036;
  static constexpr int kRemoveButton = 17037;
  static constexpr int kDeleteFilesCheck = 11038;
  static constexpr int kDeleteRollbacksCheck = 11039;
  static constexpr int kAccessHeading = 1144;
  static constexpr int kDeleteHeading = 1145;

  enum FolderConflict : int { kNoConflict = 0, kDuplicate = 1, kInsideListed = 2, kHoldsListed = 3 };

  QuilloryGroupFolderAccessPage(CZAdminSettings* settings, int roleIndex, int siteIndex, const CString& siteURL);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnAccessModeChanged();
  void OnDeleteOptions();
  void OnAddFolder();
  void OnEditFolder();
  void OnRemoveFolder();

  void ApplyAccessMode(bool prompt);
  void AddFolder(const CString& folder, bool showMessages);
  // Compared without case: a duplicate, a folder inside a listed one
  // (existing names it) or one holding listed folders (toStore is the list
  // with them replaced by the new folder).
  static int CheckFolderConflict(const CString& folder, const std::vector<CString>& list, std::vector<CString>& toStore,
                                 CString& existing);
  std::vector<DepFileRule*> FindRulesInFolder(const CString& folder) const;
  int ConfirmRuleConflict(const std::vector<DepFileRule*>& rules);
  void ResetAffectedRules(const std::vector<DepFileRule*>& rules);
  void RefreshFolderList();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // The listed folder of the selected line; -1 when none is selected.
  int SelectedFolder() const;
  HWND List() const { return ::GetDlgItem(m_hWnd, kFolderList); }

  CString siteURL_;
  CTextSeparator headings_[2];
};
