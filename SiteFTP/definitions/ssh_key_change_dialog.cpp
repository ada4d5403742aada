#include "SiteFTP/definitions/ssh_key_change_dialog.h"

#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"

SSHKeyChangeDialog::SSHKeyChangeDialog(CWnd* parent, const CString& host, const CString& hash)
    : CDialog(kTemplate, parent ? parent : CWnd::FromHandle(::GetActiveWindow())), host_(host), hash_(hash) {}

void SSHKeyChangeDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, ok_);
  DDX_Control(pDX, IDCANCEL, cancel_);
  DDX_Control(pDX, kHostId, hostLabel_);
  DDX_Control(pDX, kHashId, hashLabel_);
}

BOOL SSHKeyChangeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  hostLabel_.SetWindowText(host_);
  hashLabel_.SetWindowText(hash_);
  return TRUE;
}

bool SSHKeyChangeDialog::Ask(const HostKeyQuestion& question) {
  SSHKeyChangeDialog dialog(nullptr, question.host, question.fingerprint);
  return dialog.DoModal() == IDOK;
}
