// Message boxes through the one application object: the same caption, owner,
// help context and modal bracket for every box, and in automated-test mode
// a line in the test log instead of a box.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

// The button pressed; IDOK at once in automated-test mode.
int AppMessageBox(CWnd* owner, const CString& text, UINT type, UINT helpId);
// The numbered text of the id; a help id of -1 becomes the id.
int AppMessageBoxId(CWnd* owner, UINT textId, UINT type, UINT helpId);

// The type as shown: the exclamation icon is added to a box of OK, OK and
// Cancel, Yes/No/Cancel or Yes/No buttons that names no icon.
UINT WithDefaultIcon(UINT type);
// One line of the test log for a box's text; markup characters escaped.
CString TestLogLine(const CString& text);
