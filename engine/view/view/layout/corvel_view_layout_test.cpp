// When the view lays out: holds, pending updates and rebuilds, edits inside
// and outside the BODY, a page that cannot be laid out, frames that show or
// hide the view or take no edits; and its sizes, and how the window follows
// a scaled scroll bar when they change.
#include <QColor>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "platform/gdi/sys_colors.h"

namespace {

// A view whose layout never gets a block down.
class UnpaginatedView : public CZCorvelView {
  // The test window is given its view as a RUNTIME_CLASS, so the class has to be creatable by name
  // at run time.
  DECLARE_DYNCREATE(UnpaginatedView)

 protected:
  // With false from the first call on, the list's cursor stays below zero: no block ever counts as
  // laid out.
  bool LayOutNextBlock(CDC32*) override { return false; }
};
IMPLEMENT_DYNCREATE(UnpaginatedView, CZCorvelView)

// Lays out no block: every line finds no run.
class RunlessLayouter : public BlockLayouter {
 public:
  // The error is thrown from inside the view's layout pass, and OnUpdate has to catch it: the test
  // expects nothing to reach its own call.
  void LayoutBlock(BlockLayoutContext&) override { throw LayoutPaginationError{}; }
};

class ReadOnlyFrame : public CorvelFrame {
  DECLARE_DYNCREATE(ReadOnlyFrame)

 public:
  // Set in the constructor, so the flag already stands when a view is created inside the frame.
  ReadOnlyFrame() { noEditing_ = true; }
};
IMPLEMENT_DYNCREATE(ReadOnlyFrame, CorvelFrame)

TEST_F(ViewWindowTest, HoldsPostponeLayoutUntilTheLastReleaseAndARebuildWinsOverAnUpdate) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  int updates = view->UpdateCount();
  // Holds nest. Two of them bring the count to 2, the update asked for in between is only
  // remembered, the first release brings the count to 1 and runs nothing, and the second brings it
  // to 0 and runs that one update.
  view->DeferUpdates(true, false);
  view->DeferUpdates(true, false);
  view->OnUpdate(nullptr, 0, nullptr);
  view->DeferUpdates(false, false);
  EXPECT_EQ(view->UpdateCount(), updates);
  view->DeferUpdates(false, false);
  EXPECT_EQ(view->UpdateCount(), updates + 1) << "once, at the second release";
  EXPECT_EQ(view->GetHoldCount(), 0);

  // An update and then a rebuild while held: the release runs the rebuild
  // (with its own layout pass) only.
  const int rebuilds = view->RebuildCount();
  // Read again, because the part above already ran an update of its own.
  updates = view->UpdateCount();
  view->DeferUpdates(true, false);
  view->OnUpdate(nullptr, 0, nullptr);
  view->RebuildView(false);
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  view->DeferUpdates(false, false);
  // Both counters rise by exactly one. The single update is the rebuild's own layout pass; a rise
  // of two would mean that the remembered update ran besides it.
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(view->UpdateCount(), updates + 1);

  // A hold posted to the view's queue arrives with the queue.
  view->DeferUpdates(true, true);
  // The second argument posts the request instead of carrying it out, so the count still reads 0
  // until the queue is pumped. The posted release below goes the same way.
  EXPECT_EQ(view->GetHoldCount(), 0);
  PumpUntilIdle();
  EXPECT_EQ(view->GetHoldCount(), 1);
  view->DeferUpdates(false, true);
  PumpUntilIdle();
  EXPECT_EQ(view->GetHoldCount(), 0);
}

TEST_F(ViewWindowTest, FlushingPendingLayoutLaysOutOnceAndKeepsTheHolds) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  int updates = view->UpdateCount();
  // The result is the number of holds in force, here 0. With nothing pending the call must not
  // cost a layout pass.
  EXPECT_EQ(view->FlushPendingLayout(), 0);
  EXPECT_EQ(view->UpdateCount(), updates);
  for (int i = 0; i < 3; ++i) view->DeferUpdates(true, false);
  view->OnUpdate(nullptr, 0, nullptr);
  // A flush runs the pending update in spite of the three holds and returns their number. The
  // holds stay, so each of them still needs its own release.
  EXPECT_EQ(view->FlushPendingLayout(), 3);
  EXPECT_EQ(view->UpdateCount(), updates + 1);
  EXPECT_EQ(view->GetHoldCount(), 3);
  for (int i = 0; i < 3; ++i) view->DeferUpdates(false, false);
  EXPECT_EQ(view->UpdateCount(), updates + 1) << "nothing was left pending";
}

TEST_F(ViewWindowTest, AnEditInTheHeadLeavesTheLayoutAndOneInTheBodyLaysItOutAgain) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  // The list has to be complete before its first block is remembered and its update count taken,
  // or layout still due in idle time would be counted as the edit's doing.
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  // Kept as a pointer: finding the same object in the list after the edit shows that the list was
  // not built anew.
  ViewBlock* first = list->Block(0);
  const int updates = view->UpdateCount();
  ::Run* title = FindText(doc_->GetTitleRun(), u"About us");
  ASSERT_NE(title, nullptr);
  RunRange inTitle(RunPos{title, 0}, RunPos{title, 0}, 2);
  ASSERT_EQ(doc_->InsertText(inTitle, u"All ", 4), S_OK);
  // The title has no place in the layout, so the document changes while the list stays complete,
  // its first block clean and the update count as it was.
  EXPECT_TRUE(list->complete);
  EXPECT_EQ(list->Block(0), first);
  EXPECT_FALSE(first->dirty);
  EXPECT_EQ(view->UpdateCount(), updates);
  EXPECT_EQ(view->RebuildCount(), 1);

  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  RunRange inBody(RunPos{text, 0}, RunPos{text, 0}, 2);
  ASSERT_EQ(doc_->InsertText(inBody, u"Our ", 4), S_OK);
  // One update and no rebuild: the rebuild count is still the 1 that opening the page left behind,
  // so an edit in the body lays out within the existing list.
  EXPECT_EQ(view->UpdateCount(), updates + 1);
  EXPECT_EQ(view->RebuildCount(), 1);
  // A cursor of zero or more means that at least the first block is down again; a view that lays
  // out nothing keeps it below zero.
  EXPECT_GE(list->cursor, 0);
  EXPECT_TRUE(view->GetViewSelection()->IsValid()) << "the caret follows the edit into the new layout";
}

// Every block's bounds and every item's type and place, a line each.
std::vector<std::string> Geometry(ViewBlockList* list) {
  std::vector<std::string> lines;
  const auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  for (ViewBlock* block : list->blocks) {
    lines.push_back("block " + text(block->bounds));
    for (ViewItem* item : block->items) {
      RECT r;
      // Absolute places, so that a block that moved shows in its items' lines as well as in its
      // own.
      item->GetAbsoluteRect(&r);
      lines.push_back("  item " + std::to_string(item->type) + " " + text(r));
    }
  }
  return lines;
}

TEST_F(ViewWindowTest, AWholePageBoldUndoneLaysOutAsTheFreshPageAndAStyleChangedSinceShowsInTheNextLayout) {
  // Many blocks under shared ancestors, which every block's layout asks about.
  std::string page = "<html><head><title>Shared</title></head><body>\r\n<div id=\"wrap\">\r\n";
  // Every tenth paragraph is followed by a list (3, 13, 23 and so on) and every tenth by a table
  // (7, 17, 27), which makes 12 of each among the 120 paragraphs, all inside the one wrapper.
  for (int i = 0; i < 120; ++i) {
    page += "<p>Paragraph " + std::to_string(i) + " under the shared wrapper.</p>\r\n";
    if (i % 10 == 3) page += "<ul><li>One item</li><li>Another item</li></ul>\r\n";
    if (i % 10 == 7) page += "<table border=\"1\"><tr><td>Cell</td><td>Wider cell text</td></tr></table>\r\n";
  }
  page += "</div>\r\n</body></html>\r\n";
  WritePage("shared.html", page);
  CorvelView* view = Open("shared.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  ASSERT_GT(list->BlockCount(), 10);
  // A copy of the texts, not of pointers: the blocks may be replaced by the edits below, and only
  // their places and types have to come out the same.
  const std::vector<std::string> fresh = Geometry(list);

  ::Run* body = doc_->GetBodyRun();
  const RunRange whole(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 2);
  ASSERT_TRUE(view->SelectRunRange(whole));
  SelectionCommand bold(*doc_);
  ASSERT_TRUE(bold.ToggleCharacterMarkupOn(*view->GetSelectionRange(), TAG_B, false));
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  // The command is asked for TAG_B, yet the markup it writes is strong. The check makes sure that
  // Bold really changed the page, since an undo of nothing would pass the comparison below.
  ASSERT_NE(Body().find("<strong>"), std::string::npos);
  ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_TRUE(list->complete);
  // By now the text has been laid out as bold and as plain again. Anything still kept from the
  // bold pass would show as a different width, height or line.
  EXPECT_EQ(Geometry(list), fresh);

  // What one layout worked out about the wrapper is not what the next one
  // finds: its content moves right.
  ::Run* wrapper = FirstOfTag(body, TAG_DIV);
  ASSERT_NE(wrapper, nullptr);
  const RunRange around(RunPos{wrapper, kOffsetBefore}, RunPos{wrapper, kOffsetAfter}, 2);
  // The wrapper's own style changes, not the paragraphs', so their new place can only come from
  // asking the ancestor again.
  ASSERT_EQ(SetAttribute(*doc_, around, wrapper, ATTR_STYLE, CString(u"margin-left: 300px")), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_TRUE(list->complete);
  ::Run* last = FindText(body, u"Paragraph 119 ");
  ASSERT_NE(last, nullptr);
  int lines = 0;
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items) {
      // The text found is a run inside the paragraph, while the item carries the paragraph's run,
      // so the item is compared with the text's parent.
      if (item->run != last->parent) continue;
      RECT r;
      item->GetAbsoluteRect(&r);
      EXPECT_GE(r.left, 300);
      ++lines;
    }
  // Without this count the loop would also pass if it met no matching item at all. The paragraph
  // is expected to give exactly one.
  EXPECT_EQ(lines, 1);
}

TEST_F(ViewWindowTest, APageWhoseFirstBlockCannotBeLaidOutEndsInOneRebuildNotALoop) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(UnpaginatedView));
  ASSERT_NE(view, nullptr);
  // Taken after opening, so that whatever rebuilds the failing page already went through are not
  // counted against the update below.
  const int rebuilds = view->RebuildCount();
  EXPECT_LT(view->GetBlockList()->cursor, 0);
  view->OnUpdate(nullptr, 0, nullptr);
  // The update fails and falls back on a rebuild, whose own layout fails the same way. That second
  // failure must not ask for another rebuild, or the view would never return.
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  // Neither idle time nor painting tries again by itself.
  EXPECT_FALSE(double_.RunIdleOnce());
  // Grabbing the picture paints the window, so the rebuild count checked next covers painting as
  // well as the queue.
  const QImage grey = Grab(view, "unpaginated");
  PumpUntilIdle();
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  const QRect client = ClientArea(view);
  // The mask drops the alpha byte. A system colour keeps red in its lowest byte and a QImage pixel
  // keeps blue there, so the colour is taken apart and put together again: red 240, green 200,
  // blue 10 is 0x0AC8F0 in the one and 0xF0C80A in the other.
  EXPECT_EQ(grey.pixel(client.center()) & 0xFFFFFF,
            ::GetSysColor(COLOR_BTNFACE) == 0
                ? 0u
                : QColor(GetRValue(::GetSysColor(COLOR_BTNFACE)), GetGValue(::GetSysColor(COLOR_BTNFACE)),
                         GetBValue(::GetSysColor(COLOR_BTNFACE)))
                          .rgb() &
                      0xFFFFFF);
}

// The layout's own failure stays inside the view: the page is laid out
// afresh once, with the view's layouter.
TEST_F(ViewWindowTest, ALineThatFindsNoRunEndsTheLayoutInOneRebuild) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  RunlessLayouter runless;
  ViewBlockList* list = view->GetBlockList();
  list->SetBlockLayouter(&runless);
  // The page is already laid out with the view's layouter. Its blocks have to be marked for layout
  // again, so that the update reaches the layouter that throws.
  list->InvalidateAll();
  const int rebuilds = view->RebuildCount();
  EXPECT_NO_THROW(view->OnUpdate(nullptr, 0, nullptr));
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  // The rebuild puts the view's layouter back. The list has to let go of this one in any case,
  // since it lives on the test's stack and is gone before the window closes.
  EXPECT_NE(view->GetBlockList()->GetBlockLayouter(), &runless);
}

TEST_F(ViewWindowTest, AViewInAFrameThatTakesNoEditsRegistersNothingAndStartsHeld) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(ReadOnlyFrame));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsRegisteredForIdle());
  EXPECT_FALSE(view->IsRegisteredAsProvider());
  EXPECT_EQ(double_.IdleHandlerCount(), 0u);
  // The view begins with one hold that the test never releases, so updates of its layout stay
  // postponed.
  EXPECT_EQ(view->GetHoldCount(), 1);
  const std::string before = SourceOf(*doc_);
  Type(view, "abc");
  PumpUntilIdle();
  // The typed keys reach the view's window, and the document's source has to come out unchanged,
  // character for character.
  EXPECT_EQ(SourceOf(*doc_), before);
}

TEST_F(ViewWindowTest, TheFrameShowingOrHidingItsDesignViewHoldsAndReleasesIt) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  frame->ShowViews(kSourceViewOnly);
  // A frame that shows only the source has no use for the design view's layout, so the view takes
  // one hold for as long as it is hidden.
  EXPECT_EQ(view->GetHoldCount(), 1);
  frame->ShowViews(kSourceViewOnly);
  EXPECT_EQ(view->GetHoldCount(), 1) << "no change, no second hold";
  const int updates = view->UpdateCount();
  view->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(view->UpdateCount(), updates);
  // Another frame's news changes nothing.
  view->ListenToMessage(nullptr, kDesignViewOnly);
  EXPECT_EQ(view->GetHoldCount(), 1);
  frame->ShowViews(kSourceAndDesignViews);
  EXPECT_EQ(view->GetHoldCount(), 0);
  // The update asked for while the view was hidden was only remembered; the release that comes
  // with showing the view runs it once.
  EXPECT_EQ(view->UpdateCount(), updates + 1);
}

TEST_F(ViewWindowTest, WithoutASelectionManagerTheViewRefusesItsWindow) {
  // Has to be set before the page is opened, since the view looks for the manager while its window
  // is being created.
  double_.withSelectionManager = false;
  EXPECT_EQ(Open("about.html"), nullptr);
  // The refused view must not stay behind in the list of live views either.
  EXPECT_EQ(CorvelView::FirstLiveView(), nullptr);
}

TEST_F(ViewWindowTest, MarginOverridesAndTheRulerUnitsSetting) {
  // The setting is read without regard to case, and an empty or unknown word falls back on pixels.
  const struct {
    const char16_t* units;
    int expected;
  } cases[] = {{u"centimeters", CorvelView::kCentimeters},
               {u"Inches", CorvelView::kInches},
               {u"PIXELS", CorvelView::kPixels},
               {u"", CorvelView::kPixels},
               {u"furlongs", CorvelView::kPixels}};
  for (const auto& c : cases) {
    // Each case stores its setting first and then makes a new view. The view never gets a window,
    // so it can be deleted directly.
    double_.SetString(u"Ruler Defaults", u"Units", c.units);
    CorvelView* view = new CZCorvelView;
    EXPECT_EQ(view->GetRulerUnits(), c.expected);
    delete view;
  }
  CorvelView view;
  int x = 0;
  int y = 0;
  view.GetMarginOverrides(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  // The value -1 means no override, but only while both are -1. Once one of them is set, the
  // other's -1 is taken as 0, so (-1, 8) reads back as (0, 8), and setting both to -1 clears them
  // again.
  view.SetMarginOverrides(-1, 8);
  view.GetMarginOverrides(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 8);
  view.SetMarginOverrides(-1, -1);
  view.GetMarginOverrides(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(ViewWindowTest, PageMarginsComeFromTheBodyAndOnlyZeroMarginsTakeTheOverrides) {
  WritePage("margins.html",
            "<html><head><style>body { margin: 0 20px 0 0 }</style></head><body><p>Text</p></body></html>");
  CorvelView* view = Open("margins.html");
  ASSERT_NE(view, nullptr);
  // Starts at -2, a value that no margin and no override in this test has, so an output left
  // unwritten would show.
  int left = -2, top = -2, right = -2, bottom = -2;
  view->GetPageMargins(&left, &top, &right, &bottom);
  // CSS lists top, right, bottom, left, while the call gives left, top, right, bottom: "0 20px 0
  // 0" becomes 0, 0, 20, 0.
  EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{0, 0, 20, 0}));
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Text"), 2}));
  const int rebuilds = view->RebuildCount();
  view->SetMarginOverrides(6, 8);
  view->GetPageMargins(&left, &top, &right, &bottom);
  // The first override serves left and right, the second top and bottom. Left goes from 0 to 6,
  // top and bottom from 0 to 8, and right keeps its 20 because the page set it.
  EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{6, 8, 20, 8}));
  // A ready view lays out again at once; the grid starts at the new
  // margins and the caret stays.
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(view->GetGrid().originX, 6);
  EXPECT_EQ(view->GetGrid().originY, 8);
  EXPECT_EQ(view->GetSelectionRange()->start, (RunPos{FindText(doc_->GetBodyRun(), u"Text"), 2}));
}

TEST_F(ViewWindowTest, AHeightOnlyResizeKeepsTheLayoutAndAWidthChangeLaysOutAgain) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  ViewBlock* first = list->Block(0);
  const int updates = view->UpdateCount();
  // Only the height may change here, so 820 has to match the width that the window was opened
  // with; any other width would lay the page out again.
  frame_->MoveWindow(0, 0, 820, 500);
  PumpUntilIdle();
  EXPECT_EQ(list->Block(0), first);
  EXPECT_FALSE(first->dirty);
  EXPECT_EQ(view->UpdateCount(), updates);
  const int width = list->width;
  frame_->MoveWindow(0, 0, 600, 500);
  PumpUntilIdle();
  EXPECT_LT(list->width, width);
  // More than before, not one more: a single move of the frame may lead to several layout passes.
  EXPECT_GT(view->UpdateCount(), updates);
}

TEST_F(ViewWindowTest, InvalidatingTheLastBlockReachesTheClientBottom) {
  WriteLongPage("short.html", 2);
  CorvelView* view = Open("short.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  RECT client;
  view->GetClientRect(&client);
  const int last = list->BlockCount() - 1;
  // There has to be empty room below the last block, or its own bottom and the window's would be
  // the same and the check would prove nothing.
  ASSERT_LT(list->Block(last)->bounds.bottom, client.bottom);
  ::ValidateRect(view->m_hWnd, nullptr);
  // The window was validated just before, so the update rectangle read next comes from this call
  // alone.
  view->InvalidateBlock(last, nullptr);
  RECT update;
  ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
  EXPECT_EQ(update.bottom, client.bottom);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, client.right);
  // The page is not scrolled, so a block's top in page coordinates can be compared with the
  // window's directly.
  EXPECT_EQ(update.top, list->Block(last)->bounds.top);
  PumpUntilIdle();
  // On a page of a single block, block 0 is also the last one and reaches down to the window's
  // bottom, so the check for an ordinary block needs a second block.
  if (last > 0) {
    ::ValidateRect(view->m_hWnd, nullptr);
    view->InvalidateBlock(0, nullptr);
    ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
    EXPECT_EQ(update.bottom, list->Block(0)->bounds.bottom);
  }
}

}  // namespace

namespace {

// The view lays a page's tables out as tables: the opening-hours box of
// the home page is a table item with its rows.
TEST_F(ViewWindowTest, TablesOfThePageLayOutAsTables) {
  CorvelView* view = Open("index.html");
  ASSERT_NE(view, nullptr);
  view->FlushPendingLayout();
  int tables = 0;
  // A stack of lists still to be visited. It starts with the page's own list, and each item adds
  // the lists nested in it, so a table inside another table's cell is found too.
  std::vector<ViewBlockList*> lists{view->GetBlockList()};
  while (!lists.empty()) {
    // The pointer is copied out before the pop, because the callback below adds to the same vector
    // while this list is still being walked.
    ViewBlockList* list = lists.back();
    lists.pop_back();
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items) {
        if (item->type == kItemTable) ++tables;
        // The lambda captures nothing so that it can be passed as a plain function pointer; the
        // stack reaches it through the user argument.
        item->ForEachNestedList(
            list,
            [](ViewBlockList* nested, const void*, void* user) {
              static_cast<std::vector<ViewBlockList*>*>(user)->push_back(nested);
              return 1;
            },
            &lists);
      }
  }
  EXPECT_GE(tables, 1);
}

}  // namespace

namespace {

// A page taller than a scroll bar's positions scales the bar: when an edit
// below the window makes the page taller, the position read back through
// the new scale moves a few pixels, and the window's pixels move with it
// rather than being painted again.
TEST_F(ViewWindowTest, APageGrownBelowAScaledBarMovesTheWindowsPixelsAndPaintsOnlyTheStripUncovered) {
  WriteLongPage("tall.html", 1500);
  CorvelView* view = Open("tall.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  // The largest position that fits in 16 signed bits. Only above it is the bar scaled, so a
  // shorter page would not show the effect at all.
  ASSERT_GT(list->height, 32767);
  ::Run* middle = FindText(doc_->GetBodyRun(), u"Paragraph 700 ");
  ASSERT_NE(middle, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{middle, 0}));
  view->GetViewSelection()->ScrollIntoView(view, true, false);
  PumpUntilIdle();
  const POINT before = view->GetScrollPosition();
  ASSERT_GT(before.y, 0);

  // Words enough to wrap a paragraph near the end onto more lines, the
  // window kept where it is (as while a layer is dragged).
  view->GetViewSelection()->noAutoScroll = 1;
  ::Run* below = FindText(doc_->GetBodyRun(), u"Paragraph 1400 ");
  ASSERT_NE(below, nullptr);
  std::u16string words;
  // Sixty words of six characters each, 360 in all, inserted well below the window: they change
  // the page's height and nothing that is visible.
  for (int i = 0; i < 60; ++i) words += u"words ";
  RunRange at(RunPos{below, 0}, RunPos{below, 0}, 2);
  ASSERT_EQ(doc_->InsertText(at, words.c_str(), static_cast<int>(words.size())), S_OK);
  double_.RunIdleUntilDone();
  // The queue is not pumped before the update rectangle is read: that would paint the window and
  // leave no rectangle to look at.
  ASSERT_TRUE(list->complete);
  const int moved = view->GetScrollPosition().y - before.y;
  ASSERT_NE(moved, 0) << "the page's growth left the position where it was";

  RECT client;
  view->GetClientRect(&client);
  RECT update;
  ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
  // Moving the pixels by a distance uncovers a strip of that height and no more. If the position
  // moved by 3, at most 3 rows may wait for painting.
  EXPECT_LE(update.bottom - update.top, std::abs(moved)) << "more than the uncovered strip waits for painting";
  // A larger position moves the content up and uncovers the strip at the bottom; a smaller one
  // moves it down and uncovers the strip at the top.
  EXPECT_EQ(moved > 0 ? update.bottom : update.top, moved > 0 ? client.bottom : client.top);

  PumpUntilIdle();
  // The picture made of moved pixels and the painted strip is compared with one painted in full.
  // The caret is left out, since its blinking could make the two differ.
  const QImage kept = GrabWithoutCaret(view, "kept");
  view->InvalidateAll();
  view->UpdateWindow();
  EXPECT_EQ(kept, GrabWithoutCaret(view, "whole"));
}

constexpr UINT kBoldCommand = 30000;
constexpr UINT kSelectAllCommand = 30009;

// Where the selection's end stands: its item's place and its caret.
std::string EndPlace(const ViewSelectionController& selection) {
  return std::to_string(selection.end.block) + ":" + std::to_string(selection.end.item) + " " +
         std::to_string(selection.endCaret.left) + "," + std::to_string(selection.endCaret.top) + "," +
         std::to_string(selection.endCaret.right) + "," + std::to_string(selection.endCaret.bottom);
}

TEST_F(ViewWindowTest, SelectAllBoldAndUndoLayOutTheScreenOnlyAndTheEndFollowsTheIdleLayoutToItsPlace) {
  WriteLongPage("long.html", 600);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_FALSE(list->complete) << "the page is longer than its first screen";
  // How far the first screen's layout got. The cursor must still stand here after Select All.
  const int screen = list->cursor;

  Command(kSelectAllCommand);
  EXPECT_TRUE(selection->IsValid());
  EXPECT_EQ(list->cursor, screen) << "the selection's end was laid out to";
  // The end lies in a part that has no blocks yet, so it is marked as pending and not mapped to an
  // item.
  EXPECT_TRUE(selection->endPending);
  Command(kBoldCommand);
  // Paragraphs count from 0, so 599 is the last of the 600: the markup reached the end of the page
  // although the layout did not.
  ASSERT_NE(Body().find("Paragraph 599 of the long page.</strong>"), std::string::npos);
  EXPECT_FALSE(list->complete) << "Bold laid the whole page out";
  EXPECT_TRUE(selection->IsValid());
  Command(kUndoCommand);
  ASSERT_EQ(Body().find("<strong>"), std::string::npos);
  EXPECT_FALSE(list->complete) << "the undo laid the whole page out";
  EXPECT_TRUE(selection->IsValid());

  // Laid out in idle time, the end comes to where the whole page's
  // layout maps it.
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_TRUE(list->complete);
  EXPECT_FALSE(selection->endPending);
  const std::string followed = EndPlace(*selection);
  // Selecting the same range again maps its end afresh on the finished layout. An end that had
  // followed the idle layout to a wrong place would now give another text.
  ASSERT_TRUE(view->SelectRunRange(*view->GetSelectionRange()));
  EXPECT_EQ(EndPlace(*selection), followed);
  EXPECT_EQ(selection->end.block, list->BlockCount() - 1);
}

TEST_F(ViewWindowTest, RightAfterSelectAllPutsTheCaretAtThePagesRealEnd) {
  WriteLongPage("long.html", 600);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  Command(kSelectAllCommand);
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(selection->endPending);
  // Right collapses the selection to its end. As that end is still pending, the page has to be
  // laid out down to it before the caret has a place.
  Key(view, Qt::Key_Right);
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(selection->IsCaret());
  EXPECT_FALSE(selection->endPending);
  EXPECT_EQ(selection->start.block, list->BlockCount() - 1) << "the caret stopped at the first screen's end";
  EXPECT_TRUE(list->complete);
  const std::string moved = EndPlace(*selection);
  ASSERT_TRUE(view->SelectRunRange(*view->GetSelectionRange()));
  EXPECT_EQ(EndPlace(*selection), moved);
}

// Lays lines out as the view's layouter does, each block's last line ending
// with more room than the time before: a block laid out again is laid out
// once more with the block after it.
class WideningLayouter : public LineLayouter {
 public:
  void LayoutBlock(BlockLayoutContext& ctx) override {
    LineLayouter::LayoutBlock(ctx);
    // The amount grows with each call, so a block laid out again never ends with the room it had
    // before. With 40 left over, the third call makes it 43 and the seventh 47; a fixed amount
    // would give the same result each time. A negative value is left alone.
    if (ctx.block->lastLineSlack >= 0) ctx.block->lastLineSlack += ++widened_;
  }

 private:
  int widened_ = 0;
};

TEST_F(ViewWindowTest, ABlockLaidOutOnceMoreWithTheNextIsAStepNotAPageThatCannotBeLaidOut) {
  WriteLongPage("long.html", 80);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  // The edited paragraph's block needs others after it, or there would be no next block to be laid
  // out once more with.
  ASSERT_GE(list->BlockCount(), 4);
  // Remembered so that it can be put back at the end.
  BlockLayouter* own = list->GetBlockLayouter();
  WideningLayouter widening;
  list->SetBlockLayouter(&widening);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 12 ");
  ASSERT_NE(text, nullptr);
  const int rebuilds = view->RebuildCount();
  RunRange at(RunPos{text, 0}, RunPos{text, 0}, 2);
  ASSERT_EQ(doc_->InsertText(at, u"x", 1), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  EXPECT_EQ(view->RebuildCount(), rebuilds) << "the page was laid out again from its start";
  EXPECT_TRUE(list->complete);
  // A rebuild would have put the view's own layouter back, so finding this one still in place
  // confirms that none took place.
  EXPECT_EQ(list->GetBlockLayouter(), &widening);
  // The widening layouter ends with this test while the view lives on until the window closes, so
  // the list must not keep pointing to it.
  list->SetBlockLayouter(own);
}

}  // namespace
