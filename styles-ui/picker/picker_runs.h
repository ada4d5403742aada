// The colour picker where the program asks for a colour: the popup of
// every colour button, and the picker of the editing view's colour command.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"
#include "shell/controls/buttons/color_picker_popup.h"

class CPalette;
class CWnd;

// The colour buttons' popup (CColorButton::SetPicker).
std::unique_ptr<ColorPickerPopup> MakeColorPickerPopup(CPalette* palette, const COLORREF* initial,
                                                       COLORREF* customColors, CWnd* parent);
// The picker centred on the anchor; IDOK with the colour chosen, else the
// cancelled answer (the no-colour choice too: there is nothing to apply).
int RunColorPickerAt(CWnd* owner, POINT anchor, COLORREF initial, COLORREF* chosen);
