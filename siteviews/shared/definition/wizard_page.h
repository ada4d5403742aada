// One step of a wizard that lives inside an ordinary dialog: a form view
// of the step's controls, created by its sheet as a child of the dialog
// itself, so that the dialog's Back, Next, Done and Cancel buttons, the
// sheet and the step are siblings the dialog manager tabs through.
#pragma once

#include "platform/dlg/form_view.h"

class CWizardPage : public CFormView {
 public:
  explicit CWizardPage(UINT templateId);
  ~CWizardPage() override;

  // The page's window in parent (WS_CHILD, id 0; dialog navigation enters
  // it), then InitPage; false when the window cannot be made.
  virtual BOOL CreatePage(CWnd* parent, const RECT& rect);
  // The data in; the tab pane of the theme opened while the program is
  // themed.
  virtual BOOL InitPage();
  // The page agrees to be shown.
  virtual BOOL OnSetActive() { return TRUE; }
  // The page's help context offset.
  virtual int GetHelpID() { return 0; }
  // Every created page hears that the sheet finished.
  virtual void OnFinish() {}
  // What the page's required fields allow.
  virtual BOOL CanGoNext() { return TRUE; }
  virtual BOOL CanFinish() { return TRUE; }

  // The caption of the page's template; false when it cannot be found.
  BOOL ScanDialogTemplate(CString& caption) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL placed = FALSE;
  HANDLE theme = nullptr;
  int themePart = 0;
  BOOL tabRepainted = FALSE;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  DECLARE_MESSAGE_MAP()
};
