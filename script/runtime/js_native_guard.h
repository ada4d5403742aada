// Every native function of the program is entered through the guard, so that
// an exception leaving a native becomes a script error ("Exception thrown in
// native function.") and the program goes on. Natives are defined with
// JS_GUARDED_FN, or wrapped with JSGuardedNative<native> by hand.
#pragma once

#include "script/runtime/js_api.h"

// Calls the native; returns its result, or false with the script error when
// it throws.
bool JSCallGuardedNative(JSNative native, JSContext* cx, unsigned argc, JS::Value* vp);

template <JSNative Native>
bool JSGuardedNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  return JSCallGuardedNative(Native, cx, argc, vp);
}

#define JS_GUARDED_FN(name, native, nargs, flags) JS_FN(name, JSGuardedNative<native>, nargs, flags)
