// The browser dialog on its real template offscreen, browsing a loopback
// server: the caption follows the page title, new windows are refused, the
// layout keeps its margins and its smallest size, OK hands back the page
// and Cancel the last completed one, and the toolbars and the script layer's
// browser are the dialog's while it lives.
#include "media/browser/browser_dialog.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "media/browser/browser_test_support.h"
#include "platform/net/loopback_http_server.h"
#include "platform/win/paint/move_size.h"
#include "script/runtime/js_interp.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// A toolbar the dialog is given instead of the program's script toolbars.
struct ToolbarRecord {
  // Definition names in the order the dialog asked for them, so a test can check both the choice
  // and the sequence.
  std::vector<std::string> made;
  // One entry per BindBrowser call, from whichever toolbar; two toolbars bound to the same browser
  // give that pointer twice.
  std::vector<TLBrowser*> bound;
  int reevaluated = 0;
  CWnd* item = nullptr;
};
// The maker is installed as a plain function pointer and cannot capture a fixture, so the
// recording goes through this one shared object. SetUp() replaces it with an empty record, or
// counts would carry over from test to test.
ToolbarRecord& RecordedToolbars() {
  static ToolbarRecord record;
  return record;
}

class RecordedToolbar final : public BrowserDialogToolbar {
 public:
  // A real child window with the requested id and rectangle, so the dialog has something to
  // position and look up.
  RecordedToolbar(CWnd* parent, const RECT& rect, UINT id) {
    window_.Create(u"STATIC", u"", WS_CHILD | WS_VISIBLE, rect, parent, id);
  }
  CWnd* Window() override { return &window_; }
  void BindBrowser(TLBrowser* browser) override { RecordedToolbars().bound.push_back(browser); }
  void Reevaluate() override { ++RecordedToolbars().reevaluated; }
  bool IdleUpdate(LONG) override { return false; }
  // Only the address item is known, and the toolbar's own window stands for it. That is enough for
  // AddressCombo() to be non-null; other ids take the null path.
  CWnd* ItemWindow(const CString& itemId) override {
    return itemId == u"Browser_Dialog_Address_URL" ? &window_ : nullptr;
  }

 private:
  CWnd window_;
};

std::unique_ptr<BrowserDialogToolbar> MakeRecordedToolbar(const CString& definition, CWnd* parent, const RECT& rect,
                                                          UINT id) {
  RecordedToolbars().made.push_back(pl::ToUtf8(definition.View()));
  return std::make_unique<RecordedToolbar>(parent, rect, id);
}

std::string DialogCaptionText(HWND window) {
  CString text;
  CWnd::FromHandle(window)->GetWindowText(text);
  return pl::ToUtf8(text.View());
}

// The window rectangle comes in screen coordinates. Mapping it as two points turns both corners
// into the dialog's client coordinates, which can be compared with GetClientRect().
RECT DialogItemRect(HWND dialog, int id) {
  RECT rect;
  ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class BrowserDialogTest : public BrowserWindowTest {
 protected:
  // The fixture's own browser is made current first, so a test can tell whether a dialog puts it
  // back. The toolbar maker must be in place before a dialog is created, because creation asks for
  // the toolbars.
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    ASSERT_NE(Make(kPageBrowser), nullptr);
    CreateJSInterp();
    SetJSCurrentBrowser(browser_.get());
    RecordedToolbars() = ToolbarRecord();
    GetBrowserDialogToolbarSet().make = MakeRecordedToolbar;
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    GetBrowserDialogToolbarSet().make = nullptr;
    SetJSCurrentBrowser(nullptr);
    DestroyJSInterp();
    // A request for slow.htm may still be waiting, and it must be let go before the server is
    // destroyed. The flag guards against a second set_value(), which would throw
    // std::future_error.
    if (!released_) release_.set_value();
    BrowserWindowTest::TearDown();
  }
  CString Page(const char* name) const {
    return CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(server_.port()) + "/" + name));
  }
  static bool TitleIs(CWnd& dialog, const std::string& title) {
    return WaitFor([&] { return DialogCaptionText(dialog.m_hWnd) == title; });
  }
  void Release() {
    released_ = true;
    release_.set_value();
  }

  dlgtest::TestResources resources_;
  bool released_ = false;
  std::promise<void> release_;
  // Shared, so that several requests can wait on it. It is initialised from release_ and must be
  // declared after it; both stand before server_, so the server, whose handler uses them, is
  // destroyed first.
  std::shared_future<void> released_future_ = release_.get_future().share();
  pl::LoopbackHttpServer server_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    // This request stays unanswered until the promise is set, which keeps the browser busy for as
    // long as a test needs.
    if (request.target == "/slow.htm") released_future_.wait();
    // Every page except beta.htm is titled "Alpha", slow.htm included.
    const std::string title = request.target == "/beta.htm" ? "Beta" : "Alpha";
    response.body = "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
    return response;
  }};
};

TEST_F(BrowserDialogTest, TheCaptionFollowsThePageAndNewWindowsAreRefused) {
  // The two FALSE arguments are what select the NoHome and NoFileBrowser definitions checked
  // below.
  BrowserDialog dialog(frame_, u"Pick", u"Browse to the page", Page("alpha.htm"), FALSE, FALSE);
  ASSERT_TRUE(dialog.Create(kBrowserDialogTemplate, frame_));
  EXPECT_EQ(DialogCaptionText(::GetDlgItem(dialog.m_hWnd, 10092)), "Browse to the page");
  ASSERT_TRUE(TitleIs(dialog, "Pick - Alpha"));
  // FALSE is the answer that refuses the new window.
  EXPECT_FALSE(dialog.Browser()->NotifyNewWindow(Page("beta.htm")));
  EXPECT_EQ(RecordedToolbars().made, (std::vector<std::string>{"Browser_Dialog_Toolbar_NoHome",
                                                               "Browser_Dialog_Address_Toolbar_NoFileBrowser"}));
  EXPECT_EQ(RecordedToolbars().bound, (std::vector<TLBrowser*>{dialog.Browser(), dialog.Browser()}));
  EXPECT_NE(dialog.AddressCombo(), nullptr);
  EXPECT_GT(RecordedToolbars().reevaluated, 0);
  EXPECT_EQ(GetJSCurrentBrowser(), dialog.Browser());
  dialog.DestroyWindow();

  // With an empty caption the page title stands alone, without the " - " that joins the two parts
  // in "Pick - Alpha". The two TRUE arguments select the full toolbars.
  BrowserDialog untitled(frame_, CString(), CString(), Page("beta.htm"), TRUE, TRUE);
  ASSERT_TRUE(untitled.Create(kBrowserDialogTemplate, frame_));
  EXPECT_TRUE(TitleIs(untitled, "Beta"));
  EXPECT_EQ(RecordedToolbars().made.back(), "Browser_Dialog_Address_Toolbar");
  untitled.DestroyWindow();
}

TEST_F(BrowserDialogTest, ResizingKeepsTheButtonsInTheCornersAndTheSmallestSize) {
  BrowserDialog dialog(frame_, u"Pick", CString(), CString(), TRUE, TRUE);
  ASSERT_TRUE(dialog.Create(kBrowserDialogTemplate, frame_));
  RECT client;
  dialog.GetClientRect(&client);
  const RECT cancel = DialogItemRect(dialog.m_hWnd, IDCANCEL);
  // The gaps between Cancel and the client area's right and bottom edges, taken from the untouched
  // layout. They serve as the reference after each resize, so the test does not depend on the
  // template's measurements.
  const LONG right = client.right - cancel.right, bottom = client.bottom - cancel.bottom;

  MINMAXINFO limits{};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 640);
  EXPECT_EQ(limits.ptMinTrackSize.y, 480);

  // First larger, then smaller again, to show that the layout does not drift over successive
  // moves. Both sizes are above the 640 by 480 minimum, so neither is clamped.
  for (const SIZE size : {SIZE{1000, 800}, SIZE{700, 520}}) {
    dialog.MoveWindow(0, 0, size.cx, size.cy);
    PumpUntilIdle();
    dialog.GetClientRect(&client);
    const RECT movedCancel = DialogItemRect(dialog.m_hWnd, IDCANCEL);
    const RECT help = DialogItemRect(dialog.m_hWnd, 9);
    EXPECT_EQ(client.right - movedCancel.right, right) << size.cx;
    EXPECT_EQ(client.bottom - movedCancel.bottom, bottom) << size.cx;
    // The help button mirrors Cancel: its gap on the left equals Cancel's on the right. If Cancel
    // ends 12 pixels from the right edge, help has to start at 12.
    EXPECT_EQ(help.left, right) << size.cx;
    EXPECT_EQ(client.bottom - help.bottom, bottom) << size.cx;
    RECT view;
    dialog.Browser()->GetView()->GetWindowRect(&view);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&view), 2);
    // The page must end above the button row and reach to the right beyond Cancel's left edge, so
    // it fills the width without covering the buttons.
    EXPECT_LT(view.bottom, help.top) << size.cx;
    EXPECT_GT(view.right, movedCancel.left) << size.cx;
  }
  dialog.DestroyWindow();
}

TEST_F(BrowserDialogTest, OKHandsBackThePageAndCancelTheLastCompletedOne) {
  {
    BrowserDialog dialog(nullptr, u"Pick", CString(), Page("beta.htm"), FALSE, FALSE);
    // DoModal() does not return until the dialog closes, so the waiting and the button click have
    // to come from this callback.
    pl::SetDialogAutomation([&](HWND window) {
      ASSERT_TRUE(TitleIs(dialog, "Pick - Beta"));
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(pl::ToUtf8(dialog.url.View()), pl::ToUtf8(Page("beta.htm").View()));
    // The address was already beta.htm when the dialog was constructed; the title is what shows
    // that the page was really loaded.
    EXPECT_EQ(pl::ToUtf8(dialog.resultTitle.View()), "Beta");
  }
  {
    BrowserDialog dialog(nullptr, u"Pick", CString(), Page("alpha.htm"), FALSE, FALSE);
    pl::SetDialogAutomation([&](HWND window) {
      ASSERT_TRUE(TitleIs(dialog, "Pick - Alpha"));
      dialog.Browser()->Navigate(Page("slow.htm"), 0);
      // Cancel has to arrive while slow.htm is still pending. Without this wait it could come
      // before the navigation began, and the test would not cover an interrupted load.
      ASSERT_TRUE(WaitFor([&] { return dialog.Browser()->IsBusy() != FALSE; }));
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The address is still alpha.htm, since the navigation to slow.htm never completed.
    EXPECT_EQ(pl::ToUtf8(dialog.url.View()), pl::ToUtf8(Page("alpha.htm").View()));
    // Lets the held request finish now that the result has been checked; TearDown() then sees the
    // flag and leaves the promise alone.
    Release();
  }
  // The toolbars' scripts act on the browser that was current before.
  EXPECT_EQ(GetJSCurrentBrowser(), browser_.get());
}

}  // namespace
