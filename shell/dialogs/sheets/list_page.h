// One page of a list-driven settings dialog: a form view of the page's
// controls, created lazily by its sheet in the dialog, validated when the
// user leaves it and on OK. A page refuses OK by setting `invalid` in
// OnApply; it may refuse to be shown through CanActivate.
#pragma once

#include "platform/dlg/form_view.h"

class CListPage : public CFormView {
 public:
  explicit CListPage(UINT templateId);

  // The page's window in parent (WS_CHILD, id 0; dialog navigation enters
  // it), then InitPage; false when the window cannot be made.
  virtual BOOL CreatePage(CWnd* parent, const RECT& rect);
  // The application's dialog font when it uses one, then the data in.
  virtual BOOL InitPage();
  virtual BOOL CanActivate() { return TRUE; }
  // Selects pages by id.
  virtual int GetPageId() { return 0; }
  // The page's help context; a page that holds pages of its own answers the
  // one it shows.
  virtual int GetHelpId() { return GetPageId(); }
  virtual void SetOwnerData(LPARAM value) { ownerData = value; }
  // The control the page focuses when it gets the focus; null: its first.
  virtual void SetFocusWindow(CWnd* window);
  virtual void OnApply() {}
  virtual void OnCancelPage() {}
  virtual void SetThemeBackground(HANDLE newTheme, int part) {
    theme = newTheme;
    themePart = part;
  }

  // The caption of the page's template; false when it cannot be found.
  BOOL ScanDialogTemplate(CString& caption) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPARAM ownerData = 0;
  BOOL shown = FALSE;
  BOOL invalid = FALSE;
  HANDLE theme = nullptr;
  int themePart = 0;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  DECLARE_MESSAGE_MAP()
};
