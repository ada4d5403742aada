/*
 * Runs a modal box with one message, an icon chosen by a flag, and a button that passes the log to
 * the shell. The constructor only stores its arguments. OnInitDialog fills the controls after the
 * base class has bound them through DoDataExchange, and the icon handle is kept until the
 * destructor.
 */
#include "server/diagnose/diagnose_error_dialog.h"

#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/resource_icon.h"
#include "platform/fs/file_url.h"
#include "platform/gdi/icons.h"
#include "platform/shell/shell_execute.h"
#include "server/diagnose/diagnose_log.h"

BEGIN_MESSAGE_MAP(DiagnoseErrorDialog, CDialog)
ON_COMMAND(kViewLogId, ViewLog)
END_MESSAGE_MAP()

DiagnoseErrorDialog::DiagnoseErrorDialog(const CString& message_, CWnd* parent, int errorFlag_)
    : CDialog(kTemplate, parent), message(message_), errorFlag(errorFlag_) {}

DiagnoseErrorDialog::~DiagnoseErrorDialog() {
  if (icon) ::DestroyIcon(icon);
}

void DiagnoseErrorDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIconId, iconControl);
  DDX_Control(pDX, kMessageId, messageControl);
}

BOOL DiagnoseErrorDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!result) return result;
  icon = LoadSystemIcon(errorFlag ? IDI_HAND : IDI_EXCLAMATION);
  iconControl.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  messageControl.SetWindowText(message);
  return result;
}

void DiagnoseErrorDialog::ViewLog() {
  // The log's path is turned into a file URL before the shell gets it.
  const CString link(pl::PathToFileURL(GetDiagnosticsLogPath().View()));
  ::ShellExecute(m_hWnd, u"open", link, nullptr, nullptr, SW_SHOWNORMAL);
}
