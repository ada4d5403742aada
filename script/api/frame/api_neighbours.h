// What the script API takes from the subsystems around it that are not
// built into the program yet: the frame manager's frames, the
// application's command target, the editing view of a page (its window
// geometry, its selection, its source side, its selected table), the
// frame's tag selector bar and grid, the grid preferences, the behaviors
// panel's saved selection, the templates' switch for locked regions, the
// toolbar pass's query caching and the panel classes defined on every
// window. Each owner installs its slot; until then the neutral answer
// beside each applies.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CView;
class CWnd;
class CorvelDoc;
class CorvelFrame;
class HttpRequestView;
class ScriptTimers;
struct Run;
struct RunRange;

// The table selected as an object in an editing view, as the cell natives
// work on it.
class ITableCellSelection {
 public:
  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  virtual void DeselectAllCells() = 0;
  virtual void AddCellToSelection(int row, int column) = 0;

 protected:
  ~ITableCellSelection() = default;
};

// The spacing of a frame's grid and its unit: 0 pixels, 1 inches, 2
// centimetres.
struct GridSpacing {
  double spacing = 0;
  int unit = 0;
};

struct ScriptApiNeighbours {
  // The frame manager's document frames in its order (the application's,
  // when there is one).
  std::vector<CorvelFrame*> (*documentFrames)() = nullptr;
  // The window the application's commands go to, and whether a command is
  // enabled there (null, false).
  CWnd* (*applicationCommandTarget)() = nullptr;
  bool (*applicationCommandEnabled)(UINT commandId) = nullptr;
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
  // The two extents of the table item the view has selected as an object,
  // when that item is a table shown from source or translated (false).
  bool (*selectedTableExtents)(CView* view, int& first, int& second) = nullptr;
  // The table the view has selected as an object (null: none).
  ITableCellSelection* (*selectedTable)(CView* view) = nullptr;
  // The run of the current entry of the frame's tag selector bar (null: no
  // bar, or no current entry).
  // Left empty by the program: it makes no tag selector bar.
  Run* (*tagSelectorRun)(CorvelFrame* frame) = nullptr;
  // The frame's grid spacing (false: none), and a new one given to the
  // frame, which keeps its other grid settings (nothing).
  bool (*frameGridSpacing)(CorvelFrame* frame, GridSpacing& grid) = nullptr;
  void (*setFrameGridSpacing)(CorvelFrame* frame, const GridSpacing& grid) = nullptr;
  // The program's grid preferences take the spacing and are written at
  // once (nothing).
  void (*saveGridSpacing)(const GridSpacing& grid) = nullptr;
  // The generic prompt dialog, modal over the owner: the message as its
  // label, the value preset in its field and given back on OK (false:
  // cancelled, or no dialog).
  bool (*promptForText)(CWnd* owner, const CString& message, CString& value) = nullptr;
  // The timers of the form view that shows a script-defined dialog or
  // panel (null: the view is no such form view).
  ScriptTimers* (*formViewTimers)(CView* view) = nullptr;
  // The receiver of the script HTTP requests started with a callback from
  // the document of a form view (null: the view is no such form view).
  HttpRequestView* (*formViewRequests)(CView* view) = nullptr;
  // The dialog built from an HTML form that the view sits in directly fits
  // its contents, to the width or, with -1, its own (nothing).
  void (*fitFormDialogToContents)(CView* view, int width) = nullptr;
  // The classes every window gets after the built-in ones, each answering
  // its prototype: the tasks panel's and the start page's (not defined).
  JSObject* (*initTasksPaletteClass)(JSContext* cx, JS::HandleObject window) = nullptr;
  JSObject* (*initStartPageClass)(JSContext* cx, JS::HandleObject window) = nullptr;
};

ScriptApiNeighbours& GetScriptApiNeighbours();
