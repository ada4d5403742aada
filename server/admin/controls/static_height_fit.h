// A static text made no taller than its words need: a box laid out for the
// longest wording sits centred on its text when the wording is shorter.
#pragma once

#include "platform/afx/wnd.h"

// Measures the word-wrapped text at the control's width; when it needs less
// than the control's height, the control gets that height, centred on where
// it was. A taller text leaves the control as it is.
void FitStaticHeightToText(CWnd* control);
