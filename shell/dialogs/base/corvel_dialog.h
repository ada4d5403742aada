// The base of the program's dialogs over the framework's CDialog: the
// application's dialog font where the user needs it, and, for a dialog
// that asks for it, every other enabled top-level window of the thread
// disabled while it runs modally. Sheets tell their dialog how they grew
// through FitToSheet.
#pragma once

#include "platform/dlg/afx_dialog.h"

class CorvelDialog : public CDialog {
 public:
  CorvelDialog(UINT templateId, CWnd* parent);

  INT_PTR DoModal() override;
  // The framework's initialisation, then the application's dialog font
  // when it uses its own.
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Sets the caption.
  virtual void SetTitle(const CString& text);
  // A hosted sheet grew by dx, dy from sheetRect; the base does nothing.
  virtual void FitToSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY);

  void SetDisablesOtherWindows(bool disable) { disablesOtherWindows_ = disable; }

 private:
  bool disablesOtherWindows_ = false;
};

// The window a dialog without a parent belongs to: the active window.
CWnd* ActiveWindowOr(CWnd* parent);
