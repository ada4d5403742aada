// The root box of a list: the metrics of the element the list lays out (a
// float's, a layer's or a cell's own margins, borders and padding) and the
// list's height once its layout is complete.
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/tag_default_margins.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

bool IsLayerTag(const Run* run) {
  const int tag = run->IsTagged() ? MapThirdPartyTag(run->tag) : 0;
  return tag == TAG_LAYER || tag == TAG_ILAYER;
}

}  // namespace

void ViewItemBoxRoot::ResolveRoot(ViewStyleResolver* resolver) {
  margins = borders = padding = {0, 0, 0, 0};
  cssWidth = cssHeight = 0;
  if (!resolver || !run || !run->IsTagged()) return;
  if (MapThirdPartyTag(run->tag) == TAG_BODY) {
    ResolveBody(resolver);
    return;
  }
  const int listHeight = list ? list->viewHeight : 0;
  // Every cell's list asks: the positioning is read once.
  const bool absolute = IsAbsoluteLayer(run);
  const bool relative = IsRelativeLayer(run);
  const bool positioned = absolute || relative;
  // 1. Height and metrics against the list.
  if (positioned || IsLayerTag(run)) {
    cssHeight = listHeight;
  } else {
    const CssSize h = resolver->GetCssSize(run, true);
    cssHeight = !h.given ? 0 : h.percent ? static_cast<int>(h.value * listHeight / 100) : static_cast<int>(h.value);
  }
  const RECT c = GetContainerRect();
  const BoxMetrics m = resolver->GetBoxMetrics(run, c.right - c.left, positioned ? 0 : 1);
  cssWidth = std::max(0, m.width);
  margins = m.margins;
  borders = m.borders;
  padding = m.paddings;
  // 2-4. By tag and positioning.
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_HTML:
      margins.left = std::max<LONG>(0, margins.left);
      margins.top = std::max<LONG>(0, margins.top);
      margins.right = std::max<LONG>(0, margins.right);
      margins.bottom = std::max<LONG>(0, margins.bottom);
      borders = {0, 0, 0, 0};
      break;
    case TAG_IMG:
    case TAG_TABLE: borders = padding = {0, 0, 0, 0}; break;
    case TAG_TD:
    case TAG_TH:
      margins = {0, 0, 0, 0};
      if (list && list->view && list->view->ShowsExpandedTables()) ExpandCellInsets(&borders, &padding);
      break;
    default: break;
  }
  if (relative) {
    margins = {0, 0, 0, 0};
    if (resolver->GetDisplayClass(run) != kDisplayBlock) {
      borders.left = 0;
      padding.left = 0;
    }
  } else if (absolute) {
    margins = {0, 0, 0, 0};
  }
  int explicitFloat = 0;
  floatsByCss = resolver->GetFloat(run, &explicitFloat) && explicitFloat ? 1 : 0;
  // A float's item takes its negative side margins where it is placed.
  if (floatsByCss) {
    margins.left = std::max<LONG>(0, margins.left);
    margins.right = std::max<LONG>(0, margins.right);
  }
  // 5.
  ComputeGeometry(resolver);
}

void ViewItemBoxRoot::ResolveBody(ViewStyleResolver* resolver) {
  // A list that shows the BODY stands for the page around it: the BODY's
  // margins (its CSS, else, in the page's own list, its attributes' or the
  // default ones) and padding; never negative margins or borders.
  const RECT c = GetContainerRect();
  const BoxMetrics m = resolver->GetBoxMetrics(run, c.right - c.left, list && list->ownerFlag ? 1 : 0);
  margins = {std::max<LONG>(0, m.margins.left), std::max<LONG>(0, m.margins.top), std::max<LONG>(0, m.margins.right),
             std::max<LONG>(0, m.margins.bottom)};
  padding = m.paddings;
  if (list && list->ownerValue > 0) margins.top = std::max<LONG>(margins.top, list->ownerValue);
  // A width the style gives the BODY narrows the page within the view; an
  // auto side margin takes the room left over, both centre it. The width is
  // the content's, or on a quirks page the box's with its padding.
  if (m.width > 0) {
    int spare = (c.right - c.left) - margins.left - margins.right - m.width;
    if (!LegacyBoxModel()) spare -= padding.left + padding.right;
    if (spare > 0) {
      const int autoSides = resolver->GetAutoMargins(run);
      const int left = autoSides == 3 ? spare / 2 : autoSides == 1 ? spare : 0;
      margins.left += left;
      margins.right += spare - left;
    }
  }
  ComputeGeometry(resolver);
}

int ViewItemBoxRoot::HeightAtListEnd(const BlockLayoutContext& ctx, int blockBottom) {
  int height = blockBottom;
  FinishHeight();
  const RECT border = GetBorderRect();
  height = std::max(height, static_cast<int>(border.bottom));
  if (list) list->contentWidth = std::max(list->contentWidth, static_cast<int>(border.right + margins.right));
  if (run && !IsAbsoluteLayer(run) && !IsRelativeLayer(run)) {
    int collected[2] = {0, 0};
    if (list && list->ownerFlag) {
      TrailingMargins(collected);
    } else if (!Children().empty() && Children().back()->baseKind == 1) {
      static_cast<const ViewItemBox*>(Children().back())->TrailingMargins(collected);
    }
    height += collected[0] + collected[1];
  }
  // Floats may reach below the last line.
  const int listTop = list ? list->AbsolutePos().y : 0;
  for (const FloatRef& f : ctx.floats) {
    ViewItem* item = FloatItem(&ctx, f);
    if (!item) continue;
    RECT r;
    if (item->margins.bottom < 0)
      item->GetBoundsRect(&r);
    else
      item->GetAbsoluteRect(&r);
    height = std::max(height, static_cast<int>(r.bottom) - listTop);
  }
  return height;
}
