// The members of class Window that every window has, the engine's own and
// each document's: the functions of its table and the properties window,
// document, innerHeight, innerWidth, screenX and screenY.
//
// innerHeight and the three after it read the page's first editing view
// (its client rectangle's bottom and right, its window rectangle's left and
// top); without a page or view they hold whatever a script assigned. On the
// engine's window, window and document are those of the window of the page
// whose script is running.
#pragma once

#include <cstdint>
#include <span>

#include "script/runtime/js_api.h"

// One function of the Window table; the natives come from their owners,
// entered through the native guard (JSGuardedNative), and a row still
// without one is left off the windows.
struct WindowFunctionRow {
  const char* name;
  uint16_t nargs;
  JSNative native;
};

// The 19 rows, in the table's order.
std::span<WindowFunctionRow> GetWindowFunctionTable();
// Binds a native to the row of that name; false when there is none.
bool SetWindowFunctionNative(const char* name, JSNative native);
void ClearWindowFunctionNatives();

bool DefineWindowMembers(JSContext* cx, JS::HandleObject window);

// The engine's own window: the one window made without a document.
bool IsEngineWindow(JSObject* window);
