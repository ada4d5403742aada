// The link of the Element prototype chain that turns names no member
// answers into attributes: a property read finds the element's attribute of
// that name (undefined when it has none), a write sets it (an object value
// is kept as an ordinary property of the element). Names its target (the
// Node prototype) answers pass through. The event object, which stands for
// no run, refuses such names.
#pragma once

#include "script/runtime/js_api.h"

JSObject* NewAttributeFallbackPrototype(JSContext* cx, JS::HandleObject passing);
