// Objects whose unknown names fall back to a lookup of the program's: a
// proxy that forwards everything to its target object and, when a read
// finds nothing there (the value is undefined), asks the fallback, as the
// document finds its named elements. Natives called on the proxy see it as
// their "this"; UnwrapJSNameFallback gives the object behind it.
#pragma once

#include "script/runtime/js_api.h"

using JSNameFallback = bool (*)(JSContext* cx, JS::HandleObject target, JS::HandleId id, JS::MutableHandleValue vp);

// A proxy in the target's realm, or null.
JSObject* NewJSNameFallbackProxy(JSContext* cx, JS::HandleObject target, JSNameFallback fallback);
// The target of such a proxy; any other object as it is.
JSObject* UnwrapJSNameFallback(JSObject* obj);
