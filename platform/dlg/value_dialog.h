// One line of text asked of the user in the toolkit's own input dialog, run
// as a modal dialog of the program. Its edit box is addressable on the
// dialog window the automation gets.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

constexpr int kValueDialogEditBox = 0x0480;  // edt1, as on the system's dialogs

// IDOK with the edited value; IDCANCEL leaves it.
INT_PTR RunValueDialog(CWnd* owner, const CString& title, const CString& label, CString& value);
