/*
 * Puts a server key question to the user and turns the button pressed into a yes or no. Ask builds
 * the dialog from the question, DoModal brackets the run with the modal window state, and
 * OnInitDialog fills in the texts.
 */
#include "SiteFTP/definitions/ssh_key_change_dialog.h"

#include "foundation/desktop/modal_state.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"

SSHKeyChangeDialog::SSHKeyChangeDialog(CWnd* parent, const CString& host, const CString& hash, bool newKey)
    : CDialog(kTemplate, parent ? parent : CWnd::FromHandle(::GetActiveWindow())),
      host_(host),
      hash_(hash),
      newKey_(newKey) {}

INT_PTR SSHKeyChangeDialog::DoModal() {
  ModalWindowState state;
  state.Enter(nullptr);
  const INT_PTR result = CDialog::DoModal();
  state.Leave(true);
  return result;
}

void SSHKeyChangeDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, ok_);
  DDX_Control(pDX, IDCANCEL, cancel_);
  DDX_Control(pDX, kExplanationId, explanation_);
  DDX_Control(pDX, kHostId, hostLabel_);
  DDX_Control(pDX, kHashId, hashLabel_);
}

BOOL SSHKeyChangeDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which binds the labels; setting their texts has to come
  // after it.
  CDialog::OnInitDialog();
  CString explanation;
  if (explanation.LoadString(newKey_ ? kNewKeyText : kChangedKeyText)) explanation_.SetWindowText(explanation);
  hostLabel_.SetWindowText(host_);
  hashLabel_.SetWindowText(hash_);
  return TRUE;
}

bool SSHKeyChangeDialog::Ask(const HostKeyQuestion& question) {
  // The flag is inverted: a question with changed set passes newKey false and so shows
  // kChangedKeyText.
  SSHKeyChangeDialog dialog(CWnd::FromHandle(NeighbourActiveEditorWindow()), question.host, question.fingerprint,
                            !question.changed);
  return dialog.DoModal() == IDOK;
}
