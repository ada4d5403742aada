// The small modeless window shown while a site's cache is rebuilt from its
// local folder. It drives the scan itself: first counting the files, then
// reading each page with its path and a progress bar in view; Cancel stops
// it between steps.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_dialog.h"

class SiteMgr;

class SiteScanDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 20540;
  static constexpr int kLineOneId = 10666;
  static constexpr int kLineTwoId = 10582;
  static constexpr int kProgressId = 1042;

  // Without a parent, over the active window.
  SiteScanDialog(SiteMgr* manager, CWnd* parent);

  BOOL Create();
  // True when the scan ran to its end; false when cancelled or not started.
  bool RunScan();
  void SetLineOne(const CString& text);
  // Line two: "/" and the unescaped site path, shortened to the line's width
  // with an ellipsis that keeps the path's end.
  void ShowFilePath(const CString& sitePath);
  bool IsCancelled() const { return m_Cancelled; }

 protected:
  void OnCancel() override;

 private:
  // Dispatches waiting messages; a quit message counts as a cancel.
  void Pump();

  SiteMgr* m_pManager;
  CWnd* m_pParent;
  bool m_Cancelled = false;
};
