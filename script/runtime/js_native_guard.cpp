/*
 * Runs a native inside a catch-all that turns a C++ exception into a script error and a false
 * result.
 */
#include "script/runtime/js_native_guard.h"

#include <cxxabi.h>

bool JSCallGuardedNative(JSNative native, JSContext* cx, unsigned argc, JS::Value* vp) {
  try {
    return native(cx, argc, vp);
  } catch (abi::__forced_unwind&) {
    throw;  // a cancelled thread must finish unwinding
  } catch (...) {
    JS_ReportErrorASCII(cx, "Exception thrown in native function.");
    return false;
  }
}
