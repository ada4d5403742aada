/*
 * Lets a script read a page's template parameters as an object, change them and apply them back.
 * GetTemplateParameters reads the page's data, hangs it on a script object that owns it, and
 * mirrors it into plain tables the script can edit. Those edits touch nothing else until
 * SetTemplateParameters takes the tables back into the held data, lays that over a fresh reading
 * of the page and runs the template again. The held data lives as long as the script object and is
 * freed by its finalizer.
 */
#include "templates/script/template_parameter_natives.h"

#include <memory>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/routines/native_results.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "templates/apply/apply_template.h"
#include "templates/data/scope_script_binding.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/template_documents.h"

namespace {

// An object collected before its slot was filled holds undefined and has nothing to free. The slot
// is cleared after the delete so that no stale pointer stays in it.
void TemplateParametersFinalize(JS::GCContext*, JSObject* obj) {
  const JS::Value& held = JS::GetReservedSlot(obj, 0);
  if (held.isUndefined()) return;
  delete static_cast<TemplateInstanceData*>(held.toPrivate());
  JS::SetReservedSlot(obj, 0, JS::UndefinedValue());
}

constexpr JSClassOps kTemplateParametersOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, TemplateParametersFinalize, nullptr, nullptr, nullptr,
};
// The one reserved slot holds the data pointer. Foreground finalizing keeps the delete on the
// engine's main thread rather than a background one.
constexpr JSClass kTemplateParametersClass = {"TemplateParameters",
                                              JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                                              &kTemplateParametersOps,
                                              nullptr,
                                              nullptr,
                                              nullptr};

// Made on the first use of an engine run, on the global of that use; the
// engine clears the root when it stops.
JSObject* InitTemplateParametersJSClass(JSContext* cx) {
  static JS::Heap<JSObject*> prototype;
  // The pointer alone does not prove that the prototype is usable, as it is static and outlives an
  // engine run; it must still be a registered root, or the class is made anew.
  if (prototype && JSIsRegisteredRoot(&prototype)) return prototype;
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  if (!global) return nullptr;
  JSObject* made = JS_InitClass(cx, global, nullptr, &kTemplateParametersClass, JSNativeReturnTrue, 0, nullptr, nullptr,
                                nullptr, nullptr);
  if (!made) return nullptr;
  prototype = made;
  // Without a root the prototype could be collected, so it is forgotten and the caller gets null;
  // the next call tries again.
  if (!JSAddRoot(&prototype, "InitTemplateParametersClass:proto")) prototype = nullptr;
  return prototype;
}

const char* TypeName(int type) {
  switch (type) {
    case kParamBoolean: return "boolean";
    case kParamNumber: return "number";
    case kParamColor: return "color";
    case kParamURL: return "URL";
    // A type without a case of its own is shown to scripts as "text".
    default: return "text";
  }
}

bool DefineText(JSContext* cx, JS::HandleObject on, const CString& name, const CString& text) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  JS::RootedValue value(cx, JS::StringValue(string));
  return JS_DefineUCProperty(cx, on, name.GetString(), name.GetLength(), value, JSPROP_ENUMERATE);
}

// Fills the three tables of the object from its data.
bool FillParameterTables(JSContext* cx, JS::HandleObject object, const TemplateInstanceData& data) {
  // All three tables are rooted because each allocation that follows, down to the strings in the
  // loop, may start a collection.
  JS::RootedObject values(cx, JS_NewPlainObject(cx));
  JS::RootedObject types(cx, JS_NewPlainObject(cx));
  JS::RootedObject passthrough(cx, JS_NewPlainObject(cx));
  if (!values || !types || !passthrough) return false;
  for (const auto& [key, param] : data.Params()) {
    const CString name(key.c_str());
    JS::RootedValue flag(cx, JS::BooleanValue(param.passthrough));
    if (!DefineText(cx, values, name, param.value) || !DefineText(cx, types, name, CString(TypeName(param.type))) ||
        !JS_DefineUCProperty(cx, passthrough, name.GetString(), name.GetLength(), flag, JSPROP_ENUMERATE)) {
      return false;
    }
  }
  return JS_DefineProperty(cx, object, "values", values, JSPROP_ENUMERATE) &&
         JS_DefineProperty(cx, object, "types", types, JSPROP_ENUMERATE) &&
         JS_DefineProperty(cx, object, "passthrough", passthrough, JSPROP_ENUMERATE) &&
         JS_DefineProperty(cx, object, "returnValue", -1, JSPROP_ENUMERATE);
}

bool GetTemplateParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Null is the answer for a page that is missing or has no template data to read; the script sees
  // no exception in either case.
  args.rval().setNull();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return true;
  auto data = std::make_unique<TemplateInstanceData>(page->GetEncoding());
  if (!ReadDocumentTemplateData(*page, *data, true)) return true;
  JS::RootedObject prototype(cx, InitTemplateParametersJSClass(cx));
  if (!prototype) return false;
  JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, &kTemplateParametersClass, prototype));
  if (!object) return false;
  // The reference is taken before release() empties the pointer. From the next line on the object
  // owns the data, so when filling the tables fails the finalizer still frees it.
  const TemplateInstanceData& held = *data;
  JS::SetReservedSlot(object, 0, JS::PrivateValue(data.release()));
  if (!FillParameterTables(cx, object, held)) return false;
  args.rval().setObject(*object);
  return true;
}

// The named property of an object; false when it has none.
bool OwnValue(JSContext* cx, JS::HandleObject from, const CString& name, JS::MutableHandleValue value) {
  bool found = false;
  // False covers a missing table, a missing name and a failed lookup alike. On the first two the
  // caller's value is left untouched.
  if (!from || !JS_HasUCProperty(cx, from, name.GetString(), name.GetLength(), &found)) return false;
  return found && JS_GetUCProperty(cx, from, name.GetString(), name.GetLength(), value);
}

JSObject* ObjectProperty(JSContext* cx, JS::HandleObject from, const char* name) {
  JS::RootedValue value(cx);
  // Null has two meanings: the property is not an object, or reading it threw. A caller tells them
  // apart by whether an exception is pending.
  if (!JS_GetProperty(cx, from, name, &value) || !value.isObject()) return nullptr;
  return &value.toObject();
}

// The new values and passthrough flags of the script's tables go into the
// data; a parameter passed through keeps its value.
bool TakeParameterTables(JSContext* cx, JS::HandleObject object, TemplateInstanceData& data) {
  JS::RootedObject values(cx, ObjectProperty(cx, object, "values"));
  // A script that removed the "values" table changes nothing, which is no error; only a read that
  // threw fails the call.
  if (!values) return !JS_IsExceptionPending(cx);
  JS::RootedObject passthrough(cx, ObjectProperty(cx, object, "passthrough"));
  // The names are copied out first so that the loop below does not walk the map while SetParameter
  // writes to it. They come from the data, so names the script added to its tables are ignored.
  std::vector<CString> names;
  for (const auto& entry : data.Params()) names.emplace_back(entry.first.c_str());
  for (const CString& name : names) {
    TemplateParam param = *data.FindParam(name);
    CString value = param.value;
    JS::RootedValue given(cx);
    // A name the script deleted from the table keeps its held value.
    if (OwnValue(cx, values, name, &given)) value = ValueToText(cx, given);
    if (OwnValue(cx, passthrough, name, &given)) {
      param.passthrough = JS::ToBoolean(given);
      // With "red" held, a script that sets the value to "blue" and the flag to true still ends up
      // with "red".
      if (param.passthrough) value = param.value;
    }
    data.SetParameter(name, param.type, value, param.passthrough, param.declaredPassthrough,
                      param.passthroughWithoutValue);
  }
  return true;
}

bool SetTemplateParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (argc < 1) return false;
  // The class must be checked before slot 0 is read, since in an object of another class that slot
  // need not hold a pointer to this data.
  if (!args[0].isObject() || JS::GetClass(&args[0].toObject()) != &kTemplateParametersClass) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"setTemplateParameters", 1);
    return false;
  }
  JS::RootedObject object(cx, &args[0].toObject());
  const JS::Value& held = JS::GetReservedSlot(object, 0);
  CorvelDoc* page = NativeDocumentPage(args);
  if (held.isUndefined() || !page) return false;
  auto& data = *static_cast<TemplateInstanceData*>(held.toPrivate());
  // This writes into the object's own data, so the changes remain there for a later call, even if
  // applying them fails.
  if (!TakeParameterTables(cx, object, data)) return false;
  // The template program binds the data it runs over to script objects
  // that the engine must outlive: it runs over a copy of the page's
  // current data with the object's parameters, gone before the engine is.
  TemplateInstanceData current(data.Encoding());
  args.rval().setBoolean(false);
  // A page that no longer yields template data gives the script false, not an exception.
  if (!ReadDocumentTemplateData(*page, current, true)) return true;
  // Parameters the page has now but the object lacks keep their current values; those in the
  // object win, type and flags included.
  for (const auto& [name, param] : data.Params()) {
    current.SetParameter(CString(name.c_str()), param.type, param.value, param.passthrough, param.declaredPassthrough,
                         param.passthroughWithoutValue);
  }
  const int applied = AttachTemplateToDocument(*page, CString(), true, &current);
  // Having no template and having nothing to change both count as success; any other result, apart
  // from a real change, gives false.
  args.rval().setBoolean(applied == kApplyNoTemplate || applied == kApplyUnchanged || applied == kApplyChanged);
  return true;
}

constexpr JSFunctionSpec kTemplateParameterFunctions[] = {
    JS_GUARDED_FN("getTemplateParameters", GetTemplateParameters, 0, 0),
    JS_GUARDED_FN("setTemplateParameters", SetTemplateParameters, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> TemplateParameterDocumentFunctions() { return kTemplateParameterFunctions; }
