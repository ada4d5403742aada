// A dialog centred over another window, its size kept.
#pragma once

#include "platform/afx/wnd.h"

// Nothing without the other window: the template's own place stays.
void CenterOver(CWnd* dialog, CWnd* over);
