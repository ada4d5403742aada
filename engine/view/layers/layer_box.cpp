#include "engine/view/layers/layer_box.h"

#include <algorithm>

#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/outlines/outline_collection.h"
#include "foundation/drawing/dc32.h"

LayerBox::LayerBox(POINT at) : CorvelLayerPos(nullptr, at), list_(std::make_unique<ViewBlockList>(this, POINT{0, 0})) {}

LayerBox::~LayerBox() = default;

void LayerBox::LayOut(CDC32* dc, Run* run, int width, const RECT& edges, ViewStyleResolver* resolver,
                      LayoutViewHost* view, BlockLayouter* layouter, int renderFlags) {
  edges_ = edges;
  renderFlags_ = renderFlags;
  list_->SetOffset(edges.left, edges.top);
  LayoutParams p;
  p.width = std::max(0, width);
  p.linesPerBlock = 10;
  p.resolver = resolver;
  p.start.Set(run, kOffsetBefore);
  p.end.Set(run, kOffsetAfter);
  p.view = view;
  p.ownerFlag = 1;
  list_->SetBlockLayouter(layouter);
  list_->SetLayoutParams(p);
  if (!run->GetFirstChild()) return;
  try {
    list_->LayoutAll(dc);
  } catch (const LayoutPaginationError&) {
    // Content that makes no line ends the layer's layout, not the page's.
  }
}

void LayerBox::SetContentShift(int dy) { list_->SetOffset(edges_.left, edges_.top + dy); }

int LayerBox::ContentWidth() const { return std::max(list_->contentWidth, 0); }
int LayerBox::ContentHeight() const { return std::max(list_->height, 0); }

void LayerBox::Draw(CDC32* dc) {
  if (!shown) return;
  // Not through the list's own drawing, which keeps its outlines to draw
  // over the whole page at the end of the paint.
  int first = 1;
  for (int i = 0; i < list_->BlockCount(); ++i) list_->Block(i)->Draw(dc, list_.get(), i - 1, &first);
  if (dc->m_bPrinting || !renderFlags_) return;
  RECT clip;
  dc->GetClipBox(&clip);
  DrawListOutlines(dc, list_.get(), clip, renderFlags_);
}
