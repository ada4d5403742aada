// The one progress dialog of the process (see progress.h): it keeps the
// stack of entries, picks the caption and the two bars from it, shows
// itself once the first bar's delay has passed (disabling the program's
// other windows meanwhile) and hides when the work ends. Cancel (or
// Escape) marks the entries cancelled, or waits while cancelling is off;
// the dialog never closes itself, the work notices and unwinds.
#pragma once

#include <memory>
#include <vector>

#include "foundation/desktop/modal_state.h"
#include "platform/afx/common_ctrls.h"
#include "platform/dlg/afx_dialog.h"
#include "shell/dialogs/progress/wait_cursor.h"

class QVProgress;

class QVProgressDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 14041;
  static constexpr int kFirstBar = 11214;
  static constexpr int kSecondBar = 11215;
  static constexpr int kFirstPercent = 11217;
  static constexpr int kSecondPercent = 11216;
  static constexpr int kFirstText = 11218;
  static constexpr int kSecondText = 11219;
  // While shown, refreshes come at most this often.
  static constexpr DWORD kRefreshMilliseconds = 25;

  QVProgressDialog();

  void Push(QVProgress* entry);
  void Pop(QVProgress* entry);
  // Refreshes from the stack, shows when due, and pumps the queue.
  void Update();
  virtual void Show(int command);
  // Cancelling switched off holds a click back until it is on again.
  void EnableCancel(bool enable);
  bool IsCancelEnabled() const { return cancelEnabled; }

  const std::vector<QVProgress*>& Entries() const { return entries; }
  bool IsShown() const { return shown; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

 private:
  struct BarGroup {
    CProgressCtrl* bar;
    CWnd* text;
    CWnd* percent;
  };
  void Refresh(const BarGroup& group, const QVProgress& entry);
  void HideGroup(const BarGroup& group);
  void PumpMessages();
  void MarkAllCancelled();

  CProgressCtrl firstBar;
  CProgressCtrl secondBar;
  CWnd firstText;
  CWnd secondText;
  CWnd firstPercent;
  CWnd secondPercent;

  std::vector<QVProgress*> entries;  // outermost first
  ULONGLONG startTime = 0;           // tick milliseconds; 0 while idle
  bool started = false;
  bool shown = false;
  ModalWindowState modalState;
  HWND owner = nullptr;
  std::unique_ptr<WaitCursor> waitCursor;
  bool cancelEnabled = true;
  bool cancelPending = false;
  DWORD lastRefreshTick = 0;
};
