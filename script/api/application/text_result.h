// The result of a native that answers a text: false when the engine cannot
// make the string, which fails the native. Paths go to scripts as file
// URLs.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

bool SetTextResult(JSContext* cx, const CString& text, JS::MutableHandleValue out);
// Empty for an empty path.
CString FileURLOfPath(const CString& path);
