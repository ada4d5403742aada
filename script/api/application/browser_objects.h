// TLBrowser objects as the application and document objects hand them out:
// an object of class TLBrowser holding its browser (or none) and its
// parent. The browser natives belong to the browser class's owner.
#pragma once

#include "script/runtime/js_api.h"

class TLBrowser;

// In the current realm; parent may be null.
JSObject* NewBrowserJSObject(JSContext* cx, JS::HandleObject parent, TLBrowser* browser);
// The browser an object holds, null for none or another class.
TLBrowser* GetBrowserOfJSObject(JSObject* object);
// The class of those objects, for the prototype the browser class defines.
const JSClass* GetBrowserJSClass();
