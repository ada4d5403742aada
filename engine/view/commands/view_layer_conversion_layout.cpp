/*
 * Flattens the view's block list into the item lists that the layer conversion reads.
 * MeasureSourceLayout has the view lay itself out, drops the earlier result and walks the blocks
 * anew; Collect copies each item's kind, run, positions and rectangle, and calls itself for the
 * content of a table's cells. The converted cells and their lists are owned by two vectors of this
 * class, because items and cells refer to them by bare pointer. Those pointers hold until the next
 * measuring or the end of this object.
 */
#include "engine/view/commands/view_layer_conversion_layout.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/view/corvel_view.h"

class ViewLayerConversionLayout::ItemList : public LayerBlockList {
 public:
  ItemList(bool cell, RunRange whole) : cell_(cell), whole_(whole) {}
  const std::vector<LayerLayoutItem>& Items() const override { return items; }
  bool IsCellList() const override { return cell_; }
  RunRange WholeRange() const override { return whole_; }

  std::vector<LayerLayoutItem> items;

 private:
  bool cell_;
  RunRange whole_;
};

namespace {

// Only kItemTable gives kTable; Collect relies on that when it casts the item to ViewItemTable.
LayerLayoutItem::Kind ConversionKindOf(const ViewItem& item) {
  switch (item.type) {
    case kItemLayer: return LayerLayoutItem::kLayer;
    case kItemForm:
    case kItemWidget: return LayerLayoutItem::kFormWidget;
    case kItemNamedAnchor: return LayerLayoutItem::kNamedAnchor;
    case kItemTable: return LayerLayoutItem::kTable;
    default: return LayerLayoutItem::kContent;
  }
}

struct CellCollection {
  ViewLayerConversionLayout* layout;
  std::vector<std::pair<ViewItemTableCell*, RECT>> cells;
};

// Cells are only gathered here, so that Collect recurses into them after the table's own walk is
// over. A null cell is skipped.
int CollectConversionCell(ViewItemTableCell* cell, const RECT& slot, int, int, int, int, void* user) {
  if (cell) static_cast<CellCollection*>(user)->cells.emplace_back(cell, slot);
  return 1;
}

// Searches depth first below the run; the run itself is not tested. Case is ignored, so an element
// named layer1 makes Layer1 count as taken.
bool ElementUsesName(Run* run, const CString& name) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged()) {
      for (int attribute : {ATTR_ID, ATTR_NAME}) {
        const char16_t* value = child->GetAttribute(attribute, nullptr, false);
        if (value && CString(value).CompareNoCase(name) == 0) return true;
      }
    }
    if (child->IsContainer() && ElementUsesName(child, name)) return true;
  }
  return false;
}

}  // namespace

ViewLayerConversionLayout::ViewLayerConversionLayout(CorvelView& view) : view_(view) {}

ViewLayerConversionLayout::~ViewLayerConversionLayout() = default;

bool ViewLayerConversionLayout::SuspendDisplay() {
  view_.DeferUpdates(true, false);
  return true;
}

void ViewLayerConversionLayout::ResumeDisplay() { view_.DeferUpdates(false, false); }

void ViewLayerConversionLayout::MeasureSourceLayout() {
  SIZE extent{};
  view_.MeasureSourceLayout(&extent);
  // Everything handed out before ends here, the reference from BlockList included, so callers must
  // fetch the list again after measuring.
  cellLists_.clear();
  cells_.clear();
  page_ = std::make_unique<ItemList>(false, RunRange());
  if (ViewBlockList* blocks = view_.GetBlockList()) Collect(*blocks, *page_);
}

void ViewLayerConversionLayout::Collect(ViewBlockList& source, ItemList& out) {
  for (ViewBlock* block : source.blocks) {
    for (ViewItem* viewItem : block->items) {
      LayerLayoutItem item;
      item.kind = ConversionKindOf(*viewItem);
      item.run = viewItem->run;
      item.start = viewItem->start;
      item.end = viewItem->end;
      viewItem->GetAbsoluteRect(&item.rect);
      // A rectangle without width or height counts as empty too: left 10 and right 10 is enough.
      item.reportsEmpty =
          viewItem->ShowsNothing() != 0 || item.rect.right <= item.rect.left || item.rect.bottom <= item.rect.top;
      if (item.kind == LayerLayoutItem::kTable) {
        CellCollection collection{this, {}};
        static_cast<ViewItemTable*>(viewItem)->ForEachCell(&CollectConversionCell, &collection);
        for (const auto& [cell, slot] : collection.cells) {
          auto converted = std::make_unique<LayerLayoutCell>();
          converted->run = cell->run;
          converted->rect = slot;
          const SIZE content = cell->GetContentExtent(1);
          // Insets of 4 and 6 turn a content width of 100 into 90, and one of 8 into 0 rather than
          // -2.
          converted->contentWidth = std::max<LONG>(0, content.cx - cell->insets.left - cell->insets.right);
          converted->contentFillsHeight = content.cy >= slot.bottom - slot.top;
          auto list = std::make_unique<ItemList>(
              true, RunRange({cell->run, kOffsetInsideStart}, {cell->run, kOffsetInsideEnd}, 2));
          // A table inside the cell is converted by this same call, so its cells enter cells_
          // before this one. The vectors may grow meanwhile: they hold pointers, and the cells
          // themselves stay in place.
          if (ViewBlockList* cellBlocks = cell->List()) Collect(*cellBlocks, *list);
          converted->blocks = list.get();
          item.cells.push_back(converted.get());
          cells_.push_back(std::move(converted));
          cellLists_.push_back(std::move(list));
        }
      }
      out.items.push_back(std::move(item));
    }
  }
}

int ViewLayerConversionLayout::BodyBottomMargin() {
  int left = 0, top = 0, right = 0, bottom = 0;
  view_.GetPageMargins(&left, &top, &right, &bottom);
  return bottom;
}

CString ViewLayerConversionLayout::NextFreeLayerName() {
  CorvelDoc* doc = view_.GetCorvelDocument();
  // Counts up from Layer1 and searches the whole tree for each number. Without a document or root
  // run Layer1 is the answer.
  for (int n = 1;; ++n) {
    CString name;
    name.Format(u"Layer%d", n);
    if (!doc || !doc->GetRootRun() || !ElementUsesName(doc->GetRootRun(), name)) return name;
  }
}

LayerBlockList& ViewLayerConversionLayout::BlockList() {
  // A caller that has not measured yet gets an empty list instead of a null dereference.
  if (!page_) page_ = std::make_unique<ItemList>(false, RunRange());
  return *page_;
}
