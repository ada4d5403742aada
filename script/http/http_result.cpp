/*
 * Turns a finished request's status and body into a script object, or into null with no script
 * exception left pending.
 */
#include "script/http/http_result.h"

#include "script/http/http_request.h"
#include "script/runtime/js_strings.h"

namespace {

constexpr JSClass kHTTPResultClass = {"HTTPResult", 0, nullptr, nullptr, nullptr, nullptr};

}  // namespace

JSObject* BuildHTTPResult(JSContext* cx, const http& request) {
  JS::RootedObject result(cx, JS_NewObject(cx, &kHTTPResultClass));
  JS::RootedString data(cx, result ? JSNewStringFromCString(cx, request.data) : nullptr);
  // When the object fails, data stays null as well, so this one test covers both allocations.
  if (!data || !JS_DefineProperty(cx, result, "statusCode", request.status, JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, result, "data", data, JSPROP_ENUMERATE)) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  return result;
}
