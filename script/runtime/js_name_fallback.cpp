/*
 * Builds forwarding proxies that give string-named reads a second lookup when the target yields
 * undefined. The creator picks the handler cached for the fallback and stores the target as the
 * proxy's private value. The handler's read and the unwrapper both get the target back from there.
 */
#include "script/runtime/js_name_fallback.h"

#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <map>

namespace {

// Only the address matters: it is the family tag that tells these proxies from other ones.
const char kFamily = 0;

class NameFallbackHandler final : public js::ForwardingProxyHandler {
 public:
  explicit NameFallbackHandler(JSNameFallback fallback) : js::ForwardingProxyHandler(&kFamily), fallback_(fallback) {}

  bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
           JS::MutableHandleValue vp) const override {
    if (!js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp)) return false;
    // Symbol and integer ids skip the fallback, but a property that exists with the value
    // undefined does reach it.
    if (!vp.isUndefined() || !id.isString()) return true;
    JS::RootedObject target(cx, js::GetProxyTargetObject(proxy));
    return fallback_(cx, target, id, vp);
  }

 private:
  JSNameFallback fallback_;
};

// One handler per fallback, for the life of the process.
const NameFallbackHandler* HandlerFor(JSNameFallback fallback) {
  static auto* handlers = new std::map<JSNameFallback, const NameFallbackHandler*>;
  // A new fallback gets a null slot here, which the next line fills through the reference.
  const NameFallbackHandler*& handler = (*handlers)[fallback];
  if (!handler) handler = new NameFallbackHandler(fallback);
  return handler;
}

}  // namespace

JSObject* NewJSNameFallbackProxy(JSContext* cx, JS::HandleObject target, JSNameFallback fallback) {
  JSAutoRealm realm(cx, target);
  js::ProxyOptions options;
  options.setLazyProto(true);
  JS::RootedValue priv(cx, JS::ObjectValue(*target));
  return js::NewProxyObject(cx, HandlerFor(fallback), priv, nullptr, options);
}

JSObject* UnwrapJSNameFallback(JSObject* obj) {
  if (obj && js::IsProxy(obj) && js::GetProxyHandler(obj)->family() == &kFamily) return js::GetProxyTargetObject(obj);
  return obj;
}
