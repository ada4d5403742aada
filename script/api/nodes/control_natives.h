// The natives every form control's script object shares: focus and blur,
// the text selection as [start, end], and select([start, end, scroll]).
// Each works on the control window the object has, and does nothing
// without one.
#pragma once

#include "script/runtime/js_api.h"

bool ControlFocus(JSContext* cx, unsigned argc, JS::Value* vp);
bool ControlBlur(JSContext* cx, unsigned argc, JS::Value* vp);
bool GetControlSelection(JSContext* cx, unsigned argc, JS::Value* vp);
// -1 as end selects to the end.
bool ControlSelect(JSContext* cx, unsigned argc, JS::Value* vp);
