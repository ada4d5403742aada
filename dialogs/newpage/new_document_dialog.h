// The new-page dialog behind the workspace's New Page action: the new-page
// tree with its description and preview, the new page's title, and a
// command that brings the sites' templates up to date. OK makes the page.
#pragma once

#include <memory>

#include "dialogs/newpage/new_doc_core.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class NewCZDocumentDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14044;
  static constexpr int kTreeSlot = 10940;
  static constexpr int kPreviewFrame = 10941;
  static constexpr int kNoPreviewText = 10942;
  static constexpr int kDescriptionSlot = 10943;
  static constexpr int kHelp = 10944;
  static constexpr int kTitle = 10945;
  static constexpr int kTreeAfter = 11203;
  static constexpr int kRefreshTemplates = 11183;

  // Over the active window when no parent is given.
  explicit NewCZDocumentDialog(CWnd* parent);
  ~NewCZDocumentDialog() override;

  NewCZDocCore& Core() { return core_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  LRESULT OnDescriptionLink(WPARAM wParam, LPARAM lParam);
  void OnRefreshTemplates();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void EnableForSelection();
  void PlaceTreeInTabOrder();

  NewCZDocCore core_;
  CButton okButton_;
  CButton cancelButton_;
  CButton helpButton_;
  CEdit titleBox_;
};

// Empties address; false without a document window or when not confirmed.
// With openIt the window's page-state machine takes the new page.
bool RunNewPageDialog(CString& address, bool openIt);
