// ViewItemLayer: the anchor that stands in its parent's flow for a layer
// (LAYER, ILAYER or a positioned element). It may show the anchor picture,
// lays in-flow layers out in their line, and carries the mouse protocol by
// which the view moves and resizes a layer. The layer's node, z-order and
// nested content belong to the view's layer manager, reached through
// LayerViewHost.
#pragma once

#include <memory>

#include "engine/layout/items/view_item.h"
#include "foundation/urls/url_object.h"

struct LayerNodeInfo {
  RECT rect{0, 0, 0, 0};
  bool selected = false;
  bool movable = true;
};

// The view's layer manager as the layer items use it.
class LayerViewHost {
 public:
  virtual ~LayerViewHost() = default;
  // Lays an in-flow layer out at the absolute point; false when the view
  // keeps no node for the layer.
  virtual bool LayoutLayer(Run* run, BlockLayoutContext* ctx, POINT at, RECT* layerRect) = 0;
  // The layout reached the marker of a layer placed out of the flow, at
  // the absolute point; itemIndex is the marker's index in ctx's block.
  virtual void PlaceLayer(Run* /*run*/, BlockLayoutContext* /*ctx*/, POINT /*at*/, int /*itemIndex*/) {}
  virtual bool FindLayerNode(Run* run, LayerNodeInfo* out) = 0;
  virtual bool PreventsOverlaps() = 0;
  virtual bool SnapsToGrid() = 0;
  virtual POINT SnapToGrid(POINT p) = 0;
  // Gathers the other layers' rectangles for the overlap tests of a drag.
  virtual void BeginOverlapCheck(Run* run) = 0;
  // The tracked point limited so that the moved layer overlaps no other.
  virtual POINT ConstrainMove(Run* run, POINT press, POINT point) = 0;
  // Edge deltas (left, top, right, bottom) limited the same way.
  virtual void ConstrainResize(Run* run, RECT* deltas) = 0;
  virtual bool Overlaps(Run* run, const RECT& r) = 0;
  virtual int SelectedLayerCount() = 0;
  // Moves the layer (all selected ones with allSelected) by current - press.
  virtual void MoveLayer(Run* run, POINT press, POINT current, POINT pointer, bool allSelected) = 0;
  virtual void ResizeLayer(Run* run, const RECT& deltas) = 0;
};

// Which part of a layer a drag takes: 0 top-left, 1 top-right, 2 bottom-
// left, 3 bottom-right, 4 left, 5 top, 6 right, 7 bottom.
struct LayerDragState {
  POINT press{0, 0};
  POINT current{0, 0};
  int moving = 0;
  int resizing = 0;
  int handle = 0;
  RECT startRect{0, 0, 0, 0};
  RECT feedbackRect{0, 0, 0, 0};
  RECT lastFeedback{0, 0, 0, 0};
  int feedbackMode = 1;
};
// One drag at a time: the view sets moving, resizing and handle.
LayerDragState& LayerDrag();

class ViewItemLayer : public ViewItem {
 public:
  ViewItemLayer(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index);
  ~ViewItemLayer() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemLayer>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void HighlightAll(CDC32* dc, const RECT* clip, int flag) override;
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT*, const RECT*, const RECT* band, int flag) override {
    HighlightAll(dc, band, flag);
  }
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  int IsObject() override;
  int IsDraggable() override { return 1; }
  const char16_t* GetContextMenu(const ContextMenuQuery&) override { return u"TLLayerContext"; }
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;
  int ContainsPoint(int px, int py) override;
  int BeginTrack(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void Track(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) override;
  void CancelTrack(CDC32* dc, ItemEditHost* host) override;

  // An ILAYER or a relatively positioned element: laid out in its line.
  bool InFlow() const;

  int layerSelected = 0;
  int showAnchor = 0;
  int iconWidth = 50;
  int iconHeight = 50;
  int iconDrop = 3;
  CorvelURLObject* anchorIcon = nullptr;  // one reference
  RECT anchorRect{0, 0, 0, 0};
  LayerViewHost* layers = nullptr;  // the view of the last layout
  int blackBackground = 0;          // the list is drawn on black

 private:
  // The feedback rectangle for the pointer; the tracked point may move with
  // the grid. For a resize the deltas are left in deltas.
  void ComputeFeedback(POINT pointer, POINT* tracked, RECT* deltas);
  void ResizeDeltas(POINT pointer, RECT* deltas);
};

void RegisterLayerItemClass();
