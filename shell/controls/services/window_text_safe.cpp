/*
 * Reads window text by handle into a string sized for it; the CWnd overload and the dialog
 * exchange both go through that one function.
 */
#include "shell/controls/services/window_text_safe.h"

#include "platform/dlg/ddx.h"
#include "platform/win/windows/window_text.h"

void GetWindowTextSafe(HWND window, CString& text) {
  text.Empty();
  if (!window || !::IsWindow(window)) return;
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return;
  // The reported length leaves out the terminator, hence one more character. The buffer is then
  // released with the count really copied, which may be smaller.
  LPTSTR buffer = text.GetBuffer(length + 1);
  const int copied = ::GetWindowTextW(window, buffer, length + 1);
  text.ReleaseBuffer(copied > 0 ? copied : 0);
}

void GetWindowTextSafe(const CWnd* window, CString& text) {
  GetWindowTextSafe(window ? window->m_hWnd : nullptr, text);
}

void DDX_TextUnicode(CDataExchange* exchange, int controlId, CString& text) {
  const HWND control = exchange->PrepareEditCtrl(controlId);
  if (exchange->m_bSaveAndValidate) {
    GetWindowTextSafe(control, text);
  } else {
    ::SetWindowTextW(control, text);
  }
}
