// The one modeless status dialog of long site operations. Operations run on
// the user-interface thread and call in between files: the dialog shows only
// once an operation outlasts the caller's delay, keeps the program's other
// windows disabled while it is up (its own message pumping must not start a
// second command), and stays at least a second on screen so that it never
// just flickers. Operations nest; the outermost one decides when it closes.
// Times are tick differences, so the dialog keeps working when the 32-bit
// tick count wraps.
#pragma once

#include <memory>

#include "SiteFTP/definitions/site_status.h"
#include "platform/dlg/afx_dialog.h"
#include "shell/controls/progress/indeterminate_progress_ctrl.h"
#include "siteviews/shared/status/site_status_scope.h"

class ModalWindowState;

constexpr UINT kSiteStatusTemplate = 792;
constexpr int kSiteStatusFileNameId = 10469;
constexpr int kSiteStatusDetailId = 10657;
constexpr int kSiteStatusProgressId = 10575;
constexpr UINT kSiteStatusCancellingText = 16044;
constexpr UINT_PTR kSiteStatusCloseTimer = 1234;
constexpr DWORD kSiteStatusLeastShownMs = 1000;
constexpr DWORD kSiteStatusCloseAfterMs = 100;
constexpr DWORD kSiteStatusProgressEveryMs = 400;

class CSiteStatusDialog : public CDialog, public SiteStatusReporter {
  DECLARE_DYNCREATE(CSiteStatusDialog)

 public:
  CSiteStatusDialog();
  ~CSiteStatusDialog() override;

  void BeginOperation(UINT delaySeconds, CWnd* owner = nullptr, const char16_t* caption = nullptr) override;
  void EndOperation(bool closeNow = false) override;
  void ShowIfDue() override;
  void ShowNow();
  void SetFileName(const CString& text) override;
  void SetDetailText(CString text) override;
  void SetProgress(int64_t position, int64_t range) override;
  void HideProgress() override;
  bool IsCancelled() override;
  void CloseIfIdle() override;

  bool HasWindow() const override { return m_hWnd != nullptr; }
  CString GetCaption() const override;
  void SetCaption(const CString& caption) override;
  CString GetFileName() const override { return fileName_; }
  void ShowMessage(const CString& caption, const CString& text) override;
  void RestoreMessage() override;
  int OpenOperations() const override { return depth_; }

  int Depth() const { return depth_; }
  CIndeterminateProgressCtrl& Progress() { return progress_; }

  // The close step of timer kSiteStatusCloseTimer, also called directly.
  void OnTimer(UINT_PTR id) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  friend class CSiteStatusScope;

  void Close();
  void FitFileNameText();
  void ApplyProgress(int position, int range);
  void RepaintNow();
  void EnableCancel(bool enable);

  BOOL cancelled_ = FALSE;
  DWORD shownAt_ = 0;
  CString fileName_;
  CString caption_;
  int depth_ = 0;
  DWORD delayStart_ = 0;
  UINT delaySeconds_ = 0;
  CWnd* owner_ = nullptr;
  int lastPosition_ = -1;
  int lastRange_ = -1;
  BOOL closeDeferred_ = FALSE;
  CIndeterminateProgressCtrl progress_;
  // What ShowMessage puts up and RestoreMessage takes down again.
  CSiteStatusScope message_;
};
