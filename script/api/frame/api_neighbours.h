// What the script API's frame takes from the subsystems around it that are
// not built into the program yet: the editing view of a page (its window
// geometry) and the panel classes defined on every window. Each owner
// installs its slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

struct ScriptApiNeighbours {
  // The window of the page's first editing view: its client rectangle and
  // its window rectangle in screen coordinates (false: no view).
  bool (*firstViewRects)(CorvelDoc* doc, RECT& client, RECT& window) = nullptr;
  // The classes every window gets after the built-in ones, each answering
  // its prototype: the tasks panel's and the start page's (not defined).
  JSObject* (*initTasksPaletteClass)(JSContext* cx, JS::HandleObject window) = nullptr;
  JSObject* (*initStartPageClass)(JSContext* cx, JS::HandleObject window) = nullptr;
};

ScriptApiNeighbours& GetScriptApiNeighbours();
