// The value fields of the style and page property pages: a value field (an
// edit, or a combo box whose list holds keywords and "(...)" placeholder
// entries) beside a unit menu (a combo box of unit names). These read the
// field, keep the unit menu in step with it, and fold typed units and
// arithmetic into the unit menu.
#pragma once

#include "platform/base/strings/cstring.h"

class CComboBox;
class CWnd;
class StyleValueRef;

// fromEdit 1: the window text; otherwise a combo box's selected entry when
// it has one.
void GetValueFieldText(const CWnd* field, int fromEdit, CString& text);
// The unit menu entry of a length's or percentage's unit (its menu name,
// else its suffix); -1 for other values or when the menu lacks it.
int FindUnitMenuIndex(const StyleValueRef& value, const CComboBox& unitMenu);
// A placeholder selects its unit and enables the menu; any other text
// enables the menu exactly when it is a bare number.
void UpdateUnitMenuState(const CWnd* field, CComboBox& unitMenu, int fromEdit);
// After the user edited a length: arithmetic in an absolute unit becomes its
// result; a typed unit the menu lists moves into the menu (leaving the text
// when it is the role's preferred unit).
void NormalizeLengthField(CWnd* field, CComboBox& unitMenu);
// Whether the value's unit is the current role's "font_units" (pixels
// without a role).
bool IsPreferredFontUnit(const StyleValueRef& value);
