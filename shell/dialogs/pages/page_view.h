// A form page of a multi-page view (wizards, connection settings, the link
// dialog). Pages pass Enter and Escape on to the dialog that hosts the
// view, and hand the focus back to the dialog's own controls when Tab
// leaves their last control (or Shift+Tab their first).
#pragma once

#include "platform/dlg/form_view.h"

class CMultiPageView;

class CPageView : public CFormView {
 public:
  explicit CPageView(UINT templateId);

  // The page's window in parent (WS_CHILD, id 0; dialog navigation enters
  // it), then InitPage; false when the window cannot be made.
  virtual BOOL CreatePage(CWnd* parent, const RECT& rect);
  virtual BOOL InitPage();
  virtual BOOL CanActivate() { return TRUE; }
  // The page's first and last tab stops; none by default.
  virtual CWnd* GetFirstControl() { return nullptr; }
  virtual CWnd* GetLastControl() { return nullptr; }
  virtual void SetOwnerData(LPARAM value) { ownerData = value; }
  // Whether the page holds all a wizard needs to go on.
  virtual BOOL IsComplete() { return TRUE; }
  // Whether the page may be left: its data exchange accepts the values.
  virtual BOOL CanLeave() { return !m_hWnd || UpdateData(TRUE); }
  // The line a wizard shows under its title while the page is current.
  virtual CString GetSubtitle() { return CString(); }
  // The page's help topic.
  virtual DWORD GetHelpId() { return 0; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPARAM ownerData = 0;
  bool positioned = false;

 private:
  CMultiPageView* View() const;
  // Tab past the page's last control, Shift+Tab before its first.
  BOOL LeavePageByTab(const MSG* msg);
};
