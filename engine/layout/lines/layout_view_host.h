// The editing view as the block lists see it: its client size, the repaint of
// an area and being told that a list goes away. The view itself is built above
// the layout library and implements this.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"

class CorvelDoc;
class ImageMapHotspots;
struct Run;
struct RunRange;
class TableDecorationHost;
class ViewPaintHost;
class ViewBlockList;
class ViewItem;

class LayoutViewHost {
 public:
  LayoutViewHost() = default;
  // A copy is another view with a life of its own.
  LayoutViewHost(const LayoutViewHost&) {}
  LayoutViewHost& operator=(const LayoutViewHost&) { return *this; }
  virtual ~LayoutViewHost() = default;
  // Expires with the view. Lists can outlive their view: cell layouts stay
  // on runs that the edit history keeps after the view is gone.
  std::weak_ptr<const char> Liveness() const { return alive_; }
  virtual int GetClientHeight() const = 0;
  virtual int GetClientWidth() const = 0;
  // A rectangle in view coordinates to repaint (with erase).
  virtual void InvalidateLogicalRect(const RECT& r) = 0;
  // The list is being destroyed; the view drops every pointer to it.
  virtual void ForgetList(ViewBlockList* list) = 0;
  // Blocks of the list from first to last (inclusive) move by delta places,
  // or go: what the view keeps by block index follows.
  virtual void ShiftBlockAnchors(ViewBlockList* /*list*/, int /*first*/, int /*last*/, int /*delta*/) {}
  virtual void DropBlockAnchors(ViewBlockList* /*list*/, int /*first*/, int /*last*/) {}
  // The view's layer test: whether a layer or positioned element shows as a
  // layer of its own.
  virtual bool AcceptsLayer(Run* /*run*/) const { return true; }
  // Layout mode: tables are edited as boxes on a grid.
  virtual bool InLayoutMode() const { return false; }
  // Expanded-tables mode: tables show with wider spacing, padding and borders.
  virtual bool ShowsExpandedTables() const { return false; }
  // The input method is composing text in the view.
  virtual bool ImeComposing() const { return false; }
  // The size the view's layer registry records for the run; false when it
  // keeps no record of it.
  virtual bool GetLayerRecordSize(Run* /*run*/, SIZE* /*out*/) const { return false; }
  // The page's horizontal insets (left, right) in the view; a side below 0
  // is not set.
  virtual POINT GetHorizontalPageInsets() const { return POINT{-1, -1}; }
  // The run the view waits to see laid out (to hand it the focus); null
  // when it waits for none.
  virtual Run* GetPendingFocusRun() const { return nullptr; }
  // The view's selection; null when it has none or keeps it elsewhere.
  virtual const RunRange* GetSelectionRange() const { return nullptr; }
  // The item just made for that run; the view stops waiting.
  virtual void TakePendingFocusItem(ViewItem* /*item*/) {}
  // The hotspot editing of the client-side map the IMG uses, when the view
  // shows image maps; with create, a map is made for an image whose map the
  // view does not know yet (named after the image when it has no USEMAP).
  // Null otherwise.
  virtual ImageMapHotspots* GetImageMapHotspots(Run* /*image*/, bool /*create*/) { return nullptr; }
  // The application's hotspot drawing tool: 5 rectangle, 6 circle, 7
  // polygon; anything else is no such tool.
  virtual int GetHotspotTool() const { return 0; }
  // The document the view shows; null when none.
  virtual CorvelDoc* GetHostDocument() const { return nullptr; }
  // The decoration side the view keeps beside itself for its tables; null
  // when the view is its own (or has none).
  virtual TableDecorationHost* TableDecorations() { return nullptr; }
  // The view's paint side when it paints its lists (AsPaintHost); null
  // otherwise. Asked for lines as they are laid out, where a cross cast
  // through the view's many bases would cost more than the line.
  virtual ViewPaintHost* PaintHost() { return nullptr; }

 private:
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};
