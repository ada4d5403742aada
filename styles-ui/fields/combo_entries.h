// The list of a combo box read through its window, so that a value field
// may be an edit or a combo box alike.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Whether the window is a combo box.
bool IsComboWindow(HWND window);
// The index of the entry exactly equal to the text (letter case counts);
// -1 when there is none or the window is no combo box.
int FindComboEntry(HWND window, const CString& text);
// The text of a combo box's selected entry; false when nothing is selected.
bool SelectedComboEntry(HWND window, CString& text);
