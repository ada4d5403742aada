// What the Document natives share to find their page and to give text
// results.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

// The page of the native's `this` Document object; null when it has gone.
CorvelDoc* NativeDocumentPage(const JS::CallArgs& args);
// The text as the native's result; false when the string cannot be made.
bool SetStringResult(JSContext* cx, const CString& text, JS::MutableHandleValue rval);
