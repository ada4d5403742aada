// The caret moves a page's script asks of the page's editing view: each one
// step of the selection's own key motion, as the key itself makes it (the
// arrow keys recorded in the history). A view that is not an editing view
// moves nothing.
#pragma once

#include "platform/base/system/windef.h"

class CView;

// extend keeps the anchor; control moves the arrows by word or paragraph
// and sends Home and End to the document's ends.
void ScriptArrowKey(CView* view, UINT key, UINT repeat, bool extend, bool control);
// Page Up (0x21) or Page Down (0x22).
void ScriptPageKey(CView* view, UINT key, UINT repeat, bool extend, bool control);
void ScriptHomeKey(CView* view, bool extend, bool control);
void ScriptEndKey(CView* view, bool extend, bool control);
