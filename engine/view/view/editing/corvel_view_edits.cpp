// What the view does with an edited range: the list the range maps onto is
// marked for layout (or the layout rebuilt when it cannot be patched), and
// what was derived from the old content, the image maps, goes. Also the
// bracket the server-markup renderer puts around content it renders again.
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/image_map_names.h"
#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"

namespace {

// The edit-opcode flag of edits that change table decorations.
constexpr uint32_t kTableGeometryEditFlag = 0x4000;

// The page's first MAP element whose attribute matches the name without
// case, in document order.
Run* FirstMapWith(Run* root, int attr, const CString& name) {
  Run* run = root;
  while (run) {
    if (run->kind == RUN_ELEMENT && run->tag == TAG_MAP) {
      const char16_t* value = run->GetAttribute(attr, nullptr, false);
      if (value && name.CompareNoCase(value) == 0) return run;
    }
    if (run->IsContainer() && run->FirstChildRaw()) {
      run = run->FirstChildRaw();
      continue;
    }
    while (run && run != root && !run->NextRaw()) run = run->GetParent();
    if (!run || run == root) return nullptr;
    run = run->NextRaw();
  }
  return nullptr;
}

}  // namespace

void CorvelView::MarkEditedRange(const RunRange& range) {
  if (scrollCaretNow_) {
    selection_->ScrollIntoView(this, false, false);
    scrollCaretNow_ = 0;
  }
  // Maps name their MAP elements: none survives an edit, a pending rebuild
  // or not.
  DiscardImageMapsAfterEdit(range, editKind_);
  if (rebuildPending_) return;
  // A table's relayout waits only while the edits stay inside it.
  if (pendingTableRun_) {
    RunRange table;
    table.SetRunSpan(pendingTableRun_, pendingTableRun_);
    ScopedRunCursor cursor;
    const int relation = cursor->CompareRanges(range, table, true);
    if (relation != kRangeInside && relation != kRangeEqual) pendingTableRun_ = nullptr;
  }
  // Edits of table decorations may not lay the table out again: its
  // geometry is refilled when the edit ends.
  if (tableGeometries_ && (GetEditOpcodeFlags(editKind_) & kTableGeometryEditFlag)) {
    ScopedRunCursor cursor;
    for (auto& entry : *tableGeometries_) {
      TableGeometry& geometry = *entry.second;
      if (!geometry.tableRun) continue;
      RunRange table;
      table.SetRunSpan(geometry.tableRun, geometry.tableRun);
      const int relation = cursor->CompareRanges(table, range, true);
      if (relation == kRangeInside || relation == kRangeEqual) geometry.changed = 1;
    }
  }
  if (ViewBlockList* cell = LayoutCellListAtRangeEdge(range)) {
    AddDirtyBlockList(cell);
    cell->InvalidateAll();
    return;
  }
  const RunPos ends[2] = {range.start, range.end};
  ViewItemRangeMatch change;
  blockList_->MapRange(ends, change);
  switch (change.relation) {
    case kRangeBefore:
    case kRangeAfter: return;
    case kRangeInside: {
      ViewBlockList* list = change.GetList() ? change.GetList() : blockList_.get();
      AddDirtyBlockList(list);
      list->InvalidateRange(ends, change, 0);
      return;
    }
    default:
      rebuildPending_ = 1;
      ResetLayout();
      return;
  }
}

ViewImageMap* CorvelView::CreateImageMap(Run* mapRun) {
  const char16_t* name = mapRun ? mapRun->GetAttribute(ATTR_NAME, nullptr, false) : nullptr;
  std::unique_ptr<ViewImageMap> map =
      MakeImageMap(mapRun, CString(name ? name : u""), document_ ? document_->GetEncoding() : 0);
  if (!map) return nullptr;
  imageMaps_.push_back(std::move(map));
  return imageMaps_.back().get();
}

ViewImageMap* CorvelView::CreateNamedImageMap(const CString& name) {
  std::unique_ptr<ViewImageMap> map = MakeImageMap(nullptr, name, document_ ? document_->GetEncoding() : 0);
  if (!map) return nullptr;
  imageMaps_.push_back(std::move(map));
  return imageMaps_.back().get();
}

ImageMapHotspots* CorvelView::GetImageMapHotspots(Run* image, bool create) {
  if (!image || !ShowsImageMaps() || hideAllVisualAids_) return nullptr;
  CString name;
  image->GetAttributeInto(ATTR_USEMAP, u"", name, false);
  if (!name.IsEmpty())
    if (ViewImageMap* map = FindImageMap(name)) return map;
  if (!create || !document_) return nullptr;
  if (name.IsEmpty()) {
    CString prefix;
    image->GetAttributeInto(ATTR_NAME, u"", prefix, false);
    name = MakeUniqueMapName(*document_, prefix, nullptr);
  } else if (name.View().starts_with(u"#")) {
    name = CString(name.View().substr(1));
  }
  return CreateNamedImageMap(name);
}

int CorvelView::GetHotspotTool() const { return ViewTrackingMode(); }

ViewImageMap* CorvelView::FindImageMap(const CString& name) {
  const CString bare = name.View().starts_with(u"#") ? CString(name.View().substr(1)) : name;
  for (const std::unique_ptr<ViewImageMap>& map : imageMaps_)
    if (map->Name() == bare) return map.get();
  if (!document_) return nullptr;
  Run* root = document_->GetRootRun();
  Run* element = FirstMapWith(root, ATTR_NAME, bare);
  if (!element) element = FirstMapWith(root, ATTR_ID, bare);
  return element ? CreateImageMap(element) : nullptr;
}

void CorvelView::DeleteImageMaps() {
  for (const std::unique_ptr<ViewImageMap>& map : imageMaps_) map->Empty();
  imageMaps_.clear();
}

void CorvelView::DiscardImageMapsAfterEdit(const RunRange& range, int editKind) {
  while (!imageMaps_.empty()) {
    std::unique_ptr<ViewImageMap> first = std::move(imageMaps_.front());
    imageMaps_.erase(imageMaps_.begin());
    first->OnEdit(range, editKind);
    first->Empty();
  }
}

int CorvelView::BeginServerMarkupUpdate(const RunRange& range, RunRange* saved, bool quiet) {
  NestedWalkModeScope walk(0);
  // What the document last named, where the view could not show it.
  const bool remapped = remappedRange_.type && !(remappedRange_ == selection_->range);
  *saved = remapped ? remappedRange_ : selection_->range;
  if (!quiet) {
    const EditDescriptor none;
    OnEditBegin(range, &none);
  }
  OnRangeChanged(range, 0);
  return 1;
}

int CorvelView::EndServerMarkupUpdate(const RunRange& saved, bool quiet) {
  NestedWalkModeScope walk(0);
  OnSelectionCommitted(saved);
  if (!quiet) OnEditEnd();
  return 1;
}

void CorvelView::RefillChangedTableGeometries() {
  if (!tableGeometries_) return;
  // Refilling may touch the map: the tables are taken first.
  std::vector<ViewItemTable*> tables;
  for (auto& entry : *tableGeometries_) {
    TableGeometry& geometry = *entry.second;
    if (!geometry.changed) continue;
    geometry.changed = 0;
    if (geometry.table) tables.push_back(geometry.table);
  }
  for (ViewItemTable* table : tables) table->UpdateTableGeometry();
}
