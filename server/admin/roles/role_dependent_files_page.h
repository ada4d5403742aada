// Where the dependent files of a role's pages go when they are published,
// rule by rule, and how large they may be. Every role keeps the rules of
// the three built-in categories.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "server/admin/controls/text_separator.h"
#include "server/admin/roles/role_page.h"

class QuilloryGroupDependentFilesPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28009;
  static constexpr int kRuleList = 11250;
  static constexpr int kAddButton = 11170;
  static constexpr int kEditButton = 11172;
  static constexpr int kRemoveButton = 11252;
  static constexpr int kLimitCheck = 1132;
  static constexpr int kSizeEdit = 1133;
  static constexpr int kSizeLabels[] = {1134, 1135, 1136};
  static constexpr int kHeadings[] = {1153, 1154};
  static constexpr UINT kWarningTemplate = 601;

  QuilloryGroupDependentFilesPage(CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  void FillRuleList(int row);
  void SetUpColumns();
  void OnSizeLimitChanged();
  void OnRuleSelectionChanged();
  void OnAddRule();
  void OnEditRule();
  void OnRemoveRule();
  CListCtrl& RuleList() { return list_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnShowPage(bool shown) override;

 private:
  int SelectedRow() const;

  CListCtrl list_;
  CTextSeparator headings_[2];
  bool hasSelection = false;
};
