// Page thumbnails in the running program: the application started as the
// program starts it, with its services, on the offscreen platform; a
// thumbnail of each kind made as a child of the main window, as the page
// pickers make theirs, over a real page of the sample site.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/drawing/offscreen_buffer.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/app/thumbnails/thumbnail_view.h"
#include "testing/running_program.h"

namespace page_thumbnails_program_test {

// Compared through Near, which allows for the blending that shrinking the page causes.
constexpr COLORREF kSamplePaper = RGB(0xf4, 0xef, 0xe2);

// Gives the tests a sample page, a way to finish the layout, and measures of a grabbed picture:
// how many colours it has and which pixels come near a given one.
class PageThumbnailsProgramTest : public RunningProgramTest {
 protected:
  static std::string SamplePage(const std::string& name) {
    return (std::filesystem::path(pl::SourceDir()) / "samples" / "site" / name).string();
  }
  // The page is laid out in idle time, as the program's loop runs it.
  void RunIdleWork() {
    PumpUntilIdle();
    // OnIdle is called with a rising count until it reports no more work; the limit of 1000 keeps
    // idle work that never ends from hanging the test.
    for (LONG count = 0; count < 1000 && app_->OnIdle(count); ++count) {
    }
  }
  // The grab goes through a PNG file. If it fails the test goes on, and an image that cannot be
  // loaded is null, for which Colours gives 0.
  QImage Shot(CWnd* window, const std::string& name) {
    const std::string path = PagePath(name + ".png");
    EXPECT_TRUE(GrabWindowToPng(window->m_hWnd, CString(pl::FromUtf8(path)).GetString()));
    return QImage(QString::fromStdString(path));
  }
  // The mask drops the alpha byte, so pixels that differ only in alpha count as one colour.
  static int Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return static_cast<int>(colours.size());
  }
  // Each channel may be off by at most 11: for the sample paper's red, 244, that means 233 to 255.
  static bool Near(QRgb pixel, COLORREF colour) {
    return std::abs(qRed(pixel) - GetRValue(colour)) < 12 && std::abs(qGreen(pixel) - GetGValue(colour)) < 12 &&
           std::abs(qBlue(pixel) - GetBValue(colour)) < 12;
  }
};

TEST_F(PageThumbnailsProgramTest, APageDesignShowsAsAPicture) {
  ThumbnailView* view = ThumbnailView::Create(RECT{0, 0, 200, 150}, 102, 20590, app_->m_pMainWnd);
  ASSERT_NE(view, nullptr);
  view->SetContent(CString(pl::FromUtf8(SamplePage("about.html"))), 0);
  // The layout must be finished before the repaint below, or the picture would not yet show the
  // page.
  RunIdleWork();
  view->InvalidateRect(nullptr, TRUE);
  view->UpdateWindow();
  PumpUntilIdle();
  const QImage picture = Shot(view, "design").copy(0, 0, 200, 150);
  view->DestroyWindow();
  EXPECT_GT(Colours(picture), 20) << "the page's text and pictures, shrunk";
  int paper = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) paper += Near(picture.pixel(x, y), kSamplePaper) ? 1 : 0;
  // One pixel in 40 of the 200 by 150 picture: more than 750 must be near the paper colour.
  EXPECT_GT(paper, picture.width() * picture.height() / 40) << "the paper background of the site's sheet shows";
}

// Takes the shared bitmap before the view paints, so the view has to manage without it.
TEST_F(PageThumbnailsProgramTest, ABusySharedBitmapSchedulesTheLowMemoryWarning) {
  ThumbnailView* view = ThumbnailView::Create(RECT{0, 0, 200, 150}, 102, 20590, app_->m_pMainWnd);
  ASSERT_NE(view, nullptr);
  view->SetContent(CString(pl::FromUtf8(SamplePage("about.html"))), 0);
  RunIdleWork();
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  ASSERT_NE(shared->Ensure(SIZE{16, 16}, 0, 0), nullptr) << "held by another painter";
  // Checked before painting, so that the flag found set afterwards can only come from what
  // follows.
  ASSERT_FALSE(app_->lowMemoryWarningPending);
  view->InvalidateRect(nullptr, TRUE);
  // UpdateWindow paints at once, while the bitmap is still held; a paint left to the message loop
  // would come after the release.
  view->UpdateWindow();
  shared->Release();
  EXPECT_TRUE(app_->lowMemoryWarningPending);
  EXPECT_GT(Colours(Shot(view, "direct").copy(0, 0, 200, 150)), 20) << "drawn straight into the window";
  view->DestroyWindow();
}

TEST_F(PageThumbnailsProgramTest, ASitePageShowsThroughTheBrowser) {
  ThumbnailBrowserView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150,
                            app_->m_pMainWnd->m_hWnd, nullptr));
  ASSERT_NE(view.Browser(), nullptr) << "the program makes page browsers";
  EXPECT_EQ(view.ShowURL(CString(pl::FromUtf8("file://" + SamplePage("about.html")))), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Loading finishes through messages, so the loop keeps pumping them; after 20 seconds it gives
  // up and the assertion below reports it.
  while (view.GetState() != ThumbnailBrowserView::kLoaded && std::chrono::steady_clock::now() < deadline)
    PumpUntilIdle();
  ASSERT_EQ(view.GetState(), ThumbnailBrowserView::kLoaded);
  view.InvalidateRect(nullptr, TRUE);
  view.UpdateWindow();
  EXPECT_GT(Colours(Shot(&view, "browsed")), 20);
  // The view is a local object, so its window is destroyed while the object that handles its
  // messages still exists.
  view.DestroyWindow();
}

}  // namespace page_thumbnails_program_test
