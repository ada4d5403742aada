#include "platform/dlg/afx_dialog.h"

#include "platform/afx/win_app.h"
#include "platform/dlg/ddx.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_text.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_WM_CTLCOLOR()
ON_COMMAND(IDOK, OnOKCommand)
ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

namespace {

// Attaches the dialog object to its window before the window's first
// message, keeping the dialog manager's procedure underneath.
void TakeOverDialog(HWND hwnd, void* context) { static_cast<CDialog*>(context)->SubclassWindow(hwnd); }

// The dialog procedure under every CDialog: WM_INITDIALOG reaches the
// object's OnInitDialog (through the message map's Default); the rest is
// left to the dialog manager.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dialog ? dialog->OnInitDialog() : TRUE;
}

}  // namespace

HWND AfxDialogOwner(CWnd* pParentWnd) {
  HWND owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  if (!owner) {
    if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  }
  while (owner && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  return owner;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), m_templateId(pl::ResourceId::Number(nIDTemplate)) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_templateId(pl::ResourceIdOf(lpszTemplateName)) {}

const pl::DialogTemplate* CDialog::FindTemplate() const {
  if (const pl::DialogTemplate* found = pl::FindDialogTemplate(AfxGetResourceHandle(), m_templateId)) return found;
  return pl::FindDialogTemplate(pl::ProgramResourceHandle(), m_templateId);
}

BOOL CDialog::CreateFromTemplate(const pl::DialogTemplate* dialogTemplate, HWND parent) {
  if (!dialogTemplate) return FALSE;
  pl::RegisterDialogClasses();
  pl::SetCreationHook(&TakeOverDialog, this);
  const HWND hwnd = CreateDialogIndirectParamW(TemplateInstance(), dialogTemplate, parent, &AfxDlgProc, 0);
  pl::SetCreationHook(nullptr, nullptr);
  return hwnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_templateId = pl::ResourceId::Number(nIDTemplate);
  if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
  return CreateIndirect(FindTemplate(), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_templateId = pl::ResourceIdOf(lpszTemplateName);
  return CreateIndirect(FindTemplate(), pParentWnd);
}

BOOL CDialog::CreateIndirect(const pl::DialogTemplate* dialogTemplate, CWnd* pParentWnd) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent && dialogTemplate && !(dialogTemplate->style & WS_CHILD)) parent = AfxDialogOwner(nullptr);
  return CreateFromTemplate(dialogTemplate, parent);
}

INT_PTR CDialog::DoModal() {
  const pl::DialogTemplate* dialogTemplate = FindTemplate();
  if (!dialogTemplate) return -1;
  const HWND owner = AfxDialogOwner(m_pParentWnd);
  const bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  // The template's WS_VISIBLE is held back until the loop is idle.
  pl::DialogTemplate hidden = *dialogTemplate;
  hidden.style &= ~WS_VISIBLE;
  if (CreateFromTemplate(&hidden, owner)) {
    if (!pl::DialogEnded(m_hWnd, nullptr)) {
      ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
      automated_ = false;
      RunModalLoop();
    }
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  }
  if (enableOwner) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  EndModalLoop(nResult);
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::ContinueModal() {
  INT_PTR result = 0;
  if (m_hWnd && pl::DialogEnded(m_hWnd, &result)) {
    // ::EndDialog called directly ends the framework's loop too.
    m_nModalResult = static_cast<int>(result);
    return FALSE;
  }
  return CWnd::ContinueModal();
}

// The automation answers the dialog once it first waits for input.
LRESULT CDialog::OnKickIdle(WPARAM, LPARAM) {
  if (automated_) return 0;
  automated_ = true;
  return pl::AutomateDialog(m_hWnd) ? 1 : 0;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
    return TRUE;
  } catch (CUserException*) {
    return FALSE;
  }
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return Default(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  const HWND item = ::GetDlgItem(m_hWnd, nID);
  rString.Empty();
  if (!item) return 0;
  const int length = GetWindowTextLengthW(item);
  LPTSTR buffer = rString.GetBuffer(length + 1);
  const int copied = GetWindowTextW(item, buffer, length + 1);
  rString.ReleaseBuffer(copied);
  return copied;
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT own = 0;
  if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &own) && own) return reinterpret_cast<HBRUSH>(own);
  return reinterpret_cast<HBRUSH>(Default());
}

int CDialog::GetCheckedRadioButton(int nIDFirst, int nIDLast) const {
  for (int id = nIDFirst; id <= nIDLast; ++id) {
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  }
  return 0;
}
