/*
 * Sends the font table's (0, 0) font to the window with a redraw, then to its descendants without
 * one; the windows only borrow the handle.
 */
#include "shell/dialogs/base/dialog_font.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"

void ApplyDialogFont(CWnd* window) {
  if (!window || !window->m_hWnd) return;
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  if (!font) return;
  const WPARAM handle = reinterpret_cast<WPARAM>(font->m_hObject);
  window->SendMessage(WM_SETFONT, handle, TRUE);
  window->SendMessageToDescendants(WM_SETFONT, handle, FALSE);
}
