// The question after the guard-page test found nothing: the administrator
// types the name of the site's guard page (or leaves it empty).
#pragma once

#include "SiteManager/guard/guard_page.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kGuardPageDialogTemplate = 14037;
constexpr int kGuardPageNameEditId = 11220;

class GuardPageAutodetectFailedDialog : public CorvelDialog {
 public:
  explicit GuardPageAutodetectFailedDialog(CWnd* parent) : CorvelDialog(kGuardPageDialogTemplate, parent) {}

  void OnOK() override;

  CString name;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
};

// Asks with the dialog over the active window, for as long as it lives.
class GuardPageDialogAsker : public GuardPageNameAsker {
 public:
  GuardPageDialogAsker() : former_(GetGuardPageNameAsker()) { SetGuardPageNameAsker(this); }
  ~GuardPageDialogAsker() override { SetGuardPageNameAsker(former_); }
  GuardPageDialogAsker(const GuardPageDialogAsker&) = delete;
  GuardPageDialogAsker& operator=(const GuardPageDialogAsker&) = delete;

  bool Ask(CString& name) override;

 private:
  GuardPageNameAsker* former_;
};
