#include "engine/layout/lines/line_boxes.h"

#include <algorithm>
#include <optional>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"

namespace {

// The child of the current box on the item's chain of boxes; null when the
// item lies outside the current box.
ViewItemBase* BranchIn(ViewItemBox* current, ViewItemBase* item) {
  for (ViewItemBase* b = item; b; b = b->box)
    if (b->box == current) return b;
  return nullptr;
}

// The offset of pos within ancestor; none when ancestor is not above it.
std::optional<LONG> YWithin(const CorvelLayerPos* pos, const CorvelLayerPos* ancestor) {
  LONG y = 0;
  for (; pos; pos = pos->parent) {
    if (pos == ancestor) return y;
    y += pos->y;
  }
  return std::nullopt;
}

}  // namespace

int TreeToBlockY(BlockLayoutContext* ctx, int treeY) {
  ViewItemBox* root = ctx->list->RootBox();
  const CorvelLayerPos* tree = root ? static_cast<const CorvelLayerPos*>(root) : ctx->list;
  // Lines ask this over and over, and nested lists stand deep in the view:
  // offsets above the list move the tree and the block alike.
  const std::optional<LONG> treeInList = YWithin(tree, ctx->list);
  const std::optional<LONG> blockInList = YWithin(ctx->block, ctx->list);
  if (treeInList && blockInList) return treeY + static_cast<int>(*treeInList) - static_cast<int>(*blockInList);
  const int treeOrigin = tree->AbsolutePos().y;
  return treeY + treeOrigin - ctx->block->AbsolutePos().y;
}

int BoxLineLeft(BlockLayoutContext* ctx) {
  return ctx->currentBox ? static_cast<int>(ctx->currentBox->GetContentRect().left) : 0;
}

int BoxLineRight(BlockLayoutContext* ctx) {
  if (!ctx->currentBox) return ctx->list->width;
  if (ctx->currentBox->IsRoot()) {
    const ViewItemBox* root = ctx->currentBox;
    const int inset = root->margins.right + root->borders.right + root->padding.right;
    return inset ? std::max(BoxLineLeft(ctx) + 1, ctx->list->width - inset) : ctx->list->width;
  }
  return std::max(BoxLineLeft(ctx) + 1, static_cast<int>(ctx->currentBox->GetContentRect().right));
}

int IndexInCurrentBox(BlockLayoutContext* ctx) {
  ViewItemBox* current = ctx->currentBox;
  if (!current) return -1;
  ViewItem* previous = nullptr;
  if (ctx->itemIndex >= 0 && ctx->itemIndex < ctx->block->ItemCount()) {
    previous = ctx->block->items[static_cast<size_t>(ctx->itemIndex)];
  } else if (ctx->blockIndex > 0 && ctx->blockIndex <= ctx->list->BlockCount()) {
    ViewBlock* before = ctx->list->Block(ctx->blockIndex - 1);
    if (!before->items.empty()) previous = before->items.back();
  }
  ViewItemBase* branch = previous ? BranchIn(current, previous) : nullptr;
  if (!branch) return 0;
  // Nearly always the last child: no search through a long box.
  const auto& children = current->Children();
  if (children.back() == branch) return static_cast<int>(children.size());
  return current->IndexOf(branch) + 1;
}

ViewItemBox* OpenBox(BlockLayoutContext* ctx, Run* run) {
  ViewItemBox* current = ctx->currentBox;
  const int index = IndexInCurrentBox(ctx);
  // Boxes that an earlier pass opened here and that got nothing are stale.
  current->DropEmptyBoxesFrom(index);
  auto* box = new ViewItemBox(current, index, run);
  box->Place(ctx);
  box->SettleTop(ctx);
  box->AvoidFloats(ctx);
  ctx->currentBox = box;
  ctx->newBox = 1;
  return box;
}

ViewItemBox* CurrentBoxAfter(ViewItem* item, ViewItemBox* root, RunsWithin& within) {
  if (!item || !item->box) return root;
  Run* run = item->end.run;
  if (run && (item->end.offset == 0 || item->end.offset == -1)) run = run->GetParent();
  while (run && !(run->IsTagged() && run->IsBlockElement(true)) && run != root->run) run = run->GetParent();
  ViewItemBox* box = item->box;
  while (box && !box->IsRoot() && !within.Within(run, box->run)) box = box->box;
  if (!box) return root;
  // The element may lie below the box: its own box is then open. The
  // deepest box holds none, only the items of the elements below it.
  for (bool deeper = true; deeper && box->run != run && box->TakesChildBox();) {
    deeper = false;
    for (auto it = box->Children().rbegin(); it != box->Children().rend(); ++it) {
      if ((*it)->baseKind != 1) continue;
      auto* child = static_cast<ViewItemBox*>(*it);
      if (within.Within(run, child->run)) {
        box = child;
        deeper = true;
      }
      break;
    }
  }
  return box;
}

int MinLineTopAfterSiblings(BlockLayoutContext* ctx, ViewItem* previous, int* margins) {
  *margins = 0;
  ViewItemBox* current = ctx->currentBox;
  ViewItemBase* branch = previous && current ? BranchIn(current, previous) : nullptr;
  if (!branch || branch->baseKind != 1) return -0x7FFFFFFF;
  auto* box = static_cast<ViewItemBox*>(branch);
  const int none[2] = {0, 0};
  const int top = box->TopAfter(none, ctx->renderFlags);
  *margins = top - static_cast<int>(box->GetBorderRect().bottom);
  return TreeToBlockY(ctx, top);
}

void LeaveBox(BlockLayoutContext* ctx, ViewItem* item) {
  ViewItemBox* root = ctx->list->RootBox();
  // Boxes that hold only this item go with it.
  ViewItemBox* survivor = item->box;
  while (survivor && !survivor->IsRoot() && survivor->Children().size() == 1 && survivor->box) survivor = survivor->box;
  bool currentGoes = false;
  for (ViewItemBox* b = item->box; b && b != survivor; b = b->box)
    if (b == ctx->currentBox) currentGoes = true;
  if (item->box) item->box->RemoveChild(item, root, 0);
  if (currentGoes) ctx->currentBox = survivor ? survivor : root;
}

void ExtendBoxes(BlockLayoutContext* ctx, ViewItem* item) {
  ViewItemBox* box = item->box;
  if (!box || box->IsRoot()) return;
  RECT r;
  if (item->placement != kPlacementInFlow && item->widget)
    item->widget->GetAbsoluteRect(&r);
  else
    item->GetAbsoluteRect(&r);
  const int right = r.right - box->AbsolutePos().x;
  if (right + box->padding.right > box->rect.right) box->GrowWidth(right + box->padding.right);
  ViewItemBox* root = ctx->list->RootBox();
  if (root)
    ctx->block->bounds.right = std::max(static_cast<int>(ctx->block->bounds.right),
                                        static_cast<int>(root->GetBorderRect().right + root->margins.right));
}

bool EnterElementBox(BlockLayoutContext* ctx, ViewItem* item, Run* run) {
  ViewItemBox* current = ctx->currentBox;
  if (!current || item->box != current || run == current->run || !current->TakesChildBox() ||
      !RunMakesBox(run, ctx->resolver))
    return false;
  // Opened first, so the current box keeps a child while the item moves.
  ViewItemBox* opened = OpenBox(ctx, run);
  current->RemoveChild(item, ctx->list->RootBox(), 0);
  opened->InsertChild(item, 0);
  const RECT content = opened->GetContentRect();
  ctx->lineRect.top = std::max(static_cast<int>(ctx->lineRect.top), TreeToBlockY(ctx, content.top));
  ctx->lineRect.bottom = std::max(ctx->lineRect.bottom, ctx->lineRect.top);
  ctx->lineRect.left = BoxLineLeft(ctx);
  ctx->lineRect.right = BoxLineRight(ctx);
  ctx->availWidth = ctx->lineRect.right - ctx->lineRect.left;
  const int height = item->rect.bottom - item->rect.top;
  item->SetRect({ctx->lineRect.left, ctx->lineRect.top, ctx->lineRect.right, ctx->lineRect.top + height});
  return true;
}
