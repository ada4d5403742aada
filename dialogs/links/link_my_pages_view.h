// The my-pages page of the link dialog: the page being edited, the user's
// new pages and drafts, and the workspace's recent pages, in one list.
#pragma once

#include <vector>

#include "dialogs/links/link_my_pages_rows.h"
#include "dialogs/links/link_property_view.h"
#include "platform/afx/common_ctrls.h"

class CZLinkMyPagesView : public CZLinkPropertyView {
 public:
  static constexpr UINT kPageId = 14020;
  static constexpr UINT kList = 11049;

  explicit CZLinkMyPagesView(const LinkPreviewControls& preview) : CZLinkPropertyView(kPageId, preview) {}

  BOOL InitPage() override;
  bool Activate() override;
  bool Validate() override;
  CString GetLinkAddress() override;
  bool TakeAddress(const CString& address) override;
  bool FocusMain() override;
  CWnd* GetFirstControl() override { return &list_; }
  CWnd* GetLastControl() override { return &list_; }

  // The addresses of the rows, in list order.
  const std::vector<CString>& Addresses() const { return addresses_; }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void FillList();
  void AddRow(const MyPagesRow& page);
  static std::vector<CString> PagesInState(int state, const CString& currentPage);
  void OnRowClicked();
  int SelectedRow() const;

  CListCtrl list_;
  std::vector<CString> addresses_;
};
