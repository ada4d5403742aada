// The tables' decorations in a real view's paint: which header bar is the
// current table's in each mode, the bars drawn over the page while their
// switch is on, the hatched strip of layout-mode headers, and the tables
// waiting for the scroll offset; template regions' outlines over the blocks.
#include <QImage>
#include <algorithm>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/outlines/tabbed_outline.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"

namespace {

// The paragraphs before and between the tables give the caret a place outside both. The tests rely
// on the bars coming in the order of the tables in the page, the first cell's table at index 0.
constexpr const char* kTwoTablesPage =
    "<html><body><p>Before the tables.</p>"
    "<table width=\"300\" border=\"1\"><tr><td>First cell</td><td>Next</td></tr></table>"
    "<p>Between them.</p>"
    "<table width=\"200\" border=\"1\"><tr><td>Second cell</td></tr></table></body></html>";

// A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the channels are packed
// anew before a grabbed pixel is compared. qRgb also sets the alpha byte, which the comparisons
// mask away.
QRgb QRgbOfColorRef(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class ViewTablePaintTest : public ViewWindowTest {
 protected:
  // Gives null when the page did not open, so each caller asserts on it. Idle work is run to its
  // end first, so a test does not start with layout still queued.
  CorvelView* OpenTables() {
    WritePage("tables.html", kTwoTablesPage);
    CorvelView* view = Open("tables.html");
    if (view) double_.RunIdleUntilDone();
    return view;
  }
  std::vector<TableHeaderBar*> Bars(CorvelView* view) { return view->GetTableDecorations()->HeaderBars(); }
  // The states the paint gave the bars, as (active, highlighted) pairs.
  std::vector<std::pair<int, int>> StatesAfterPaint(CorvelView* view) {
    // UpdateWindow paints at once, but only when something is invalid, so the whole view is
    // invalidated first. Read without this paint, the bars would still hold the states of the one
    // before.
    view->InvalidateAll();
    view->UpdateWindow();
    std::vector<std::pair<int, int>> states;
    for (TableHeaderBar* bar : Bars(view)) states.emplace_back(bar->active, bar->highlighted);
    return states;
  }
  // Pixels of the grab inside the rectangle of the client area that are
  // not the colour.
  static int PixelsApartFrom(const QImage& image, const QRect& client, const RECT& r, QRgb colour) {
    // Right and bottom are left out, as usual for a RECT: {400, y, 700, y + 1} is one row of 300
    // pixels. The rectangle must lie within the image, since nothing is clipped here.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((image.pixel(client.left() + x, client.top() + y) & 0xFFFFFF) != (colour & 0xFFFFFF)) ++n;
    return n;
  }
};

TEST_F(ViewTablePaintTest, TheLayoutHeaderShowsWhileItsSwitchIsOnAndVisualAidsAreNotHidden) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  struct Case {
    bool headers;
    bool aidsHidden;
    bool shown;
  };
  // The view is not put in layout mode here, so the two switches alone account for the answer.
  // Hidden aids win over headers that are switched on.
  for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    view->SetShowLayoutTableHeaders(c.headers);
    view->SetHideAllVisualAids(c.aidsHidden);
    EXPECT_EQ(view->IsLayoutHeaderShown(), c.shown) << c.headers << c.aidsHidden;
  }
  view->SetHideAllVisualAids(false);
}

TEST_F(ViewTablePaintTest, InStandardModeTheBarOfTheTableAroundTheCaretIsHighlightedAndNeverActive) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  // The second bar is reached by its index further down, so the count must stop the test if it is
  // wrong.
  ASSERT_EQ(Bars(view).size(), 2u);
  struct Case {
    const char16_t* caretText;
    std::vector<std::pair<int, int>> states;
  };
  // Each pair is (active, highlighted) for one bar in page order. With the caret in "First cell"
  // the first bar reads {0, 1} and the second {0, 0}; between the tables both read {0, 0}.
  const Case cases[] = {
      {u"First cell", {{0, 1}, {0, 0}}},
      {u"Second cell", {{0, 0}, {0, 1}}},
      {u"Between them.", {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    // Offset 2 puts the caret within the text and not at its edge, so there is no doubt which side
    // of a cell's boundary it stands on.
    ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), c.caretText), 2}));
    EXPECT_EQ(StatesAfterPaint(view), c.states) << pl::ToUtf8(c.caretText);
  }
  // A table selected whole is the current one, wherever the range starts.
  ::Run* second = Bars(view)[1]->tableRun;
  RunRange whole;
  // The span from the table's run to itself covers the table as one object, so this range does not
  // begin inside a cell as the carets above do.
  whole.SetRunSpan(second, second);
  ASSERT_EQ(view->SelectRange(false, 0, whole, true, false), CorvelView::kSelected);
  EXPECT_EQ(StatesAfterPaint(view), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

TEST_F(ViewTablePaintTest, TheBarOfATableInAnUndrawnLayerIsNeverTheCurrentOne) {
  WritePage("layer.html",
            "<html><body><p>Page text.</p><div id=\"layer\" style=\"position:absolute; "
            "left:300px; top:200px; width:200px\"><table border=\"1\"><tr><td>Layer cell</td></tr></table></div>"
            "</body></html>");
  CorvelView* view = Open("layer.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ASSERT_EQ(Bars(view).size(), 1u);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Layer cell");
  ASSERT_TRUE(view->PlaceCaret(RunPos{cell, 2}));
  // An absolutely placed DIV stands in the tree as the layer's own element.
  ::Run* layer = cell->FindAncestorWithTag(TAG_PSEUDO_XLAYERDIV);
  CVLMLayerNode* node = view->GetLayerManager()->FindNode(layer);
  ASSERT_NE(node, nullptr);
  // The layer must be drawn at first, otherwise the second half would prove nothing: the caret
  // stays where it is, and only the node's visibility changes between the two paints.
  ASSERT_TRUE(node->IsDrawn());
  EXPECT_EQ(StatesAfterPaint(view), (std::vector<std::pair<int, int>>{{0, 1}}));
  // Hidden (and not selected), the layer's table is no candidate.
  node->visible = 0;
  ASSERT_FALSE(node->IsDrawn());
  // The caret is still in the cell and the bar is still held, yet its highlight goes from 1 to 0.
  // The paint therefore has to ask the layer as well as the selection.
  EXPECT_EQ(StatesAfterPaint(view), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(ViewTablePaintTest, InLayoutModeTheTouchedTablesBarIsActiveOnlyWhileHeadersShow) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  // The caret is placed before the mode changes and is not moved again, so both sets of states
  // below come from the same selection.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Second cell"), 1}));
  view->SetLayoutMode(true);
  view->SetShowLayoutTableHeaders(true);
  double_.RunIdleUntilDone();
  // Entering the mode laid the page out again with the headers' inset: the
  // tables give their bars again as they are painted.
  view->InvalidateAll();
  view->UpdateWindow();
  ASSERT_EQ(Bars(view).size(), 2u);
  // The same caret gives {0, 1} in standard mode. Here the touched table's bar is active as well,
  // while the other table's bar stays at {0, 0}.
  EXPECT_EQ(StatesAfterPaint(view), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
  view->SetShowLayoutTableHeaders(false);
  double_.RunIdleUntilDone();
  // With the headers off in layout mode, even the table that holds the caret loses both states,
  // though the selection has not moved.
  for (const auto& state : StatesAfterPaint(view)) EXPECT_EQ(state, (std::pair<int, int>{0, 0}));
  view->SetLayoutMode(false);
}

TEST_F(ViewTablePaintTest, TheBarsArePaintedOverThePageOnlyWhileTableWidthsShow) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"First cell"), 2}));
  ASSERT_FALSE(Bars(view).empty());
  view->InvalidateAll();
  const QImage shown = Grab(view, "widths");
  // The rectangle is copied, not referred to, so the same pixels can be looked at again after the
  // switch has gone off. It serves directly as client coordinates because the page is not
  // scrolled.
  const RECT bar = Bars(view).front()->barRect;
  ASSERT_FALSE(::IsRectEmpty(&bar));
  const QRect client = ClientArea(view);
  // The page's own colour is taken 10 pixels in from the bottom right corner, well away from this
  // short page's text and tables.
  const QRgb page = shown.pixel(client.right() - 10, client.bottom() - 10);
  // The bar's green dimension lines stand out from the page.
  EXPECT_GT(PixelsApartFrom(shown, client, bar, page), 20);
  // One pixel on the bar's left edge, 5 rows below its top, stands for the bar's group colour. The
  // check after the switch reads exactly this pixel again.
  EXPECT_EQ(shown.pixel(client.left() + bar.left, client.top() + bar.top + 5) & 0xFFFFFF,
            QRgbOfColorRef(view->GetTableDecorations()->LayoutGroupColour()) & 0xFFFFFF);
  // Outside layout mode this passes the switch on to the bars. In layout mode it would only be
  // remembered, so the test has to stay in standard mode.
  view->SetShowTableWidths(false);
  view->InvalidateAll();
  const QImage hidden = Grab(view, "no-widths");
  EXPECT_NE(hidden.pixel(client.left() + bar.left, client.top() + bar.top + 5) & 0xFFFFFF,
            QRgbOfColorRef(view->GetTableDecorations()->LayoutGroupColour()) & 0xFFFFFF);
}

TEST_F(ViewTablePaintTest, LayoutModeHeadersLieInAHatchedStripAlongThePagesTop) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  view->SetLayoutMode(true);
  view->SetShowLayoutTableHeaders(true);
  double_.RunIdleUntilDone();
  view->InvalidateAll();
  const QImage strip = Grab(view, "strip");
  const QRect client = ClientArea(view);
  const QRgb hatch = QRgbOfColorRef(::GetSysColor(COLOR_BTNSHADOW));
  const QRgb background = QRgbOfColorRef(::GetSysColor(COLOR_BTNFACE));
  // Right of the tables' tabs the strip's bottom line is all hatch colour;
  // above it hatching and background alternate.
  int lineY = -1;
  // The first of the top 40 rows whose 300 pixels from x 400 to 699 are all hatch colour is taken
  // as the line. The search stops there because the loop also requires lineY to be negative.
  for (int y = 0; y < 40 && lineY < 0; ++y)
    if (PixelsApartFrom(strip, client, RECT{400, y, 700, y + 1}, hatch) == 0) lineY = y;
  // A line further down than row 5 leaves room above it for the three rows examined next, with
  // none of them above the client area.
  ASSERT_GT(lineY, 5) << "no line under the strip";
  // Rows lineY - 4 to lineY - 2 are taken, which is 3 rows of 300 pixels, 900 in all. The row
  // directly over the line is left out.
  const RECT above{400, lineY - 4, 700, lineY - 1};
  const int notHatch = PixelsApartFrom(strip, client, above, hatch);
  EXPECT_GT(notHatch, 0);
  EXPECT_LT(notHatch, 900);
  // A pixel of either colour is counted once, by the count for the other colour: 225 hatch and 675
  // background pixels give 675 + 225 = 900. A pixel of a third colour would be counted twice and
  // lift the sum above 900.
  EXPECT_EQ(PixelsApartFrom(strip, client, above, hatch) + PixelsApartFrom(strip, client, above, background), 900)
      << "only hatching on the background";

  view->SetHideAllVisualAids(true);
  double_.RunIdleUntilDone();
  view->InvalidateAll();
  const QImage plain = Grab(view, "no-strip");
  // The row that was wholly hatch colour must now hold at least one other pixel. The same lineY is
  // used because no line is left to search for.
  EXPECT_GT(PixelsApartFrom(plain, client, RECT{400, lineY, 700, lineY + 1}, hatch), 0);
  view->SetHideAllVisualAids(false);
  view->SetLayoutMode(false);
}

TEST_F(ViewTablePaintTest, TablesWaitingForTheScrollOffsetAreMovedOnceByTheFlush) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  const std::vector<TableGeometry*> geometries = view->GetTableDecorations()->AllTableGeometries();
  ASSERT_FALSE(geometries.empty());
  ViewItemTable* table = geometries.front()->table;
  ASSERT_NE(table, nullptr);
  // Answers whether the flush itself made something invalid. Waiting messages are handled and the
  // window is validated first, so an update rectangle found afterwards can only come from the
  // flush.
  const auto flushRepaints = [&] {
    PumpUntilIdle();
    ::ValidateRect(view->m_hWnd, nullptr);
    view->FlushPendingTableUpdates();
    RECT update;
    return ::GetUpdateRect(view->m_hWnd, &update, FALSE) != FALSE;
  };
  // The table is added twice on purpose: one flush has to deal with both requests, leaving nothing
  // for the second flush.
  view->AddPendingTableUpdate(table);
  view->AddPendingTableUpdate(table);
  EXPECT_TRUE(flushRepaints()) << "the cells' windows were placed again";
  EXPECT_FALSE(flushRepaints()) << "the list was emptied";
  // A table added and then removed before the flush must leave no trace, as happens when a table
  // goes away while it waits.
  view->AddPendingTableUpdate(table);
  view->RemovePendingTableUpdate(table);
  EXPECT_FALSE(flushRepaints());
}

TEST_F(ViewTablePaintTest, OnlyTheBarsBeforeTheGivenOneDrawThemselvesAgain) {
  CorvelView* view = OpenTables();
  ASSERT_NE(view, nullptr);
  const std::vector<TableHeaderBar*> bars = Bars(view);
  ASSERT_EQ(bars.size(), 2u);
  // The switch is set on the bars directly, so a bar that draws nothing below was passed over and
  // not merely turned off.
  for (TableHeaderBar* bar : bars) bar->showBar = 1;
  const RECT page = view->GetTableDecorations()->PageRect();
  const int width = page.right + 20;
  const int height = std::max(bars[0]->barRect.bottom, bars[1]->barRect.bottom) + 20;
  // The pixels each bar's rectangle got on a white drawing.
  const auto drawnIn = [&](const TableHeaderBar* given) {
    // A new memory DC holds only a 1 by 1 monochrome bitmap, so a 32-bit one of the needed size is
    // selected before drawing. Filling it with white gives a known ground to count against.
    CDC32 dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const RECT all{0, 0, width, height};
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    view->RedrawHeaderBarsBefore(&dc, given);
    std::vector<int> drawn;
    for (const TableHeaderBar* bar : bars) {
      int n = 0;
      // White has the same value in either channel order, so these GetPixel results need no
      // conversion.
      for (int y = bar->barRect.top; y < bar->barRect.bottom; ++y)
        for (int x = bar->barRect.left; x < bar->barRect.right; ++x)
          if ((dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255)) ++n;
      drawn.push_back(n);
    }
    // The old bitmap goes back before the DC is deleted, because GDI does not delete a bitmap that
    // is still selected into a DC.
    dc.SelectObject(old);
    dc.DeleteDC();
    return drawn;
  };
  // The given bar is itself left out: asked for those before the second, only the first draws.
  // Asked for those before the first, none does.
  const std::vector<int> beforeSecond = drawnIn(bars[1]);
  EXPECT_GT(beforeSecond[0], 20);
  EXPECT_EQ(beforeSecond[1], 0);
  EXPECT_EQ(drawnIn(bars[0]), (std::vector<int>{0, 0}));
  EXPECT_EQ(drawnIn(nullptr), (std::vector<int>{0, 0})) << "a bar the view does not hold has none before it";
}

TEST_F(ViewTablePaintTest, ATemplateRegionIsOutlinedWhileItsRenderFlagIsOn) {
  WritePage("template.html",
            "<html><body><p>Above</p><QVTemplate:Editable name=\"main\"><p>Editable text</p>"
            "</QVTemplate:Editable><p>Below</p></body></html>");
  CorvelView* view = Open("template.html");
  ASSERT_NE(view, nullptr);
  ViewServices& services = GetViewServices();
  // The services outlive this test, so the installed function is kept and put back at the end. The
  // checks made in between are EXPECTs, which do not leave the test early, so the last line is
  // reached even when one fails.
  const auto installed = services.invisiblesMask;
  services.invisiblesMask = [](bool wanted) -> DWORD { return wanted ? kRenderTemplateOutlines : 0u; };
  const QRgb outline = OutlineColours{}.templateRegion;
  const auto outlinePixels = [&](const char* name) {
    double_.RunIdleUntilDone();
    view->InvalidateAll();
    PumpUntilIdle();
    const QImage image = Grab(view, name);
    const QRect client = ClientArea(view);
    const RECT all{0, 0, client.width(), client.height()};
    // The helper counts the pixels that differ, so the matching ones are the area less that count:
    // 480,000 pixels with 479,900 apart leave 100 of the outline's colour.
    return client.width() * client.height() -
           PixelsApartFrom(image, client, all, qRgb(GetRValue(outline), GetGValue(outline), GetBValue(outline)));
  };
  view->SetHideAllVisualAids(false);
  view->SetShowInvisibleElements(true);
  EXPECT_GT(outlinePixels("outlined"), 40) << "the frame and the name tab";
  view->SetHideAllVisualAids(true);
  // Not one pixel of the colour may be left, which also shows that the page's own content does not
  // use it and that the count above came from the outline.
  EXPECT_EQ(outlinePixels("plain"), 0);
  services.invisiblesMask = installed;
}

}  // namespace
