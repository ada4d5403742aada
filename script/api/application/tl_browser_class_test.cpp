// The TLBrowser natives over a browser double that records what it was
// asked, held by the object scripts get, and the natives of an object whose
// page has no window to find a browser in.
#include <string>
#include <vector>

#include "media/browser/tl_browser.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/tl_browser_class.h"

namespace {

using api_test::ScriptApiTest;

// Stands in for a real browser: setters and navigation store what they were given, so the test can
// compare it with what the script sent.
class RecordingTLBrowser final : public TLBrowser {
 public:
  RecordingTLBrowser() {
    statusText_ = u"Done";
    busy_ = TRUE;
    progress_ = 30;
    progressMax_ = 100;
  }
  void GetSelection(long* start, long* end) override {
    // Before a selection is set the outputs are left alone, so the script sees the -1,-1 that the
    // native started with.
    if (selectionStart >= 0) *start = selectionStart, *end = selectionEnd;
  }
  void SetSelection(long start, long end) override { selectionStart = start, selectionEnd = end; }
  void GetURL(CString& url) override { url = address; }
  void GetSource(CString& text) override { text = u"<p>x</p>"; }
  void GetCharset(CString&) override {}
  void GetCodePage(int*) override {}
  int IsCommandEnabled(int command) override {
    asked.push_back(command);
    // Answers 3 instead of 1 to show that any nonzero value reaches the script as true.
    return command == kBrowserSelectAll ? 3 : 0;
  }
  // The flag becomes part of the record: back1 proves that the native passed TRUE.
  void GoBack(BOOL notify) override { calls.push_back("back" + std::to_string(notify)); }
  void GoForward(BOOL notify) override { calls.push_back("forward" + std::to_string(notify)); }
  void Stop() override { calls.push_back("stop"); }
  void Refresh() override { calls.push_back("refresh"); }
  void GoHome() override { calls.push_back("home"); }
  // Only the address is stored and nothing is added to calls, so openURL is checked through
  // getURL.
  void Navigate(const CString& to, int) override { address = to; }
  void DeleteAll() override {}
  void SetSilent(BOOL) override {}
  int GetReadyState() override { return 0; }
  BOOL DrawContent(CDC*, const RECT*) override { return FALSE; }

  long selectionStart = -1, selectionEnd = -1;
  CString address = u"about:blank";
  std::vector<int> asked;
  std::vector<std::string> calls;
};

class TLBrowserTest : public ScriptApiTest {
 protected:
  void TearDown() override {
    // browser_ is a member and dies with the fixture, so the global pointer to it must be cleared
    // first, before the base class takes down its script set-up.
    SetJSCurrentBrowser(nullptr);
    ScriptApiTest::TearDown();
  }
  RecordingTLBrowser browser_;
};

TEST_F(TLBrowserTest, ReadsCommandsAndNavigation) {
  CorvelDoc* page = OpenPage("b.htm", "<html><body></body></html>");
  // Has to precede tl.getBrowser(), which hands out the object holding this browser. Later scripts
  // on the page reuse the variable b.
  SetJSCurrentBrowser(&browser_);
  EXPECT_EQ(Evaluate(page, u"var b = tl.getBrowser(); b.getSelection().join()"), "-1,-1");
  Evaluate(page, u"b.setSelection(3, 7)");
  EXPECT_EQ(Evaluate(page, u"b.getSelection().join()"), "3,7");
  EXPECT_EQ(
      Evaluate(page, u"[b.getPageBusy(), b.getStatusText(), b.getSource(), b.getPageDownloadProgress()].join('|')"),
      "true|Done|<p>x</p>|30,100");
  EXPECT_EQ(Evaluate(page,
                     u"[b.isCmdEnabled('SELECTALL'), b.isCmdEnabled('print2'), typeof b.isCmdEnabled('')]"
                     u".join()"),
            "true,false,undefined");
  // Three questions were put but two reached the browser: selectAll as 5 and the unknown print2 as
  // 0. The empty name was answered by the native itself.
  EXPECT_EQ(browser_.asked, (std::vector<int>{5, 0}));
  // Six calls leave five records, since scrollToSelection asks nothing of the browser.
  Evaluate(page, u"b.backPage(); b.forwardPage(); b.stopPage(); b.refreshPage(); b.homePage(); b.scrollToSelection()");
  EXPECT_EQ(browser_.calls, (std::vector<std::string>{"back1", "forward1", "stop", "refresh", "home"}));
  // Static because the slot is a plain function pointer and its lambda cannot capture.
  static int cleared = 0;
  GetTLBrowserNeighbours().clearWorkspaceNavigation = [] { ++cleared; };
  EXPECT_EQ(Evaluate(page, u"typeof b.openURL('http://example.test/')"), "undefined");
  EXPECT_EQ(Evaluate(page, u"b.getURL()"), "http://example.test/");
  EXPECT_EQ(cleared, 1);
  // Without an address the parsing fails, and the message must name openURL.
  EXPECT_NE(Evaluate(page, u"b.openURL()", false).find("openURL"), std::string::npos);
}

TEST_F(TLBrowserTest, APageWithoutViewsHasNoBrowser) {
  CorvelDoc* page = OpenPage("none.htm", "<html><body></body></html>");
  static int asked = 0;
  // The slot is filled so that the natives get past the unset-slot report and fail on the missing
  // frame instead.
  GetTLBrowserNeighbours().frameBrowser = [](CorvelFrame*, bool) -> TLBrowser* {
    ++asked;
    return nullptr;
  };
  // A sample of the native kinds: a pair, a text, a command query, a navigation with arguments and
  // the one that does nothing. They all need a browser.
  const char16_t* natives[] = {u"getSelection()", u"getURL()", u"isCmdEnabled('copy')", u"openURL('x')",
                               u"scrollToSelection()"};
  Evaluate(page, u"var b = document.browser");
  for (const char16_t* call : natives) {
    // Cleared for each call, so that the count below covers this native alone.
    Messages().clear();
    Evaluate(page, (u"b." + std::u16string(call)).c_str(), false);
    // Only the notice that the script stopped, none of the native's own.
    ASSERT_EQ(Messages().size(), 1u) << api_test::Utf8(call);
    EXPECT_NE(Messages()[0].find("error in"), std::string::npos) << Messages()[0];
  }
  EXPECT_EQ(asked, 0) << "no frame to ask";
}

}  // namespace
