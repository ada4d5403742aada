// The editing view as a window: built once over a page opened through a
// document template, registered with the application, laid out band first
// and the rest in idle time, painted with the page's text and a caret.
#include <QColor>
#include <algorithm>

#include "engine/layout/lines/view_block.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/caret.h"

namespace {

// Pixels of the area that differ from the colour.
int PixelsOtherThan(const QImage& image, const QRect& area, QRgb colour) {
  int n = 0;
  // QRect's right() and bottom() name the last pixel inside the area, so both loops include them.
  // The mask drops the alpha byte, leaving red, green and blue to compare.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) ++n;
  return n;
}

// The rectangle around the pixels that differ, and their count.
int DifferingPixels(const QImage& a, const QImage& b, QRect* bounds) {
  int n = 0;
  *bounds = QRect();
  // The loops follow a's size, so b has to be as large. Uniting with the empty rectangle gives the
  // first differing pixel alone, and equal images leave the bounds empty.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++n;
        *bounds |= QRect(x, y, 1, 1);
      }
  return n;
}

TEST_F(ViewWindowTest, APageOpensIntoABuiltRegisteredViewThatLaysOutTheRestInIdleTime) {
  WriteLongPage("long.html", 400);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsExactlyCZCorvelView());
  EXPECT_TRUE(view->IsReady());
  EXPECT_EQ(view->RebuildCount(), 1);
  EXPECT_TRUE(view->IsRegisteredForIdle());
  EXPECT_TRUE(view->IsRegisteredAsProvider());
  EXPECT_EQ(CorvelView::FirstLiveView(), view);
  EXPECT_EQ(CorvelView::CastToCorvelView(view), view);
  EXPECT_NE(CorvelView::CastToSelectionProvider(view), nullptr);
  // An object of another class casts to null.
  EXPECT_EQ(CorvelView::CastToCorvelView(doc_), nullptr);
  // Pumping lets the pending paint through first, so the update region found after
  // InvalidateViewsOfDocument comes from that call.
  PumpUntilIdle();
  RECT update;
  EXPECT_FALSE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
  CorvelView::InvalidateViewsOfDocument(doc_);
  EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
  ViewBlockList* list = view->GetBlockList();
  // The visible band first.
  ASSERT_GE(list->cursor, 0);
  EXPECT_FALSE(list->complete);
  // Kept from before the idle work, to show below that idle layout moved the cursor on and did not
  // just set the complete flag.
  const int laidOut = list->cursor;
  EXPECT_GE(double_.RunIdleUntilDone(), 1);
  EXPECT_TRUE(list->complete);
  EXPECT_GT(list->cursor, laidOut);
  // A floor of 16 for each of the 400 paragraphs, 6400 in all, not an exact height, which would
  // depend on the font.
  EXPECT_GT(view->GetDocExtent().cy, 400 * 16);
  // Idle layout with nothing left checks memory once per build.
  EXPECT_EQ(double_.lowMemoryChecks, 1);
  // Each idle call leaves the document's idle-layout words cleared, also
  // one with nothing to lay out.
  doc_->SetIdleLayoutWordA(5);
  doc_->SetIdleLayoutWordB(6);
  // Both words were set to nonzero values just before, so the zeros read below come from this
  // call. It returns false because the layout is already complete.
  EXPECT_FALSE(double_.RunIdleOnce());
  EXPECT_EQ(double_.lowMemoryChecks, 1);
  EXPECT_EQ(doc_->GetIdleLayoutWordA(), 0);
  EXPECT_EQ(doc_->GetIdleLayoutWordB(), 0);
}

TEST_F(ViewWindowTest, ThePagePaintsWithItsTextAndATwoPixelCaretAtTheBodysStart) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(selection->IsCaret());
  const RunRange& range = selection->range;
  EXPECT_EQ(range.start.run, doc_->GetBodyRun());
  EXPECT_EQ(range.start.offset, kOffsetInsideStart);
  RECT caret;
  // The rectangle is asked of the platform's caret, then compared with what the selection holds,
  // so the two cannot drift apart unnoticed.
  ASSERT_TRUE(pl::CaretShownOn(view->m_hWnd, caret));
  EXPECT_EQ(caret.right - caret.left, 2);
  EXPECT_EQ(caret.left, selection->startCaret.left);
  EXPECT_EQ(caret.top, selection->startCaret.top);
  EXPECT_GT(caret.bottom - caret.top, 4);
  const QImage shown = Grab(view, "direct");
  ASSERT_FALSE(shown.isNull());
  // The pixel 30 in from the client's bottom right corner is taken as the background below, so
  // that spot has to stay free of text and pictures.
  const QRect client = ClientArea(view);
  // The page's text and pictures, not just its background.
  EXPECT_GT(PixelsOtherThan(shown, client, shown.pixel(client.right() - 30, client.bottom() - 30)), 2000);
  // The caret inverts what is under it, and only that.
  view->GetViewSelection()->Hide(view, true);
  const QImage hidden = Grab(view, "hidden");
  QRect changed;
  // The count and the bounds work together: a caret 16 high must change 2 * 16 = 32 pixels, and
  // the bounds below leave no room for one elsewhere.
  EXPECT_EQ(DifferingPixels(shown, hidden, &changed), 2 * (caret.bottom - caret.top));
  EXPECT_EQ(changed, QRect(client.left() + caret.left, client.top() + caret.top, 2, caret.bottom - caret.top));
}

TEST_F(ViewWindowTest, MeasuringTheWholePageLaysItOutToTheEnd) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  // No idle work is run in this test, so the complete list seen after the call is the work of
  // MeasureWholePage.
  ASSERT_FALSE(view->GetBlockList()->complete);
  SIZE size{0, 0};
  ASSERT_EQ(view->MeasureWholePage(&size), 1);
  EXPECT_TRUE(view->GetBlockList()->complete);
  EXPECT_GT(size.cy, 200 * 16);
  EXPECT_LE(size.cy, view->GetBlockList()->height);
  EXPECT_EQ(size.cy, view->GetDocExtent().cy);
}

TEST_F(ViewWindowTest, DirectAndOffscreenPaintsGiveTheSamePixels) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  // Layout is finished and the caret hidden before the first picture, so that only the way of
  // painting differs between the two.
  double_.RunIdleUntilDone();
  view->GetViewSelection()->Hide(view, true);
  const QImage direct = Grab(view, "direct");
  double_.SetInt(u"Accessibility", u"Offscreen Rendering", 1);
  ASSERT_TRUE(CorvelView::OffscreenRendering());
  // Without this the window could keep pixels of the direct paint, and the comparison would prove
  // nothing about the buffered one.
  view->InvalidateAll();
  const QImage buffered = Grab(view, "buffered");
  ASSERT_EQ(direct.size(), buffered.size());
  EXPECT_EQ(direct, buffered);
}

TEST_F(ViewWindowTest, ARangeOverSeveralBlocksIsHighlightedInEachOfThem) {
  WriteLongPage("long.html", 40);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_GE(list->BlockCount(), 3);
  // The caret is left out of the plain picture, so that the differences counted later come from
  // the range.
  view->GetViewSelection()->Hide(view, true);
  const QImage plain = Grab(view, "plain");
  ::Run* from = FindText(doc_->GetBodyRun(), u"Paragraph 2 ");
  ::Run* to = FindText(doc_->GetBodyRun(), u"Paragraph 15 ");
  ASSERT_TRUE(from && to);
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{from, 0}, RunPos{to, 9}, 2)));
  view->InvalidateAll();
  const QImage selected = Grab(view, "selected");
  ASSERT_EQ(plain.size(), selected.size());
  const QRect client = ClientArea(view);
  // Every block the range crosses shows its part, drawn once: an inversion
  // drawn twice would give the plain pixels back.
  for (int b = 0; b < 2; ++b) {
    const RECT bounds = list->Block(b)->bounds;
    int changed = 0;
    // Rows are clipped to the client area, since a block may reach past it, and every second
    // column is sampled. Block bounds count from the client's corner, pixels from the picture's,
    // hence the added client offsets.
    for (int y = std::max<int>(bounds.top, 0); y < bounds.bottom && y < client.height(); ++y)
      for (int x = 0; x < client.width(); x += 2)
        if (plain.pixel(client.left() + x, client.top() + y) != selected.pixel(client.left() + x, client.top() + y))
          ++changed;
    EXPECT_GT(changed, 50) << "block " << b;
  }
}

TEST_F(ViewWindowTest, WithoutTheOffscreenBitmapThePaintGoesDirectAndALowMemoryWarningIsScheduled) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  view->GetViewSelection()->Hide(view, true);
  const QImage before = Grab(view, "before");
  double_.SetInt(u"Accessibility", u"Offscreen Rendering", 1);
  // Another painter holds the one bitmap while an edit is painted.
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  // The bitmap stays taken until the Release below, which must come after the fallback picture for
  // the view to be refused it.
  ASSERT_NE(shared->Ensure(SIZE{16, 16}, 0, 0), nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  RunRange inBody(RunPos{text, 0}, RunPos{text, 0}, 2);
  // The range is empty, so the four characters go in before the text and replace nothing.
  ASSERT_EQ(doc_->InsertText(inBody, u"Our ", 4), S_OK);
  view->GetViewSelection()->Hide(view, true);
  const QImage fallback = Grab(view, "fallback");
  shared->Release();
  EXPECT_GE(double_.lowMemoryWarnings, 1);
  EXPECT_NE(fallback, before) << "the edit was painted";
  double_.SetInt(u"Accessibility", u"Offscreen Rendering", 0);
  view->InvalidateAll();
  // A plain direct repaint of the edited page is the reference: the fallback must match it pixel
  // for pixel.
  EXPECT_EQ(Grab(view, "direct"), fallback);
}

TEST_F(ViewWindowTest, TheTrackFrameInvertsABandInsideItsRectangleSurvivesRepaintsAndGoesWhenHidden) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  view->GetViewSelection()->Hide(view, true);
  const QImage page = Grab(view, "page");
  const RECT band{100, 120, 300, 220};
  view->DrawTrackFrame(true, &band, nullptr);
  // A second call without a rectangle must leave the frame standing; inverting the same band again
  // would wipe it out.
  view->DrawTrackFrame(true, nullptr, nullptr);
  EXPECT_TRUE(view->IsTrackFrameDrawn());
  const QImage framed = Grab(view, "framed");
  const QRect client = ClientArea(view);
  const QRect outer(client.left() + band.left, client.top() + band.top, 200, 100);
  const QRect inner = outer.adjusted(4, 4, -4, -4);
  QRect changed;
  // Between the outer 200 by 100 and the inner 192 by 92 lie 20000 - 17664 = 2336 pixels, of which
  // more than 800 must change.
  EXPECT_GT(DifferingPixels(page, framed, &changed), 4 * 200);
  EXPECT_TRUE(outer.contains(changed)) << "nothing outside the frame";
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x) ASSERT_EQ(page.pixel(x, y), framed.pixel(x, y));
  // A full repaint draws the page over the frame, so the paint itself has to put the frame back.
  view->InvalidateAll();
  EXPECT_EQ(Grab(view, "repainted"), framed);
  view->DrawTrackFrame(false, nullptr, nullptr);
  EXPECT_FALSE(view->IsTrackFrameDrawn());
  // Inverting twice restores the page, so nothing of the frame may remain.
  EXPECT_EQ(Grab(view, "unframed"), page);
}

TEST_F(ViewWindowTest, BeforeItsFirstBuildTheViewPaintsTheButtonFaceAndIgnoresKeys) {
  // The last argument holds back the first build, which OnInitialUpdate makes further down.
  CorvelView* view = Open("about.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView), false);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsReady());
  const QImage before = Grab(view, "unbuilt");
  const QColor face(GetRValue(::GetSysColor(COLOR_BTNFACE)), GetGValue(::GetSysColor(COLOR_BTNFACE)),
                    GetBValue(::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(PixelsOtherThan(before, ClientArea(view), face.rgb()), 0);
  Key(view, Qt::Key_Insert);
  PumpUntilIdle();
  EXPECT_FALSE(view->IsOvertype());
  view->OnInitialUpdate();
  EXPECT_TRUE(view->IsReady());
  // The same key now switches overtype on, which shows that the earlier press was ignored for want
  // of a build and not lost on its way.
  Key(view, Qt::Key_Insert);
  PumpUntilIdle();
  EXPECT_TRUE(view->IsOvertype());
  EXPECT_GT(PixelsOtherThan(Grab(view, "built"), ClientArea(view), face.rgb()), 1000);
}

}  // namespace
