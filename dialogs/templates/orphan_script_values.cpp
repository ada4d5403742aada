/*
 * Moves texts between C++ containers and properties of script objects, so that a command can
 * receive and change them. The two writers build a fresh array or object, fill it, and attach it
 * to the target through JSSetPropertyW as the last step, so a failure on the way leaves the target
 * property as it was. The reader goes the other way and treats unusable values as absent texts
 * rather than as errors.
 */
#include "dialogs/templates/orphan_script_values.h"

#include <string>

#include "script/runtime/js_strings.h"

bool JSSetPropertyW(JSContext* cx, JS::HandleObject object, const char16_t* name, JS::HandleValue value) {
  return JS_SetUCProperty(cx, object, name, std::char_traits<char16_t>::length(name), value);
}

bool JSSetStringArrayProperty(const char16_t* name, const std::vector<CString>& list, JSContext* cx,
                              JS::HandleObject object) {
  JS::RootedObject array(cx, JS::NewArrayObject(cx, list.size()));
  if (!array) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    JSString* text = JSNewStringFromCString(cx, list[i]);
    if (!text) return false;
    JS::RootedValue value(cx, JS::StringValue(text));
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), value)) return false;
  }
  JS::RootedValue arrayValue(cx, JS::ObjectValue(*array));
  return JSSetPropertyW(cx, object, name, arrayValue);
}

bool JSSetStringMapProperty(const std::vector<CString>& list, const std::map<CString, std::optional<CString>>& map,
                            JSContext* cx, JS::HandleObject object, const char16_t* name) {
  JS::RootedObject names(cx, JS_NewPlainObject(cx));
  if (!names) return false;
  for (const CString& key : list) {
    // Null stands both for a name the map lacks and for one mapped to an empty optional. The
    // property is created either way, so a script looping over the object meets each listed name.
    JS::RootedValue value(cx, JS::NullValue());
    const auto found = map.find(key);
    if (found != map.end() && found->second) {
      JSString* text = JSNewStringFromCString(cx, *found->second);
      if (!text) return false;
      value.setString(text);
    }
    if (!JSSetPropertyW(cx, names, key.GetString(), value)) return false;
  }
  JS::RootedValue namesValue(cx, JS::ObjectValue(*names));
  return JSSetPropertyW(cx, object, name, namesValue);
}

bool JSReadStringMapProperty(const std::vector<CString>& list, JS::HandleObject object, JSContext* cx,
                             const char16_t* name, std::map<CString, std::optional<CString>>& map) {
  JS::RootedValue namesValue(cx);
  if (!JS_GetUCProperty(cx, object, name, std::char_traits<char16_t>::length(name), &namesValue)) return false;
  // A property that is not an object leaves names null: each listed name then gets an empty
  // optional and the call still succeeds. False is returned only when reading the property itself
  // fails.
  JS::RootedObject names(cx, namesValue.isObject() ? &namesValue.toObject() : nullptr);
  for (const CString& key : list) {
    std::optional<CString> text;
    JS::RootedValue value(cx);
    if (names && JS_GetUCProperty(cx, names, key.GetString(), key.GetLength(), &value) && value.isString()) {
      CString read;
      if (JSStringToCString(value.toString(), read)) text = read;
    }
    // Assigned even without a text, so a stale entry for a listed name is replaced; entries for
    // other names stay.
    map[key] = text;
  }
  return true;
}
