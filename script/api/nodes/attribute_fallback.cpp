/*
 * Builds a proxy for the prototype chain that turns otherwise unanswered string names into
 * attribute reads and writes. The proxy sits behind the real element, so both traps find the
 * element through the receiver and not through the proxy. Names the target answers, ids that are
 * not strings and receivers of other classes go to the forwarding handler. A read then tries
 * plugin properties, named children and finally the attribute, while a write tries the plugin and
 * then the attribute. The handler keeps no state of its own, so one instance serves each proxy
 * made here.
 */
#include "script/api/nodes/attribute_fallback.h"

#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <cstring>

#include "engine/document/core/corvel_doc.h"
#include "script/api/forms/plugin_properties.h"
#include "script/api/nodes/element_attribute_write.h"
#include "script/nodes/element_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// Only the address matters: it marks the proxies of this handler's family, and the value is not
// read.
const char kAttributeFamily = 0;

class AttributeFallbackHandler final : public js::ForwardingProxyHandler {
 public:
  AttributeFallbackHandler() : js::ForwardingProxyHandler(&kAttributeFamily) {}

  bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
           JS::MutableHandleValue vp) const override {
    // The target is asked before the receiver's class is looked at, so an attribute cannot hide a
    // member of the target that has the same name.
    if (!id.isString() || Passes(cx, proxy, id) || !receiver.isObject()) {
      return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
    }
    JS::RootedObject element(cx, &receiver.toObject());
    if (!IsNodeObject(element)) return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
    vp.setUndefined();
    // An Option a script made keeps its own properties and has no others.
    if (IsFreeOption(element)) return true;
    // With true the lookup reports an element that has left its page, and returning false passes
    // that error on to the script.
    Run* run = GetNativeFromJSObject(element, true);
    if (!run) return false;
    JS::RootedValue name(cx, JS::StringValue(id.toString()));
    if (IsPlugin(element)) {
      switch (ReadPluginProperty(cx, element, run, name, vp)) {
        case PluginAnswer::kValue: return true;
        case PluginAnswer::kFailed: return false;
        case PluginAnswer::kNone: break;
      }
    }
    // A form's fields, and a tree control's nodes, read as its properties.
    if (AnswersNamedChildren(element) && FindNamedElements(cx, element, name, vp) && vp.isObject()) return true;
    // The lookups above may have left something in vp, so it is reset; a missing attribute then
    // reads as undefined.
    vp.setUndefined();
    return GetAttributeForScript(cx, element, name, vp) != 0;
  }

  bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
           JS::ObjectOpResult& result) const override {
    // A JavaScript null is not an object here, so it goes on to be written as an attribute, while
    // objects and functions take the ordinary path.
    if (!id.isString() || Passes(cx, proxy, id) || !receiver.isObject() || v.isObject()) {
      return js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result);
    }
    JS::RootedObject element(cx, &receiver.toObject());
    if (!IsNodeObject(element)) return js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result);
    Run* run = GetNativeFromJSObject(element, true);
    if (!run) return false;
    CorvelDoc* page = GetJSObjectDocument(element);
    // Only the document the running script belongs to is guarded here. The check comes before both
    // writes, so a refused script changes neither the plugin nor the attribute.
    if (page == GetJSCurrentDocument() && !JSMayEditCurrentDocument()) {
      JSReportErrorFormat(cx, kMsgScriptNotPermitted);
      return false;
    }
    JS::RootedValue name(cx, JS::StringValue(id.toString()));
    // A false answer, whether from a missing hook, a failed conversion or a refusal by the hook,
    // falls through to the attribute write.
    if (IsPlugin(element) && WritePluginProperty(cx, page, run, name, v)) return result.succeed();
    if (!WriteElementAttribute(cx, element, name, v)) return false;
    // The engine expects the result to be settled before a set trap returns true, also when the
    // write turned out to change nothing.
    return result.succeed();
  }

 private:
  // JS_HasPropertyById walks the prototype chain, so names the target merely inherits pass as
  // well.
  static bool Passes(JSContext* cx, JS::HandleObject proxy, JS::HandleId id) {
    JS::RootedObject target(cx, js::GetProxyTargetObject(proxy));
    bool found = false;
    return JS_HasPropertyById(cx, target, id, &found) && found;
  }
  static bool IsPlugin(JS::HandleObject element) { return std::strcmp(JS::GetClass(element)->name, "Plugin") == 0; }
  static PluginAnswer ReadPluginProperty(JSContext* cx, JS::HandleObject element, Run* run, JS::HandleValue name,
                                         JS::MutableHandleValue vp) {
    const auto read = GetPluginPropertyNeighbours().read;
    CString text, value;
    // Without a hook or a readable name the plugin has no say, and the caller goes on to the
    // attribute. Only kValue leaves a result in vp.
    if (!read || !JSValueToCString(cx, name, text)) return PluginAnswer::kNone;
    const PluginAnswer answer = read(GetJSObjectDocument(element), run, text, value);
    if (answer != PluginAnswer::kValue) return answer;
    JSString* string = JSNewStringFromCString(cx, value);
    if (!string) return PluginAnswer::kFailed;
    vp.setString(string);
    return answer;
  }
  static bool WritePluginProperty(JSContext* cx, CorvelDoc* page, Run* run, JS::HandleValue name, JS::HandleValue v) {
    const auto write = GetPluginPropertyNeighbours().write;
    CString text, value;
    return write && JSValueToCString(cx, name, text) && JSValueToCString(cx, v, value) && write(page, run, text, value);
  }
  static bool IsFreeOption(JS::HandleObject element) {
    // The false keeps the lookup from reporting, since an Option without a run is a normal state
    // here.
    return std::strcmp(JS::GetClass(element)->name, "Option") == 0 && !GetNativeFromJSObject(element, false);
  }
  static bool AnswersNamedChildren(JS::HandleObject element) {
    const char* name = JS::GetClass(element)->name;
    return std::strcmp(name, "Form") == 0 || std::strcmp(name, "TreeControl") == 0;
  }
  // An object of one of the element-like classes, whose run must still be
  // in its page; the event object has none and so refuses such names.
  static bool IsNodeObject(JS::HandleObject element) {
    // Classes are matched by exact name. A new element class has to be listed here, or its unknown
    // names go to the forwarding handler and never become attributes.
    static constexpr const char* kElementClasses[] = {"Element", "CSS",         "Form",   "FormElt", "FormBut",
                                                      "Image",   "Layer",       "Option", "Plugin",  "Select",
                                                      "TxtArea", "TreeControl", "event"};
    const char* name = JS::GetClass(element)->name;
    for (const char* cls : kElementClasses) {
      if (std::strcmp(name, cls) == 0) return true;
    }
    return false;
  }
};

const AttributeFallbackHandler& FallbackHandler() {
  // Created on first use and never freed, because a proxy keeps a bare pointer to its handler for
  // as long as it lives.
  static const auto* handler = new AttributeFallbackHandler;
  return *handler;
}

}  // namespace

JSObject* NewAttributeFallbackPrototype(JSContext* cx, JS::HandleObject passing) {
  JS::RootedValue target(cx, JS::ObjectValue(*passing));
  js::ProxyOptions options;
  // With a lazy prototype the engine asks the handler, which forwards to the target, so the chain
  // goes on as the target's own does. This is why no prototype is passed below.
  options.setLazyProto(true);
  return js::NewProxyObject(cx, &FallbackHandler(), target, nullptr, options);
}
