// The object a script callback receives for a finished HTTP request: class
// "HTTPResult" with the properties "statusCode" and "data".
#pragma once

#include "script/runtime/js_api.h"

class http;

// Made in the context's current realm, on the user-interface thread; null
// when the engine cannot make the object or its string.
JSObject* BuildHTTPResult(JSContext* cx, const http& request);
