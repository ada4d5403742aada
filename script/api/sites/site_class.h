// The script class Site and the object bound as "site" on every window: the
// site files panel's commands and the site window, sites and site files.
#pragma once

#include "script/runtime/js_api.h"

JSObject* InitSiteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* NewSiteJSObject(JSContext* cx, JS::HandleObject window);
// The class's functions in table order, ending with the engine's null row.
const JSFunctionSpec* SiteFunctionTable();
