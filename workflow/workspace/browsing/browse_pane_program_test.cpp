// An editor window's browse pane in the running program: the window in
// browse mode shows a sample site page through its page browser, the status
// bar and the busy animation follow the browser, a link click navigates,
// the script class TLBrowser acts on the same browser, the page draws into
// a memory device context as the window shows it, a preview asked for in
// the window's own browser shows there, and going back to editing sends the
// browser to the program's neutral page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "engine/document/core/cz_corvel_doc.h"
#include "media/browser/browse_address.h"
#include "media/browser/browse_page_view.h"
#include "media/browser/browse_pane.h"
#include "media/browser/drawn_content_check.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/window_widget_qt.h"
#include "script/api/application/tl_browser_class.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/throbber.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/status/status_panes.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "testing/running_program.h"

namespace {

// The codes the frame's own listeners hear from its browser.
class FrameNoticeRecorder : public Listener<FrameBrowser*, long> {
 public:
  int ListenToMessage(FrameBrowser*, long code) override {
    codes.insert(code);
    return 0;
  }
  std::set<long> codes;
};

class BrowsePaneProgramTest : public RunningProgramTest {
 protected:
  static CString SitePage(const char* name) {
    const std::filesystem::path page = std::filesystem::path(pl::SourceDir()) / "samples" / "site" / name;
    return CString(pl::PathToFileURL(pl::FromUtf8(page.string())));
  }
  static CString URLOf(TLBrowser* browser) {
    CString url;
    browser->GetURL(url);
    return url;
  }
  std::string Evaluate(CorvelDoc* page, const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"browse.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }
  static void Click(CWnd* window, CPoint point) {
    QWidget* widget = pl::WidgetOf(window->m_hWnd);
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
};

TEST_F(BrowsePaneProgramTest, AnEditorWindowBrowsesTheSampleSite) {
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  ASSERT_NE(frame, nullptr);
  frame->SetViewMode(kBrowseViewMode, false);
  FrameBrowser* pane = frame->GetBrowser(true);
  ASSERT_NE(pane, nullptr) << "the program gives every editor window a browser";
  TLBrowser* browser = GetTLBrowserNeighbours().frameBrowser(frame, true);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(PageBrowserOf(pane), browser);
  ASSERT_NE(pane->ViewWindow(), nullptr);
  EXPECT_TRUE(pane->ViewWindow()->IsWindowVisible()) << "browse mode shows the browser";

  FrameNoticeRecorder notices;
  notices.ListenTo(&pane->Notifications());
  const CString home = SitePage("index.html");
  browser->Navigate(home, 0);
  EXPECT_TRUE(browser->IsBusy());
  CZStatusPaneBase* status = frame->StatusBar().CurrentPane();
  ASSERT_NE(status, nullptr);
  EXPECT_NE(status->ControlText(kPaneLinkText).Find(u"index.html"), -1) << "the status bar shows the page loading";
  Throbber* throbber = frame->BusyAnimation();
  ASSERT_NE(throbber, nullptr) << "the window has its busy animation";
  EXPECT_TRUE(throbber->IsAnimating());
  EXPECT_EQ(throbber->Button().timerId, static_cast<int>(kAnimationTimer)) << "its button plays its frames";
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) == home && !browser->IsBusy(); }, pumping_));
  EXPECT_FALSE(throbber->IsAnimating()) << "the busy animation stands still after the page";
  EXPECT_EQ(throbber->Button().timerId, 0);
  EXPECT_EQ(pane->Title(), u"Harbour Street Bakery - fresh bread every morning");
  EXPECT_EQ(status->ControlText(kPaneLinkText), u"") << "and nothing once it is loaded";

  // A click on a link of the page, found on its picture after a click on
  // blank page has given it its caret.
  BrowsePageView* page = static_cast<TLBrowserIEWin*>(browser)->PageView()->PageView();
  ASSERT_NE(page, nullptr);
  RECT client;
  page->GetClientRect(&client);
  Click(page, CPoint(client.right - 10, client.bottom - 10));
  CPoint link(-1, -1);
  for (int y = 5; y < client.bottom - 5 && link.x < 0; y += 4) {
    for (int x = 5; x < client.right - 5 && link.x < 0; x += 4) {
      const CString found = page->LinkAt(POINT{x, y});
      if (!found.IsEmpty() && found != u"index.html" && found.Find(u':') < 0) link = CPoint(x, y);
    }
  }
  ASSERT_GE(link.x, 0);
  Click(page, link);
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) != home && !browser->IsBusy(); }, pumping_));
  const CString linked = URLOf(browser);
  // The toolbars' back button and the frame hear of the history and focus.
  EXPECT_EQ(notices.codes.count(kBrowserCommandStateChanged), 1u);
  EXPECT_EQ(notices.codes.count(kBrowserRefreshView), 1u);
  // The floating panels follow the active window's browser and give way to
  // its focus.
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  panels->SetFloatersDisabled(0, 0);
  EXPECT_EQ(panels->GetFollowedBrowser(), &static_cast<BrowsePane*>(pane)->FocusNotices());
  frame->SetFocus();
  PumpUntilIdle();
  static_cast<TLBrowserIEWin*>(browser)->PageView()->PageView()->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(panels->DisabledByBrowser(), 1);

  // The script class acts on the window's browser.
  CorvelDoc* document = frame->DocumentViewDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Evaluate(document, u"var b = document.browser; b.getURL()"), pl::ToUtf8(linked.View()));
  EXPECT_EQ(Evaluate(document, u"[b.isCmdEnabled('back'), b.isCmdEnabled('forward'), b.getSource().length > 100]"),
            "true,false,true");
  Evaluate(document, (u"b.openURL('" + std::u16string(SitePage("about.html").View()) + u"')").c_str());
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) == SitePage("about.html") && !browser->IsBusy(); }, pumping_));

  // Drawn into a memory device context as the window shows it.
  page = static_cast<TLBrowserIEWin*>(browser)->PageView()->PageView();
  ASSERT_NE(page, nullptr);
  const DrawnContentComparison drawn = CompareDrawnContent(page, browser, 3);
  EXPECT_TRUE(drawn.drew);
  EXPECT_LT(drawn.differing, drawn.sampled / 50);

  // A preview asked for in the window's own browser shows the page there.
  ASSERT_TRUE(frame->PreviewInBrowser(0, true));
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) != SitePage("about.html") && !browser->IsBusy(); }, pumping_));
  CString source;
  browser->GetSource(source);
  EXPECT_NE(source.Find(u"<p>start</p>"), -1) << pl::ToUtf8(URLOf(browser).View());
}

// A window going back from browsing to editing sends its browser to the
// program's neutral page: an empty page of the program's own files.
TEST_F(BrowsePaneProgramTest, LeavingBrowsingShowsTheNeutralPage) {
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  ASSERT_NE(frame, nullptr);
  frame->SetViewMode(kBrowseViewMode, false);
  TLBrowser* browser = GetTLBrowserNeighbours().frameBrowser(frame, true);
  ASSERT_NE(browser, nullptr);
  browser->Navigate(SitePage("index.html"), 0);
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) == SitePage("index.html") && !browser->IsBusy(); }, pumping_));

  frame->SetViewMode(kEditViewMode, false);
  ASSERT_TRUE(WaitFor([&] { return URLOf(browser) != SitePage("index.html") && !browser->IsBusy(); }, pumping_));
  const CString neutral = URLOf(browser);
  EXPECT_EQ(neutral, NormalizeBrowseAddress(FormatProgramPath()));
  EXPECT_EQ(neutral.Left(8), u"file:///") << pl::ToUtf8(neutral.View());
  EXPECT_NE(neutral.Find(u"blank.htm"), -1) << pl::ToUtf8(neutral.View());
  CString source;
  browser->GetSource(source);
  EXPECT_NE(source.Find(u"<body>"), -1) << "the page was read: " << pl::ToUtf8(source.View());
}

}  // namespace
