#include <gtest/gtest.h>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_decorator_normal.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "platform/win/paint/window_styles.h"

namespace {

constexpr COLORREF kBarTestWhite = RGB(255, 255, 255);
constexpr COLORREF kBarTestGreen = RGB(0, 0x99, 0);

class HeaderBarPainting : public TableTestPage {
 protected:
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  int CountColour(int x0, int y, int x1, COLORREF colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  void Clear() { dc_.dc.FillSolidRect(0, 0, 400, 400, kBarTestWhite); }
  // A pen of the layout colour, as the bar draws its lines in.
  void WithPen(const std::function<void()>& draw) {
    CPen pen(PS_SOLID, 1, kBarTestGreen);
    CPen* old = dc_.dc.SelectObject(&pen);
    dc_.dc.SetTextColor(kBarTestGreen);
    draw();
    dc_.dc.SelectObject(old);
  }
};

TEST_F(HeaderBarPainting, DimensionLinesDotBeyondTheWrittenWidth) {
  Clear();
  DecorationTestHost host(&dc_.dc);
  const RECT band{10, 10, 110, 23};  // mid 16
  WithPen([&] { DrawDimensionLine(&dc_.dc, band, 50, false, false, host.PatternBrush()); });
  EXPECT_EQ(CountColour(10, 16, 60, kBarTestGreen), 50) << "solid up to the written width";
  const int dots = CountColour(61, 16, 110, kBarTestGreen);
  EXPECT_GT(dots, 10);
  EXPECT_LT(dots, 40) << "dotted beyond it";
  for (int y = 14; y < 19; ++y) {
    EXPECT_EQ(Pixel(10, y), kBarTestGreen) << y;
    EXPECT_EQ(Pixel(60, y), kBarTestGreen) << "the tick at the written width, row " << y;
    EXPECT_EQ(Pixel(110, y), kBarTestGreen) << y;
  }
  EXPECT_EQ(Pixel(30, 13), kBarTestWhite);
  EXPECT_EQ(Pixel(30, 19), kBarTestWhite);

  // A width the band shows whole: one solid line, no middle tick.
  Clear();
  WithPen([&] { DrawDimensionLine(&dc_.dc, band, 99, false, false, host.PatternBrush()); });
  EXPECT_EQ(CountColour(10, 16, 110, kBarTestGreen), 100);
  EXPECT_EQ(Pixel(60, 14), kBarTestWhite);

  // A spacer column in layout mode: two stepped lines, none in the middle.
  Clear();
  WithPen([&] { DrawDimensionLine(&dc_.dc, band, 99, true, true, host.PatternBrush()); });
  EXPECT_EQ(Pixel(50, 16), kBarTestWhite);
  EXPECT_EQ(Pixel(50, 15), kBarTestGreen);
  EXPECT_EQ(Pixel(50, 17), kBarTestGreen);
  EXPECT_EQ(Pixel(11, 13), kBarTestGreen);
  EXPECT_EQ(Pixel(11, 19), kBarTestGreen);
}

TEST_F(HeaderBarPainting, LabelsFitTheirBandOrMoveIntoTheBar) {
  dc_.dc.SelectObject(HeaderLabelFont());
  dc_.dc.SetTextAlign(TA_BASELINE | TA_LEFT);
  const CString text(u"120 (96)");
  const SIZE extent = dc_.dc.GetTextExtent(text, text.GetLength());
  const RECT bar{0, 100, 400, 127};

  // A normal label wider than its band is left out.
  Clear();
  const RECT narrow{50, 114, 60 + extent.cx, 127};
  EXPECT_FALSE(DrawHeaderLabel(&dc_.dc, narrow, bar, text, kLabelNormal, false, false, kBarTestGreen));
  EXPECT_EQ(CountColour(0, 120, 400, kBarTestWhite), 400);

  // One that fits: the grey box, the text and the menu arrow.
  Clear();
  const RECT band{50, 114, 250, 127};
  ASSERT_TRUE(DrawHeaderLabel(&dc_.dc, band, bar, text, kLabelNormal, false, false, kBarTestGreen));
  const RECT box = LabelRect(band, extent.cx, false, false);
  EXPECT_EQ(Pixel(box.left - 1, box.top), kHeaderLabelFill);
  EXPECT_EQ(Pixel(box.right, box.bottom - 1), kHeaderLabelFill);
  const int mid = (box.top + box.bottom) / 2;
  EXPECT_EQ(Pixel(box.right - 5, mid + 1), kBarTestGreen) << "the arrow's point";
  EXPECT_EQ(Pixel(box.right - 7, mid - 1), kBarTestGreen);
  EXPECT_EQ(Pixel(box.right - 8, mid - 1), kHeaderLabelFill);
  EXPECT_GT(CountColour(box.left + 2, box.bottom - 4, box.left + 2 + extent.cx, kBarTestGreen), 0) << "the text";

  // Hot: a raised frame, black ink; moved right to stay in the bar.
  Clear();
  const RECT atStart{-40, 114, 10, 127};
  ASSERT_TRUE(DrawHeaderLabel(&dc_.dc, atStart, bar, text, kLabelHot, false, false, kBarTestGreen));
  EXPECT_EQ(Pixel(0, 115), kBarTestWhite) << "the raised frame's light edge at the bar's left";
  EXPECT_EQ(Pixel(0, 124), kBarTestWhite);
  const int right = extent.cx + 12 - 1;
  EXPECT_EQ(Pixel(right, 120), kHeaderLabelShadow);

  // A live value that still does not fit after narrowing is skipped.
  Clear();
  EXPECT_FALSE(DrawHeaderLabel(&dc_.dc, RECT{50, 114, 60, 127}, bar, text, kLabelLive, false, false, kBarTestGreen));
  EXPECT_EQ(CountColour(40, 120, 80, kBarTestWhite), 40);

  // The stretch wave in place of a number.
  Clear();
  ASSERT_TRUE(DrawHeaderLabel(&dc_.dc, band, bar, CString(), kLabelNormal, false, true, kBarTestGreen));
  const RECT wave = LabelRect(band, 0, true, true);
  EXPECT_GT(CountColour(wave.left, (wave.top + wave.bottom) / 2, wave.left + 16, kBarTestGreen), 0);
}

class HeaderBarOnTable : public TableTestPage {
 protected:
  static void SetUpTestSuite() {
    gdi::EnsureGuiApplication();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"HeaderBarTestOwner";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    TableTestPage::SetUp();
    dc_.dc.FillSolidRect(0, 0, 400, 400, kBarTestWhite);
  }
  void TearDown() override {
    pl::SetPopupMenuHook(nullptr);
    host_.reset();
    TableTestPage::TearDown();
  }
  // The table laid out, its geometry kept and a normal-mode bar shown.
  void Show(const std::string& body) {
    Lay(body, 380);
    host_ = std::make_unique<DecorationTestHost>(&dc_.dc);
    host_->decorator = &decorator_;
    host_->Keep(Table());
    host_->document = doc_;
    bar_ = std::make_unique<TableHeaderBar>(Table(), FindTag(TAG_TABLE, 0), true);
    bar_->showTab = 0;
    bar_->SetStandardMode(true);
    bar_->SetShowBar(true);
    host_->bars = {bar_.get()};
    ASSERT_TRUE(model_.BuildFromTable(FindTag(TAG_TABLE, 0)));
    bar_->Draw(&dc_.dc, *host_, Geometry(), &model_);
  }
  TableGeometry* Geometry() { return host_->FindTableGeometry(FindTag(TAG_TABLE, 0)); }
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  // The middle of a column's band in the column lane.
  POINT InColumnLabel(int column) {
    const TableGeometry::BoundsPair b = Geometry()->GetColumnBounds(column);
    const RECT lane = bar_->GetColumnLane();
    return {(b.first + b.last) / 2, (lane.top + lane.bottom) / 2};
  }

  std::unique_ptr<DecorationTestHost> host_;
  std::unique_ptr<TableHeaderBar> bar_;
  TableDecoratorNormal decorator_;
  TableGridModel model_;
};

TEST_F(HeaderBarOnTable, TheBarIsDrawnTranslucentWithItsLines) {
  Show("<p>a</p><p>b</p><table width=\"300\" border=\"1\"><tr><td width=\"120\">x</td><td>y</td></tr></table>");
  ASSERT_EQ(bar_->barAbove, 1);
  const RECT b = bar_->barRect;
  // 218/255 of 238 over white.
  const COLORREF fill = Pixel(b.left + 3, b.top + 2);
  EXPECT_NEAR(GetRValue(fill), 240, 2);
  EXPECT_EQ(GetRValue(fill), GetBValue(fill));
  EXPECT_EQ(Pixel(b.left, b.top + 5), kBarTestGreen) << "the bar's left edge";
  EXPECT_EQ(Pixel(b.right - 1, b.top + 5), kBarTestGreen) << "its right edge, one in from the right in normal mode";
  EXPECT_EQ(Pixel(b.right, b.top + 5), kBarTestWhite);
  // The table lane's dimension line runs the bar's width, with the label
  // box of "300 (...)" at its centre.
  const RECT lane = bar_->GetTableLane();
  const int mid = (lane.top + lane.bottom) / 2;
  EXPECT_EQ(Pixel(lane.left + 2, mid), kBarTestGreen);
  EXPECT_EQ(Pixel((lane.left + lane.right) / 2, lane.top + 1), kHeaderLabelFill);
  // Column 0's band shows its label box; white below the bar stays white.
  const POINT c0 = InColumnLabel(0);
  EXPECT_EQ(Pixel(c0.x, c0.y - 4), kHeaderLabelFill);
  EXPECT_EQ(Pixel(b.left + 3, b.top - 1), kBarTestWhite);
}

TEST_F(HeaderBarOnTable, InLayoutModeTheBarHasItsFarEdgeAndTheTableItsTab) {
  Show(
      "<p>a</p><p>b</p><p>c</p><p>d</p><table width=\"300\" border=\"0\"><tr><td width=\"100%\">x</td></tr>"
      "</table>");
  dc_.dc.FillSolidRect(0, 0, 400, 400, kBarTestWhite);
  bar_->SetStandardMode(false);
  bar_->showTab = 1;
  bar_->Draw(&dc_.dc, *host_, Geometry(), &model_);
  ASSERT_EQ(bar_->barAbove, 1);
  const RECT b = bar_->barRect;
  EXPECT_EQ(Pixel(b.left + 3, b.top), kBarTestGreen) << "the far edge line";
  EXPECT_EQ(Pixel(b.right, b.top + 5), kBarTestGreen) << "the right edge at the bar's own right";
  const RECT tab = bar_->GetTabRect();
  ASSERT_GT(tab.right - tab.left, 5);
  EXPECT_EQ(tab.bottom, b.top + 1) << "the tab sits on the bar";
  EXPECT_EQ(Pixel(tab.left + 1, tab.top + 1), kBarTestGreen);
  int white = 0;
  for (int x = tab.left; x < tab.right; ++x)
    for (int y = tab.top; y < tab.bottom; ++y) white += Pixel(x, y) == kBarTestWhite ? 1 : 0;
  EXPECT_GT(white, 0) << "the caption";
  // A 100% column shows the stretch wave: no digits, yet the label box.
  const POINT c0 = InColumnLabel(0);
  EXPECT_EQ(Pixel(c0.x - 12, c0.y - 4), kHeaderLabelFill);
}

TEST_F(HeaderBarOnTable, RolloverRaisesOneLabelAndHighlightsItsColumn) {
  Show(
      "<p>a</p><p>b</p><table width=\"300\" border=\"0\"><tr><td>x</td><td>y</td></tr>"
      "<tr><td>z</td><td>w</td></tr></table>");
  const POINT first = InColumnLabel(0);
  bar_->ShowRollover(first, *host_);
  EXPECT_EQ(bar_->hotItem, 0);
  EXPECT_EQ(host_->cursor, kCursorArrow);
  EXPECT_EQ(host_->dcsOut, 0);
  int row = 0, column = 0, whole = 0;
  ASSERT_TRUE(Table()->GetTableState()->GetMark(row, column, whole));
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, 0);
  // Every cell of the column is framed in the hover colour, none of the other.
  const RECT cell00 = Geometry()->GetCellRect(0, 0);
  const RECT cell11 = Geometry()->GetCellRect(1, 1);
  EXPECT_EQ(Pixel(cell00.left, (cell00.top + cell00.bottom) / 2), RGB(204, 0, 0));
  EXPECT_EQ(Pixel(Geometry()->GetCellRect(1, 0).left, Geometry()->GetCellRect(1, 0).top + 2), RGB(204, 0, 0));
  EXPECT_NE(Pixel(cell11.left, (cell11.top + cell11.bottom) / 2), RGB(204, 0, 0));

  // To the next label: the old lane is repainted, the new one raised.
  host_->invalidated.clear();
  bar_->ShowRollover(InColumnLabel(1), *host_);
  EXPECT_EQ(bar_->hotItem, 1);
  const RECT lane = bar_->GetColumnLane();
  ASSERT_FALSE(host_->invalidated.empty());
  EXPECT_TRUE(EqualRect(&host_->invalidated.front(), &lane));
  ASSERT_TRUE(Table()->GetTableState()->GetMark(row, column, whole));
  EXPECT_EQ(column, 1);

  // Leaving: the lane repaints and the highlight's frames are invalidated.
  host_->invalidated.clear();
  bar_->HideRollover(POINT{0, 0}, *host_);
  EXPECT_EQ(bar_->hotItem, kHeaderItemNone);
  EXPECT_FALSE(Table()->GetTableState()->GetMark(row, column, whole));
  EXPECT_EQ(host_->invalidated.size(), 3u) << "the lane and the column's two cells";

  // While the application tracks the mouse, the bar takes no clicks.
  host_->tracking = true;
  int item = 0;
  EXPECT_FALSE(bar_->HandleClick(first, *Geometry(), model_, *host_, &item));
  EXPECT_FALSE(bar_->HitTestEdge(first, *host_));
}

TEST_F(HeaderBarOnTable, PressingALabelSelectsAndOpensItsMenu) {
  Show(
      "<p>a</p><p>b</p><table width=\"300\" border=\"0\"><tr><td>x</td><td>y</td></tr>"
      "<tr><td>z</td><td>w</td></tr></table>");
  ASSERT_EQ(bar_->barAbove, 1);
  HMENU menus = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 11, u"Widths");
  AppendMenuW(menus, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Table");
  host_->menu = menus;
  host_->owner =
      CreateWindowExW(0, u"HeaderBarTestOwner", u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::vector<pl::PopupMenuRequest> opened;
  int pressedDuringMenu = -5;
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) {
    opened.push_back(request);
    pressedDuringMenu = bar_->menuItem;
    return 0u;
  });
  TableState* state = Table()->GetTableState();
  state->Refresh(Table());
  host_->selectedState = state;

  // A column label: the column is selected, then its menu opens below the
  // label's top.
  dc_.dc.SelectObject(HeaderLabelFont());
  const POINT c1 = InColumnLabel(1);
  int item = -5;
  ASSERT_TRUE(bar_->HandleClick(c1, *Geometry(), model_, *host_, &item));
  EXPECT_EQ(item, 1);
  ASSERT_EQ(host_->selectedRuns.size(), 1u);
  EXPECT_EQ(host_->selectedRuns[0], FindTag(TAG_TD, 1));
  EXPECT_TRUE(state->IsColumnSelected(1));
  EXPECT_EQ(host_->drawnSelections.size(), 1u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(host_->lookedUpMenus.back(), "TLTableHeaderStandardColumnContext");
  EXPECT_EQ(opened[0].menu, popup);
  EXPECT_EQ(opened[0].owner, host_->owner);
  EXPECT_EQ(opened[0].at.y, bar_->barRect.bottom - 1 + 2000);
  EXPECT_EQ(pressedDuringMenu, 1);
  EXPECT_EQ(bar_->menuItem, kHeaderItemNone) << "no label stays pressed after its menu";

  // The table label with the bar above: the table is selected and its menu
  // opens 13 pixels higher.
  const RECT lane = bar_->GetTableLane();
  const POINT middle{(lane.left + lane.right) / 2, (lane.top + lane.bottom) / 2};
  ASSERT_TRUE(bar_->HandleClick(middle, *Geometry(), model_, *host_, &item));
  EXPECT_EQ(item, kHeaderItemTable);
  EXPECT_EQ(host_->selectedRuns.back(), FindTag(TAG_TABLE, 0));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(host_->lookedUpMenus.back(), "TLTableHeaderStandardTableContext");
  EXPECT_EQ(opened[1].at.y, bar_->barRect.bottom - 1 - 13 + 2000);

  // Away from the label box: selection only, no menu.
  const POINT edge{lane.left + 2, middle.y};
  ASSERT_TRUE(bar_->HandleClick(edge, *Geometry(), model_, *host_, &item));
  EXPECT_EQ(opened.size(), 2u);
  int onLabel = 0;
  EXPECT_FALSE(bar_->PointOnLabel(edge, *Geometry(), model_, &dc_.dc, *host_, &onLabel));
  EXPECT_EQ(onLabel, kHeaderItemTable);
  EXPECT_TRUE(bar_->PointOnLabel(middle, *Geometry(), model_, &dc_.dc, *host_, &onLabel));
  DestroyWindow(host_->owner);
  DestroyMenu(menus);
}

}  // namespace
