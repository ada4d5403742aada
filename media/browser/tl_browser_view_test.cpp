// The page browser on a real view offscreen: the navigation filter, pages
// fetched from files and from a loopback server (status, busy across the
// page's pictures, history, source, charset and code page, cookies), links
// followed by a click, and the page drawn into a memory device context.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>

#include "media/browser/browse_page_view.h"
#include "media/browser/browser_test_support.h"
#include "media/browser/drawn_content_check.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/afxgdi.h"
#include "platform/net/loopback_http_server.h"
#include "platform/win/input/window_widget_qt.h"
#include "shell/app/picture_services.h"

namespace {

using pl::LoopbackRequest;
using pl::LoopbackResponse;

// The fixture gives each test a page browser and a loopback server that answers from a fixed set
// of paths. The server's handler records each request before answering, so a test can look at what
// the browser asked for as well as at what it shows.
class PageBrowserTest : public BrowserWindowTest {
 protected:
  // A promise can be set only once and a second set_value throws, so the flag keeps a test that
  // already released the picture from setting it again here. This body runs before the members are
  // destroyed, so a handler still waiting for the promise is let go before server_ goes down.
  ~PageBrowserTest() override {
    // A test that stopped early leaves the server's answer waiting.
    if (!released_) releaseSecondPicture_.set_value();
  }
  // Call it at most once in a test; the flag tells the destructor that the promise is spent.
  void ReleaseSecondPicture() {
    released_ = true;
    releaseSecondPicture_.set_value();
  }
  void SetUp() override { ASSERT_NE(Make(kPageBrowser), nullptr); }
  // The cast holds because SetUp makes a kPageBrowser. It reads browser_, so a test that has
  // released the browser can't use it.
  TLBrowserViewIEWin* View() { return static_cast<TLBrowserIEWin*>(browser_.get())->PageView(); }
  CString FileURL(const CString& path) { return CString(pl::PathToFileURL(path.View())); }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

  // A square picture of one colour.
  static std::string Png(QRgb colour) {
    // At 40 by 40 the picture covers y 50 to 89 below the 50 pixel band of the styled page, so the
    // sampled point (20, 70) falls in its middle.
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
  }
  // The target is compared whole, as the request sent it, under the lock that the handler takes to
  // add to the list.
  bool Requested(const std::string& target) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(requests_.begin(), requests_.end(),
                       [&](const LoopbackRequest& r) { return r.target == target; });
  }
  // The pixel is read from a fresh grab of the page's widget, so a caller can poll it until a late
  // picture or sheet has been drawn. There must be a page view.
  QColor ShownAt(int x, int y) { return pl::WidgetOf(View()->PageView()->m_hWnd)->grab().toImage().pixelColor(x, y); }

  // The type goes into the header as given. The default names no charset, which leaves the page's
  // own markup as the one place that can name it.
  static LoopbackResponse Html(const std::string& body, const std::string& type = "text/html") {
    LoopbackResponse response;
    response.headers = {{"Content-Type", type}};
    response.body = body;
    return response;
  }

  ScratchFolder scratch_{"quillory-browser-view"};
  // Guards requests_, which the handler fills while a test may be reading it.
  std::mutex lock_;
  std::vector<LoopbackRequest> requests_;
  bool released_ = false;
  std::promise<void> releaseSecondPicture_;
  // Made from the promise above, so it must be declared after it. A shared future lets more than
  // one request wait for the same release.
  std::shared_future<void> secondPictureReleased_ = releaseSecondPicture_.get_future().share();
  // Atomic because a test changes it while the server is running and the handler reads it for each
  // request of the picture.
  std::atomic<QRgb> pictureColour_{qRgb(255, 0, 0)};
  // Declared last, so that the lock, the list, the future and the colour exist before the handler
  // can run and are destroyed only after the server.
  pl::LoopbackHttpServer server_{[this](const LoopbackRequest& request) {
    {
      // The inner block drops the lock before an answer is made. If it were held through the wait
      // for the second picture, Requested and later requests would block too.
      std::lock_guard<std::mutex> hold(lock_);
      requests_.push_back(request);
    }
    const std::string& target = request.target;
    if (target == "/missing.htm") {
      LoopbackResponse missing = Html("<html><body>gone</body></html>");
      missing.status = 404;
      missing.reason = "Not Found";
      return missing;
    }
    // One address is relative and one starts at the root; from /pictures.htm they lead to /one.gif
    // and /two.gif.
    if (target == "/pictures.htm") return Html("<html><body><img src=\"one.gif\"><img src=\"/two.gif\"></body></html>");
    // The signature alone is enough: the test that uses it counts arrivals and never looks at the
    // picture.
    if (target == "/one.gif") return Html("GIF89a", "image/gif");
    // The answer is held until the test releases it, which keeps the page at one picture of two
    // for as long as the test needs.
    if (target == "/two.gif") {
      secondPictureReleased_.wait();
      return Html("GIF89a", "image/gif");
    }
    // The sheet and the picture are relative to /styled/, so they are asked for as
    // /styled/css/site.css and /styled/pic.png.
    if (target == "/styled/index.htm")
      return Html(
          "<html><head><link rel=\"stylesheet\" href=\"css/site.css\"></head><body>"
          "<div class=\"band\">Band</div><p><img src=\"pic.png\"></p></body></html>");
    // Text and background share one colour, so a letter can't change the sampled pixel. With the
    // margins at 0 the band starts at the top left corner and the picture follows directly at y
    // 50.
    if (target == "/styled/css/site.css")
      return Html(
          "body { margin: 0 } div.band { background-color: #00AA00; color: #00AA00; height: 50px; margin: 0 } p { "
          "margin: 0 }",
          "text/css");
    if (target == "/styled/pic.png") return Html(Png(pictureColour_), "image/png");
    // The accented letter is the single byte E9, and the charset is named only in the markup.
    if (target == "/latin.htm")
      return Html(
          "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
          "<title>caf\xe9</title></head><body>caf\xe9</body></html>");
    // Here the letter is the two bytes C3 A9, and the charset is named only in the header.
    if (target == "/utf8.htm")
      return Html("<html><head><title>caf\xc3\xa9</title></head><body>caf\xc3\xa9</body></html>",
                  "text/html; charset=utf-8");
    if (target == "/frames.htm")
      return Html("<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"><frame src=\"b.htm\"></frameset></html>");
    // Other paths get a page that names itself: /second.htm has the title "Page /second.htm". The
    // frames a.htm and b.htm are answered here too.
    return Html("<html><head><title>Page " + target + "</title></head><body><p>" + target + "</p></body></html>");
  }};
};

// These addresses pass the filter like any other, but nothing is downloaded for them, so busy must
// neither be set when the listener hears of them nor change afterwards.
TEST_F(PageBrowserTest, MailAndScriptAddressesAskTheListenersWithoutGrowingBusy) {
  for (const char16_t* address : {u"mailto:baker@example.test", u"javascript:void(0)"}) {
    listener.heard.clear();
    browser_->Navigate(address, 0);
    ASSERT_EQ(listener.Count(BeforeNavigate), 1) << pl::ToUtf8(std::u16string_view(address));
    EXPECT_EQ(listener.Last(BeforeNavigate)->navigating, address);
    EXPECT_FALSE(listener.Last(BeforeNavigate)->busy);
    EXPECT_EQ(listener.Count(BusyChanged), 0);
  }
  listener.heard.clear();
  EXPECT_TRUE(View()->BeforeNavigate(u"http://example.test/frame.htm", true));
  EXPECT_TRUE(listener.heard.empty()) << "a frame's navigation is not announced";
}

TEST_F(PageBrowserTest, ALinkForANewWindowAsksTheListenersFirst) {
  // A page has to be shown first, since the link to.htm is resolved against it.
  ASSERT_TRUE(Load(CString(pl::FromUtf8(Base() + "/from.htm"))));
  listener.onHeard = [](TLBrowser*, long value) { return value == NewWindow ? RefuseAnswer : 0; };
  // Counted after the load, which announced a navigation of its own.
  const int asked = listener.Count(BeforeNavigate);
  View()->FollowLink(u"to.htm", u"_blank");
  EXPECT_EQ(listener.Count(NewWindow), 1);
  EXPECT_EQ(listener.Count(BeforeNavigate), asked) << "a refused window goes nowhere";
  // With no refusal the same link opens in this view, as /to.htm beside /from.htm.
  listener.onHeard = nullptr;
  View()->FollowLink(u"to.htm", u"_blank");
  EXPECT_TRUE(WaitFor([&] { return URL() == CString(pl::FromUtf8(Base() + "/to.htm")) && !browser_->IsBusy(); }));
}

TEST_F(PageBrowserTest, ARefusedNavigationLeavesThePageAndBusyAlone) {
  ASSERT_TRUE(Load(FileURL(scratch_.Write("a.htm", "<html><body>first</body></html>"))));
  const CString before = Source();
  listener.onHeard = [](TLBrowser*, long value) { return value == BeforeNavigate ? RefuseAnswer : 0; };
  browser_->Navigate(FileURL(scratch_.Write("b.htm", "<html><body>second</body></html>")), 0);
  PumpUntilIdle();
  EXPECT_FALSE(browser_->IsBusy());
  // A refused navigation still ends with a busy notification, though the browser is not busy.
  EXPECT_EQ(listener.heard.back().value, BusyChanged);
  EXPECT_EQ(Source(), before);
  EXPECT_NE(Source().Find(u"first"), -1);
}

TEST_F(PageBrowserTest, AFolderIsAnnouncedWithItsSlash) {
  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("folder").View()));
  const CString folder = FileURL(scratch_.Path("folder"));
  // Makes sure the slash expected below is added by the browser and is not already in the address.
  ASSERT_NE(folder.Right(1), u"/");
  browser_->Navigate(folder, 0);
  ASSERT_NE(listener.Last(BeforeNavigate), nullptr);
  EXPECT_EQ(listener.Last(BeforeNavigate)->navigating, folder + u"/");
  browser_->Stop();
}

// The notification carries 404, while GetHTTPStatus goes on answering 200. The address becomes
// that of the missing page, because the server's error page is shown like any other.
TEST_F(PageBrowserTest, AFailedNavigationShowsItsStatusToNavigateCompleteListenersOnly) {
  ASSERT_TRUE(Load(CString(pl::FromUtf8(Base() + "/missing.htm"))));
  ASSERT_NE(listener.Last(NavigateComplete), nullptr);
  EXPECT_EQ(listener.Last(NavigateComplete)->status, 404);
  EXPECT_EQ(browser_->GetHTTPStatus(), 200);
  EXPECT_EQ(URL(), CString(pl::FromUtf8(Base() + "/missing.htm")));
}

TEST_F(PageBrowserTest, BusyLastsUntilThePicturesOfThePageHaveCome) {
  const int before = listener.Count(DocumentComplete);
  browser_->Navigate(CString(pl::FromUtf8(Base() + "/pictures.htm")), 0);
  // The document is complete before its pictures are, so this wait ends while the second one is
  // still held.
  ASSERT_TRUE(WaitFor([&] { return listener.Count(DocumentComplete) > before; }));
  long progress = 0, maximum = 0;
  // The comma calls GetProgress first and then tests the value it wrote; 1 of 2 means that only
  // the first picture has come.
  ASSERT_TRUE(WaitFor([&] { return browser_->GetProgress(&progress, &maximum), progress == 1; }));
  EXPECT_EQ(maximum, 2);
  EXPECT_TRUE(browser_->IsBusy()) << "the second picture is still on its way";
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserStop), 1);
  ReleaseSecondPicture();
  EXPECT_TRUE(WaitFor([&] { return !browser_->IsBusy(); }));
  EXPECT_EQ(browser_->GetDocumentType(), u"html");
}

TEST_F(PageBrowserTest, AListenerMayDeleteTheBrowserWhileItsPageArrives) {
  // The listener does the deleting, so the fixture must give up ownership or the browser would be
  // deleted twice.
  TLBrowser* browser = browser_.release();
  // Fetched now, because the browser can't be asked for its view once it is gone.
  CView* view = browser->GetView();
  bool deleted = false;
  listener.onHeard = [&](TLBrowser* sender, long value) {
    if (value == NavigateComplete) delete sender, deleted = true;
    return 0;
  };
  browser->Navigate(CString(pl::FromUtf8(Base() + "/gone.htm")), 0);
  ASSERT_TRUE(WaitFor([&] { return deleted; }));
  // Lets messages still queued for the view arrive after its browser has been deleted.
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindow(view->m_hWnd)) << "the view stays with its frame";
}

// Going back, stopping and refreshing broadcast before they are done; a
// listener deleting the browser there ends the call (ASan watches).
TEST_F(PageBrowserTest, AListenerMayDeleteTheBrowserWhileItGoesBackStopsOrRefreshes) {
  const struct {
    const char* name;
    void (*call)(TLBrowser&);
  } cases[] = {
      {"back", [](TLBrowser& browser) { browser.GoBack(TRUE); }},
      {"stop", [](TLBrowser& browser) { browser.Stop(); }},
      {"refresh", [](TLBrowser& browser) { browser.Refresh(); }},
  };
  // Raised before each use, so the three browsers get the ids 59651 to 59653.
  UINT id = 59650;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    listener.onHeard = nullptr;
    browser_.reset(CreateTLBrowserWithView(kPageBrowser, WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 480}, frame_, ++id,
                                           nullptr, 0, FALSE));
    ASSERT_NE(browser_, nullptr);
    // Each browser has its own listeners, so the new one has to be listened to again.
    listener.ListenTo(&browser_->Listeners());
    // Two pages are loaded so that going back has an entry to go to.
    ASSERT_TRUE(Load(FileURL(scratch_.Write("one.htm", "<html><body>one</body></html>"))));
    ASSERT_TRUE(Load(FileURL(scratch_.Write("two.htm", "<html><body>two</body></html>"))));
    TLBrowser* doomed = browser_.release();
    int deleted = 0;
    // Every broadcast is counted but only the first deletes. A broadcast sent after the deletion
    // would raise the count to 2 and fail the check below.
    listener.onHeard = [&deleted](TLBrowser* sender, long) {
      if (deleted++ == 0) delete sender;
      return 0;
    };
    row.call(*doomed);
    EXPECT_EQ(deleted, 1) << "no broadcast after the browser went";
    // The callback refers to a local of this pass, so it must be cleared before the pass ends.
    listener.onHeard = nullptr;
    PumpUntilIdle();
  }
}

TEST_F(PageBrowserTest, BackAndForwardFollowTheHistory) {
  const CString first(pl::FromUtf8(Base() + "/first.htm")), second(pl::FromUtf8(Base() + "/second.htm"));
  ASSERT_TRUE(Load(first));
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserBack), 0);
  const int changes = listener.Count(CommandStateChanged);
  ASSERT_TRUE(Load(second));
  // The second page only turns back from off to on, and that is told once.
  EXPECT_EQ(listener.Count(CommandStateChanged), changes + 1);
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserBack), 1);
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserForward), 0);
  CString title;
  browser_->GetTitle(title);
  EXPECT_EQ(title, u"Page /second.htm");

  const int documents = listener.Count(DocumentComplete);
  browser_->GoBack(TRUE);
  // Checked without pumping messages: the notification is sent within GoBack, before the page has
  // been fetched.
  EXPECT_EQ(listener.heard.back().value, WentBack);
  ASSERT_TRUE(WaitFor([&] { return listener.Count(DocumentComplete) > documents; }));
  EXPECT_EQ(URL(), first);
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserBack), 0);
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserForward), 1);
  // FALSE asks for no notification, so the count of WentForward stays at 0 even though the page
  // changes.
  browser_->GoForward(FALSE);
  ASSERT_TRUE(WaitFor([&] { return URL() == second && !browser_->IsBusy(); }));
  EXPECT_EQ(listener.Count(WentForward), 0);
}

TEST_F(PageBrowserTest, SourceCharsetAndCodePageComeFromThePage) {
  // The rows take the charset from the markup, from the header and from neither. With neither, the
  // charset is empty and the code page is 1252. Both accented rows must give the same text
  // although their bytes differ.
  const struct {
    const char* page;
    const char16_t* charset;
    int codePage;
    const char16_t* text;
    const char16_t* title;  // as the page shows it
    bool frameset;
  } cases[] = {
      {"/latin.htm", u"windows-1252", 1252, u"caf\u00e9", u"caf\u00e9", false},
      {"/utf8.htm", u"utf-8", 65001, u"caf\u00e9", u"caf\u00e9", false},
      {"/plain.htm", u"", 1252, u"<p>/plain.htm</p>", u"Page /plain.htm", false},
      {"/frames.htm", u"", 1252, u"<frameset", u"", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.page);
    ASSERT_TRUE(Load(CString(pl::FromUtf8(Base() + row.page))));
    // Starts with a value no row expects, so an empty result proves that the call wrote it.
    CString charset = u"x";
    browser_->GetCharset(charset);
    EXPECT_EQ(charset, row.charset);
    int codePage = 0;
    browser_->GetCodePage(&codePage);
    EXPECT_EQ(codePage, row.codePage);
    EXPECT_NE(Source().Find(row.text), -1) << pl::ToUtf8(Source().View());
    EXPECT_EQ(browser_->SourceHasFrameset(), row.frameset);
    CString title;
    browser_->GetTitle(title);
    EXPECT_EQ(title, row.title);
  }
}

TEST_F(PageBrowserTest, CookiesSetForAHostGoWithItsRequests) {
  browser_->SetCookie(CString(pl::FromUtf8(Base() + "/")), u"baker", u"rye");
  ASSERT_TRUE(Load(CString(pl::FromUtf8(Base() + "/with-cookie.htm"))));
  std::lock_guard<std::mutex> hold(lock_);
  ASSERT_FALSE(requests_.empty());
  // The page names no pictures or sheets, so the last request is the one for the page itself.
  EXPECT_EQ(requests_.back().Header("Cookie"), "baker=rye");
}

TEST_F(PageBrowserTest, ASitePageShowsItsTitleAndALinkClickGoesWhereItLeads) {
  const std::filesystem::path site = std::filesystem::path(pl::SourceDir()) / "samples" / "site";
  const CString home = FileURL(CString(pl::FromUtf8((site / "index.html").string())));
  ASSERT_TRUE(Load(home));
  CString title, completed;
  browser_->GetTitle(title);
  browser_->GetCompletedURL(completed);
  EXPECT_EQ(title, u"Harbour Street Bakery - fresh bread every morning");
  EXPECT_EQ(completed, home);
  EXPECT_EQ(URL(), home);
  EXPECT_EQ(browser_->GetDocumentType(), u"html");
  // Focus given to the view is passed on to the page inside it, and that hand-over must not be
  // told twice.
  const int focused = listener.Count(FocusGained);
  browser_->GetView()->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(listener.Count(FocusGained), focused + 1) << "the page has the focus and tells of it once";

  // The first link to another page of the site, clicked as the user does;
  // a click on blank page first gives the page its caret, which links are
  // found through.
  BrowsePageView* page = View()->PageView();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->HidesAllVisualAids()) << "no table outlines, widths or layout tabs of the editor";
  QWidget* widget = pl::WidgetOf(page->m_hWnd);
  // Sends a press and a release straight to the page's widget. The release reports no button as
  // held, as a real one does, and pumping afterwards lets the navigation it starts get under way.
  const auto click = [&](CPoint point) {
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  };
  const int asked = listener.Count(BeforeNavigate);
  click(CPoint(630, 470));
  ASSERT_EQ(listener.Count(BeforeNavigate), asked) << "the blank spot is no link";
  // A negative x means that no link has been found; both loops stop as soon as it is set.
  CPoint at(-1, -1);
  for (int y = 5; y < 470 && at.x < 0; y += 4) {
    for (int x = 5; x < 620 && at.x < 0; x += 4) {
      const CString found = page->LinkAt(POINT{x, y});
      // Passes over the link to the page itself and addresses with a colon, such as mailto: ones,
      // which would not lead to another page of the site.
      if (!found.IsEmpty() && found != u"index.html" && found.Find(u':') < 0) at = CPoint(x, y);
    }
  }
  ASSERT_GE(at.x, 0) << "no link on the page";
  // Read before the click, since the page it is read from is then replaced.
  const CString link = page->LinkAt(at);
  const int documents = listener.Count(DocumentComplete);
  click(at);
  EXPECT_EQ(listener.Count(BeforeNavigate), asked + 1);
  ASSERT_TRUE(WaitFor([&] { return listener.Count(DocumentComplete) > documents && !browser_->IsBusy(); }));
  EXPECT_NE(URL(), home);
  // Compares the file name alone: "pages/bread.html" gives "bread.html". Without a slash
  // ReverseFind gives -1, so Mid starts at 0 and keeps the whole link.
  EXPECT_NE(URL().Find(link.Mid(link.ReverseFind(u'/') + 1)), -1) << pl::ToUtf8(URL().View());
  EXPECT_EQ(browser_->IsCommandEnabled(kBrowserBack), 1);
}

// With the program's picture store, which the page's pictures come from.
class PicturedPageBrowserTest : public PageBrowserTest {
 protected:
  // The store has to be running before the browser is made; TearDown goes the opposite way.
  void SetUp() override {
    StartPictureServices();
    PageBrowserTest::SetUp();
  }
  void TearDown() override {
    PageBrowserTest::TearDown();
    StopPictureServices();
  }
};

TEST_F(PicturedPageBrowserTest, APageDrawsWithItsStyleSheetAndShowsAPictureReplacedOnTheServer) {
  const CString page(pl::FromUtf8(Base() + "/styled/index.htm"));
  ASSERT_TRUE(Load(page));
  EXPECT_TRUE(Requested("/styled/css/site.css"));
  // Loading can end before the page has been redrawn, so the pixel is polled instead of read once.
  ASSERT_TRUE(WaitFor([&] { return ShownAt(10, 10) == QColor(0x00, 0xAA, 0x00); })) << "the band the sheet colours";
  ASSERT_TRUE(WaitFor([&] { return ShownAt(20, 70) == QColor(255, 0, 0); })) << "the picture below it";

  // The picture replaced on the server (as a publish does): the page shown
  // again shows the new one.
  pictureColour_ = qRgb(0, 0, 255);
  // The address is the same as before, so this passes only if the picture is fetched again and the
  // copy already shown gives way to it.
  ASSERT_TRUE(Load(page));
  EXPECT_TRUE(WaitFor([&] { return ShownAt(20, 70) == QColor(0, 0, 255); })) << "the new picture";
}

TEST_F(PageBrowserTest, ThePageDrawsIntoAMemoryDeviceContextAsItShows) {
  ASSERT_TRUE(Load(FileURL(scratch_.Write(
      "drawn.htm", "<html><body><h1>Drawn heading</h1><p>Some text of the page to draw.</p></body></html>"))));
  BrowsePageView* page = View()->PageView();
  ASSERT_NE(page, nullptr);
  const DrawnContentComparison drawn = CompareDrawnContent(page, browser_.get(), 2);
  EXPECT_TRUE(drawn.drew);
  // Two blank pictures would agree perfectly, so there must be enough ink for the comparison to
  // mean something.
  EXPECT_GT(drawn.inked, 20) << "the text is drawn";
  // Fewer than one sample in 50 may differ: of 5000 samples, at most 99.
  EXPECT_LT(drawn.differing, drawn.sampled / 50) << "within tolerance of the view's own picture";
}

}  // namespace
