// Standard and layout mode, the geometry the table decorations keep per
// table, and the texts of their tool tips. Layout mode edits tables as boxes
// of cells, so entering it puts the selection on a table when it is not
// already inside one.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_header_bars.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tooltip.h"

namespace {

// The top 12 bits of a table decoration's tool id give its kind.
constexpr int kHighlightTip = 1;
// The kind is read back as the tool id shifted right by 20, so an id of (2 << 20) | 5 is a cell
// tip.
constexpr int kCellTip = 2;
constexpr int kRowBorderTip = 3;
constexpr int kColumnBorderTip = 4;
constexpr int kColumnBorderTipWidth = 300;

bool IsTableCell(const Run* run) { return run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }

// The search starts with the run itself, so a TD or TH is its own enclosing cell. With nested
// tables the innermost cell wins, and a null run gives null.
const Run* EnclosingCell(const Run* run) {
  for (; run; run = run->GetParent())
    if (IsTableCell(run)) return run;
  return nullptr;
}

// A container counts as inside itself; a null run is inside nothing.
bool IsInside(const Run* run, const Run* container) {
  for (; run; run = run->GetParent())
    if (run == container) return true;
  return false;
}

// Depth first in document order: a table is returned before any table nested in it, and a table
// inside an earlier sibling comes before a later sibling.
Run* FirstTableBelow(Run* run) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_TABLE) return child;
    if (child->IsContainer())
      if (Run* found = FirstTableBelow(child)) return found;
  }
  return nullptr;
}

// A whole TABLE chosen as an object stays chosen in layout mode unless its
// cell selection picks something layout mode cannot select.
bool KeepsWholeTableSelection(const RunRange& range) {
  // Without cell selection data the table is held purely as an object, and there is nothing to
  // rule out.
  auto* cells = dynamic_cast<TableState*>(range.GetObjectSelectionData(0));
  if (!cells) return true;
  // The bounds are read only for a single cell, so top and left name that cell. It passes if it
  // has content or carries the layout cell attribute.
  if (!cells->HasSingleSelectedCell()) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!cells->GetSelectionBounds(top, left, bottom, right)) return false;
  Run* cell = cells->GetCellRun(top, left);
  return cell && (!IsCellContentEmpty(cell, 0, false) || cell->GetAttribute(ATTR_LAYOUT_CELL, nullptr, false));
}

// The selection keeps its ends normalized, so a whole TABLE may be named
// from beside it.
bool SelectsWholeTable(const RunRange& range) {
  Run* start = range.start.run;
  // Three places can hold the table: the start run, the sibling after it when the start was
  // normalized to just before the table, and the end run. Null entries are skipped.
  for (Run* table : {start, start ? start->NextRaw() : nullptr, range.end.run}) {
    if (!table || !table->IsTagged() || table->tag != TAG_TABLE) continue;
    if (RunPos::SameNormalized(range.start, RunPos{table, kOffsetBefore}) &&
        RunPos::SameNormalized(range.end, RunPos{table, kOffsetAfter}))
      return true;
  }
  return false;
}

// Both ends must lie in the innermost cell around the start. A range from one cell into its
// neighbour fails that test and passes only as a whole table.
bool SelectionFitsLayoutMode(const RunRange& range) {
  const Run* cell = EnclosingCell(range.start.run);
  if (cell && IsInside(range.end.run, cell)) return true;
  return SelectsWholeTable(range) && KeepsWholeTableSelection(range);
}

// Null means the kind has no text of its own; OnToolTipText deals with the highlight kind before
// asking here.
const char16_t* TooltipKey(int kind) {
  switch (kind) {
    case kCellTip: return u"tables/cellTooltip";
    case kRowBorderTip: return u"tables/rowBorderTooltip";
    case kColumnBorderTip: return u"tables/colBorderTooltip";
    default: return nullptr;
  }
}

}  // namespace

// The order matters: the document changes first, then a waiting table is flushed while layoutMode_
// still holds the old value, and the decorator, inset, geometries and selection follow once it
// holds the new one.
void CorvelView::SetLayoutMode(bool layoutMode) {
  if (layoutMode_ == static_cast<int>(layoutMode)) return;
  if (document_) {
    Run* root = document_->GetRootRun();
    RunRange all;
    all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    SetLayoutCellFlags(all, layoutMode);
    document_->SetLayoutMode(layoutMode);
  }
  // The waiting table would otherwise be laid out in the old mode's cells.
  if (pendingTableRun_) FlushTableUpdate(true);
  layoutMode_ = layoutMode ? 1 : 0;
  tableDecorator_ = CreateTableDecorator(layoutMode);
  if (layoutMode_)
    if (auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame()))
      SetShowLayoutTableHeaders(frame->GetShowLayoutTableTabs());
  // The header setting may already have been the frame's: the inset still
  // follows the mode.
  const int inset = LayoutTableHeaderInset(layoutMode_ != 0, showLayoutTableHeaders_ != 0, hideAllVisualAids_ != 0);
  if (inset != layoutInset_) {
    layoutInset_ = inset;
    RefreshLayoutDecorations();
  }
  // The stored records describe the tables as the old mode left them, so they are read again after
  // any change of inset.
  if (tableGeometries_ && !tableGeometries_->empty()) RefreshTableGeometries(blockList_.get());
  RunRange& range = selection_->range;
  if (layoutMode_ && range.type && document_ && !SelectionFitsLayoutMode(range)) {
    // On a page without tables the selection stays where it was.
    if (Run* table = FirstTableBelow(document_->GetRootRun())) {
      RunRange whole;
      whole.SetRunSpan(table, table);
      SelectRange(false, 0, whole, true, false);
    }
  }
  if (layoutMode_ && range.type) {
    if (dynamic_cast<TableState*>(range.GetObjectSelectionData(0))) NotifySelectionMoved();
    // The range is a reference into the selection that SelectRange is about to set, so a copy is
    // passed.
    const RunRange current = range;
    SelectRange(false, 0, current, true, false);
  }
  InvalidateRect(nullptr, TRUE);
}

// The view keeps ownership. The pointer is good only until the record is replaced or removed.
TableGeometry* CorvelView::GetTableGeometry(const Run* tableRun) const {
  if (!tableGeometries_ || !tableRun) return nullptr;
  auto found = tableGeometries_->find(tableRun);
  return found == tableGeometries_->end() ? nullptr : found->second.get();
}

// The view takes ownership of the geometry and frees the table's earlier record. If either
// argument is null, nothing is stored or taken over, and no map is made.
void CorvelView::SetTableGeometry(TableGeometry* geometry, const Run* tableRun) {
  if (!geometry || !tableRun) return;
  if (!tableGeometries_) {
    tableGeometries_ = std::make_unique<std::unordered_map<const Run*, std::unique_ptr<TableGeometry>>>();
    tableGeometries_->reserve(10);
  }
  auto& slot = (*tableGeometries_)[tableRun];
  // Resetting a unique_ptr to the pointer it already holds would delete the record and keep a
  // dangling pointer.
  if (slot.get() == geometry) return;
  // The tracked pointer does not own its record, so it is cleared before that record is freed.
  if (trackedTableGeometry_ == slot.get()) trackedTableGeometry_ = nullptr;
  slot.reset(geometry);
}

// Only the table item named in the record may remove it, so an older item going away cannot delete
// the record of the item that replaced it.
void CorvelView::RemoveTableGeometry(const Run* tableRun, const ViewItemTable* owner) {
  TableGeometry* geometry = GetTableGeometry(tableRun);
  if (!geometry || geometry->table != owner) return;
  if (trackedTableGeometry_ == geometry) trackedTableGeometry_ = nullptr;
  tableGeometries_->erase(tableRun);
}

void CorvelView::SetHoverTable(ViewItemTable* table, int row, int column) {
  hoverTable_ = table;
  hoverRow_ = row;
  hoverColumn_ = column;
}

// The hover is cleared only if it is on this table; -1 stands for no row or column.
void CorvelView::ForgetHoverTable(const ViewItemTable* table) {
  if (table != hoverTable_) return;
  SetHoverTable(nullptr, -1, -1);
}

// Returns 1 when the text was supplied and 0 when the notification is not one for table tips.
LRESULT CorvelView::OnToolTipText(WPARAM, LPARAM notification) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(notification);
  if (!info || info->hdr.code != TTN_NEEDTEXTW) return 0;
  // The cast to unsigned keeps the shift from carrying a sign bit down: (3 << 20) | 5 gives 3.
  const int kind = static_cast<int>(static_cast<UINT>(info->hdr.idFrom) >> 20);
  CString text;
  // A highlight tip is answered with empty text, while an unknown kind is left unanswered.
  if (kind != kHighlightTip) {
    const char16_t* key = TooltipKey(kind);
    if (!key) return 0;
    GetLocalizedString(text, key);
  }
  if (kind == kColumnBorderTip) ::SendMessageW(info->hdr.hwndFrom, TTM_SETMAXTIPWIDTH, 0, kColumnBorderTipWidth);
  // One place is kept for the closing zero, so longer text is cut.
  const auto length = std::min<size_t>(text.View().size(), kTooltipTextSize - 1);
  std::copy_n(text.View().data(), length, tooltipText_);
  tooltipText_[length] = 0;
  info->hinst = nullptr;
  // The control reads the text after this method returns, when the local string is gone, so it
  // gets the view's own buffer.
  info->lpszText = tooltipText_;
  tooltipShown_ = 1;
  return 1;
}
