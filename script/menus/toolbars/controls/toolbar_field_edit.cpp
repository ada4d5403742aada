/*
 * Filters an edit control's messages before CEdit sees them. Enter and Escape go to the parent as
 * commands on the key-down, and what is not filtered out goes on to CEdit.
 */
#include "script/menus/toolbars/controls/toolbar_field_edit.h"

#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"

namespace {
constexpr UINT kEnterCommand = 7000;
constexpr UINT kEscapeCommand = 7001;
constexpr WPARAM kCtrlC = 0x03;
constexpr WPARAM kCtrlX = 0x18;
constexpr WPARAM kCarriageReturn = 0x0D;
constexpr WPARAM kEscapeChar = 0x1B;
}  // namespace

LRESULT CToolbarFieldEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, wParam == VK_RETURN ? kEnterCommand : kEscapeCommand, 0);
    return 0;
  }
  // The key-down is followed by a character message of its own, which would still reach the edit
  // control and make it beep.
  if (message == WM_CHAR && (wParam == kCarriageReturn || wParam == kEscapeChar)) return 0;
  if (noCopyKeys && message == WM_CHAR && (wParam == kCtrlC || wParam == kCtrlX)) {
    MessageBeep(0);
    return 0;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}
