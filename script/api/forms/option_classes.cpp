// Class Option (bound to an OPTION run, or free: made by scripts with its
// text and value as its own properties) and the OptionsArray a select's
// options come in: a real array behind a proxy whose set trap writes the
// options back to the select.
#include <js/Array.h>
#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <cstring>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "script/api/forms/form_classes.h"
#include "script/api/forms/form_edits.h"
#include "script/api/nodes/node_this.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr JSClass kOptionClass = {"Option", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kOptionsArrayClass = {"OptionsArray", 0, nullptr, nullptr, nullptr, nullptr};

// The proxy keeps the select's object in its reserved slot.
constexpr uint32_t kSelectSlot = 0;

// Write-backs change the runs the arrays' Options stand for: a store made
// while one runs is only stored.
bool g_writingBack = false;

// Compares the name and not the class pointer, so an object of another JSClass that is also named
// Option counts.
bool IsOption(JSObject* obj) { return obj && std::strcmp(JS::GetClass(obj)->name, "Option") == 0; }

// ---- Option ----

struct BoundOption {
  Run* run = nullptr;
  CorvelDoc* page = nullptr;
};

// A free Option has no run and answers from its own properties.
bool OptionOf(const JS::CallArgs& args, JS::MutableHandleObject self, BoundOption& option) {
  if (!args.thisv().isObject()) return false;
  self.set(&args.thisv().toObject());
  option.run = GetNativeFromJSObject(self, false);
  option.page = option.run ? GetJSObjectDocument(self) : nullptr;
  return option.page != nullptr;
}

bool GetOptionText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  BoundOption option;
  args.rval().setUndefined();
  if (!OptionOf(args, &self, option)) return true;
  JSString* text = JSNewStringForDocument(ElementText(option.run), option.page);
  if (!text) return false;
  args.rval().setString(text);
  return true;
}

// The value is converted before the edit begins, so a conversion that throws leaves the old text
// in place.
bool SetOptionText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  BoundOption option;
  if (!OptionOf(args, &self, option)) return true;
  if (!PageMayChange(cx, option.page)) return false;
  CString text;
  if (!JSValueToCString(cx, args.get(0), text)) return false;
  ReplaceElementText(*option.page, option.run, text, kFormContentOpcode);
  return true;
}

bool GetOptionSelected(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  BoundOption option;
  args.rval().setUndefined();
  if (OptionOf(args, &self, option)) {
    // Presence alone counts: SELECTED with an empty value still reads as true.
    args.rval().setBoolean(option.run->GetAttribute(ATTR_SELECTED, nullptr, false) != nullptr);
  }
  return true;
}

bool SetOptionSelected(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  BoundOption option;
  if (!OptionOf(args, &self, option)) return true;
  if (!PageMayChange(cx, option.page)) return false;
  // Clearing touches this option only, and none is chosen in its stead.
  if (!JS::ToBoolean(args.get(0))) {
    RunAttributeEdit edit(*option.page, option.run);
    edit.Remove(option.run, ATTR_SELECTED);
    return true;
  }
  // Choosing goes through the select, because the other options lose SELECTED unless it is
  // MULTIPLE. An option outside a select is left as it is.
  if (Run* select = option.run->FindAncestorWithTag(TAG_SELECT)) {
    const bool multiple = select->GetAttribute(ATTR_MULTIPLE, nullptr, false) != nullptr;
    SelectOption(*option.page, select, option.run, 0, !multiple);
  }
  return true;
}

// new Option([text, [value]])
bool OptionConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject option(cx, JS_NewObjectForConstructor(cx, &kOptionClass, args));
  if (!option) return false;
  JS::RootedValue text(cx, args.length() > 0 ? args[0] : JS::StringValue(JS_GetEmptyString(cx)));
  // Own properties: they hide the accessors of bound options.
  if (!JS_DefineProperty(cx, option, "text", text, JSPROP_ENUMERATE)) return false;
  // Depends on the argument count, so an Option made with text alone has no value property, and
  // binding it later writes no VALUE attribute.
  if (args.length() > 1 && !JS_DefineProperty(cx, option, "value", args[1], JSPROP_ENUMERATE)) return false;
  args.rval().setObject(*option);
  return true;
}

constexpr JSPropertySpec kOptionProperties[] = {
    JS_PSGS("text", JSGuardedNative<GetOptionText>, JSGuardedNative<SetOptionText>, JSPROP_ENUMERATE),
    JS_PSGS("selected", JSGuardedNative<GetOptionSelected>, JSGuardedNative<SetOptionSelected>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- write-back ----

// Binds a free Option to the run at its place: the run takes its text and
// value, and the Option stops keeping them itself.
void BindFreeOption(JSContext* cx, JS::HandleObject option, Run* run, CorvelDoc& page, RunAttributeEdit& edit) {
  JS::RootedValue text(cx), value(cx);
  CString optionText, optionValue;
  if (JS_GetProperty(cx, option, "text", &text) && text.isString()) JSValueToCString(cx, text, optionText);
  const bool hasValue =
      JS_GetProperty(cx, option, "value", &value) && !value.isUndefined() && JSValueToCString(cx, value, optionValue);
  // A getter or conversion that threw must not stop the write-back; the Option is then bound with
  // what could be read.
  JS_ClearPendingException(cx);
  RunFactory& factory = page.GetRunFactory();
  while (Run* child = run->UnlinkFirstChild()) factory.Free(child);
  if (!optionText.IsEmpty()) {
    if (Run* made = factory.CreateText(0)) {
      made->InsertText(0, optionText.GetString(), optionText.GetLength());
      run->AppendChild(made);
    }
  }
  if (hasValue) edit.Set(run, ATTR_VALUE, optionValue);
  JS::ObjectOpResult ignored;
  // While these own properties exist they hide the accessors, so they must go for text to be read
  // from the run. They can be deleted because they were defined without JSPROP_PERMANENT.
  JS_DeleteProperty(cx, option, "text", ignored);
  JS_DeleteProperty(cx, option, "value", ignored);
  BindJSObjectToRun(option, run);
}

// The new run is not yet in the tree; the caller appends it.
Run* NewOptionRun(CorvelDoc& page) {
  RunFactory& factory = page.GetRunFactory();
  return factory.CreateElement(TAG_OPTION, nullptr, nullptr);
}

// An Option that moves to another place is bound afresh there: it keeps
// its text and value meanwhile, as a free Option does.
bool UnbindKeepingText(JSContext* cx, JS::HandleObject option) {
  Run* run = IsOption(option) ? GetNativeFromJSObject(option, false) : nullptr;
  if (!run) {
    JSSetPrivate(option, nullptr);
    return true;
  }
  JSString* text = JSNewStringFromCString(cx, ElementText(run));
  if (!text) return false;
  JS::RootedValue textValue(cx, JS::StringValue(text));
  const char16_t* value = run->GetAttribute(ATTR_VALUE, nullptr, false);
  JS::RootedValue valueValue(cx);
  if (value) {
    JSString* valueText = JSNewStringFromCString(cx, CString(value));
    if (!valueText) return false;
    valueValue.setString(valueText);
  }
  // The link is cut only after both strings exist, so running out of memory while making them
  // leaves the Option bound.
  run->SetScriptData(nullptr);
  return JS_DefineProperty(cx, option, "text", textValue, JSPROP_ENUMERATE) &&
         (!value || JS_DefineProperty(cx, option, "value", valueValue, JSPROP_ENUMERATE));
}

// ---- OptionsArray ----

const char kOptionsArrayFamily = 0;

// Only stores are intercepted; reads, length and the rest go straight to the array behind the
// proxy. A store at an index passes through three steps: into the array, Compact to close the
// gaps, then WriteOptionsToSelect to bring the runs into line.
class OptionsArrayHandler final : public js::ForwardingProxyHandler {
 public:
  OptionsArrayHandler() : js::ForwardingProxyHandler(&kOptionsArrayFamily) {}

  bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
           JS::ObjectOpResult& result) const override {
    const JS::Value& held = js::GetProxyReservedSlot(proxy, kSelectSlot);
    JS::RootedObject select(cx, held.isObject() ? &held.toObject() : nullptr);
    // Asked before the store, so a refused page leaves the array unchanged too.
    if (select && !PageMayChange(cx, GetJSObjectDocument(select))) return false;
    if (!js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result)) return false;
    // Stores to length or to a named property end here: they change the array but not the select.
    if (g_writingBack || !id.isInt() || id.toInt() < 0) return true;
    if (!v.isNull() && !(v.isObject() && IsOption(&v.toObject()))) {
      JSReportErrorFormat(cx, kMsgNotAnOption);
      return false;
    }
    JS::RootedObject array(cx, js::GetProxyTargetObject(proxy));
    if (!Compact(cx, array)) return false;
    if (select) WriteOptionsToSelect(cx, select, proxy);
    return true;
  }

 private:
  // The Options move down over the empty places; a moved Option is bound
  // afresh at its new place.
  static bool Compact(JSContext* cx, JS::HandleObject array) {
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, array, &length)) return false;
    uint32_t kept = 0;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
      if (!JS_GetElement(cx, array, i, &element)) return false;
      // Holes read as undefined, so they are dropped just like null.
      if (!element.isObject()) continue;
      if (i != kept) {
        JS::RootedObject moved(cx, &element.toObject());
        // Unbound before the write-back, which may free the run the Option came from and binds
        // only Options that have no run.
        if (!UnbindKeepingText(cx, moved) || !JS_SetElement(cx, array, kept, element)) return false;
      }
      ++kept;
    }
    // Cuts off the tail, where moved Options still stand a second time: [Two, Three, Five, Five]
    // becomes three long.
    return kept == length || JS::SetArrayLength(cx, array, kept);
  }
};

const OptionsArrayHandler& Handler() {
  // Made at first use and never deleted, since proxies keep pointing to their handler.
  static const auto* handler = new OptionsArrayHandler;
  return *handler;
}

}  // namespace

JSObject* InitOptionJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kOptionClass, JSGuardedNative<OptionConstructor>, 2, kOptionProperties,
                      nullptr, nullptr, nullptr);
}

// There is no constructor; the prototype made here is given to real arrays in
// NewOptionsArrayJSObject.
JSObject* InitOptionsArrayJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kOptionsArrayClass, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

JSObject* NewOptionsArrayJSObject(JSContext* cx, JS::HandleObject select, const JS::HandleValueArray& options) {
  // The prototype is taken from the window the select belongs to.
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(select));
  JS::RootedObject array(cx, JS::NewArrayObject(cx, options));
  if (!array) return nullptr;
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kOptionsArray));
  if (proto && !JS_SetPrototype(cx, array, proto)) return nullptr;
  JS::RootedValue target(cx, JS::ObjectValue(*array));
  js::ProxyOptions proxyOptions;
  JS::RootedObject proxy(cx, js::NewProxyObject(cx, &Handler(), target, nullptr, proxyOptions));
  if (!proxy) return nullptr;
  // The set trap finds the select here. The slot also keeps the select's object alive for as long
  // as a script holds its options.
  js::SetProxyReservedSlot(proxy, kSelectSlot, JS::ObjectValue(*select));
  return proxy;
}

// First the number of OPTION runs is matched to the array's length, then free Options are bound to
// the runs at their index. Growing from three to four appends one run and binds the new Option to
// it; Options already bound are left alone.
void WriteOptionsToSelect(JSContext* cx, JS::HandleObject select, JS::HandleObject options) {
  if (g_writingBack) return;
  uint32_t length = 0;
  Run* selectRun = GetNativeFromJSObject(select, false);
  CorvelDoc* page = selectRun ? GetJSObjectDocument(select) : nullptr;
  if (!page || !JS::GetArrayLength(cx, options, &length)) return;
  g_writingBack = true;
  if (host::UsesNavigationCache(page)) ClearNavigationCache();
  {
    // Lives in an inner block so that the edit is committed while g_writingBack is still set.
    RunAttributeEdit edit(*page, selectRun);
    std::vector<Run*> runs = ElementsBelow(selectRun, {TAG_OPTION});
    const size_t wanted = length;
    if (runs.size() != wanted && edit.Open()) {
      // Surplus runs go from the end of the list, whatever was removed from the array: with four
      // runs and three wanted, runs[3] is freed. The Options that moved down take over the earlier
      // runs.
      for (size_t i = wanted; i < runs.size(); ++i) {
        runs[i]->Detach();
        page->GetRunFactory().Free(runs[i]);
      }
      // Drops the pointers to the freed runs before the list is used again.
      runs.resize(std::min(runs.size(), wanted));
      while (runs.size() < wanted) {
        Run* made = NewOptionRun(*page);
        if (!made) break;
        // Appended as the select's last child, so the run's place in document order equals its
        // index in the list.
        selectRun->AppendChild(made);
        runs.push_back(made);
      }
    }
    JS::RootedValue element(cx);
    JS::RootedObject option(cx);
    // Bounded by the runs and not by the array: if a run could not be made, the Options beyond
    // stay free.
    for (size_t i = 0; i < runs.size(); ++i) {
      if (!JS_GetElement(cx, options, static_cast<uint32_t>(i), &element) || !element.isObject()) continue;
      option = &element.toObject();
      // Compact has unbound the Options it moved, so they are picked up here together with new
      // ones.
      if (!IsOption(option) || JSGetPrivate(option)) continue;
      if (edit.Open()) BindFreeOption(cx, option, runs[i], *page, edit);
    }
  }
  // The function reports no failure, and the set trap goes on to return true, so an error from
  // reading an element must not stay pending.
  JS_ClearPendingException(cx);
  g_writingBack = false;
}
