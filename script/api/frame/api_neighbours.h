// What the script API's frame takes from the subsystems around it that are
// not built into the program yet: the editing view of a page (its window
// geometry, its selection, its source side), the behaviors panel's saved
// selection, the templates' switch for locked regions, the toolbar pass's
// query caching and the panel classes defined on every window. Each owner
// installs its slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CView;
class CorvelDoc;
struct RunRange;

struct ScriptApiNeighbours {
  // The window of the page's first editing view: its client rectangle and
  // its window rectangle in screen coordinates (false: no view).
  bool (*firstViewRects)(CorvelDoc* doc, RECT& client, RECT& window) = nullptr;
  // The editing view takes the range as its selection and, with scroll,
  // brings it into sight (nothing).
  void (*showViewSelection)(CView* view, const RunRange& range, bool scroll) = nullptr;
  // The range the behaviors panel saved for its actions (false: the panel
  // is not there or holds none).
  bool (*behaviorPanelSelection)(RunRange& range) = nullptr;
  // Whether a script switched the page's locked regions off for now
  // (false).
  bool (*lockingOff)(CorvelDoc* page) = nullptr;
  // Whether the application's toolbar pass has the selection queries
  // cached (false); switching it on empties the cache
  // (ClearScriptNodeCaches).
  bool (*selectionQueriesCached)() = nullptr;
  // Whether the page's active view is an editing view showing its source
  // beside the design (false).
  bool (*showsSourceBesideDesign)(CorvelDoc* page) = nullptr;
  // The classes every window gets after the built-in ones, each answering
  // its prototype: the tasks panel's and the start page's (not defined).
  JSObject* (*initTasksPaletteClass)(JSContext* cx, JS::HandleObject window) = nullptr;
  JSObject* (*initStartPageClass)(JSContext* cx, JS::HandleObject window) = nullptr;
};

ScriptApiNeighbours& GetScriptApiNeighbours();
