/*
 * Both natives return true to the engine, meaning that no exception was thrown; only the script's
 * result differs.
 */
#include "script/api/frame/native_stubs.h"

bool JSNativeReturnTrue(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool JSNativeReturnFalse(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(false);
  return true;
}
