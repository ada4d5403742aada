// The browser family: the broadcast protocol every browser shares, what
// each type makes, and a new browser's state.
#include <QImage>
#include <QWidget>

#include "media/browser/browser_test_support.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/window_widget_qt.h"

namespace {

using BrowserFamilyTest = BrowserWindowTest;

TEST_F(BrowserFamilyTest, NewerListenersAreAskedFirstAndARefusalEndsTheBroadcast) {
  std::unique_ptr<TLBrowser> browser(CreateTLBrowser(kPlaceholderBrowser, 0, FALSE));
  ASSERT_NE(browser, nullptr);
  RecordingListener older, newer;
  older.ListenTo(&browser->Listeners());
  newer.ListenTo(&browser->Listeners());
  std::vector<std::string> order;
  // The comma expression records the name and then answers 0, which lets the broadcast go on to
  // the next listener.
  older.onHeard = [&](TLBrowser*, long) { return order.push_back("older"), 0; };
  newer.onHeard = [&](TLBrowser*, long) { return order.push_back("newer"), 0; };
  browser->NotifyTitle();
  EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));

  // The refusal is given for BeforeNavigate alone; other broadcasts still get 0 and pass through.
  newer.onHeard = [](TLBrowser*, long value) { return value == BeforeNavigate ? RefuseAnswer : 0; };
  older.heard.clear();
  EXPECT_FALSE(browser->NotifyBeforeNavigate(u"http://example.test/a.htm"));
  EXPECT_TRUE(older.heard.empty());
  EXPECT_EQ(newer.heard.back().navigating, u"http://example.test/a.htm");
  // Another answer than 2 ends the broadcast without refusing.
  newer.onHeard = [](TLBrowser*, long) { return 1; };
  EXPECT_TRUE(browser->NotifyNewWindow(u"http://example.test/"));
  EXPECT_TRUE(older.heard.empty());

  newer.onHeard = nullptr;
  EXPECT_TRUE(browser->NotifyBeforeNavigate(u"http:///"));
  EXPECT_EQ(older.heard.back().value, BeforeNavigate);
  EXPECT_EQ(older.heard.back().navigating, u"") << "an empty page is announced without address";
  // The text starts as "x" so that a getter that wrote nothing would fail the check.
  CString after = u"x";
  browser->GetNavigatingURL(after);
  EXPECT_EQ(after, u"");
}

TEST_F(BrowserFamilyTest, OnlyTopLevelDocumentsChangeTheCompletedAddress) {
  std::unique_ptr<TLBrowser> browser(CreateTLBrowser(kPlaceholderBrowser, 0, FALSE));
  RecordingListener heard;
  heard.ListenTo(&browser->Listeners());
  browser->NotifyDocumentComplete(u"file:///C|/a.htm", TRUE);
  // A frame's document is still broadcast, hence the count of 2 below, but the completed address
  // has to stay that of the top-level page.
  browser->NotifyDocumentComplete(u"file:///C|/frame.htm", FALSE);
  CString completed;
  browser->GetCompletedURL(completed);
  EXPECT_EQ(completed, u"file:///C|/a.htm");
  EXPECT_EQ(heard.Count(DocumentComplete), 2);
  browser->SetBusy(TRUE);
  browser->SetBusy(TRUE);
  EXPECT_EQ(heard.Count(BusyChanged), 2) << "sent whether or not busy changed";
}

TEST_F(BrowserFamilyTest, ListenersMayLeaveOrDeleteTheBrowserDuringABroadcast) {
  // A plain pointer, because a listener deletes the browser at the end; a unique_ptr would delete
  // it a second time.
  TLBrowser* browser = CreateTLBrowser(kPlaceholderBrowser, 0, FALSE);
  RecordingListener first, leaving, deleting;
  first.ListenTo(&browser->Listeners());
  leaving.ListenTo(&browser->Listeners());
  // The listener takes itself off in the middle of its first broadcast. It is newer than first and
  // so asked before it, which shows that the walk survives the removal: first hears both
  // broadcasts, leaving just one.
  leaving.onHeard = [&](TLBrowser* sender, long) { return leaving.StopListeningTo(&sender->Listeners()), 0; };
  browser->NotifyStatusText();
  browser->NotifyStatusText();
  EXPECT_EQ(leaving.heard.size(), 1u);
  EXPECT_EQ(first.heard.size(), 2u);

  // Being the newest, this listener is asked first and deletes the browser before first is
  // reached. The call must then answer TRUE without touching the deleted object, and first stays
  // at 2.
  deleting.ListenTo(&browser->Listeners());
  deleting.onHeard = [](TLBrowser* sender, long) { return delete sender, 0; };
  EXPECT_TRUE(browser->NotifyBeforeNavigate(u"http://example.test/"));
  EXPECT_EQ(first.heard.size(), 2u) << "the deleted browser's walk ended";
}

TEST_F(BrowserFamilyTest, TypesWithoutABrowserMakeNone) {
  for (int type : {2, 3, 5, -1}) EXPECT_EQ(CreateTLBrowser(type, 0, FALSE), nullptr) << type;
  std::unique_ptr<TLBrowser> restricted(CreateTLBrowser(kPageBrowser, 1, TRUE));
  ASSERT_NE(restricted, nullptr);
  EXPECT_TRUE(restricted->IsRestricted());
  // A view type that is not known makes CreateView fail, and the browser must be left without a
  // view rather than with a half-made one.
  EXPECT_FALSE(restricted->CreateView(kPlaceholderBrowser + 7, WS_CHILD, RECT{0, 0, 9, 9}, nullptr, 1, nullptr));
  EXPECT_EQ(restricted->GetView(), nullptr);
}

TEST_F(BrowserFamilyTest, ANewPageBrowserWithItsViewShowsNothingYet) {
  TLBrowser* browser = Make(kPageBrowser);
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(browser->GetView(), nullptr);
  long progress = 0, maximum = 0;
  browser->GetProgress(&progress, &maximum);
  EXPECT_EQ(progress, -1);
  EXPECT_EQ(maximum, -1);
  // The texts start as "x" to prove that the getters empty them instead of leaving them alone.
  CString texts[4] = {u"x", u"x", u"x", u"x"};
  browser->GetTitle(texts[0]);
  browser->GetStatusText(texts[1]);
  browser->GetURL(texts[2]);
  browser->GetSource(texts[3]);
  for (const CString& text : texts) EXPECT_EQ(text, u"");
  EXPECT_FALSE(browser->IsBusy());
  EXPECT_EQ(browser->GetHTTPStatus(), 200);
  EXPECT_EQ(browser->GetDocumentType(), u"");
  // Here the opposite is checked: the page browser's GetSelection does nothing, so the -1 set
  // before the call must survive.
  long start = -1, end = -1;
  browser->GetSelection(&start, &end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  // A new browser has no history to go back in, refresh is known but not enabled, and an unknown
  // command number gives 0.
  EXPECT_EQ(browser->IsCommandEnabled(kBrowserBack), 0);
  EXPECT_EQ(browser->IsCommandEnabled(kBrowserRefresh), 1);
  EXPECT_EQ(browser->IsCommandEnabled(99), 0);
}

TEST_F(BrowserFamilyTest, ThePlaceholderPaintsBlack) {
  TLBrowser* browser = Make(kPlaceholderBrowser);
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(browser->GetView(), nullptr);
  // The centre is sampled to stay clear of the window's edges.
  const QImage shot = pl::WidgetOf(browser->GetView()->m_hWnd)->grab().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));

  CClientDC screen(browser->GetView());
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
  CBitmap* old = memory.SelectObject(&bitmap);
  // White under the whole bitmap makes both sides of the test visible: black shows where
  // DrawContent painted, white where it kept out.
  memory.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  // The right and bottom edges are exclusive, so pixels 2 to 11 turn black; (5,5) lies inside and
  // (15,15) outside.
  const RECT rect{2, 2, 12, 12};
  EXPECT_TRUE(browser->DrawContent(&memory, &rect));
  EXPECT_EQ(memory.GetPixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(memory.GetPixel(15, 15), RGB(255, 255, 255));
  // The bitmap has to leave the DC before it is destroyed, and it is destroyed before the DC.
  memory.SelectObject(old);
}

}  // namespace
