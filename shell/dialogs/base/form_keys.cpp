/*
 * Decides, key by key, whether a form inside a dialog handles a message itself, turns it into a
 * button command or hands it to the dialog manager. TranslateFormKey tests the command keys first,
 * then the Ctrl combinations, then navigation keys; FALSE leaves the message to the caller.
 * Modifier state is read with GetKeyState, where a negative value means the key is down.
 */
#include "shell/dialogs/base/form_keys.h"

#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/control_messages.h"

namespace {

constexpr WPARAM kCtrlBreak = 3;
constexpr WPARAM kEnter = 13;
constexpr WPARAM kEscape = 27;
constexpr WPARAM kTab = 9;
constexpr WPARAM kF4 = VK_F1 + 3;

bool IsNavigationKey(WPARAM code) {
  return code == 8 || code == 9 || (code >= 37 && code <= 40) || code == 43 || code == 46;
}

// WM_SYSKEYDOWN is left out, so key-downs made with Alt pass through TranslateFormKey untouched.
bool IsKeyOrCharacter(UINT message) { return message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSCHAR; }

}  // namespace

// Asks the window itself, so any control that answers as supporting EM_SETSEL counts, whatever its
// class.
bool IsEditWindow(HWND window) { return window && (::SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0; }

void SendButtonCommand(HWND dialog, int id) {
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

bool HandleAltF4InChildForm(CWnd* child, const MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
  if (msg->wParam != kF4 || ::GetKeyState(VK_MENU) >= 0) return false;
  const HWND parent = child ? ::GetParent(child->m_hWnd) : nullptr;
  // A parent without a Cancel button has nothing to cancel; the key is
  // still taken so that it never closes the frame around the form.
  if (parent && ::GetDlgItem(parent, IDCANCEL)) SendButtonCommand(parent, IDCANCEL);
  return true;
}

BOOL TranslateFormKey(MSG* msg, const FormKeys& keys) {
  if (!IsKeyOrCharacter(msg->message)) return FALSE;
  const WPARAM code = msg->wParam;
  // Must come before the command keys, or a plain Enter would press OK.
  if (code == kEnter && keys.plainEnterStaysInForm && ::GetKeyState(VK_CONTROL) >= 0) return FALSE;
  if (code == kCtrlBreak || code == kEscape || code == kEnter) {
    const int id = code == kEnter ? IDOK : IDCANCEL;
    const HWND target = keys.commandTarget;
    // Returning before the message is swallowed lets the focused control have the key when there
    // is nothing to command.
    if (!target || (keys.onlyWithButton && !::GetDlgItem(target, id))) return FALSE;
    if (msg->message == WM_KEYDOWN) SendButtonCommand(target, id);
    return TRUE;
  }
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  if (ctrl) {
    const HWND focus = ::GetFocus();
    if ((code == 'C' || code == 'c') && IsEditWindow(focus)) {
      ::SendMessageW(focus, WM_COPY, 0, 0);
      return TRUE;
    }
    if (keys.ctrlASelectsAll && (code == 'A' || code == 'a') && IsEditWindow(focus)) {
      ::SendMessageW(focus, EM_SETSEL, 0, -1);
      ::SendMessageW(focus, EM_SCROLLCARET, 0, 0);
      return TRUE;
    }
    if (code == kTab) {
      if (!keys.ctrlTabFocus) return FALSE;
      ::SetFocus(keys.ctrlTabFocus);
      return TRUE;
    }
    return keys.dialogInput ? keys.dialogInput(msg) : FALSE;
  }
  if (IsNavigationKey(code)) return keys.dialogInput ? keys.dialogInput(msg) : FALSE;
  return FALSE;
}
