// The application object each window knows as "tl" (and "tessaline", "App",
// "app"): an object of the application class with the data properties
// scripts read about the program: appName, appVersion and systemScript
// (the script of the interface language: "ja", "ko", "zh_tw", "zh_cn" or
// "en").
#pragma once

#include "script/runtime/js_api.h"

// Null when the object cannot be made.
JSObject* NewApplicationJSObject(JSContext* cx, JS::HandleObject window);
