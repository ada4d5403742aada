/*
 * Guards the engine's property and string calls against null arguments and turns a failed string
 * copy into an empty text.
 */
#include "script/runtime/script_value_helpers.h"

#include <mozilla/Range.h>

#include "platform/base/strings/tchar_funcs.h"
#include "script/runtime/js_engine.h"

bool JSGetProperty(JSContext* cx, JS::HandleObject object, const char16_t* name, JS::MutableHandleValue value) {
  return cx && object && name && JS_GetUCProperty(cx, object, name, _tcslen(name), value);
}

void ScriptStringToCString(JSString* str, CString& out) {
  out.Empty();
  JSContext* cx = CurrentJSContext();
  if (!cx || !str) return;
  const size_t length = JS_GetStringLength(str);
  char16_t* buffer = out.GetBuffer(static_cast<int>(length));
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(buffer, length), str)) {
    // The failure ends here: the caller sees an empty text and no exception left pending.
    JS_ClearPendingException(cx);
    out.ReleaseBuffer(0);
    return;
  }
  // The explicit length keeps characters that follow an embedded zero.
  out.ReleaseBuffer(static_cast<int>(length));
}
