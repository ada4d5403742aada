// The window procedures of the standard control classes, and what they
// share with the dialog manager. Internal to the controls.
#pragma once

#include <vector>

#include "platform/dlg/control_styles.h"

namespace pl {

WNDPROC ButtonProcedure();
WNDPROC EditProcedure();
WNDPROC StaticProcedure();
WNDPROC ListBoxProcedure();
WNDPROC ComboBoxProcedure();
WNDPROC ComboBoxExProcedure();
WNDPROC ScrollBarProcedure();

// The children of parent in member's group: from the WS_GROUP child at or
// before member up to the next WS_GROUP child, in z-order.
std::vector<HWND> GroupOf(HWND parent, HWND member);

// "&x" shows x (underlined where the toolkit can), "&&" shows "&".
std::u16string WithoutPrefix(const std::u16string& text);

}  // namespace pl
