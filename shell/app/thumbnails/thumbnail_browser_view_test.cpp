/*
 * Exercises ThumbnailBrowserView against a recording browser, so no page is fetched and the tests
 * can assert on the exact calls the view makes. A hook in GetFrameBrowserHooks hands the view that
 * browser while its window is being created; the view owns it and the fixture keeps a plain
 * pointer. Commands travel from the view into the recorded list, while Tell sends notices the
 * other way, as a page load would. The hook must be set before a window is created, and the list
 * drained between steps, or earlier calls turn up in a later expectation.
 */
#include "shell/app/thumbnails/thumbnail_browser_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>

#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/icons.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The browser as the thumbnail drives it, recording each call.
class ThumbnailBrowserDouble : public FrameBrowser {
 public:
  bool IsBusy() const override { return false; }
  void Stop() override { calls.push_back("stop"); }
  void Navigate(const CString& address) override { calls.push_back("navigate " + pl::ToUtf8(address.GetString())); }
  bool CreateViewWindow(CWnd*, UINT id, const RECT& rect, CDocument*) override {
    calls.push_back("window " + std::to_string(id) + " " + std::to_string(rect.right) + "x" +
                    std::to_string(rect.bottom));
    return true;
  }
  void SetSilent(bool silent) override { calls.push_back(silent ? "silent" : "loud"); }
  void Print() override { calls.push_back("print"); }
  void PrintPreview() override { calls.push_back("preview"); }
  void PageSetup() override { calls.push_back("page setup"); }
  // Broadcasts with this browser as the sender and returns the result, which is how a test sees
  // the view's answer to a notice.
  int Tell(long code) { return Notifications().Broadcast(this, code); }
  std::vector<std::string> calls;
};

// Borrowed from the unique_ptr handed to the view and overwritten by each new browser; a test that
// creates a second view reaches the first one's browser through the fixture's member.
ThumbnailBrowserDouble* lastThumbnailBrowser = nullptr;

std::unique_ptr<FrameBrowser> MakeThumbnailBrowserDouble(CWnd*) {
  auto browser = std::make_unique<ThumbnailBrowserDouble>();
  lastThumbnailBrowser = browser.get();
  return browser;
}

class ThumbnailBrowserViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  ThumbnailBrowserViewTest() {
    // The hook has to be in place before CreateEx, because the view makes its browser while the
    // window is created. Clearing the list afterwards drops the "window" and "silent" calls of
    // that creation.
    GetFrameBrowserHooks().makeBrowser = MakeThumbnailBrowserDouble;
    view.CreateEx(0, nullptr, u"Browser Thumbnail", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr, nullptr);
    browser = lastThumbnailBrowser;
    browser->calls.clear();
  }
  ~ThumbnailBrowserViewTest() override {
    view.DestroyWindow();
    GetFrameBrowserHooks().makeBrowser = nullptr;
    std::filesystem::remove_all(folder);
  }
  // Hands over the calls made since the last drain and empties the list, so consecutive
  // expectations do not overlap.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls = browser->calls;
    browser->calls.clear();
    return calls;
  }

  ThumbnailBrowserView view;
  ThumbnailBrowserDouble* browser = nullptr;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillory-thumbs-" + std::to_string(getpid()));
};

TEST_F(ThumbnailBrowserViewTest, MakesASilentHiddenBrowserThreeTimesItsSize) {
  ThumbnailBrowserView fresh;
  fresh.CreateEx(0, nullptr, u"Browser Thumbnail", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr);
  // 0xE900 is 59648, and the 100 x 50 window times kThumbnailBrowserScale gives 300 x 150.
  EXPECT_EQ(lastThumbnailBrowser->calls, (std::vector<std::string>{"window 59648 300x150", "silent"}));
  fresh.DestroyWindow();
}

TEST_F(ThumbnailBrowserViewTest, SortsAddressesIntoPagesAndIcons) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "here.htm") << "<html><body>x</body></html>";
  const std::string here = "file://" + (folder / "here.htm").string();
  const std::string missing = "file://" + (folder / "gone.htm").string();
  CString driveForm;
  PathToFileURL(WindowsFormOfPath(CString(pl::FromUtf8((folder / "here.htm").string()))).GetString(), driveForm);
  struct Case {
    std::string url;
    int answer;
    int state;
  };
  // One view runs through the rows in order, so a row also checks leaving the state before it:
  // a/b.x turns the loading a/b into an icon.
  const Case cases[] = {
      {"http://example.test/", 1, ThumbnailBrowserView::kLoading},
      {"http://example.test/a/b", 1, ThumbnailBrowserView::kLoading},
      {"http://example.test/a/b.x", 1, ThumbnailBrowserView::kShowingIcon},
      {"http://example.test/page.HtMl", 1, ThumbnailBrowserView::kLoading},
      {"http://example.test/shot.PNG", 1, ThumbnailBrowserView::kLoading},
      {"http://example.test/paper.pdf", 1, ThumbnailBrowserView::kShowingIcon},
      {here, 1, ThumbnailBrowserView::kLoading},
      {missing, 1, ThumbnailBrowserView::kShowingIcon},
      {pl::ToUtf8(driveForm.View()), 1, ThumbnailBrowserView::kLoading},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.ShowURL(CString(pl::FromUtf8(c.url))), c.answer) << c.url;
    EXPECT_EQ(view.GetState(), c.state) << c.url;
    const bool loads = c.state == ThumbnailBrowserView::kLoading;
    // An icon row expects an empty list: even after a loading row the browser gets no call.
    EXPECT_EQ(Calls(), loads ? (std::vector<std::string>{"stop", "navigate " + c.url}) : std::vector<std::string>{})
        << c.url;
  }
}

TEST_F(ThumbnailBrowserViewTest, RefusesMailAndScriptAddressesKeepingThePicture) {
  view.ShowURL(u"http://example.test/paper.pdf");
  const HICON icon = view.Icon();
  ASSERT_NE(icon, nullptr);
  for (const char16_t* url : {u"mailto:baker@example.test", u"javascript:alert(1)"}) {
    EXPECT_EQ(view.ShowURL(url), 0);
    // The refused address is still stored, while the state and icon of the earlier one stay.
    EXPECT_EQ(view.CurrentURL(), CString(url));
    EXPECT_EQ(view.GetState(), ThumbnailBrowserView::kShowingIcon);
    EXPECT_EQ(view.Icon(), icon);
  }
}

TEST_F(ThumbnailBrowserViewTest, CentresTheIconOfAFileType) {
  view.ShowURL(u"http://example.test/paper.pdf");
  PumpUntilIdle();
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "icon.png").string();
  ASSERT_TRUE(GrabWindowToPng(view.m_hWnd, CString(pl::FromUtf8(path)).GetString()));
  const QImage shot(QString::fromStdString(path));
  const QImage icon = gdi::IconImage(view.Icon());
  int opaque = 0;
  // The first opaque pixel of the icon shows at (60 - 18, 45 - 18) onwards.
  int differing = 0;
  // Only fully opaque pixels are compared, since others would show the background through. The
  // ++opaque in the condition counts them before the colour test, and the mask leaves out alpha.
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x)
      if (qAlpha(icon.pixel(x, y)) == 255 && ++opaque &&
          (shot.pixel(42 + x, 27 + y) & 0xFFFFFF) != (icon.pixel(x, y) & 0xFFFFFF))
        ++differing;
  // Without this, an icon with no opaque pixel would pass with differing at 0.
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(differing, 0);
}

TEST_F(ThumbnailBrowserViewTest, RefusesNewWindowsAndRunsOnePendingActionALoad) {
  EXPECT_EQ(browser->Tell(kBrowserNewWindow), kBrowserRefuseNewWindow);
  // The three requests stay pending together, as a new address does not clear the earlier ones.
  // Each completion runs one, in the order print, preview, page setup rather than the order asked,
  // and the fourth finds nothing left.
  view.ShowAndPrint(u"http://example.test/");
  view.ShowAndPageSetup(u"http://example.test/");
  view.ShowAndPrintPreview(u"http://example.test/");
  Calls();
  browser->Tell(kBrowserDocumentComplete);
  EXPECT_EQ(view.GetState(), ThumbnailBrowserView::kLoaded);
  browser->Tell(kBrowserDocumentComplete);
  browser->Tell(kBrowserDocumentComplete);
  browser->Tell(kBrowserDocumentComplete);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"print", "preview", "page setup"}));
}

TEST_F(ThumbnailBrowserViewTest, AClosedThumbnailLoadsNothing) {
  view.Close();
  EXPECT_EQ(Calls(), std::vector<std::string>{"stop"});
  EXPECT_EQ(view.ShowAndPrint(u"http://example.test/"), 0);
  // A closed view answers 0 where an open one refuses the window. The completion after it must
  // neither change the state nor run the print asked for above.
  EXPECT_EQ(browser->Tell(kBrowserNewWindow), 0);
  browser->Tell(kBrowserDocumentComplete);
  EXPECT_EQ(view.GetState(), ThumbnailBrowserView::kClosed);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
