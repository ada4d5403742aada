// The script class TasksPalette: the one object, tl.tasksPalette, lets the
// pages of the Tasks panel move that panel between its task list and the
// help pages, and tells Window > Tasks whether the panel shows. Its natives
// find the panel on every call and do nothing while it does not exist.
#pragma once

#include "script/runtime/js_api.h"

// Defines the class on the window and answers its prototype, from which the
// global object set-up makes tl.tasksPalette.
JSObject* InitTasksPaletteJSClass(JSContext* cx, JS::HandleObject window);
