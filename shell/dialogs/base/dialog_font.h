// The application's own dialog font, used instead of the templates' when
// the user needs it (large accessibility fonts, an interface language
// other than English). The application says so when it starts.
#pragma once

#include "foundation/drawing/custom_dialog_font.h"
#include "platform/afx/wnd.h"

// Sends the dialog font to the window and all its descendants, when the
// application's font table has one.
void ApplyDialogFont(CWnd* window);
