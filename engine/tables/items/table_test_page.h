// A page document with tables, laid out by the line layouter on the test
// font (every character 8 px wide, lines 16 px high), for the table tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"

class TableTestPage : public EditTestPage {
 protected:
  // Layout edits are asked without the spacer image prompt, as after the
  // user chose to do without spacer images.
  void SetUp() override {
    RegisterTableItemClass();
    SetUseSpacerImages(false);
  }

  // Opens the body markup and lays it out at the width.
  void Lay(const std::string& body, int width = 600, int mode = 3) {
    Open(body);
    Relayout(width, mode);
  }
  void Relayout(int width, int mode = 3) {
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayBodyInto(*list_, &view_, width, mode);
  }
  // Lays the page's body out into list for the view.
  void LayBodyInto(ViewBlockList& list, LayoutViewHost* view, int width = 600, int mode = 3) {
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = &resolver_;
    p.start.Set(doc_->GetBodyRun(), kOffsetBefore);
    p.end.Set(doc_->GetBodyRun(), kOffsetAfter);
    p.mode = mode;
    p.view = view;
    list.SetBlockLayouter(&layouter_);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc_.dc);
  }

  // The nth table item of the top list.
  ViewItemTable* Table(int nth = 0) {
    int seen = 0;
    for (ViewBlock* block : list_->blocks)
      for (ViewItem* item : block->items)
        if (item->type == kItemTable && seen++ == nth) return static_cast<ViewItemTable*>(item);
    ADD_FAILURE() << "no table " << nth;
    return nullptr;
  }

  // The first table inside a cell of the first table.
  ViewItemTable* Nested() {
    ViewItemTable* outer = Table();
    for (int k = 0; k < outer->RowCount(); ++k)
      for (int j = 0; j < outer->columnCount; ++j)
        if (ViewItemTableCell* cell = outer->GetCell(k, j))
          for (ViewBlock* block : cell->List()->blocks)
            for (ViewItem* item : block->items)
              if (item->type == kItemTable) return static_cast<ViewItemTable*>(item);
    ADD_FAILURE() << "no nested table";
    return nullptr;
  }

  int Steps() { return doc_->GetHistory().UndoCount(); }
  int NewestOpcode() {
    EditDescriptor d(0);
    doc_->GetHistory().GetUndoDescriptor(&d);
    return d.GetOpcode();
  }

  // The table's state with the slots refreshed from the layout.
  TableState* State(ViewItemTable* table) {
    TableState* state = table->GetTableState();
    state->Refresh(table);
    state->document = doc_;
    return state;
  }

  // Copies and deletions use the document's run factory, as the program's
  // is its documents'.
  void UseDocumentFactory() {
    factory_ = &doc_->GetRunFactory();
    GetModelNeighbours().applicationRunFactory = [] { return factory_; };
  }
  // Cell layouts kept on the runs name the view: they go before it does.
  void TearDown() override {
    GetModelNeighbours().applicationRunFactory = nullptr;
    list_.reset();
    if (doc_) InvalidateDocument(doc_->GetRootRun());
    // Cell runs the history keeps may hold layouts naming the view too.
    holder_.reset();
    doc_ = nullptr;
  }

  PageStyleResolver resolver_{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter_;
  TestFontDC dc_;
  // A view whose modes the tests switch.
  class TableView : public RecordingView {
   public:
    bool InLayoutMode() const override { return layoutMode; }
    bool ShowsExpandedTables() const override { return expandedTables; }
    bool layoutMode = false;
    bool expandedTables = false;
  };
  TableView view_;  // outlives the lists, which tell it when they go
  std::unique_ptr<ViewBlockList> list_;
  static inline RunFactory* factory_ = nullptr;
};
