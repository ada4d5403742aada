/*
 * Shows the markup errors of a page in a dialog that runs modal or modeless, with modeless_
 * deciding its lifetime. ShowHTMLErrorLogForDocument picks the owner frame, then either runs a
 * stack object through DoModal or allocates one whose constructor creates the window. In the
 * modeless case OnOK and OnCancel destroy the window, which ends in PostNcDestroy freeing the
 * object.
 */
#include "shell/dialogs/html_error_log_dialog.h"

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr UINT kErrorLogToTopMessage = WM_USER + 1;

CWnd* FrameOfActiveWindow() {
  CWnd* active = CWnd::FromHandle(::GetActiveWindow());
  if (!active) return nullptr;
  CWnd* frame = active->GetTopLevelFrame();
  return frame ? frame : active;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelDialogHTMLErrorLog, CDialog)
ON_MESSAGE(kErrorLogToTopMessage, OnBringToTop)
END_MESSAGE_MAP()

CorvelDialogHTMLErrorLog::CorvelDialogHTMLErrorLog(const CString& text, CWnd* parent, BOOL modeless)
    : CDialog(kTemplate, parent ? parent : FrameOfActiveWindow()), text_(text), modeless_(modeless) {
  // Create runs OnInitDialog before the constructor returns, so text_ and modeless_ must already
  // be set; the initializer list sees to both.
  if (modeless_) Create(kTemplate, m_pParentWnd);
}

BOOL CorvelDialogHTMLErrorLog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kLogId, text_);
  text_ = CString();  // the edit holds it now
  if (modeless_) {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (ok && cancel) {
      RECT place;
      cancel->GetWindowRect(&place);
      ScreenToClient(reinterpret_cast<POINT*>(&place.left));
      ScreenToClient(reinterpret_cast<POINT*>(&place.right));
      cancel->ShowWindow(SW_HIDE);
      ok->MoveWindow(place);
    }
    // Posted rather than sent, so the message loop handles it after initialization has returned.
    PostMessage(kErrorLogToTopMessage, 0, 0);
  }
  ::MessageBeep(MB_OK);
  return TRUE;
}

LRESULT CorvelDialogHTMLErrorLog::OnBringToTop(WPARAM, LPARAM) {
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

void CorvelDialogHTMLErrorLog::OnOK() {
  if (modeless_) {
    // CDialog::OnOK would call EndDialog, which only hides a modeless window and would leave the
    // object alive.
    DestroyWindow();
  } else {
    CDialog::OnOK();
  }
}

void CorvelDialogHTMLErrorLog::OnCancel() {
  if (modeless_) {
    DestroyWindow();
  } else {
    CDialog::OnCancel();
  }
}

void CorvelDialogHTMLErrorLog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // A modal dialog lives on its caller's stack and must not be deleted here.
  if (modeless_) delete this;
}

int ShowHTMLErrorLogForDocument(CorvelDoc& document, const CString& text, bool modal) {
  CWnd* owner = nullptr;
  // Without a view the owner stays null and the constructor falls back to the active window's
  // frame.
  if (!document.GetViews().empty()) owner = document.GetViews().front()->GetParentFrame();
  if (modal) {
    CorvelDialogHTMLErrorLog dialog(text, owner, FALSE);
    return static_cast<int>(dialog.DoModal());
  }
  auto* dialog = new CorvelDialogHTMLErrorLog(text, owner, TRUE);
  // A log whose window could not be made has nobody to free it.
  if (!dialog->GetSafeHwnd()) delete dialog;
  return IDOK;
}
