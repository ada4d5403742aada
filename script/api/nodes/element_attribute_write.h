// A script's write of an element's attribute, by setAttribute or through a
// property named like no member: one undoable edit of the element.
#pragma once

#include "script/runtime/js_api.h"

// An object value is ignored and an unchanged value makes no edit. A table
// cell or row keeps the page's selection when that lies inside it, so that
// a command changing the cell under the caret leaves the caret there; any
// other element is the edit's range. 0 when the element has left its page
// or a value cannot be made a string.
int WriteElementAttribute(JSContext* cx, JS::HandleObject element, JS::HandleValue name, JS::HandleValue value);
