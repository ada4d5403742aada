// The two shared natives of the function tables: rows whose function has
// nothing to do in this program answer through them.
#pragma once

#include "script/runtime/js_api.h"

// Succeeds and leaves the result undefined.
bool JSNativeReturnTrue(JSContext* cx, unsigned argc, JS::Value* vp);
// Answers false.
bool JSNativeReturnFalse(JSContext* cx, unsigned argc, JS::Value* vp);
