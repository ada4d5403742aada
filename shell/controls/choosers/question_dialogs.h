// Small modal questions: a yes/no question about one item of a batch, and a
// message the user may ask never to see again (stored under its key in
// "Optional Dialog Windows").
#pragma once

#include "platform/dlg/afx_dialog.h"

class CYNDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 16002;
  static constexpr int kMessageId = 10469;

  // A null parent: the default owner of modal boxes, when one is set.
  CYNDlg(const CString& message, BOOL allowCancel, BOOL useDialog, CWnd* parent);
  // IDOK yes, 20001 yes to all, 20010 no, 20011 no to all, IDCANCEL stop;
  // the message-box form answers the same codes.
  INT_PTR DoModal() override;

  CString message;
  BOOL allowCancel;
  BOOL useDialog;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class OptionalOkDialog : public CDialog {
 public:
  static constexpr int kMessageId = 16032;
  static constexpr int kDontShowId = 16033;
  static constexpr UINT kWarningTemplate = 16003;

  OptionalOkDialog(const char16_t* key, const char16_t* message, unsigned templateId, CWnd* parent);
  // IDOK at once when the user turned the message off.
  INT_PTR DoModal() override;

  CString key;
  BOOL dontShowAgain = FALSE;
  CString message;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

void ShowOptionalWarning(const CString& key, const CString& message);
