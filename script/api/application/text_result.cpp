#include "script/api/application/text_result.h"

#include "script/runtime/js_strings.h"

bool SetTextResult(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}
