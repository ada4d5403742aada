/*
 * Filters messages before dispatch: an Enter key-down becomes a focus round trip through the
 * parent.
 */
#include "shell/controls/edits/floater_combo.h"

BOOL CFloaterCombo::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return CComboBox::PreTranslateMessage(msg);
  if (CWnd* parent = GetParent()) parent->SetFocus();
  SetFocus();
  return TRUE;
}
