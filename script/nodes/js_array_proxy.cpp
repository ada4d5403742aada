/*
 * Builds arrays to hand to scripts. Each constructor has Make create an array of the final length,
 * and those given content then fill it by index through SetString or SetValue. The array lives in
 * array_, registered as a root from Make until the destructor. A failure shows as a null Array(),
 * a false return or a hole, because the pending script exception is cleared on the spot.
 */
#include "script/nodes/js_array_proxy.h"

#include <optional>

#include <js/Array.h>

#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"

JSArrayProxy::JSArrayProxy(JSContext* cx, int length) : cx_(cx) { Make(length); }

JSArrayProxy::JSArrayProxy(JSContext* cx, const CStringList& texts) : cx_(cx) {
  Make(static_cast<int>(texts.GetCount()));
  int index = 0;
  for (POSITION pos = texts.GetHeadPosition(); pos;) SetString(index++, texts.GetNext(pos), nullptr);
}

JSArrayProxy::JSArrayProxy(JSContext* cx, const CStringArray& texts) : cx_(cx) {
  Make(static_cast<int>(texts.GetSize()));
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) SetString(static_cast<int>(i), texts.GetAt(i), nullptr);
}

JSArrayProxy::JSArrayProxy(JSContext* cx, std::span<const CString> texts) : cx_(cx) {
  Make(static_cast<int>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) SetString(static_cast<int>(i), texts[i], nullptr);
}

JSArrayProxy::JSArrayProxy(JSContext* cx, std::span<const int> numbers) : cx_(cx) {
  Make(static_cast<int>(numbers.size()));
  JS::RootedValue value(cx);
  for (size_t i = 0; i < numbers.size(); ++i) {
    value.setInt32(numbers[i]);
    SetValue(static_cast<int>(i), value);
  }
}

JSArrayProxy::JSArrayProxy(JSContext* cx, std::span<Run* const> runs, CorvelDoc* document) : cx_(cx) {
  Make(static_cast<int>(runs.size()));
  JS::RootedValue value(cx);
  for (size_t i = 0; i < runs.size(); ++i) {
    if (JSObject* obj = GetJSObjectForNode(runs[i], document)) {
      value.setObject(*obj);
      SetValue(static_cast<int>(i), value);
    }
  }
}

JSArrayProxy::~JSArrayProxy() {
  // Make can return before it registers the cell, so there may be no root to take away.
  if (!JSIsRegisteredRoot(&array_)) return;
  JSRemoveRoot(&array_);
  array_ = nullptr;
}

void JSArrayProxy::Make(int length) {
  if (!cx_ || length < 0) return;
  // Natives run inside a realm; the program's own callers may not.
  std::optional<JSAutoRealm> realm;
  if (!JS::CurrentGlobalOrNull(cx_)) {
    JSObject* global = GetJSGlobalObject();
    if (!global) return;
    realm.emplace(cx_, global);
  }
  // Registered before it is filled, so that the new array is at no time held by an unrooted cell.
  JSAddRoot(&array_, "JSArrayProxy");
  array_ = JS::NewArrayObject(cx_, static_cast<size_t>(length));
  if (!array_) JS_ClearPendingException(cx_);
}

bool JSArrayProxy::SetString(int index, const char16_t* text, CorvelDoc*) {
  if (!array_ || !text) return false;
  JS::RootedValue value(cx_);
  JSString* str = JS_NewUCStringCopyZ(cx_, text);
  if (!str) {
    JS_ClearPendingException(cx_);
    return false;
  }
  // The rooted value keeps the string alive while SetValue stores it.
  value.setString(str);
  return SetValue(index, value);
}

bool JSArrayProxy::SetValue(int index, JS::HandleValue value) {
  // Only a negative index is refused; one past the end lets the array grow, as an assignment in
  // script does.
  if (!array_ || index < 0) return false;
  JS::RootedObject array(cx_, array_);
  JSAutoRealm realm(cx_, array);
  if (JS_SetElement(cx_, array, static_cast<uint32_t>(index), value)) return true;
  JS_ClearPendingException(cx_);
  return false;
}
