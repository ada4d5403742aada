// The view and toolbar slots the program's own windows answer already: a
// page's views and which of them is its editing or frameset view, the
// editing view taking a script's selection, the script toolbars of a
// document frame or the main window, the editing view's ruler unit and
// relayout, and the caret moves of the editing keys.
#pragma once

// Installs them into the view rows' neighbours (the toolbar layer and the
// frame code replace or add the others).
void InstallProgramViewSlots();
