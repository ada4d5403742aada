// The editing view as painting sees it: whether and where it shows the
// selection, its preference colours, and what it does with child windows
// when a block moves. A view that paints its lists implements this beside
// LayoutViewHost; lists whose view does not draw every item plainly and
// highlight nothing.
#pragma once

#include <cassert>

#include "engine/layout/lines/layout_view_host.h"
#include "platform/base/system/windef.h"

class CDC32;
struct Run;
class ViewBlock;
class ViewBlockList;
struct ViewSelection;

class ViewPaintHost {
 public:
  virtual ~ViewPaintHost() = default;
  // The selection to show, or null.
  virtual ViewSelection* GetSelection() { return nullptr; }
  // The view's selection-visible query (focus, caret state...).
  virtual bool SelectionVisible() { return true; }
  // The view draws no selection at all (a view flag).
  virtual bool SuppressesSelectionDrawing() { return false; }
  virtual void PrepareSelectionDrawing(CDC32* /*dc*/) {}
  // The view's visible area in view coordinates: its scroll position
  // extended by its layout width and height.
  virtual RECT GetVisibleArea() = 0;
  // Render flags (0x20 widgets, 0x800 generated content, 0x2000 server tags).
  virtual int GetRenderFlags() { return 0; }
  // The table decorator works in layout mode: tables count by their full
  // rectangle.
  virtual bool TablesInLayoutMode() { return false; }
  // The generated-content highlight preference; false when off.
  virtual bool GetGeneratedContentColour(COLORREF* /*out*/) { return false; }
  virtual COLORREF GetTagHighlightColour() { return RGB(255, 255, 204); }
  // The run whose items the view is dragging; their boxes stay put.
  virtual Run* GetTrackedRun() { return nullptr; }
  // The view's empty-line setting: an empty line that holds the caret keeps
  // its height where it would otherwise take none.
  virtual bool ShowsEmptyLines() { return false; }
  virtual void MoveChildWindows(ViewBlock* /*block*/, POINT /*delta*/) {}
  virtual void OnListContentMoved(ViewBlockList* /*list*/) {}
};

// The paint side of a list's view; null when the view does not paint. A
// view that paints names its paint side itself.
inline ViewPaintHost* AsPaintHost(LayoutViewHost* view) {
  ViewPaintHost* host = view ? view->PaintHost() : nullptr;
  assert(host == dynamic_cast<ViewPaintHost*>(view));
  return host;
}
