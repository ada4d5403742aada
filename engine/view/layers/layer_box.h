// The box that shows a layer's content: a block list of the layer's run
// laid out at the layer's available width, placed at the layer's page
// position inside its borders and padding. The list is shared with the
// run's view cache, so that the layout sees what the layer holds and a box
// made again for the same content takes the laid-out list over.
#pragma once

#include "engine/layout/items/layer_pos.h"

class BlockLayouter;
class CDC32;
class LayoutViewHost;
class NestedLayoutRef;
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
  // layout leaves what was laid out. With mayAdopt, a complete list of the
  // run's view cache laid out the same way is taken over instead.
  void LayOut(CDC32* dc, Run* run, int width, const RECT& edges, ViewStyleResolver* resolver, LayoutViewHost* view,
              BlockLayouter* layouter, int renderFlags, bool mayAdopt);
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
  ViewBlockList* List() const;
  // Hidden layers draw nothing of their content.
  bool shown = true;

 private:
  NestedLayoutRef* holder_;  // one reference
  RECT edges_{0, 0, 0, 0};
  int renderFlags_ = 0;  // the view's, when the content was laid out
};
