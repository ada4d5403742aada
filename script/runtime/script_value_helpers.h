// Two small helpers between engine values and the program's text.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

// The engine's property read by wide name.
bool JSGetProperty(JSContext* cx, JS::HandleObject object, const char16_t* name, JS::MutableHandleValue value);
// Every character of the engine string, zero characters included.
void ScriptStringToCString(JSString* str, CString& out);
