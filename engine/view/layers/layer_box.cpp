#include "engine/view/layers/layer_box.h"

#include <algorithm>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/tables/outlines/outline_collection.h"
#include "foundation/drawing/dc32.h"

LayerBox::LayerBox(POINT at) : CorvelLayerPos(nullptr, at), holder_(new NestedLayoutRef(this, POINT{0, 0}, 0, 0)) {}

LayerBox::~LayerBox() {
  // The view's cache may keep the list: the view lets go of it all the same,
  // as it would of a list that dies.
  ViewBlockList* list = holder_->List();
  if (holder_->RefCount() > 1 && list->ViewStands()) list->view->ForgetList(list);
  holder_->Release(this);
}

ViewBlockList* LayerBox::List() const { return holder_->List(); }

void LayerBox::LayOut(CDC32* dc, Run* run, int width, const RECT& edges, ViewStyleResolver* resolver,
                      LayoutViewHost* view, BlockLayouter* layouter, int renderFlags, bool mayAdopt) {
  edges_ = edges;
  renderFlags_ = renderFlags;
  ViewBlockList* list = List();
  list->SetOffset(edges.left, edges.top);
  LayoutParams p;
  p.width = std::max(0, width);
  p.linesPerBlock = 10;
  p.resolver = resolver;
  p.start.Set(run, kOffsetBefore);
  p.end.Set(run, kOffsetAfter);
  p.view = view;
  p.ownerFlag = 1;
  list->SetBlockLayouter(layouter);
  list->SetLayoutParams(p);
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  NestedLayoutRef* cached = cache ? cache->GetNestedLayout() : nullptr;
  // Only a layout made with the same resolver and view is taken over (the
  // list keeps both), and none with form controls, whose windows stand where
  // the old box put them.
  if (mayAdopt && cached && cached != holder_ && cached->List()->resolver == resolver && cached->List()->view == view &&
      cached->Equals(*holder_) && cached->HasNoLiveContent()) {
    cached->AddRef();
    holder_->Release(this);
    holder_ = cached;
    holder_->List()->parent = this;
    holder_->List()->SetOffset(edges.left, edges.top);
    holder_->List()->AttachLiveItems();
    return;
  }
  // The cached list is left for good: its windows go, unless another view
  // still shows them.
  if (cached && cached != holder_ && cached->List()->view == view) cached->List()->DetachLiveItems();
  if (run->GetFirstChild()) {
    // Content that makes no line ends the layer's layout, not the page's.
    try {
      list->LayoutAllUntilLineless(dc);
    } catch (const LayoutPaginationError&) {
      // Raised by a list nested in the layer's own, as a float's.
    }
  }
  if (cache && view) cache->SetNestedLayout(holder_);
}

void LayerBox::SetContentShift(int dy) { List()->SetOffset(edges_.left, edges_.top + dy); }

int LayerBox::ContentWidth() const { return std::max(List()->contentWidth, 0); }
int LayerBox::ContentHeight() const { return std::max(List()->height, 0); }

void LayerBox::Draw(CDC32* dc) {
  if (!shown) return;
  // Not through the list's own drawing, which keeps its outlines to draw
  // over the whole page at the end of the paint.
  ViewBlockList* list = List();
  int first = 1;
  for (int i = 0; i < list->BlockCount(); ++i) list->Block(i)->Draw(dc, list, i - 1, &first);
  if (dc->m_bPrinting || !renderFlags_) return;
  RECT clip;
  dc->GetClipBox(&clip);
  DrawListOutlines(dc, list, clip, renderFlags_);
}
