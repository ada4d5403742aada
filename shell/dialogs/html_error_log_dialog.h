// The markup error log of a page (template 228): the log text in a
// read-only edit. Opening a page shows it modeless: Cancel hidden, OK in
// Cancel's place, brought to the top once it is up, and the dialog deletes
// itself when closed. Shown modal it ends with the framework's OK.
#pragma once

#include "platform/dlg/afx_dialog.h"

class CorvelDialogHTMLErrorLog : public CDialog {
 public:
  static constexpr UINT kTemplate = 228;
  static constexpr int kLogId = 10040;

  // A null parent: the frame of the active window. Modeless: made at once,
  // and owned by its window from then on (allocate it with new).
  CorvelDialogHTMLErrorLog(const CString& text, CWnd* parent, BOOL modeless);

  BOOL IsModeless() const { return modeless_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT OnBringToTop(WPARAM, LPARAM);

 private:
  CString text_;
  BOOL modeless_;

  DECLARE_MESSAGE_MAP()
};

class CorvelDoc;
// The error-log shower the editor installs, over the frame of the
// document's first view: modeless (IDOK), or modal with its answer.
int ShowHTMLErrorLogForDocument(CorvelDoc& document, const CString& text, bool modal);
