/*
 * Connects script objects to template data scopes. ScopeScriptBinding::Object builds a proxy on
 * first use and puts a raw pointer to the scope in its reserved slot, which the handler's hooks
 * read back to answer by name from the scope's parameters or a repeat entry's row facts. Names the
 * scope does not answer may go on to an ordinary target object behind the proxy. The classes must
 * be set up on the global before the first object is made, and Unbind must run before the scope's
 * memory goes, since the slot does not own the scope.
 */
#include "templates/data/scope_script_binding.h"

#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <cmath>
#include <string_view>

#include "foundation/strings/string_tables.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "templates/data/template_data_scope.h"

namespace {

// The classes below must reserve at least kScopeSlot + 1 slots; they reserve one.
constexpr size_t kScopeSlot = 0;

const JSClass kTemplateInstanceClass = PROXY_CLASS_DEF("TemplateInstance", JSCLASS_HAS_RESERVED_SLOTS(1));
const JSClass kRepeatEntryClass = PROXY_CLASS_DEF("RepeatEntry", JSCLASS_HAS_RESERVED_SLOTS(1));
// The classes' prototypes; a scope object's reads of names that are not the
// scope's own go to its target, whose prototype is its class's.
const JSClass kTemplateInstancePrototypeClass = {"TemplateInstance", 0, nullptr, nullptr, nullptr, nullptr};
const JSClass kRepeatEntryPrototypeClass = {"RepeatEntry", 0, nullptr, nullptr, nullptr, nullptr};
const JSClass kScopeTargetClass = {"Object", 0, nullptr, nullptr, nullptr, nullptr};

// A repeat entry's row facts, read-only.
enum EntryFact { kIndex, kNumRows, kIsFirst, kIsLast, kPrevRecord, kNextRecord, kParent, kParentOrNull, kNoFact };
// FactNamed casts an array position to EntryFact, so the order here must match the enum: "_isLast"
// is at position 3 and kIsLast is 3. A new fact goes into both, before kNoFact.
constexpr std::u16string_view kEntryFacts[] = {u"_index",      u"_numRows",    u"_isFirst", u"_isLast",
                                               u"_prevRecord", u"_nextRecord", u"_parent",  u"__parent"};

EntryFact FactNamed(const CString& name) {
  for (size_t i = 0; i < std::size(kEntryFacts); ++i) {
    if (name.View() == kEntryFacts[i]) return static_cast<EntryFact>(i);
  }
  return kNoFact;
}

// An undefined slot means the scope was unbound, or the proxy was not yet bound. It has to be
// tested first because toPrivate may only be used on a private value.
TemplateDataScope* ScopeOf(JSObject* proxy) {
  const JS::Value slot = js::GetProxyReservedSlot(proxy, kScopeSlot);
  return slot.isUndefined() ? nullptr : static_cast<TemplateDataScope*>(slot.toPrivate());
}

// A name written as digits ("2") reaches the hooks as an integer id; a
// symbol is no name.
bool NameOf(JSContext* cx, JS::HandleId id, CString* name) {
  if (!id.isString() && !id.isInt()) return false;
  JS::RootedValue value(cx);
  if (!JS_IdToValue(cx, id, &value)) return false;
  *name = ValueToText(cx, value);
  return true;
}

// Returns false with the error already reported, so a hook can return the call's result directly.
// An empty name selects the message without a name in it.
bool Fail(JSContext* cx, const char16_t* key, const CString& name = CString()) {
  CString text;
  if (name.IsEmpty()) {
    GetLocalizedString(text, key);
  } else {
    FormatLocalizedString(text, key, name);
  }
  JSReportErrorText(cx, text);
  return false;
}

// False for a type code the program does not know, whose read gives the
// property's own value.
bool IsKnownParamType(int type) { return type >= kParamBoolean && type <= kParamURL; }

// Parameters are stored as text and converted anew on each read. A boolean is true unless its text
// is "false", so empty text reads as true. A number follows script rules: "12" gives 12, empty
// text gives 0, and text that is no number gives NaN without an error. Text, color, choices and
// URL all read as strings.
bool ReadParam(JSContext* cx, const TemplateParam& param, JS::MutableHandleValue vp) {
  switch (param.type) {
    case kParamBoolean: vp.setBoolean(param.value != CString(u"false")); return true;
    case kParamNumber: {
      JS::RootedValue text(cx, JS::StringValue(JSNewStringFromCString(cx, param.value)));
      double number = std::nan("");
      if (!JS::ToNumber(cx, text, &number)) return false;
      vp.setDouble(number);
      return true;
    }
    default: vp.setString(JSNewStringFromCString(cx, param.value)); return true;
  }
}

bool EntryObject(JSContext* cx, TemplateDataScope* entry, JS::MutableHandleValue vp) {
  JSObject* object = entry->GetScriptObject(cx);
  if (!object) return false;
  vp.setObject(*object);
  // The entry's object may have been made in another compartment than the one now running, so it
  // is wrapped for the caller.
  return JS_WrapValue(cx, vp);
}

// Answers from the list as it is now, but with the index the entry was given when it was made; the
// neighbour reads therefore check their bounds against the current row count. With three rows,
// index 0 is first, index 2 is last, and index 1 has entries 0 and 2 as neighbours.
bool ReadFact(JSContext* cx, TemplateRepeatEntryData& entry, EntryFact fact, JS::MutableHandleValue vp) {
  const auto& entries = entry.List().entries;
  const int rows = static_cast<int>(entries.size());
  const int index = entry.Index();
  TemplateDataScope* owner = entry.List().owner;
  switch (fact) {
    case kIndex: vp.setInt32(index); return true;
    case kNumRows: vp.setInt32(rows); return true;
    case kIsFirst: vp.setBoolean(index == 0); return true;
    case kIsLast: vp.setBoolean(index >= rows - 1); return true;
    case kPrevRecord:
      // A missing neighbour is a script error, not undefined, so a template has to test _isFirst
      // or _isLast before reading one.
      if (index <= 0 || index > rows) return Fail(cx, u"templates/error/no _prevRecord");
      return EntryObject(cx, entries[index - 1].get(), vp);
    case kNextRecord:
      if (index + 1 >= rows) return Fail(cx, u"templates/error/no _nextRecord");
      return EntryObject(cx, entries[index + 1].get(), vp);
    case kParent:
    case kParentOrNull:
      // Only an entry nested in another entry has a parent here. Directly under the page, _parent
      // is an error while __parent gives null, which lets a script test for nesting.
      if (owner && owner->IsRepeatEntry()) return EntryObject(cx, owner, vp);
      if (fact == kParent) return Fail(cx, u"templates/error/no _parent");
      vp.setNull();
      return true;
    case kNoFact: break;
  }
  return false;
}

// Overrides only has, get and set; other operations are forwarded to the target. The handler holds
// no state of its own, so one instance serves all scope objects and finds each scope through the
// proxy's slot.
class ScopeHandler final : public js::ForwardingProxyHandler {
 public:
  ScopeHandler() : js::ForwardingProxyHandler(&kFamily) {}

  bool has(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override {
    CString name;
    TemplateDataScope* scope = ScopeOf(proxy);
    // This test reports no error for an unknown name, unlike get, so a script can use "in" before
    // reading. What the scope does not know, or a symbol, is asked of the target and its
    // prototype.
    if (scope && NameOf(cx, id, &name) &&
        (Finds(*scope, name) || (scope->IsRepeatEntry() && FactNamed(name) != kNoFact))) {
      *bp = true;
      return true;
    }
    return js::ForwardingProxyHandler::has(cx, proxy, id, bp);
  }

  bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
           JS::MutableHandleValue vp) const override {
    CString name;
    if (!NameOf(cx, id, &name)) return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
    TemplateDataScope* scope = ScopeOf(proxy);
    if (!scope) return Fail(cx, u"templates/error/undefined parameter", name);
    // Row facts come before parameters, so a parameter named "_index" cannot be read from an
    // entry.
    if (scope->IsRepeatEntry()) {
      const EntryFact fact = FactNamed(name);
      if (fact != kNoFact) return ReadFact(cx, *static_cast<TemplateRepeatEntryData*>(scope), fact, vp);
    }
    // Entries see their own names and the page's, not their enclosing entries'.
    TemplateInstanceData& top = scope->TopLevel();
    const TemplateParam* param = scope->FindParam(name);
    if (!param && scope->IsRepeatEntry()) param = top.FindParam(name);
    if (param) {
      // The mark goes on the page's data even when the parameter belongs to an entry, so one flag
      // tells whether any read during a script touched a passthrough parameter.
      if (param->passthrough) top.passthroughRead = true;
      if (IsKnownParamType(param->type)) return ReadParam(cx, *param, vp);
      return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
    }
    // Unknown names with a leading underscore fall through to the target and its prototype, where
    // the natives are found; one found nowhere reads as undefined. Any other unknown name is an
    // error, even "toString".
    if (name.Left(1) == CString(u"_")) return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
    return Fail(cx, u"templates/error/undefined parameter", name);
  }

  bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
           JS::ObjectOpResult& result) const override {
    CString name;
    TemplateDataScope* scope = ScopeOf(proxy);
    // Writes reach parameters only on a page's own scope. Those to an entry, to an unbound object
    // or under a symbol go to the target and leave the template data alone.
    if (!scope || scope->IsRepeatEntry() || !NameOf(cx, id, &name))
      return js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result);
    TemplateParam* param = scope->FindParam(name);
    if (!param) return js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result);
    if (param->type == kParamBoolean) {
      param->value = JS::ToBoolean(v) ? u"true" : u"false";
      // The result must be marked as succeeded besides returning true: the return value tells
      // whether an error is pending, the result whether the assignment was accepted.
      return result.succeed();
    }
    if (param->type == kParamNumber) {
      double number = std::nan("");
      // Refused before the stored text is touched, so assigning "abc" leaves the old value in
      // place.
      if (!JS::ToNumber(cx, v, &number) || std::isnan(number)) return Fail(cx, u"templates/error/bad number", name);
    }
    param->value = ValueToText(cx, v);
    return result.succeed();
  }

  // Only the address matters: it identifies this handler family to the engine.
  static const char kFamily;

 private:
  static bool Finds(TemplateDataScope& scope, const CString& name) {
    return scope.HasParam(name) || (scope.IsRepeatEntry() && scope.TopLevel().HasParam(name));
  }
};

const char ScopeHandler::kFamily = 0;

// Allocated once and not deleted, so the handler outlasts any proxy still pointing to it at exit.
// Its address also identifies scope objects in ScopeOfScriptObject.
const ScopeHandler& Handler() {
  static const ScopeHandler* handler = new ScopeHandler;
  return *handler;
}

// JS_InitClass needs a constructor, but calling it yields undefined; scope objects come from
// ScopeScriptBinding::Object.
bool ConstructNothing(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  (void)cx;
  args.rval().setUndefined();
  return true;
}

// The class's prototype as its holder keeps it; the constructor stays fixed
// under the class's name.
JSObject* ClassPrototype(JSContext* cx, JS::HandleObject holder, const JSClass& prototypeClass) {
  JS::RootedValue constructor(cx);
  if (!JS_GetProperty(cx, holder, prototypeClass.name, &constructor) || !constructor.isObject()) return nullptr;
  JS::RootedObject constructorObject(cx, &constructor.toObject());
  JS::RootedValue prototype(cx);
  if (!JS_GetProperty(cx, constructorObject, "prototype", &prototype) || !prototype.isObject()) return nullptr;
  JSObject* object = &prototype.toObject();
  // The class pointer is compared, not the name, so an unrelated object called TemplateInstance on
  // the global is not taken for ours.
  return JS::GetClass(object) == &prototypeClass ? object : nullptr;
}

bool InitScopeClass(JSContext* cx, JS::HandleObject holder, JS::HandleObject parent, const JSClass& prototypeClass,
                    const JSFunctionSpec* methods) {
  JS::RootedObject prototype(
      cx, JS_InitClass(cx, holder, parent, &prototypeClass, ConstructNothing, 0, nullptr, methods, nullptr, nullptr));
  if (!prototype) return false;
  JS::RootedValue constructor(cx);
  // JS_InitClass leaves the constructor replaceable, so it is read back and defined again as
  // read-only and permanent. Otherwise a script could assign over the name and ClassPrototype
  // would no longer find the prototype.
  if (!JS_GetProperty(cx, holder, prototypeClass.name, &constructor)) return false;
  return JS_DefineProperty(cx, holder, prototypeClass.name, constructor, JSPROP_READONLY | JSPROP_PERMANENT);
}

}  // namespace

bool InitTemplateInstanceJSClasses(JSContext* cx, JS::HandleObject holder, const JSFunctionSpec* methods) {
  // The shared parent and both classes must be created in the holder's realm, whichever realm the
  // caller is in.
  JSAutoRealm realm(cx, holder);
  JS::RootedObject parent(cx, JS_NewPlainObject(cx));
  return parent && InitScopeClass(cx, holder, parent, kTemplateInstancePrototypeClass, methods) &&
         InitScopeClass(cx, holder, parent, kRepeatEntryPrototypeClass, methods);
}

CString ValueToText(JSContext* cx, JS::HandleValue value) {
  CString text;
  JSValueToCString(cx, value, text);
  return text;
}

TemplateDataScope* ScopeOfScriptObject(JSObject* object) {
  // The handler check must come before the slot is read, since other proxies keep other things
  // there. A wrapper around a scope object has a different handler and so gives null.
  if (!object || !js::IsProxy(object) || js::GetProxyHandler(object) != &Handler()) return nullptr;
  return ScopeOf(object);
}

ScopeScriptBinding::~ScopeScriptBinding() { Unbind(); }

JSObject* ScopeScriptBinding::Object(JSContext* cx) {
  // One object per scope, so repeated reads of the same entry compare equal within a realm.
  if (object_) return *object_;
  JS::RootedObject global(cx, cx ? JS::CurrentGlobalOrNull(cx) : nullptr);
  if (!global) return nullptr;
  const bool entry = scope_.IsRepeatEntry();
  JS::RootedObject prototype(
      cx, ClassPrototype(cx, global, entry ? kRepeatEntryPrototypeClass : kTemplateInstancePrototypeClass));
  if (!prototype) return nullptr;
  JS::RootedObject target(cx, JS_NewObjectWithGivenProto(cx, &kScopeTargetClass, prototype));
  if (!target) return nullptr;
  js::ProxyOptions options;
  options.setClass(entry ? &kRepeatEntryClass : &kTemplateInstanceClass);
  JS::RootedValue priv(cx, JS::ObjectValue(*target));
  JS::RootedObject proxy(cx, js::NewProxyObject(cx, &Handler(), priv, prototype, options));
  if (!proxy) return nullptr;
  // The slot holds the address of the scope itself, so the scope must not move while bound.
  js::SetProxyReservedSlot(proxy, kScopeSlot, JS::PrivateValue(&scope_));
  // Stored last: a failure above caches nothing and the next call tries again. The persistent root
  // keeps the proxy from being collected while the scope lives.
  object_ = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, proxy);
  return proxy;
}

void ScopeScriptBinding::Unbind() {
  if (!object_) return;
  // Scripts may still hold the proxy after the root is released, so the pointer is cleared first,
  // while object_ can still reach it.
  js::SetProxyReservedSlot(*object_, kScopeSlot, JS::UndefinedValue());
  object_.reset();
}
