// The keyboard of forms that sit inside a dialog (settings pages, sheets,
// wizard pages): the dialog's own key handling does not reach them, so
// they pass Enter, Escape and Alt+F4 on to the dialog themselves, copy from
// edits, and give navigation keys the dialog manager's handling.
//
// The window layer posts a key's character after its key-down whether or
// not the key-down was handled, so Enter, Escape and Ctrl+Break act on the
// key-down and their characters are swallowed: one press, one command (and
// Ctrl+C's character, 3, never cancels).
#pragma once

#include <functional>

#include "platform/afx/wnd.h"

struct FormKeys {
  // Receives IDOK and IDCANCEL; null: the keys are left alone.
  HWND commandTarget = nullptr;
  // Only when the target has that button.
  bool onlyWithButton = false;
  // Enter without Ctrl stays with the focused control (a wizard page's
  // edits); Ctrl+Enter still presses OK.
  bool plainEnterStaysInForm = false;
  // Ctrl+Tab moves the focus here (a settings dialog's page list).
  HWND ctrlTabFocus = nullptr;
  // Ctrl+A selects the whole text of a focused edit.
  bool ctrlASelectsAll = false;
  // The dialog manager's handling of the key for the form.
  std::function<BOOL(MSG*)> dialogInput;
};

// TRUE when the message was handled here.
BOOL TranslateFormKey(MSG* msg, const FormKeys& keys);

// Alt+F4 in a child form clicks its parent's Cancel button, when the
// parent has one; true for every Alt+F4 key-down, false for other keys.
bool HandleAltF4InChildForm(CWnd* child, const MSG* msg);

// Sends the button's command to the dialog, as a click on it would.
void SendButtonCommand(HWND dialog, int id);

bool IsEditWindow(HWND window);
