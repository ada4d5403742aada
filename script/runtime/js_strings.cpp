/*
 * Creates engine strings from UTF-16 text and copies engine strings back into CString. Creation
 * without a context argument uses GetJSContext, while reading back uses CurrentJSContext; a null
 * context yields a null string or false. Failed conversions to CString clear the pending
 * exception, so the return value is the only sign of them.
 */
#include "script/runtime/js_strings.h"

#include <mozilla/Range.h>

#include "platform/base/strings/tchar_funcs.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/js_engine.h"

namespace {
constexpr int kMaxNameLength = 259;
}

JSString* JSNewString(const char16_t* text) {
  JSContext* cx = GetJSContext();
  return cx && text ? JS_NewUCStringCopyZ(cx, text) : nullptr;
}

JSString* JSNewStringN(const char16_t* text, int length) {
  JSContext* cx = GetJSContext();
  return cx && text && length >= 0 ? JS_NewUCStringCopyN(cx, text, static_cast<size_t>(length)) : nullptr;
}

JSString* JSNewStringFromCString(const CString& text) { return JSNewStringFromCString(GetJSContext(), text); }

JSString* JSNewStringFromCString(JSContext* cx, const CString& text) {
  // Passing the length keeps zero characters inside the text, whereas JSNewString stops at the
  // first one.
  return cx ? JS_NewUCStringCopyN(cx, text.GetString(), static_cast<size_t>(text.GetLength())) : nullptr;
}

JSString* JSNewStringForDocument(const char16_t* text, CorvelDoc*) { return JSNewString(text); }

bool JSStringToCString(JSString* str, CString& out) {
  out.Empty();
  JSContext* cx = CurrentJSContext();
  if (!cx || !str) return false;
  const size_t length = JS_GetStringLength(str);
  char16_t* buffer = out.GetBuffer(static_cast<int>(length));
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(buffer, length), str)) {
    out.ReleaseBuffer(0);
    JS_ClearPendingException(cx);
    return false;
  }
  buffer[length] = 0;
  // The length is found again from the terminator written above: five characters "ab", zero, "cd"
  // come out as "ab".
  out.ReleaseBuffer(-1);  // up to the first zero character
  return true;
}

bool JSStringToCStringForDocument(JSString* str, CString& out, CorvelDoc*) { return JSStringToCString(str, out); }

bool JSValueToCString(JSContext* cx, JS::HandleValue value, CString& out) {
  out.Empty();
  // For an object this can run the script's own toString, and the new string is rooted until its
  // characters are copied.
  JS::RootedString str(cx, JS::ToString(cx, value));
  if (!str) {
    JS_ClearPendingException(cx);
    return false;
  }
  return JSStringToCString(str, out);
}

std::string JSNameToUtf8(const char16_t* name) {
  if (!name) return {};
  // The limit counts UTF-16 units before conversion, so the UTF-8 result can be longer than 259
  // bytes.
  const std::u16string_view view(name, std::min<size_t>(_tcslen(name), kMaxNameLength));
  return pl::ToUtf8(view);
}

void JSMaybeCollectGarbage() {
  if (JSContext* cx = CurrentJSContext()) JS_MaybeGC(cx);
}
