// CFormView: a view whose window is made from a dialog template as a child
// of another window, the way settings pages and wizard pages are built.
// The form keeps its designed size (the template's, in pixels) for its
// owner to lay out by, exchanges data with its members like a dialog, and
// never ends itself: OK and Cancel belong to the window that hosts it. The
// dialog manager's keyboard handling is offered through PreTranslateInput,
// for the form's own PreTranslateMessage to use where it wants it.
#pragma once

#include "platform/dlg/afx_dialog.h"

class CFormView : public CDialog {
  DECLARE_DYNAMIC(CFormView)

 public:
  explicit CFormView(UINT nIDTemplate);

  // A child window of the template at rect's top-left, rect's size (the
  // designed size when rect is empty), with the given id.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  using CDialog::Create;

  // The designed size; zero before the window exists.
  SIZE GetTotalSize() const { return totalSize_; }

  // The window's own handling only: no dialog navigation by default.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // The dialog manager's handling of a key message for the form's controls.
  BOOL PreTranslateInput(MSG* pMsg);
  // The owner exchanges the data when it sets the form up.
  BOOL OnInitDialog() override { return FALSE; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  SIZE totalSize_{0, 0};
};
