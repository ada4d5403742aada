// The view's selection: its run side survives a re-layout and is mapped
// again, positions between items map to the later one, showing is idempotent,
// the buffered caret's timer period, and objects selected whole.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/model/positions/run_cursor.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/input/caret.h"

namespace {

// The cursor of the first two neighbouring text items that meet at one
// position: the second of them.
bool FindTextItemsThatMeet(ViewBlockList* list, ViewItemCursor* second) {
  for (int b = 0; b <= list->cursor; ++b) {
    ViewBlock* block = list->Block(b);
    for (int i = 0; i + 1 < block->ItemCount(); ++i) {
      ViewItem* a = block->items[static_cast<size_t>(i)];
      ViewItem* c = block->items[static_cast<size_t>(i + 1)];
      if (a->type == kItemText && c->type == kItemText && a->end == c->start) {
        second->Set(list, b, i + 1);
        return true;
      }
    }
  }
  return false;
}

TEST(ViewSelectionBlink, TheBufferedCaretGivesWayAfterThreeQuartersOfABlink) {
  const struct {
    UINT blinkTime;
    UINT period;
  } cases[] = {{530, 397}, {1, 375}, {0, 375}, {1000, 750}};
  for (const auto& c : cases) EXPECT_EQ(ViewSelectionController::BlinkPeriodFor(c.blinkTime), c.period) << c.blinkTime;
}

TEST(ViewSelectionGeometry, DistancesToARectangleCountItHalfOpen) {
  const RECT r{10, 10, 20, 20};
  const struct {
    POINT p;
    int distance;
  } cases[] = {{{15, 15}, 0}, {{5, 15}, 5}, {{20, 15}, 1}, {{15, 5}, 5}, {{15, 20}, 1}, {{7, 6}, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(ViewSelectionController::DistanceToRect(c.p, r), c.distance) << c.p.x << "," << c.p.y;
}

TEST_F(ViewWindowTest, AfterResettingTheViewSideTheRangeStaysAndTheNextLayoutMapsIt) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 4}));
  EXPECT_TRUE(selection->IsComplete());
  const RunRange range = selection->range;
  const RECT caret = selection->startCaret;
  selection->ResetViewSide();
  EXPECT_FALSE(selection->IsValid());
  EXPECT_FALSE(selection->IsComplete());
  EXPECT_EQ(selection->range, range);
  view->OnUpdate(nullptr, 0, nullptr);
  ASSERT_TRUE(selection->IsValid());
  EXPECT_TRUE(selection->IsComplete());
  EXPECT_EQ(selection->startCaret.left, caret.left);
  EXPECT_EQ(selection->startCaret.top, caret.top);
  // The paragraph stands in the content column, a float with a list of its
  // own; "The " in the test font puts the caret four characters in.
  EXPECT_NE(selection->start.list, view->GetBlockList());
  ViewItem* item = selection->start.GetItem();
  ASSERT_NE(item, nullptr);
  RECT itemRect;
  item->GetAbsoluteRect(&itemRect);
  EXPECT_GT(caret.left, itemRect.left + 4 * 4);
  EXPECT_LT(caret.left, itemRect.left + 4 * 16);
}

TEST_F(ViewWindowTest, ASelectionIsCompleteOnlyWithBothEndsPlacedAndItsRangeSet) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"The bakery was opened"), 4}));
  ASSERT_TRUE(selection->IsComplete());
  const RunRange placed = selection->range;
  selection->range = RunRange();
  EXPECT_FALSE(selection->IsComplete()) << "no range";
  selection->range = placed;
  selection->endSet = 0;
  EXPECT_FALSE(selection->IsComplete()) << "one end unplaced";
  selection->Reset();
  EXPECT_FALSE(selection->IsComplete()) << "reset";
}

TEST_F(ViewWindowTest, ACaretBetweenTwoTextItemsMapsToTheLater) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewItemCursor second;
  ASSERT_TRUE(FindTextItemsThatMeet(view->GetBlockList(), &second));
  ViewItem* later = second.GetItem();
  ASSERT_TRUE(view->PlaceCaret(later->start));
  EXPECT_TRUE(view->GetViewSelection()->start.Equals(second));
  EXPECT_EQ(view->GetViewSelection()->start.GetItem(), later);
}

// The item a walk over every item from the page's start maps pos to: the
// last of the first items in a row that hold it.
ViewItemCursor ItemFromTheStart(ViewBlockList* list, const RunPos& pos) {
  ScopedRunCursor rc;
  ViewItemCursor found;
  for (int b = 0; b < list->BlockCount(); ++b) {
    ViewBlock* block = list->Block(b);
    for (int i = 0; i < block->ItemCount(); ++i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (!block->dirty && item->start.run && rc->LocateRange(RunRange(item->start, item->end, 2), pos, true))
        found.Set(list, b, i);
      else if (found.list)
        return found;
    }
  }
  return found;
}

TEST_F(ViewWindowTest, ACaretOnALongPageMapsToTheItemAWalkFromTheStartFinds) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  ASSERT_GT(list->BlockCount(), 10);
  std::vector<RunPos> places;
  for (int b = 0; b < list->BlockCount(); b += 3) {
    places.push_back(list->Block(b)->start);
    places.push_back(list->Block(b)->end);
  }
  for (int paragraph : {0, 1, 150, 299}) {
    ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph " + pl::FromUtf8(std::to_string(paragraph)) + u" of");
    ASSERT_NE(text, nullptr) << paragraph;
    places.push_back(RunPos{text, 0});
    places.push_back(RunPos{text, 5});
    places.push_back(RunPos{text, text->TextLengthFrom(0)});
  }
  for (size_t p = 0; p < places.size(); ++p) {
    // The list's own ends take no caret.
    if (places[p] == list->start || places[p] == list->end) continue;
    const ViewItemCursor expected = ItemFromTheStart(list, places[p]);
    if (!expected.list) continue;
    ASSERT_TRUE(view->PlaceCaret(places[p])) << p;
    const ViewItemCursor& start = view->GetViewSelection()->start;
    if (start.list != list) continue;  // the position leads into a nested list
    EXPECT_TRUE(start.Equals(expected)) << p << ": " << start.block << "," << start.item << " for " << expected.block
                                        << "," << expected.item;
  }
}

TEST_F(ViewWindowTest, ShowingTwiceDrawsOnceAndHidingTakesItAway) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 0}));
  selection->Hide(view, true);
  const QImage plain = Grab(view, "plain");
  // A range over "The bakery", shown as inverted text.
  selection->range.Set(text, 0, text, 10, 2);
  selection->ResetViewSide();
  view->OnUpdate(nullptr, 0, nullptr);
  PumpUntilIdle();
  ASSERT_TRUE(selection->IsValid());
  ASSERT_TRUE(selection->isRange);
  // Mapped in a view with the focus, it is shown at once.
  EXPECT_EQ(selection->shown, 1);
  const QImage once = Grab(view, "once");
  EXPECT_EQ(selection->Show(view, true), 1);
  const QImage twice = Grab(view, "twice");
  EXPECT_NE(once, plain);
  EXPECT_EQ(twice, once);
  EXPECT_EQ(selection->Hide(view, true), 1);
  EXPECT_EQ(selection->Hide(view, true), 0);
  EXPECT_EQ(Grab(view, "hidden"), plain);
  // While frozen neither changes anything.
  selection->displayFrozen = 1;
  EXPECT_EQ(selection->Show(view, true), 1);
  EXPECT_EQ(selection->shown, 0);
  selection->displayFrozen = 0;
}

TEST_F(ViewWindowTest, SelectingAnImageOutsideObjectMarkupGivesACaretBeforeIt) {
  WritePage("image.html",
            "<html><body><p>ab<img src=\"images/logo.gif\" width=\"40\" height=\"12\">cd</p></body></html>");
  CorvelView* view = Open("image.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  ViewItemCursor image;
  for (int b = 0; b <= list->cursor && !image.IsValid(); ++b)
    for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
      if (list->Block(b)->items[static_cast<size_t>(i)]->type == kItemGraphic) {
        image.Set(list, b, i);
        break;
      }
  ASSERT_TRUE(image.IsValid());
  ViewSelectionController* selection = view->GetViewSelection();
  selection->SelectObject(image, 0);
  EXPECT_TRUE(selection->IsCaret());
  EXPECT_EQ(selection->range.start.run, image.GetItem()->run);
  EXPECT_EQ(selection->range.start.offset, kOffsetBefore);
  EXPECT_EQ(selection->range.end, selection->range.start);
  RECT rect;
  image.GetItem()->GetAbsoluteRect(&rect);
  EXPECT_EQ(selection->startCaret.left, rect.left);
  EXPECT_EQ(selection->startCaret.right, rect.left);
}

// A character typed into the page with offscreen rendering on: the caret
// bar is drawn into the paint buffer.
class BufferedCaretTest : public ViewWindowTest {
 protected:
  CorvelView* TypeIntoBufferedPage() {
    double_.SetInt(u"Accessibility", u"Offscreen Rendering", 1);
    CorvelView* view = Open("about.html");
    if (!view || !view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"The bakery was opened"), 0})) return nullptr;
    Type(view, "x");
    PumpUntilIdle();
    return view;
  }
};

TEST_F(BufferedCaretTest, IsDrawnIntoTheBufferWhileTypingAndGivesWayToTheSystemCaret) {
  CorvelView* view = TypeIntoBufferedPage();
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(selection->IsCaret());
  EXPECT_EQ(selection->bufferedCaret, 1);
  EXPECT_NE(selection->blinkTimer, 0u);
  RECT caret;
  EXPECT_FALSE(pl::CaretShownOn(view->m_hWnd, caret)) << "the bar is in the picture, not the system caret";
  // Showing the selection erases the bar and stops the timer.
  selection->Show(view, true);
  EXPECT_EQ(selection->bufferedCaret, 0);
  EXPECT_EQ(selection->blinkTimer, 0u);
  EXPECT_TRUE(pl::CaretShownOn(view->m_hWnd, caret));
}

// The blink timer takes the bar the paint drew off the screen before the
// system caret comes: no stale bar is left once the caret moves on.
TEST_F(BufferedCaretTest, TheBlinkTimerErasesTheBarItReplaces) {
  CorvelView* view = TypeIntoBufferedPage();
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_EQ(selection->bufferedCaret, 1);
  const RECT bar = selection->bufferedCaretRect;
  POINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
  view->DocToClientPoints(corners, 2);
  // What the window shows, read without painting it again.
  const auto shown = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(view->m_hWnd);
    for (int y = corners[0].y; y < corners[1].y; ++y) {
      for (int x = corners[0].x; x < corners[1].x; ++x) pixels.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    }
    ::ReleaseDC(view->m_hWnd, dc);
    return pixels;
  };
  const std::vector<COLORREF> withBar = shown();
  ASSERT_FALSE(withBar.empty());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (selection->blinkTimer && std::chrono::steady_clock::now() < deadline) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(selection->blinkTimer, 0u) << "the timer fired";
  EXPECT_EQ(selection->bufferedCaret, 0);
  const std::vector<COLORREF> after = shown();
  ASSERT_EQ(after.size(), withBar.size());
  for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k] ^ withBar[k], 0xFFFFFFu) << "pixel " << k;
}

}  // namespace
