// A table's tool tips: the strips along its edges and over its cell gaps go
// to a tool-tip control over the view's window, follow the grid when it
// moves, and leave out what lies in locked regions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/runs/locked_region_set.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/items/table_tool_tip_spares.h"
#include "platform/afx/common_ctrls.h"

namespace {

class LockedRunQueries : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  bool HasLockedObjects() const override { return true; }
  bool CollectIntersecting(const RunRange& range, std::vector<Run*>*) const override {
    return range.start.run == locked;
  }
  Run* locked = nullptr;
};

class TipsView : public DecorationTestHost {
 public:
  CWnd*& owner = toolTipOwner;
};

class TableItemToolTips : public TableTestPage {
 protected:
  void SetUp() override {
    TableTestPage::SetUp();
    ASSERT_TRUE(window_.CreateEx(0, nullptr, u"view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    tips_.owner = &window_;
  }
  void TearDown() override {
    TableTestPage::TearDown();
    window_.DestroyWindow();
  }
  std::vector<RECT> Slots(ViewItemTable* table) {
    std::vector<RECT> slots;
    table->ForEachCell(
        [](ViewItemTableCell*, const RECT& slot, int, int, int, int, void* user) {
          static_cast<std::vector<RECT>*>(user)->push_back(slot);
          return 1;
        },
        &slots);
    return slots;
  }
  // The control's own record of the tool.
  RECT ToolRect(ViewItemTable* table, int id) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = window_.m_hWnd;
    info.uId = static_cast<UINT_PTR>(id);
    EXPECT_TRUE(table->ToolTipControl()->SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
    return info.rect;
  }

  CWnd window_;
  TipsView tips_;
};

TEST_F(TableItemToolTips, EdgesAndCellGapsGetStripsThatFollowTheGrid) {
  Lay("<table border=\"1\" cellspacing=\"4\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", 300);
  ViewItemTable* table = Table();
  table->UpdateToolTips(nullptr, 0, 0);
  EXPECT_EQ(table->ToolTipControl(), nullptr);  // no view, no window: nothing

  table->UpdateToolTips(&tips_, 0, 0);
  ASSERT_NE(table->ToolTipControl(), nullptr);
  const std::vector<TableToolTipStrip>& tools = table->ToolTips();
  // Three edge strips; a left gap for each second cell, a top gap for each
  // second-row cell.
  ASSERT_EQ(tools.size(), 7u);
  EXPECT_EQ(table->ToolTipControl()->SendMessage(TTM_GETTOOLCOUNT), 7);
  EXPECT_EQ(tools[0].id, kTableEdgeTipBase);
  EXPECT_EQ(tools[1].id, kTableEdgeTipBase + 1);
  EXPECT_EQ(tools[2].id, kTableEdgeTipBase + 2);
  const std::vector<RECT> slots = Slots(table);
  ASSERT_EQ(slots.size(), 4u);
  // The second cell of the first row: its left gap.
  EXPECT_EQ(tools[3].id, kCellLeftGapTipBase + 3);
  EXPECT_EQ(tools[3].rect.left, slots[1].left - 4 - 2);
  EXPECT_EQ(tools[3].rect.right, slots[1].left + 2);
  EXPECT_EQ(tools[3].rect.top, slots[1].top - 2);
  // The first cell of the second row: its top gap only.
  EXPECT_EQ(tools[4].id, kCellAboveGapTipBase + 5);
  EXPECT_EQ(tools[4].rect.top, slots[2].top - 4 - 2);
  EXPECT_EQ(tools[4].rect.bottom, slots[2].top + 2);
  // The last cell: both.
  EXPECT_EQ(tools[5].id, kCellLeftGapTipBase + 5);
  EXPECT_EQ(tools[6].id, kCellAboveGapTipBase + 6);
  RECT bounds;
  table->GetAbsoluteRect(&bounds);
  EXPECT_EQ(ToolRect(table, kTableEdgeTipBase).bottom, bounds.bottom + 6);

  // Moved: the control's tools move with the records.
  table->MoveToolTips(5, 7);
  EXPECT_EQ(table->ToolTips()[3].rect.left, slots[1].left - 6 + 5);
  const RECT moved = ToolRect(table, kCellLeftGapTipBase + 3);
  EXPECT_EQ(moved.left, slots[1].left - 6 + 5);
  EXPECT_EQ(moved.top, slots[1].top - 2 + 7);

  // Drawn after the table moved down: the tools follow the grid.
  const int before = ToolRect(table, kTableEdgeTipBase).top;
  table->MoveBy(0, 9);
  table->Draw(&dc_.dc, list_.get(), &resolver_);
  EXPECT_EQ(ToolRect(table, kTableEdgeTipBase).top, before + 9);
  table->MoveBy(0, -9);

  // Again with an offset: the tools are replaced, not added to.
  table->UpdateToolTips(&tips_, 0, 10);
  ASSERT_EQ(table->ToolTips().size(), 7u);
  EXPECT_EQ(table->ToolTipControl()->SendMessage(TTM_GETTOOLCOUNT), 7);
  EXPECT_EQ(ToolRect(table, kTableEdgeTipBase).bottom, bounds.bottom + 6 + 10);
}

TEST_F(TableItemToolTips, LockedTablesAndCellsAddNoStrips) {
  Lay("<table cellspacing=\"4\"><tr><td>a</td><td>b</td></tr></table>", 300);
  ViewItemTable* table = Table();
  LockedRunQueries locks;
  tips_.locks = &locks;
  locks.locked = table->run;
  table->UpdateToolTips(&tips_, 0, 0);
  ASSERT_EQ(table->ToolTips().size(), 1u);  // only the second cell's left gap
  EXPECT_EQ(table->ToolTips()[0].id, kCellLeftGapTipBase);

  locks.locked = table->GetCell(0, 1)->run;
  table->UpdateToolTips(&tips_, 0, 0);
  ASSERT_EQ(table->ToolTips().size(), 3u);  // the edges; the locked cell's gap left out
  for (const TableToolTipStrip& tool : table->ToolTips()) EXPECT_LT(tool.id, kCellAboveGapTipBase);
}

// A view whose tables lay out with tips: scrolled, and holding rebuilds
// back while asked to.
class ScrolledTipsView : public DecoratedTestView {
 public:
  POINT ScrollPosition() override { return scroll; }
  bool DeferToolTipUpdate(ViewItemTable* table) override {
    if (defer) deferred.push_back(table);
    return defer;
  }
  POINT scroll{0, 0};
  bool defer = false;
  std::vector<ViewItemTable*> deferred;
};

TEST_F(TableItemToolTips, AFinalLayoutRebuildsTheTipsAtTheScrollPosition) {
  struct Case {
    const char* name;
    bool defer, decoratorInLayoutMode, layoutMode;
    size_t tips;
    bool wholeViewRepainted;
  } cases[] = {
      {"at once", false, false, false, 7, false},
      {"held back by the view", true, false, false, 0, false},
      {"layout-mode decorator", false, true, false, 0, false},
      {"view in layout mode", false, false, true, 7, true},
  };
  for (const Case& c : cases) {
    Open("<table border=\"1\" cellspacing=\"4\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
    ScrolledTipsView view;
    view.toolTipOwner = &window_;
    view.scroll = POINT{0, 10};
    view.defer = c.defer;
    view.layoutMode = c.layoutMode;
    std::unique_ptr<TableDecorator> decorator = CreateTableDecorator(c.decoratorInLayoutMode);
    if (c.decoratorInLayoutMode) view.decorator = decorator.get();
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayBodyInto(*list_, &view, 300);
    ViewItemTable* table = Table();
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->ToolTips().size(), c.tips) << c.name;
    EXPECT_EQ(view.deferred.size(), c.defer ? 1u : 0u) << c.name;
    if (c.tips) {
      RECT bounds;
      table->GetAbsoluteRect(&bounds);
      EXPECT_EQ(table->ToolTips()[0].rect.bottom, bounds.bottom + 6 - 10) << c.name << ": tips sit in client points";
    }
    bool whole = false;
    for (const RECT& r : view.RecordingView::invalidated) whole = whole || r.top < -0x10000000;
    EXPECT_EQ(whole, c.wholeViewRepainted) << c.name;
    list_.reset();
  }
}

// A view that keeps the controls of the tables that go.
class SparingTipsView : public DecoratedTestView {
 public:
  TableToolTipSpares* ToolTipSpares() override { return &spares; }
  TableToolTipSpares spares;
};

TEST_F(TableItemToolTips, TablesLaidOutAgainTakeTheControlsTheirPredecessorsHad) {
  const char* twoByTwo =
      "<table width=\"100%\" border=\"1\" cellspacing=\"4\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td>"
      "</tr></table>";
  Open(twoByTwo);
  SparingTipsView view;
  view.toolTipOwner = &window_;
  list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
  LayBodyInto(*list_, &view, 300);
  CToolTipCtrl* control = Table()->ToolTipControl();
  ASSERT_NE(control, nullptr);
  const std::vector<TableToolTipStrip> first = Table()->ToolTips();
  ASSERT_EQ(first.size(), 7u);

  struct Case {
    const char* name;
    int width;
    const char* page;  // null: the same page
  } cases[] = {
      {"laid out again unchanged", 300, nullptr},
      {"narrower: the same tools elsewhere", 200, nullptr},
      {"a table of three columns: other tools", 300,
       "<table cellspacing=\"4\"><tr><td>a</td><td>b</td><td>c</td></tr></table>"},
  };
  for (const Case& c : cases) {
    if (c.page) {
      list_.reset();  // the table goes; its control waits
      ASSERT_EQ(view.spares.Count(), 1u) << c.name;
      Open(c.page);
      list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    }
    LayBodyInto(*list_, &view, c.width);
    ViewItemTable* table = Table();
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->ToolTipControl(), control) << c.name << ": the kept control is used again";
    EXPECT_EQ(view.spares.Count(), 0u) << c.name;
    // The control holds exactly what a table making its own would.
    TipsView fresh;
    fresh.owner = &window_;
    const std::vector<TableToolTipStrip> tools = table->ToolTips();
    ViewItemTable* again = Table();
    again->UpdateToolTips(&fresh, 0, 0);
    EXPECT_EQ(again->ToolTips(), tools) << c.name;
    EXPECT_EQ(control->SendMessage(TTM_GETTOOLCOUNT), static_cast<LRESULT>(tools.size())) << c.name;
    for (const TableToolTipStrip& tool : tools) {
      const RECT r = ToolRect(table, tool.id);
      EXPECT_TRUE((TableToolTipStrip{tool.id, r} == tool)) << c.name << ": tool " << tool.id;
    }
    if (!c.page && c.width == 300) EXPECT_EQ(tools, first) << c.name;
    if (c.width != 300) EXPECT_NE(tools, first) << c.name << ": the narrower table moved its tools";
  }

  // A control kept over another window is not taken.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
  list_.reset();
  ASSERT_EQ(view.spares.Count(), 1u);
  view.toolTipOwner = &other;
  Open(twoByTwo);
  list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
  LayBodyInto(*list_, &view, 300);
  EXPECT_NE(Table()->ToolTipControl(), control);
  EXPECT_EQ(view.spares.Count(), 1u);
  list_.reset();
  other.DestroyWindow();
}

// A table that is its block's first item has the block laid out again.
TEST_F(TableItemToolTips, ATableOpeningItsBlockClearsTheBlocksLaidOutFlag) {
  Lay("<table><tr><td>a</td></tr></table>", 300);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  BlockLayoutContext ctx;
  ctx.list = list_.get();
  ctx.resolver = &resolver_;
  ctx.dc = &dc_.dc;
  ViewBlock* block = list_->Block(0);
  ctx.block = block;
  ctx.itemIndex = 0;
  block->laidOut = 1;
  table->rect.right = table->rect.left + 300;
  table->Layout(&ctx);
  EXPECT_EQ(block->laidOut, 0);
  block->laidOut = 1;
  ctx.itemIndex = 1;
  table->rect.right = table->rect.left + 300;
  table->Layout(&ctx);
  EXPECT_EQ(block->laidOut, 1) << "not its block's first item";
}

}  // namespace
