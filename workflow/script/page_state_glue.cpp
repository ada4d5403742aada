/*
 * Carries notices of the page-state machine to script objects. A broadcast reaches a glue's
 * ListenToMessage, which builds the argument list for that kind of message, enters the target's
 * realm and calls its "receive" method; the answer goes back as 0 or 2. The glues are owned by
 * three registries, one for each kind of message, and deleting a glue takes it off its lists and
 * unroots its object. Script can run during a call and remove the very glue that is calling, so
 * the order of steps matters.
 */
#include "workflow/script/page_state_glue.h"

#include <algorithm>

#include "SiteManager/states/page_state_tables.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"

namespace {

// Stands for each way of not agreeing: a false answer, an exception, or arguments that could not
// be built.
constexpr int kGlueRefuses = 2;

JS::Value NameValue(JSContext* cx, const char16_t* name) {
  JSString* text = name ? JSNewStringFromCString(cx, CString(name)) : nullptr;
  return text ? JS::StringValue(text) : JS::NullValue();
}

JS::Value ManagerValue(JSContext* cx, FileStateManager* manager) {
  // GetScriptObject hands back an untyped pointer to the rooted slot made by
  // PageStateObjects::MakeObject, so this cast must match the type allocated there.
  auto* slot = manager ? static_cast<JS::Heap<JSObject*>*>(manager->GetScriptObject(cx)) : nullptr;
  return slot && *slot ? JS::ObjectValue(**slot) : JS::NullValue();
}

// receive(arguments...) on the target, its answer taken as a boolean.
int CallReceive(JSContext* cx, JS::HandleObject target, JS::HandleValueArray arguments) {
  // The manager's object is made in the prototype's realm, while the target may live in another;
  // each value is wrapped for the current realm before the call.
  JS::RootedValueVector wrapped(cx);
  for (size_t i = 0; i < arguments.length(); ++i) {
    JS::RootedValue value(cx, arguments[i]);
    if (!JS_WrapValue(cx, &value) || !wrapped.append(value)) return kGlueRefuses;
  }
  JS::RootedValue result(cx);
  if (!JS_CallFunctionName(cx, target, "receive", wrapped, &result)) {
    // The caller is a native broadcast, which has no script to pass an exception on to, so it is
    // reported here. A target without a "receive" method ends here as well.
    ReportPendingJSException(cx);
    return kGlueRefuses;
  }
  // A receive that returns nothing yields undefined, which converts to false and so counts as a
  // refusal.
  return JS::ToBoolean(result) ? 0 : kGlueRefuses;
}

bool Append(JS::RootedValueVector& values, const JS::Value& value) { return values.append(value); }

// The values receive is called with, the sender's object first.
bool FillArguments(JSContext* cx, FileStateManager* manager, FileStateManager::Event event,
                   JS::RootedValueVector& values) {
  return Append(values, ManagerValue(cx, manager)) && Append(values, NameValue(cx, GetEventName(event)));
}

bool FillArguments(JSContext* cx, FileStateManager* manager, const FileStateManager::FileChangeMessage& message,
                   JS::RootedValueVector& values) {
  // A message without an address passes an empty text, so receive gets a string in second place in
  // either case.
  JSString* address = JSNewStringFromCString(cx, message.url ? *message.url : CString());
  return address && Append(values, ManagerValue(cx, manager)) && Append(values, JS::StringValue(address)) &&
         Append(values, JS::BooleanValue(message.before));
}

bool FillArguments(JSContext* cx, FileStateManager* manager, const FileStateManager::StateChangeMessage& message,
                   JS::RootedValueVector& values) {
  return Append(values, ManagerValue(cx, manager)) &&
         Append(values, NameValue(cx, GetStateName(message.expectedState))) &&
         Append(values, JS::BooleanValue(message.starting)) &&
         Append(values, NameValue(cx, GetStateName(message.oldState)));
}

}  // namespace

template <typename Message>
JSListenerGlue<Message>::JSListenerGlue(JSContext* cx, JSObject* target) : cx_(cx), target_(target) {
  // The root is registered by the address of this field, so a glue must not move. Copying is
  // deleted, and the registry holds glues by pointer, so growth of its vector leaves them in
  // place.
  JSAddRoot(&target_, "JSListenerGlue");
}

template <typename Message>
JSListenerGlue<Message>::~JSListenerGlue() {
  // Leaves the lists while the target is still rooted, so that no notice can arrive for an
  // unrooted object.
  this->StopListeningToAll();
  JSRemoveRoot(&target_);
}

template <typename Message>
int JSListenerGlue<Message>::ListenToMessage(FileStateManager* manager, Message message) {
  // The call may remove this glue: nothing of it is touched afterwards.
  JSContext* cx = cx_;
  // This root keeps the target alive through the call even if receive removes the glue and its
  // root with it.
  JS::RootedObject target(cx, target_);
  // Broadcasts come from native code too, outside any script's realm.
  JSAutoRealm realm(cx, target);
  JS::RootedValueVector arguments(cx);
  if (!FillArguments(cx, manager, message, arguments)) return kGlueRefuses;
  return CallReceive(cx, target, arguments);
}

template <typename Glue>
Glue* GlueRegistry<Glue>::Find(JSObject* target) const {
  for (const auto& glue : glues_)
    if (glue->Target() == target) return glue.get();
  return nullptr;
}

template <typename Glue>
Glue* GlueRegistry<Glue>::FindOrMake(JSContext* cx, JSObject* target) {
  // The registry keeps ownership; the pointer is good until Remove or Clear.
  if (Glue* glue = Find(target)) return glue;
  glues_.push_back(std::make_unique<Glue>(cx, target));
  return glues_.back().get();
}

template <typename Glue>
bool GlueRegistry<Glue>::Remove(JSObject* target) {
  const auto at =
      std::find_if(glues_.begin(), glues_.end(), [&](const auto& glue) { return glue->Target() == target; });
  if (at == glues_.end()) return false;
  // Out of the registry before it dies: its destructor may run script.
  std::unique_ptr<Glue> glue = std::move(*at);
  glues_.erase(at);
  return true;
}

// The templates are defined in this source file, so each kind used elsewhere must be instantiated
// here.
template class JSListenerGlue<FileStateManager::Event>;
template class JSListenerGlue<const FileStateManager::FileChangeMessage&>;
template class JSListenerGlue<const FileStateManager::StateChangeMessage&>;
template class GlueRegistry<PageEventGlue>;
template class GlueRegistry<FileChangeGlue>;
template class GlueRegistry<StateChangeGlue>;

GlueRegistry<PageEventGlue>& PageEventGlues() {
  static GlueRegistry<PageEventGlue> glues;
  return glues;
}

GlueRegistry<FileChangeGlue>& FileChangeGlues() {
  static GlueRegistry<FileChangeGlue> glues;
  return glues;
}

GlueRegistry<StateChangeGlue>& StateChangeGlues() {
  static GlueRegistry<StateChangeGlue> glues;
  return glues;
}

// Deleting glues removes roots, so this has to run while the engine still exists. The registries
// themselves stay usable.
void ClearPageStateGlues() {
  PageEventGlues().Clear();
  FileChangeGlues().Clear();
  StateChangeGlues().Clear();
}
