// A page taller than a sheet laid out for the sheet and cut: the sheets
// drawn one after the other hold every line of the page once, each within
// its own part of the sheet, and the page's window is as it was afterwards,
// whether the page's window is shown or made with no size, as the hidden
// view that prints a draft is.
#include "media/browser/page_print.h"

#include <string>
#include <vector>

#include "media/browser/browse_page_view.h"
#include "media/browser/browser_test_support.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_url.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr COLORREF kUntouched = RGB(255, 0, 255);

class PagePrintTest : public BrowserWindowTest, public ::testing::WithParamInterface<SIZE> {
 protected:
  void SetUp() override { ASSERT_NE(Make(kPageBrowser), nullptr); }
  TLBrowserIEWin& Browser() { return *static_cast<TLBrowserIEWin*>(browser_.get()); }

  ScratchFolder scratch_{"quillory-page-print"};
};

TEST_P(PagePrintTest, SheetsHoldEveryLineOfATallPageOnce) {
  std::string body;
  for (int i = 1; i <= 60; ++i) body += "<p>Line " + std::to_string(i) + " of the long page</p>";
  ASSERT_TRUE(
      Load(CString(pl::PathToFileURL(scratch_.Write("long.htm", "<html><body>" + body + "</body></html>").View()))));
  Browser().GetView()->MoveWindow(0, 0, GetParam().cx, GetParam().cy);
  BrowsePageView* view = Browser().PageView()->PageView();
  RECT before;
  view->GetClientRect(&before);

  // One device pixel for each of the page's.
  SheetGeometry geometry;
  geometry.area = RECT{0, 0, 300, 200};
  geometry.layoutWidth = 300;
  geometry.sheetHeight = 200;
  CClientDC screen(view);
  CDC whole;
  CBitmap wholeBitmap;
  int sheets = 0, pageHeight = 0, differing = 0, inked = 0, strayed = 0;
  int covered = 0;
  ASSERT_TRUE(LayOutPageForSheets(Browser(), geometry, [&](const SheetCut& cut, int height) {
    if (sheets++ == 0) {
      // The whole laid-out page, to compare the sheets with.
      pageHeight = height;
      ASSERT_TRUE(whole.CreateCompatibleDC(&screen));
      ASSERT_TRUE(wholeBitmap.CreateCompatibleBitmap(&screen, 300, height));
      whole.SelectObject(&wholeBitmap);
      const RECT all{0, 0, 300, height};
      ASSERT_TRUE(Browser().DrawContent(&whole, &all));
    }
    EXPECT_EQ(cut.top, covered) << "sheet " << sheets;
    covered += cut.height;
    CDC sheet;
    CBitmap bitmap;
    ASSERT_TRUE(sheet.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 300, 200));
    CBitmap* old = sheet.SelectObject(&bitmap);
    const RECT paper{0, 0, 300, 200};
    sheet.FillSolidRect(&paper, kUntouched);
    EXPECT_TRUE(DrawSheet(Browser(), sheet, geometry, cut, height));
    for (int y = 0; y < 200; y += 2) {
      for (int x = 0; x < 300; x += 3) {
        const COLORREF drawn = sheet.GetPixel(x, y);
        if (y >= cut.height) {
          strayed += drawn != kUntouched;
          continue;
        }
        differing += drawn != whole.GetPixel(x, cut.top + y);
        inked += drawn != RGB(255, 255, 255);
      }
    }
    sheet.SelectObject(old);
  }));
  EXPECT_GT(pageHeight, 600) << "sixty lines are taller than three sheets";
  EXPECT_EQ(sheets, (pageHeight + 199) / 200);
  EXPECT_EQ(covered, pageHeight);
  EXPECT_EQ(differing, 0) << "each sheet is its part of the page";
  EXPECT_EQ(strayed, 0) << "nothing is drawn below a sheet's cut";
  EXPECT_GT(inked, 100) << "the lines are drawn";

  RECT after;
  view->GetClientRect(&after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

// A sheet drawn as the preview draws it, into a bitmap made for the
// screen, holds the page in its colours: the table cell's background.
TEST_P(PagePrintTest, SheetsForTheScreenHoldTheCellsBackground) {
  std::string body =
      "<table border=\"1\"><tr><td style=\"background-color: #FF0000; width: 200px; height: 60px\">"
      "red cell</td><td>plain</td></tr></table>";
  for (int i = 1; i <= 30; ++i) body += "<p>Line " + std::to_string(i) + "</p>";
  ASSERT_TRUE(
      Load(CString(pl::PathToFileURL(scratch_.Write("cell.htm", "<html><body>" + body + "</body></html>").View()))));
  Browser().GetView()->MoveWindow(0, 0, GetParam().cx, GetParam().cy);

  SheetGeometry geometry;
  geometry.area = RECT{0, 0, 300, 200};
  geometry.layoutWidth = 300;
  geometry.sheetHeight = 200;
  CDC screen;
  screen.Attach(GetDC(nullptr));
  std::vector<int> red;
  ASSERT_TRUE(LayOutPageForSheets(Browser(), geometry, [&](const SheetCut& cut, int height) {
    CDC sheet;
    CBitmap bitmap;
    ASSERT_TRUE(sheet.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 300, 200));
    CBitmap* old = sheet.SelectObject(&bitmap);
    const RECT paper{0, 0, 300, 200};
    sheet.FillSolidRect(&paper, RGB(255, 255, 255));
    EXPECT_TRUE(DrawSheet(Browser(), sheet, geometry, cut, height));
    int shown = 0;
    for (int y = 0; y < cut.height; ++y)
      for (int x = 0; x < 300; ++x) shown += sheet.GetPixel(x, y) == RGB(255, 0, 0);
    red.push_back(shown);
    sheet.SelectObject(old);
  }));
  ReleaseDC(nullptr, screen.Detach());
  ASSERT_GE(red.size(), 2u);
  EXPECT_GT(red[0], 150 * 40) << "the first sheet shows the cell's background";
  EXPECT_EQ(red[1], 0);
}

INSTANTIATE_TEST_SUITE_P(PrintRoad, PagePrintTest, ::testing::Values(SIZE{640, 480}, SIZE{0, 0}),
                         [](const ::testing::TestParamInfo<SIZE>& size) {
                           return size.param.cx > 0 ? "ShownWindow" : "WindowOfNoSize";
                         });

}  // namespace
