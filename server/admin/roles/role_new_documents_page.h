// Which new pages a role's users may make: blank pages, examples, copies,
// copies of listed pages, and pages from all or from chosen templates.
#pragma once

#include <vector>

#include "server/admin/roles/role_page.h"

// Dialog page that edits which new pages one role may make. It builds on CZAdminListPage, which
// looks the role up from the settings and the index, and overrides the load, apply and command
// hooks for its own controls. The constants are the IDs through which the page reaches those
// controls, so they must match the dialog template.
class QuilloryGroupNewDocumentsPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28007;
  static constexpr int kBlankCheck = 17028;
  static constexpr int kExampleCheck = 10995;
  static constexpr int kCopyCheck = 10994;
  static constexpr int kCopyListCheck = 10308;
  static constexpr int kCopyList = 17196;
  static constexpr int kAddCopyButton = 17192;
  static constexpr int kRemoveCopyButton = 17194;
  static constexpr int kTemplatesCheck = 10309;
  static constexpr int kAllTemplatesRadio = 17025;
  static constexpr int kChosenTemplatesRadio = 17018;
  static constexpr int kOtherTemplatesList = 17026;
  static constexpr int kAllowedTemplatesList = 17027;
  static constexpr int kAllowButton = 17022;
  static constexpr int kDisallowButton = 17023;

  QuilloryGroupNewDocumentsPage(CZAdminSettings* settings, int roleIndex, int siteIndex,
                                const std::vector<CString>& templates);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  void FillTemplateLists();
  void EnableTemplateChoice();
  void EnableTemplateLists();
  void FillCopyPageList();
  void EnableCopyPageControls();
  void OnAddCopyPage();
  void OnRemoveCopyPages();
  void MoveTemplates(int fromList, int toList);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void AddTemplateEntry(int list, size_t templateIndex);

  // Held by reference, not copied: the vector given to the constructor must outlive the page, so a
  // temporary must not be passed.
  const std::vector<CString>& templates_;
};
