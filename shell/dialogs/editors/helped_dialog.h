// A program dialog whose Help button (command 57670) opens one help topic.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CorvelHelpedDialog : public CorvelDialog {
 public:
  static constexpr UINT kHelpButton = 57670;

  // A null parent: the frame of the active window.
  CorvelHelpedDialog(UINT templateId, CWnd* parent, DWORD helpTopic);

 protected:
  void OnHelpButton();
  void SetHelpTopic(DWORD topic) { helpTopic_ = topic; }

  DECLARE_MESSAGE_MAP()

 private:
  DWORD helpTopic_;
};

// The top-level frame of the active window (null without one).
CWnd* ActiveWindowFrame();
