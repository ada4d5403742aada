// Where a box just opened by the block layout goes: its metrics, the margins
// it loses at the edges of the page or of a layer, its width and how its top
// margin collapses with what stands before it.
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/tag_default_margins.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

int TagOf(const Run* run) { return run && run->IsTagged() ? run->tag : 0; }

// The run at which a box's outer margins stop counting: the layer, cell or
// float the tree stands for, else the BODY around the run.
Run* MarginBoundary(ViewItemBox* box, ViewItemBox* root, ViewStyleResolver* resolver) {
  Run* rootRun = root->run;
  const int tag = TagOf(rootRun);
  if (rootRun && (tag == TAG_ILAYER || tag == TAG_LAYER || tag == TAG_TD || tag == TAG_TH ||
                  IsDataListTemplateTag(static_cast<CORVEL_TAG_ID>(tag)) || IsAbsoluteLayer(rootRun) ||
                  IsRelativeLayer(rootRun) || resolver->GetFloat(rootRun, nullptr)))
    return rootRun;
  Run* body = box->run;
  while (body && TagOf(body) != TAG_BODY) body = body->GetParent();
  if (!body || body == box->run) return nullptr;
  if (rootRun != body && rootRun != body->GetParent()) return nullptr;
  return body;
}

// Drops the margins that reach boundary: the walk up from run through
// ancestors that add nothing before (after) themselves and set no CSS margin
// on that side. One walk serves both sides, reading each ancestor's margins
// once.
void DropMarginsAtBoundary(Run* run, Run* boundary, ViewStyleResolver* resolver, RECT* margins) {
  bool top = margins->top != 0;
  bool bottom = margins->bottom != 0;
  for (Run* r = run; r && r != boundary && (top || bottom); r = r->GetParent()) {
    const RECT css = resolver->GetMargins(r, 100);
    top = top && css.top == 0 && NothingBeforeInParent(r, resolver);
    bottom = bottom && css.bottom == 0 && TagOf(r) != TAG_FORM && NothingAfterInParent(r, resolver);
  }
  if (top) margins->top = 0;
  if (bottom) margins->bottom = 0;
}

Run* FirstLegendOf(Run* fieldSet) {
  for (Run* child = fieldSet->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->IsTagged() && MapThirdPartyTag(child->tag) == TAG_LEGEND) return child;
  return nullptr;
}

// Whether the field set's first child, blanks aside, is a LEGEND that
// makes a box (one hidden, floated or positioned stands elsewhere): a
// browser draws that one in the top border.
bool HasRenderedLegend(Run* fieldSet, ViewStyleResolver* resolver) {
  Run* legend = FirstLegendOf(fieldSet);
  return legend && RunMakesBox(legend, resolver) && NothingBeforeInParent(legend, resolver);
}

// The height of the legend's border box laid out alone at the width it
// stands in: its words may wrap onto more lines, or a picture make a line
// taller, than one line of its font; 0 when it cannot be laid out.
int LegendOwnHeight(BlockLayoutContext* ctx, Run* legend, int width) {
  BlockLayouter* layouter = ctx->list->GetBlockLayouter();
  if (!layouter || !legend->GetFirstChild()) return 0;
  ViewBlockList measure(POINT{0, 0});
  LayoutParams p;
  p.width = width;
  p.resolver = ctx->resolver;
  p.start.Set(legend, kOffsetInsideStart);
  p.end.Set(legend, kOffsetInsideEnd);
  p.mode = ctx->list->mode;
  measure.SetLayoutParams(p);
  measure.SetBlockLayouter(layouter);
  try {
    measure.LayoutAllUntilLineless(ctx->dc);
  } catch (const LayoutPaginationError&) {
    // Raised by a list nested in the legend's, as a float's: what was laid
    // out still measures.
  }
  const RECT r = measure.RootBox()->GetBorderRect();
  return r.bottom - r.top;
}

// How far a legend thinner than its field set's top border stands below the
// border's top, so that its middle meets the border's. One line of its font
// decides when even that fills the border; else the legend is laid out on
// its own at its width to learn its height.
int LegendDropInBorder(BlockLayoutContext* ctx, Run* legend, int border, int ownInsets, int width) {
  if (border <= ownInsets || !ctx->dc) return 0;
  Run* first = legend->GetFirstChild();
  RunPos pos;
  pos.Set(first ? first : legend, 0);
  ViewTextStyle style;
  if (!ctx->resolver->GetTextStyleAt(pos, &style)) return 0;
  const int oneLine = ownInsets + SelectStyle(ctx->dc, style).lineHeight;
  if (border <= oneLine) return 0;
  const int measured = LegendOwnHeight(ctx, legend, width);
  return std::max(0, (border - (measured > 0 ? measured : oneLine)) / 2);
}

}  // namespace

void ViewItemBox::PlaceNarrowBox(BlockLayoutContext* ctx, int spare, RECT* c) {
  const int autoSides = LegacyBoxModel() ? 0 : ctx->resolver->GetAutoMargins(run);
  if (autoSides == 3) {
    c->left += spare / 2;
    c->right -= spare / 2;
    return;
  }
  if (autoSides == 1) {
    if (margins.right < spare) {
      c->left += spare - margins.right;
      c->right -= margins.right;
    }
    return;
  }
  if (autoSides) return;
  ViewBlockList* list = ctx->list;
  int align = ctx->lineAlign ? ctx->lineAlign : list->GetAlignment(FindRoot()->run);
  Run* parent = run ? run->GetParent() : nullptr;
  if (align == 1 && parent && TagOf(parent) == TAG_BODY) align = list->alignment;
  if (align == 3) {
    c->left += spare / 2;
    c->right -= spare / 2;
  } else if (align == 2) {
    c->left += spare;
  }
}

int ViewItemBox::Place(BlockLayoutContext* ctx) {
  ViewItemBox* parentBox = box;
  if (!parentBox) return 0;
  ViewStyleResolver* resolver = ctx->resolver;
  ViewBlockList* list = ctx->list;
  const bool legacy = LegacyBoxModel();
  // 1, 2. Metrics against the container.
  const CssSize h = resolver->GetCssSize(run, true);
  cssHeight = !h.given    ? 0
              : h.percent ? (parentBox->cssHeight > 0 ? static_cast<int>(h.value * parentBox->cssHeight / 100) : 0)
                          : static_cast<int>(h.value);
  RECT c = GetContainerRect();
  c.right = std::min(c.right, c.left + parentBox->contentWidth);
  const BoxMetrics m = resolver->GetBoxMetrics(run, c.right - c.left, 1);
  cssWidth = std::max(0, m.width);
  margins = m.margins;
  borders = m.borders;
  padding = m.paddings;
  // 3. By tag.
  switch (MapThirdPartyTag(TagOf(run))) {
    case TAG_BODY:
      margins.left = std::max(0, static_cast<int>(margins.left));
      margins.top = std::max(0, static_cast<int>(margins.top));
      margins.right = std::max(0, static_cast<int>(margins.right));
      margins.bottom = std::max(0, static_cast<int>(margins.bottom));
      borders = {0, 0, 0, 0};
      if (list->ownerValue > 0) margins.top = std::max(static_cast<int>(margins.top), list->ownerValue);
      break;
    case TAG_IMG:
      if (cssWidth > 0) cssWidth += borders.left + borders.right;
      borders = padding = {0, 0, 0, 0};
      break;
    case TAG_TABLE: borders = padding = {0, 0, 0, 0}; break;
    case TAG_FIELDSET:
      if (HasRenderedLegend(run, resolver)) {
        legendBand = {true, static_cast<int>(borders.top), static_cast<int>(padding.top)};
        borders.top = padding.top = 0;
      }
      break;
    case TAG_LEGEND:
      if (parentBox->legendBand.present && parentBox->run && FirstLegendOf(parentBox->run) == run) {
        padding.bottom += parentBox->legendBand.padding;
        borderBand = parentBox->legendBand.border;
        standsInBorder = true;
      }
      break;
    case TAG_TD:
    case TAG_TH:
      margins = {0, 0, 0, 0};
      if (list->view && list->view->ShowsExpandedTables()) ExpandCellInsets(&borders, &padding);
      break;
    default: break;
  }
  // 4, 5. Margins that meet the page's or the layer's edge are dropped,
  // except on a standards page, which keeps them as a browser does. A
  // margin of 0 has nothing to drop: the walk up is spared.
  if (Run* boundary = legacy && (margins.top || margins.bottom) ? MarginBoundary(this, FindRoot(), resolver) : nullptr)
    DropMarginsAtBoundary(run, boundary, resolver, &margins);
  // 6. A declared width inside a wider container.
  if (cssWidth > 0) {
    int e = (c.right - c.left) - cssWidth;
    if (!legacy) e -= borders.left + borders.right + padding.left + padding.right;
    if (e > 0) PlaceNarrowBox(ctx, e, &c);
    const int oldRight = c.right;
    c.right = c.left + margins.left + margins.right + cssWidth;
    if (!legacy) c.right += borders.left + borders.right + padding.left + padding.right;
    if (e < 0 && c.right > oldRight) parentBox->GrowWidth(c.right + parentBox->padding.right);
  }
  // 7. Horizontal extent.
  rect.left = c.left + margins.left + borders.left;
  rect.right = std::max(static_cast<int>(rect.left), static_cast<int>(c.right - margins.right - borders.right));
  contentWidth = std::max(0, static_cast<int>(rect.right - rect.left - padding.left - padding.right));
  if (standsInBorder)
    legendDrop = LegendDropInBorder(
        ctx, run, borderBand,
        static_cast<int>(borders.top + borders.bottom + padding.top + padding.bottom) - parentBox->legendBand.padding,
        c.right - c.left);
  // 8. Below what stands before; adjoining margins collapse.
  const int blockTop = ctx->block ? ctx->block->AbsolutePos().y - AbsolutePos().y : 0;
  rect.top = std::max(static_cast<int>(c.top), blockTop + static_cast<int>(ctx->lineRect.top));
  const int index = parentBox->IndexOf(this);
  const int prev = parentBox->PrevBlockSibling(index, ctx->renderFlags);
  if (prev >= 0) {
    ViewItemBase* sibling = parentBox->Children()[static_cast<size_t>(prev)];
    auto* boxBefore = sibling->baseKind == 1 ? static_cast<ViewItemBox*>(sibling) : nullptr;
    const int bottom = boxBefore ? static_cast<int>(boxBefore->GetBorderRect().bottom)
                                 : ItemRectInTree(static_cast<const ViewItem*>(sibling)).bottom;
    if (bottom >= rect.top) {
      // The line follows the box down when the layout starts it in the box.
      const int own[2] = {static_cast<int>(margins.top), static_cast<int>(margins.top)};
      rect.top = boxBefore ? boxBefore->TopAfter(own, ctx->renderFlags) : bottom + static_cast<int>(margins.top);
    }
  }
  // A first child's top margin is settled with its parents' when the box is
  // opened (SettleTop).
  // Floats the run clears push the box below them; what collapsed above
  // no longer counts.
  if (ctx->block) {
    RECT line{0, rect.top - blockTop, 0, rect.top - blockTop};
    if (ApplyClear(ctx, run, &line) && line.top + blockTop > rect.top) {
      rect.top = line.top + blockTop;
      floatMoved = 1;
      ctx->lineRect.top = std::max(ctx->lineRect.top, line.top);
      ctx->lineRect.bottom = std::max(ctx->lineRect.bottom, ctx->lineRect.top);
    }
  }
  // 9. The padding box below the top border.
  rect.top += borders.top + legendDrop;
  rect.bottom = DeclaredBottom();
  // 10.
  if (parentBox->Children().back() == this) return parentBox->FinishHeight();
  return index;
}
