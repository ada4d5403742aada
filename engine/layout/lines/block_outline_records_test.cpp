// The block layout hands every finished line to the installed outline
// records and makes the room they ask for above the line; a text item whose
// own region shows a name tab is at least as wide as the tab.
#include "engine/layout/lines/block_outline_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

struct Journal {
  int made = 0;
  int cleared = 0;
  std::vector<int> lineFirstItems;
  std::vector<int> shifts;
};

class FakeRecords : public BlockOutlineRecords {
 public:
  FakeRecords(Journal* journal, int room) : journal_(journal), room_(room) {}
  void Clear() override { ++journal_->cleared; }
  int CollectLine(BlockLayoutContext* ctx) override {
    journal_->lineFirstItems.push_back(ctx->firstItemOnLine);
    return room_;
  }
  void ShiftLine(int dy) override { journal_->shifts.push_back(dy); }

 private:
  Journal* journal_;
  int room_;
};

class FakeOutlines : public OutlineServices {
 public:
  std::unique_ptr<BlockOutlineRecords> MakeRecords() override {
    ++journal.made;
    return std::make_unique<FakeRecords>(&journal, room);
  }
  int NameTabWidth(Run* run) override { return run == tabbed ? tabWidth : 0; }
  Run* FindBlockOutlineRun(Run*, ViewBlockList*) override { return nullptr; }
  void DeferListOutlines(ViewBlockList*, const RECT&) override { ++deferred; }

  Journal journal;
  int deferred = 0;
  int room = 0;
  Run* tabbed = nullptr;
  int tabWidth = 0;
};

struct Installed {
  explicit Installed(OutlineServices* s) { SetOutlineServices(s); }
  ~Installed() { SetOutlineServices(nullptr); }
};

TEST(BlockOutlineRecords, LinesMakeRoomForTabs) {
  struct Case {
    int renderFlags;
    int room;
    int moved;  // how far each line moves down
  };
  const Case cases[] = {
      {1, 6, 6}, {1, 0, 0}, {0, 6, 0},  // without render flags no records are taken
  };
  for (const Case& c : cases) {
    FakeOutlines outlines;
    outlines.room = c.room;
    Installed installed(&outlines);
    LinePage page;
    page.Text(page.body, u"aaa bbb");
    page.layouter.renderFlags = c.renderFlags;
    page.Layout(40);
    const std::vector<ViewItem*> items = page.Items();
    ASSERT_EQ(items.size(), 2u);
    RECT first, second;
    items[0]->GetAbsoluteRect(&first);
    items[1]->GetAbsoluteRect(&second);
    const int lineHeight = first.bottom - first.top;
    EXPECT_EQ(first.top, c.moved);
    EXPECT_EQ(second.top, lineHeight + 2 * c.moved);
    EXPECT_EQ(page.list.Block(0)->bounds.bottom, 2 * lineHeight + 2 * c.moved);
    EXPECT_EQ(outlines.journal.made, 1);
    EXPECT_EQ(outlines.journal.cleared, 1);
    const std::vector<int> lines = c.renderFlags ? std::vector<int>{0, 1} : std::vector<int>{};
    const std::vector<int> shifts = c.renderFlags && c.room ? std::vector<int>{c.room, c.room} : std::vector<int>{};
    EXPECT_EQ(outlines.journal.lineFirstItems, lines);
    EXPECT_EQ(outlines.journal.shifts, shifts);
    ASSERT_NE(page.list.Block(0)->outlines, nullptr);
  }
}

// A view whose selection ends at the second line's item.
class SelectingView : public RecordingView, public ViewPaintHost {
 public:
  ViewPaintHost* PaintHost() override { return this; }
  ViewSelection* GetSelection() override { return &selection; }
  RECT GetVisibleArea() override { return {0, 0, 400, 300}; }
  ViewSelection selection;
};

TEST(BlockOutlineRecords, TheSelectionMovesWithItsLine) {
  FakeOutlines outlines;
  outlines.room = 5;
  Installed installed(&outlines);
  LinePage page;
  page.Text(page.body, u"aaa bbb");
  page.layouter.renderFlags = 1;
  SelectingView view;
  view.selection.start.Set(&page.list, 0, 0);
  view.selection.end.Set(&page.list, 0, 1);
  view.selection.startCaret = {8, 0, 8, 16};
  view.selection.endCaret = {50, 0, 50, 16};
  view.selection.endSet = 1;  // the start is not set: its rectangle stays
  LayoutParams p;
  p.width = 40;
  p.viewHeight = 300;
  p.resolver = &page.resolver;
  p.start.Set(page.body, kOffsetBefore);
  p.end.Set(page.body, kOffsetAfter);
  p.view = &view;
  page.list.SetBlockLayouter(&page.layouter);
  page.list.SetLayoutParams(p);
  page.list.LayoutAll(&page.dc.dc);
  EXPECT_EQ(view.selection.startCaret.top, 0);
  EXPECT_EQ(view.selection.endCaret.top, 5);
  EXPECT_EQ(view.selection.endCaret.bottom, 21);
  page.list.view = nullptr;
}

TEST(BlockOutlineRecords, NoRecordsWithoutTheOutlineLibrary) {
  // The table library's tests in this program may have installed it.
  OutlineServices* installed = GetOutlineServices();
  SetOutlineServices(nullptr);
  LinePage page;
  page.Text(page.body, u"aaa");
  page.layouter.renderFlags = 1;
  page.Layout(40);
  EXPECT_EQ(page.list.Block(0)->outlines, nullptr);
  SetOutlineServices(installed);
}

// An item that ends leaving its own outlined region (here a FONT with
// OUTLINE, the item starting inside it) grows to its name tab.
TEST(BlockOutlineRecords, TextItemHoldsItsRegionsNameTab) {
  struct Case {
    int width;
    int status;
    int used;
  };
  const Case cases[] = {
      {200, kLayoutBeforeObject, 60},
      {40, kLayoutNoFit, 60},
  };
  for (const Case& c : cases) {
    FakeOutlines outlines;
    Installed installed(&outlines);
    LinePage page;
    ::Run* font = page.Element(page.body, TAG_FONT);
    font->SetAttribute(ATTR_OUTLINE, u"Region", nullptr);
    page.Text(font, u"ab");
    outlines.tabbed = font;
    outlines.tabWidth = 60;
    RunPos start;
    start.Set(font, kOffsetInsideStart);
    const LoneTextItem item = LayOutLoneTextItem(page, start, c.width, 1);
    EXPECT_EQ(item.status, c.status) << c.width;
    EXPECT_EQ(item.rect.right - item.rect.left - item.rightSlack, c.used) << c.width;
  }
}

}  // namespace
