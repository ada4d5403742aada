/*
 * Gives a dialog its owner and its Help command: a null parent is replaced before the base class
 * is built, and Help does nothing while the topic is 0.
 */
#include "shell/dialogs/editors/helped_dialog.h"

#include "platform/afx/frame_wnd.h"
#include "platform/win/input/activation.h"
#include "shell/dialogs/base/dialog_help.h"

BEGIN_MESSAGE_MAP(CorvelHelpedDialog, CorvelDialog)
ON_COMMAND(kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

CWnd* ActiveWindowFrame() {
  // Only windows of the calling thread count here, so there may be none.
  CWnd* active = CWnd::FromHandle(::GetActiveWindow());
  if (!active) return nullptr;
  CWnd* frame = active->GetTopLevelFrame();
  return frame ? frame : active;
}

CorvelHelpedDialog::CorvelHelpedDialog(UINT templateId, CWnd* parent, DWORD helpTopic)
    : CorvelDialog(templateId, parent ? parent : ActiveWindowFrame()), helpTopic_(helpTopic) {}

void CorvelHelpedDialog::OnHelpButton() {
  if (helpTopic_) ShowDialogHelp(helpTopic_, kHelpContextCommand);
}
