// The tables' decorations in the paint: the hatched strip along the page's
// top that layout-mode headers sit in, which header bars count as the
// current table's, and the bars drawn over the page. Also the tables whose
// child windows wait for the scroll offset.
#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

namespace {

// A header bar's height: the text height of the header font plus 2.
int HeaderStripBarHeight(CDC32* dc) {
  CFont* font = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(1, 0) : nullptr;
  CFont* old = dc->SelectObject(font ? font : HeaderLabelFont());
  TEXTMETRICW metrics{};
  const int height = dc->GetTextMetrics(&metrics) ? metrics.tmHeight : 0;
  dc->SelectObject(old);
  return height + 2;
}

Run* NearestTableAround(Run* run) {
  if (!run) return nullptr;
  return run->IsContainer() && run->tag == TAG_TABLE ? run : run->FindAncestorWithTag(TAG_TABLE);
}

// A bar measures its tab and follows its table as it draws: the bars are
// told when that moved it.
void DrawOneHeaderBar(CDC32* dc, TableHeaderBar& bar, ViewTableDecorations& decorations) {
  TableGridModel model;
  model.Init(nullptr, true);
  const TableGridModel* grid = bar.tableRun && model.BuildFromTable(bar.tableRun) ? &model : nullptr;
  const RECT before = bar.GetFullRect();
  bar.Draw(dc, decorations, decorations.GetTableGeometry(bar.tableRun, false), grid);
  const RECT after = bar.GetFullRect();
  if (!::EqualRect(&before, &after)) decorations.Bars().NoteRectChanged(&bar);
}

}  // namespace

void CorvelView::DrawLayoutHeaderStrip(CDC32* dc) {
  if (!layoutMode_ || !IsLayoutHeaderShown()) return;
  COLORREF background = 0;
  COLORREF hatch = 0;
  ViewHeaderStripColors(&background, &hatch);
  const int barHeight = HeaderStripBarHeight(dc);
  const int width = m_totalLog.cx;
  CBrush brush;
  brush.CreateHatchBrush(HS_BDIAGONAL, hatch);
  const COLORREF oldBackground = dc->SetBkColor(background);
  const int oldMode = dc->SetBkMode(OPAQUE);
  dc->FillRectLogical(RECT{0, 0, width, barHeight + 1}, &brush);
  CPen pen;
  pen.CreatePen(PS_SOLID, 0, hatch);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(0, barHeight + 1);
  dc->LineTo(width, barHeight + 1);
  dc->SelectObject(oldPen);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBackground);
}

bool CorvelView::IsHeaderBarCandidate(const TableHeaderBar& bar) {
  if (layoutMode_ && !IsLayoutHeaderShown()) return false;
  // A table inside a layer that is not drawn shows no bar.
  for (Run* run = bar.tableRun ? bar.tableRun->GetParent() : nullptr; run; run = run->GetParent())
    if (CVLMLayerNode* node = layers_->FindNode(run); node && !node->IsDrawn()) return false;
  return true;
}

void CorvelView::UpdateHeaderBarStates(const std::vector<TableHeaderBar*>& bars) {
  if (!tableDecorations_ || (document_ && document_->IsScriptUIDocument())) return;
  if (!layoutMode_ && !IsTableWidthsShown()) return;
  ViewItem* object = selection_->GetSelectedObjectItem();
  Run* selectedTable = object && object->IsType(kItemTable) ? object->run : nullptr;
  Run* aroundStart =
      selectedTable || !selection_->range.type ? nullptr : NearestTableAround(selection_->range.start.run);
  for (TableHeaderBar* bar : bars) {
    const bool candidate = IsHeaderBarCandidate(*bar);
    if (layoutMode_) {
      RunRange table;
      table.SetRunSpan(bar->tableRun, bar->tableRun);
      const bool current = candidate && bar->tableRun && SelectionTouchesTable(table);
      bar->active = bar->highlighted = current ? 1 : 0;
      continue;
    }
    bar->active = 0;
    bar->highlighted =
        candidate && bar->tableRun && (selectedTable ? selectedTable == bar->tableRun : aroundStart == bar->tableRun)
            ? 1
            : 0;
  }
}

void CorvelView::DrawTableHeaderBars(CDC32* dc) {
  if (!tableDecorations_ || hideAllVisualAids_) return;
  const bool shown =
      layoutMode_ ? showLayoutTableHeaders_ != 0 : showTableWidths_ && !(document_ && document_->IsScriptUIDocument());
  if (!shown) return;
  // Only the bars the paint reaches are looked at, a long page's hundreds
  // of others not at all.
  const std::vector<TableHeaderBar*> bars = tableDecorations_->Bars().BarsMeeting(updateRect_);
  UpdateHeaderBarStates(bars);
  for (TableHeaderBar* bar : bars) DrawOneHeaderBar(dc, *bar, *tableDecorations_);
}

void CorvelView::RedrawHeaderBarsBefore(CDC32* dc, const TableHeaderBar* bar) {
  if (!tableDecorations_) return;
  const std::vector<TableHeaderBar*> bars = tableDecorations_->Bars().Bars();
  const auto end = std::find(bars.begin(), bars.end(), bar);
  if (end == bars.end()) return;
  for (auto it = bars.begin(); it != end; ++it) DrawOneHeaderBar(dc, **it, *tableDecorations_);
}

void CorvelView::AddPendingTableUpdate(ViewItemTable* table) {
  if (table && std::find(pendingTableUpdates_.begin(), pendingTableUpdates_.end(), table) == pendingTableUpdates_.end())
    pendingTableUpdates_.push_back(table);
}

void CorvelView::RemovePendingTableUpdate(ViewItemTable* table) { std::erase(pendingTableUpdates_, table); }

void CorvelView::FlushPendingTableUpdates() {
  // The cells' controls are placed again against the current scroll offset.
  std::vector<ViewItemTable*> tables;
  tables.swap(pendingTableUpdates_);
  for (ViewItemTable* table : tables) table->RefreshCellWindows(nullptr);
}
