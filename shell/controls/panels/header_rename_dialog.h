// The modal dialog in which the user types a new title for a panel group.
// While it runs, the application's other top-level windows take no input.
#pragma once

#include <vector>

#include "platform/dlg/afx_dialog.h"

class HeaderRenameDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 840;
  static constexpr int kNameEditId = 10031;
  static constexpr DWORD kHelpContext = 0x20000 + kTemplateId;

  // Without a parent, the window active now is the parent.
  HeaderRenameDialog(CWnd* parent, LPCTSTR text);

  CString name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableOtherTopLevelWindows(bool enable);

  std::vector<HWND> disabled_;
};
