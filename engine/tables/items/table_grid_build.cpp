// Rows and cells from the runs: rows in display order, a slot per grid
// column, null slots where spans reach.
#include <algorithm>

#include "engine/layout/lines/block_layout_context.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// A run that is its own host is never hidden here; one hosted by another run shows only while the
// flags ask for server markup.
bool HiddenServerMarkup(Run* run, int renderFlags) {
  return run->GetHostRun() != run && !(renderFlags & kRenderServerMarkup);
}

// Visits the elements below top, not entering nested tables (whose rows and
// cells are never ours) nor server tags that do not show their content.
template <typename Fn>
void WalkElements(Run* top, Fn fn) {
  for (Run* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
    // Skipping a child skips its whole subtree, here and for the server tags below.
    if (child->kind != RUN_ELEMENT && child->kind != RUN_EMPTY_TAG && child->kind != RUN_OBJECT_ELEMENT) continue;
    if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(child->tag))
      if (!SpecPassesThrough(*spec)) continue;
    // The callback sees an element before its descendants, so BuildRows has made a TR's row by the
    // time its cells arrive.
    fn(child);
    if (child->tag != TAG_TABLE && child->kind != RUN_EMPTY_TAG) WalkElements(child, fn);
  }
}

}  // namespace

// The cell takes the first slot of its span and null slots the rest: a column span of 3 appends
// the cell and two nulls. Row spans are only flagged, since the rows below may not exist yet;
// BuildGrid opens their slots.
void ViewItemTableRow::AddCell(Run* cellRun, BlockLayoutContext* ctx) {
  auto cell = std::make_unique<ViewItemTableCell>(this, cellRun, ctx);
  const int span = cell->columnSpan;
  if (cell->rowSpan > 1) hasRowSpan = 1;
  cells.push_back(std::move(cell));
  for (int i = 1; i < span; ++i) cells.push_back(nullptr);
}

// Starts from nothing on each call and leaves rows of unequal length, which BuildGrid then evens
// out. Source order does not matter between sections: with one row each in TFOOT, TBODY, THEAD
// order, the foot row enters at 0, the body row at 0 before it, and the head row at 0 before both.
void ViewItemTable::BuildRows(BlockLayoutContext* ctx) {
  rows.clear();
  caption.reset();
  size_t headerRows = 0;
  size_t bodyInsert = 0;
  // One walk finds rows and cells: a cell's TR comes before it, mostly as
  // the row made last.
  ViewItemTableRow* lastRow = nullptr;
  WalkElements(run, [&](Run* r) {
    if (r->tag == TAG_TD || r->tag == TAG_TH) {
      Run* rowRun = r->FindAncestorWithTag(TAG_TR);
      if (!rowRun || HiddenServerMarkup(r, renderFlags)) return;
      ViewItemTableRow* row = lastRow && lastRow->run == rowRun ? lastRow : nullptr;
      for (size_t i = 0; !row && i < rows.size(); ++i)
        if (rows[i]->run == rowRun) row = rows[i].get();
      // A cell whose TR got no row, for instance because that TR is hidden, is dropped.
      if (row) row->AddCell(r, ctx);
      return;
    }
    if (r->tag == TAG_CAPTION) {
      if (!caption && r->FindAncestorWithTag(TAG_TABLE) == run && !HiddenServerMarkup(r, renderFlags))
        caption = std::make_unique<ViewItemTableCaption>(this, r);
      return;
    }
    if (r->tag != TAG_TR || r->FindAncestorWithTag(TAG_TABLE) != run || HiddenServerMarkup(r, renderFlags)) return;
    Run* parentRun = r->GetParent();
    if (parentRun && HiddenServerMarkup(parentRun, renderFlags)) return;
    const int parentTag = parentRun && parentRun->IsTagged() ? parentRun->tag : 0;
    size_t at;
    int kind;
    if (parentTag == TAG_THEAD) {
      at = headerRows++;
      // A new head row pushes the body rows down by one, so their insertion point moves along.
      ++bodyInsert;
      kind = kRowInHead;
    } else if (parentTag == TAG_TFOOT) {
      at = rows.size();
      kind = kRowInFoot;
    } else {
      at = bodyInsert++;
      kind = parentTag == TAG_TBODY ? kRowInBody : kRowInTable;
    }
    auto row = std::make_unique<ViewItemTableRow>(this, r, kind);
    row->background = ReadBackground(r, resolver);
    // The pointer outlives later insertions, which move the owning pointers but not the row
    // objects.
    lastRow = row.get();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  });
}

// Needs the rows of BuildRows. With A (row span 2) and B above C, column 0 puts a null before C,
// so C lands under B. Going left to right, the slots left of j are already settled when column j
// is handled.
void ViewItemTable::BuildGrid(BlockLayoutContext*) {
  const size_t n = rows.size();
  // Row spans, column by column: later rows make room where a cell above
  // reaches down.
  for (size_t j = 0;; ++j) {
    bool more = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      ViewItemTableRow& r = *rows[i];
      // The last row need not be asked: its spans have no row below to reach.
      if (r.cells.size() > j + 1) more = true;
      if (!r.hasRowSpan || j >= r.cells.size()) continue;
      ViewItemTableCell* cell = r.cells[j].get();
      if (!cell || cell->rowSpan < 2) continue;
      // A span reaching past the last row is cut there.
      const size_t last = std::min(n, i + static_cast<size_t>(cell->rowSpan));
      for (size_t k = i + 1; k < last; ++k) {
        auto& slots = rows[k]->cells;
        // A row too short to reach column j is padded first, so that the insert position exists.
        if (slots.size() < j) slots.resize(j);
        for (int c = 0; c < cell->columnSpan; ++c)
          slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(j), nullptr);
      }
    }
    if (!more) break;
  }
  // Trailing null slots make no column: a table whose only cell spans 3 columns gets a column
  // count of 1. The resize below then cuts or pads each row to that width.
  columnCount = 0;
  for (auto& row : rows)
    for (size_t j = row->cells.size(); j > 0; --j)
      if (row->cells[j - 1]) {
        columnCount = std::max(columnCount, static_cast<int>(j));
        break;
      }
  for (auto& row : rows) row->cells.resize(static_cast<size_t>(columnCount));
}
