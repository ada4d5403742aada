// The base of the program's dialogs over the framework's CDialog: while it
// runs modally every other enabled top-level window of the thread waits
// and message boxes belong to it; the application's dialog font where the
// user needs it; a template titled with a bare product word shows the
// product name; an open input-method composition is committed before OK
// reads the controls; and the first dialog to wait for input runs the
// script callback a script asked for. Sheets tell their dialog how they
// grew through ResizeForSheet.
#pragma once

#include "platform/dlg/afx_dialog.h"

class CorvelDialog : public CDialog {
  DECLARE_DYNAMIC(CorvelDialog)

 public:
  CorvelDialog(UINT templateId, CWnd* parent);
  ~CorvelDialog() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Sets the caption.
  virtual void SetTitle(const CString& text);
  // A hosted sheet grew by dx, dy from sheetRect; the base does nothing.
  virtual void ResizeForSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY);

  // Only the site setup wizard lets the other windows work while it runs.
  void SetDisablesOtherWindows(bool disable) { disablesOtherWindows_ = disable; }

 protected:
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  bool disablesOtherWindows_ = true;
};

// The window a dialog without a parent belongs to: the active window.
CWnd* ActiveWindowOr(CWnd* parent);
