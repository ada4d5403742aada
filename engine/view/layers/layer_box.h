// The box that shows a layer's content: a block list of the layer's run
// laid out at the layer's available width, placed at the layer's page
// position inside its borders and padding.
#pragma once

#include <memory>

#include "engine/layout/items/layer_pos.h"

class BlockLayouter;
class CDC32;
class LayoutViewHost;
class ViewBlockList;
class ViewStyleResolver;
struct Run;

class LayerBox : public CorvelLayerPos {
 public:
  explicit LayerBox(POINT at);
  ~LayerBox() override;
  LayerBox(const LayerBox&) = delete;
  LayerBox& operator=(const LayerBox&) = delete;

  // Lays the run's content out at the width; an error of the content's own
  // layout leaves what was laid out.
  void LayOut(CDC32* dc, Run* run, int width, const RECT& edges, ViewStyleResolver* resolver, LayoutViewHost* view,
              BlockLayouter* layouter, int renderFlags);
  void MoveTo(POINT at) { SetOffset(at.x, at.y); }
  POINT Origin() const { return POINT{x, y}; }
  int ContentWidth() const;
  int ContentHeight() const;
  // The whole box: content and edges.
  int Width() const { return ContentWidth() + edges_.left + edges_.right; }
  int Height() const { return ContentHeight() + edges_.top + edges_.bottom; }
  // Moves the content down inside the box (vertical alignment).
  void SetContentShift(int dy);
  // The content with the outlines of the template regions in it, drawn at
  // once so that the layers above cover them.
  void Draw(CDC32* dc);
  ViewBlockList* List() const { return list_.get(); }
  // Hidden layers draw nothing of their content.
  bool shown = true;

 private:
  std::unique_ptr<ViewBlockList> list_;
  RECT edges_{0, 0, 0, 0};
  int renderFlags_ = 0;  // the view's, when the content was laid out
};
