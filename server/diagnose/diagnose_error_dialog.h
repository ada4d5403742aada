// A failed diagnostics run told to the user: the battery's short message
// beside the error icon (the warning icon when the failure does not block
// the connection), and a button that opens the full log in the web browser.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"

class DiagnoseErrorDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 113;
  static constexpr int kMessageId = 1036;
  static constexpr int kIconId = 1037;
  static constexpr int kViewLogId = 1039;

  DiagnoseErrorDialog(const CString& message, CWnd* parent, int errorFlag);
  ~DiagnoseErrorDialog() override;

  BOOL OnInitDialog() override;
  virtual void ViewLog();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 private:
  CStatic iconControl;
  CStatic messageControl;
  CString message;
  int errorFlag;
  HICON icon = nullptr;
};
