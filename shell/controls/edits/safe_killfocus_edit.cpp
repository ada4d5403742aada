/*
 * Tells the listeners first, then lets the base edit handle the loss; a null new focus is still
 * told.
 */
#include "shell/controls/edits/safe_killfocus_edit.h"

#include <string_view>

#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_class_name.h"

namespace {

bool IsDialogEndingButton(CWnd* window) {
  if (!window || !window->m_hWnd) return false;
  const int id = window->GetDlgCtrlID();
  if (id != IDOK && id != IDCANCEL) return false;
  char16_t className[16] = {};
  ::GetClassNameW(window->m_hWnd, className, 16);
  // The id alone is not enough: a control of another class with the id IDOK still counts as a
  // field.
  return std::u16string_view(className) == u"Button";
}

}  // namespace

BEGIN_MESSAGE_MAP(SafeKillfocusEdit, CEdit)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void SafeKillfocusEdit::OnKillFocus(CWnd* newFocus) {
  if (!IsDialogEndingButton(newFocus)) killFocusListeners_.Broadcast(this, newFocus);
  CEdit::OnKillFocus(newFocus);
}
