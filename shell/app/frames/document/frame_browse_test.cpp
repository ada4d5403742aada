// A page frame's browse mode over a browser double: the browser made on
// first use with its window hidden, browse mode showing it in place of the
// head and design rows, the way back sending it to the neutral page, and
// what the browser tells the frame, the link text in the status bar and the
// document view's activation outside browse mode. Also the view choice a
// new frame reads, the prompts numbered commands share, and the program
// path format.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/dlg/afx_controls.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/document/throbber.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/controls/testing/button_window.h"

namespace {

// Stands in for the embedded browser and records what the frame asks of it. Tests set its fields
// directly, but the frame learns of a change only when Tell broadcasts the matching code.
class BrowserDouble : public FrameBrowser {
 public:
  bool IsBusy() const override { return busy; }
  CString Title() const override { return title; }
  CString StatusText() const override { return status; }
  void Navigate(const CString& address) override { visits.push_back(address); }
  // Clears busy as a real stop would, so a test that wants another loading phase must set it
  // again.
  void Stop() override {
    ++stops;
    busy = false;
  }
  // Null until CreateViewWindow has run, as the interface promises. The cast is needed because
  // this const method hands out a window that callers may change.
  CWnd* ViewWindow() const override { return ::IsWindow(window.m_hWnd) ? const_cast<CStatic*>(&window) : nullptr; }
  // The window is created visible, so when a test finds it hidden, the frame has hidden it.
  bool CreateViewWindow(CWnd* frame, UINT id, const RECT& rect, CDocument*) override {
    return window.Create(u"browser", WS_CHILD | WS_VISIBLE, rect, frame, id) != FALSE;
  }
  void Tell(long code) { Notifications().Broadcast(this, code); }

  bool busy = false;
  int stops = 0;
  CString title = u"Welcome";
  CString status;
  std::vector<CString> visits;
  CStatic window;
};

// Not an owner: the pointer is good only as long as the frame that received the browser keeps it.
BrowserDouble* g_lastBrowser = nullptr;

std::unique_ptr<FrameBrowser> MakeBrowserDouble(CWnd*) {
  auto browser = std::make_unique<BrowserDouble>();
  g_lastBrowser = browser.get();
  return browser;
}

// Tracks just the text toolbar's visibility and the calls that show or hide the floating toolbars;
// the remaining methods do nothing or answer false.
class TextToolbarDouble : public FrameToolbars {
 public:
  bool IsToolbarVisible(const CString& id) const override { return id == kTextToolbarId && textShown; }
  void ShowToolbar(const CString& id, bool show) override {
    if (id == kTextToolbarId) textShown = show;
  }
  void ShowFloatingToolbars(bool show) override { floatingShows.push_back(show); }
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString&, const CString&, const CString&, const CString&) override {}
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool) override {}
  bool ShowsIconLabels() const override { return false; }
  bool textShown = true;
  std::vector<bool> floatingShows;
};

class FrameBrowseTest : public ProgramRunTest {
 protected:
  // The hooks are shared by the whole process, so they are emptied here to keep one test's doubles
  // out of the next test's frames.
  void TearDown() override {
    GetFrameBrowserHooks().makeBrowser = nullptr;
    GetFrameToolbarHooks().documentFrameToolbars = nullptr;
    GetWelcomePageHooks() = WelcomePageHooks();
    ProgramRunTest::TearDown();
  }
  // The fixed size gives layout checks a known width, and pumping the messages lets the new frame
  // settle before a test looks at it. The result is null when the page could not be opened.
  CZCorvelFrame* Open(const std::string& name) {
    CZCorvelFrame* frame = OpenInNewFrame(name);
    if (frame == nullptr) return nullptr;
    frame->MoveWindow(0, 0, 800, 600);
    PumpUntilIdle();
    return frame;
  }
  // Reads the window's own style bit rather than IsWindowVisible, which also depends on the
  // parents. A row in a hidden frame can therefore still count as shown.
  static bool Shows(CWnd* window) { return window != nullptr && (window->GetStyle() & WS_VISIBLE) != 0; }
};

// Takes one frame through editing, browsing and editing again, then through the return made for a
// page opened from the browser. The steps build on each other: the visit and stop counts run on
// from one switch to the next.
TEST_F(FrameBrowseTest, BrowseModeShowsTheBrowserInPlaceOfTheRowsAndEditModeSendsItToTheNeutralPage) {
  // The hook has to be in place before the frame opens, because the browser is made along with the
  // frame.
  GetFrameBrowserHooks().makeBrowser = MakeBrowserDouble;
  CZCorvelFrame* frame = Open("browse.html");
  ASSERT_NE(frame, nullptr);
  BrowserDouble* browser = g_lastBrowser;
  ASSERT_EQ(frame->GetBrowser(false), browser) << "made with the frame, for its busy animation";
  CWnd* window = browser->ViewWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetDlgCtrlID(), static_cast<int>(kBrowserViewId));
  EXPECT_FALSE(Shows(window)) << "hidden while editing";
  EXPECT_TRUE(Shows(frame->HeadSplitter()));

  CDocument* page = frame->GetActiveDocument();
  ASSERT_NE(page, nullptr);
  // Text is put into two panes first, so that finding them empty after the switch proves they were
  // cleared.
  frame->StatusBar().SetPaneText(1, u"size");
  frame->StatusBar().SetPaneText(2, u"download");
  frame->SetViewMode(kBrowseViewMode, false);
  EXPECT_EQ(frame->GetViewMode(), kBrowseViewMode);
  EXPECT_TRUE(Shows(window));
  EXPECT_EQ(frame->RememberedDocument(), page);
  // The status bar's framework panes go flat and empty beneath its panes.
  for (int pane = 0; pane < 5; ++pane) {
    // The starting values differ from the expected ones, so a GetPaneInfo that wrote nothing would
    // fail the checks.
    UINT id = 1, style = 0;
    int width = 1;
    frame->StatusBar().GetPaneInfo(pane, id, style, width);
    EXPECT_EQ(id, 0u) << pane;
    EXPECT_EQ(style, static_cast<UINT>(SBPS_NOBORDERS)) << pane;
    EXPECT_EQ(width, 0) << pane;
    EXPECT_TRUE(frame->StatusBar().GetPaneText(pane).IsEmpty()) << pane;
  }
  // The bar shows its one line; with no workspace in the window it has
  // none to follow yet.
  EXPECT_EQ(frame->StatusBar().paneState, kPaneMinimized);
  EXPECT_FALSE(frame->StatusBar().attached);
  // Without an editing view active the remembered page's view is the
  // frame's document view.
  CView* editing = frame->GetActiveView();
  frame->SetActiveView(nullptr, FALSE);
  CView* documentView = frame->GetDocumentView();
  ASSERT_NE(documentView, nullptr);
  EXPECT_EQ(documentView->GetDocument(), page);
  // Active again, so that the refusal tested next comes from browse mode and not from the view
  // being inactive.
  frame->SetActiveView(editing, FALSE);
  EXPECT_FALSE(frame->ViewTakesInput(editing)) << "hidden behind the browser, it takes no keys or commands";
  EXPECT_FALSE(Shows(frame->HeadSplitter()));
  CString title;
  frame->GetWindowText(title);
  // The browser's title stands alone here, without the program name that a stand-alone frame adds.
  EXPECT_EQ(title, CString(u"Welcome"));
  browser->title = u"Elsewhere";
  browser->Tell(kBrowserTitleChanged);
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"Elsewhere"));
  browser->busy = true;
  browser->Tell(kBrowserBusyChanged);
  EXPECT_EQ(browser->stops, 0) << "browsing loads";
  // The layout places the browser over the view area and keeps it shown.
  frame->RecalcLayout();
  RECT area;
  window->GetWindowRect(&area);
  // The frame is 800 wide on the outside and its borders take some of that, so the check asks for
  // more than 700 instead of an exact width.
  EXPECT_GT(area.right - area.left, 700);
  EXPECT_TRUE(Shows(window));

  frame->SetViewMode(kEditViewMode, false);
  EXPECT_TRUE(frame->ViewTakesInput(editing));
  // The switch to browsing navigated nowhere, so the one recorded visit belongs to the switch
  // back.
  ASSERT_EQ(browser->visits.size(), 1u);
  EXPECT_EQ(browser->visits.front(), FormatProgramPath());
  EXPECT_FALSE(Shows(window));
  EXPECT_TRUE(Shows(frame->HeadSplitter()));
  frame->GetWindowText(title);
  EXPECT_NE(title, CString(u"Elsewhere")) << "the page's title again";
  browser->busy = true;
  browser->Tell(kBrowserBusyChanged);
  // The same notification that was let pass while browsing now leads to a call of Stop.
  EXPECT_EQ(browser->stops, 1) << "no loading behind the editing view";
  browser->title = u"Ignored";
  browser->Tell(kBrowserTitleChanged);
  frame->GetWindowText(title);
  EXPECT_NE(title, CString(u"Ignored"));
  // Opening a page from the browser returns to the mode the frame's mode
  // name gives, through the frame's own switch.
  frame->SetViewMode(kBrowseViewMode, false);
  frame->ReturnFromBrowserMode();
  EXPECT_EQ(frame->GetViewMode(), kEditViewMode);
  // Leaving browse mode this way navigates as SetViewMode did, which brings the count from one to
  // two.
  EXPECT_EQ(browser->visits.size(), 2u) << "sent to the neutral page again";

  // Its links reach the status bar's pane, the program's own addresses
  // blank.
  ASSERT_NE(frame->StatusBar().CurrentPane(), nullptr);
  // The order matters: the first address leaves text in the pane, so the empty result for the
  // second shows that the old text was replaced. The frame is in edit mode here, so link text is
  // passed on outside browsing too.
  for (const auto& [shown, expected] :
       {std::pair{u"http://example.com/a.html", u"http://example.com/a.html"}, std::pair{u"qvjs:run()", u""}}) {
    browser->status = shown;
    browser->Tell(kBrowserStatusChanged);
    EXPECT_EQ(frame->StatusBar().CurrentPane()->ControlText(kPaneLinkText), CString(expected));
  }

  // Relayout only: the layout shows the browser.
  frame->SetViewMode(kBrowseViewMode, true);
  EXPECT_TRUE(Shows(window));
  EXPECT_FALSE(Shows(frame->HeadSplitter()));
}

// A page window of its own adds its own title after the page's.
TEST_F(FrameBrowseTest, AStandAloneFrameNamesItselfAfterTheBrowsedPage) {
  GetFrameBrowserHooks().makeBrowser = MakeBrowserDouble;
  // Made with new and ended through DestroyWindow, as frame windows of this kind are, so the test
  // does not delete it.
  auto* frame = new CZCorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"alone", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
  // The frame is no MDI child and this title is not empty, so OnUpdateFrameTitle joins the two:
  // "Welcome", " - " and "Quillory". It must be set before the mode switch composes the title.
  frame->m_strTitle = u"Quillory";
  frame->SetViewMode(kBrowseViewMode, true);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"Welcome - Quillory"));
  frame->DestroyWindow();
}

// A workspace that notes where it is sent: address, state and flags.
class NavigationNotingWorkspace : public FrameWorkspace {
 public:
  void GoToURL(const CString& address, int state, int flag1, int flag2) override {
    visits.push_back(pl::ToUtf8(address.GetString()) + " " + std::to_string(state) + " " + std::to_string(flag1) + " " +
                     std::to_string(flag2));
  }
  std::vector<std::string> visits;
};

// A click of the mouse on the animation's button.
void ClickOn(CWnd& button) {
  // The press and the release go to the same point inside the button, which together make a click.
  controls_test::SendMouse(button.m_hWnd, controls_test::Mouse::kPress, QPoint(2, 2));
  controls_test::SendMouse(button.m_hWnd, controls_test::Mouse::kRelease, QPoint(2, 2));
}

TEST_F(FrameBrowseTest, ABusyAnimationWithABrowserSendsTheActiveFramesWorkspaceToTheWelcomePage) {
  GetFrameBrowserHooks().makeBrowser = MakeBrowserDouble;
  // The two addresses differ, so the recorded visit tells which folder was asked for: the user's
  // one, with inProgramFolder false.
  GetWelcomePageHooks().welcomePageURL = [](bool inProgramFolder) {
    return CString(inProgramFolder ? u"file:///program/welcome.htm" : u"file:///user/welcome.htm");
  };
  CZCorvelFrame* frame = Open("busy.html");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->BusyAnimation(), nullptr);
  NavigationNotingWorkspace workspace;
  // The workspace is a local object registered under the frame's handle, so it has to be
  // unregistered before the test ends.
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  ClickOn(frame->BusyAnimation()->Button());
  EXPECT_EQ(workspace.visits, std::vector<std::string>{"file:///user/welcome.htm 0 1 0"});

  // One without a browser, and no welcome page known: nowhere.
  Throbber unattached(nullptr, kThrobberFirstImage, kThrobberLastImage, kThrobberLoopStart);
  ASSERT_TRUE(unattached.CreateThrobber(frame, 7));
  ClickOn(unattached.Button());
  GetWelcomePageHooks().welcomePageURL = nullptr;
  ClickOn(frame->BusyAnimation()->Button());
  // A single count covers both clicks above: it still stands at the one visit from the first
  // click.
  EXPECT_EQ(workspace.visits.size(), 1u);
  UnregisterWorkspaceManager(frame->m_hWnd);
}

// Two popups differ only in their owner. The one owned by the frame must disappear with it, while
// the one without an owner must stay.
TEST_F(FrameBrowseTest, AStandAloneFrameLeavesTheScreenWithTheWindowsItOwnsAsItCloses) {
  auto* frame = new CZCorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"alone", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
  frame->ShowWindow(SW_SHOW);
  CWnd owned, other;
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"owned", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, frame->m_hWnd, nullptr));
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr));
  frame->LeaveScreenBeforeClosing();
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_FALSE(owned.IsWindowVisible());
  EXPECT_TRUE(other.IsWindowVisible());
  // GW_HWNDNEXT gives the window below in the Z order, so null means that the frame is the lowest.
  EXPECT_EQ(::GetWindow(frame->m_hWnd, GW_HWNDNEXT), nullptr) << "below every other window";
  owned.DestroyWindow();
  other.DestroyWindow();
  frame->DestroyWindow();
}

// No hook is installed, so the frame gets no browser even when asked with true. Browsing still
// hides the rows, and editing brings them back.
TEST_F(FrameBrowseTest, WithoutABrowserTheFrameHasNoneAndBrowsingShowsNoRows) {
  CZCorvelFrame* frame = Open("plain.html");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetBrowser(true), nullptr);
  EXPECT_EQ(frame->GetBrowserTitle(), CString());
  frame->SetViewMode(kBrowseViewMode, false);
  EXPECT_FALSE(Shows(frame->HeadSplitter()));
  frame->SetViewMode(kEditViewMode, false);
  EXPECT_TRUE(Shows(frame->HeadSplitter()));
}

// Covers the link text put into the status bar by the frame itself, then the activation of the
// document view in both modes, and last the link text of a hidden frame.
TEST_F(FrameBrowseTest, LinkTextAndTheDocumentViewsActivationFollowTheFrame) {
  CZCorvelFrame* frame = Open("links.html");
  ASSERT_NE(frame, nullptr);
  frame->SetStatusLinkText(u"http://example.com/b.html");
  EXPECT_TRUE(frame->IsStatusLinkTextBusy());
  EXPECT_EQ(frame->StatusBar().GetPaneText(1), CString(u"http://example.com/b.html"));
  frame->ClearStatusLinkText();
  EXPECT_FALSE(frame->IsStatusLinkTextBusy());
  EXPECT_TRUE(frame->StatusBar().GetPaneText(1).IsEmpty()) << "the panes show their own content again";

  // Browsing leaves the active view alone; editing activates the page's view.
  frame->SetViewMode(kBrowseViewMode, false);
  // Both states are set up beforehand: the code view marked active and no active view. Finding
  // both unchanged shows that the call does nothing while browsing.
  frame->SetCodeViewActive(true);
  frame->SetActiveView(nullptr, FALSE);
  frame->ActivateDocumentViewUnlessBrowsing();
  EXPECT_EQ(frame->GetActiveView(), nullptr);
  EXPECT_TRUE(frame->IsCodeViewActive());
  frame->SetViewMode(kEditViewMode, false);
  // Cleared once more, so that the active view found below must come from the call under test.
  frame->SetActiveView(nullptr, FALSE);
  frame->ActivateDocumentViewUnlessBrowsing();
  ASSERT_NE(frame->GetActiveView(), nullptr);
  EXPECT_EQ(frame->GetActiveView(), frame->GetDocumentView());
  EXPECT_FALSE(frame->IsCodeViewActive());

  // A hidden frame's status bar is left alone.
  frame->ShowWindow(SW_HIDE);
  frame->SetStatusLinkText(u"http://example.com/c.html");
  EXPECT_FALSE(frame->IsStatusLinkTextBusy());
  frame->ShowWindow(SW_SHOW);
}

// The choice comes from the profile, so the three values are written before the frame is opened.
TEST_F(FrameBrowseTest, ANewFrameReadsTheCodeViewChoice) {
  struct Case {
    const char16_t* textActive;
    const char16_t* textVisible;
    const char16_t* designVisible;
    bool codeView;
  };
  // In order: the text view is active although the design view is visible; the text view is the
  // only one visible; both are visible; neither is. Only the first two open in code view.
  const Case cases[] = {
      {u"TRUE", u"FALSE", u"TRUE", true},
      {u"FALSE", u"TRUE", u"FALSE", true},
      {u"FALSE", u"TRUE", u"TRUE", false},
      {u"FALSE", u"FALSE", u"FALSE", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    pl::AppProfile().WriteProfileString(u"Settings", u"TextViewActive", c.textActive);
    pl::AppProfile().WriteProfileString(u"Settings", u"TextViewVisible", c.textVisible);
    pl::AppProfile().WriteProfileString(u"Settings", u"WysiwygViewVisible", c.designVisible);
    // Counting up gives the cases separate files, code0.html to code3.html, so none of them meets
    // a page that is already open.
    const CString path(pl::FromUtf8(Write("code" + std::to_string(n++) + ".html")));
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
    ASSERT_NE(frame, nullptr);
    // The counter has moved on by now, so a failure in the first row is reported as 1.
    EXPECT_EQ(frame->IsCodeViewActive(), c.codeView) << n;
  }
}

TEST_F(FrameBrowseTest, ClosingHidesTheTextToolbarShowsTheHiddenOnesAndNumberedCommandsShareTheirListsPrompt) {
  GetFrameToolbarHooks().documentFrameToolbars = [](CFrameWnd* frame, CWnd*, UINT&) -> std::unique_ptr<FrameToolbars> {
    frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    return std::make_unique<TextToolbarDouble>();
  };
  CZCorvelFrame* frame = Open("close.html");
  ASSERT_NE(frame, nullptr);
  auto* toolbars = dynamic_cast<TextToolbarDouble*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  // Calls made while the frame opened are dropped, so the list holds only what SaveClosingSettings
  // causes.
  toolbars->floatingShows.clear();
  frame->SaveClosingSettings();
  EXPECT_FALSE(toolbars->textShown);
  EXPECT_EQ(toolbars->floatingShows, std::vector<bool>{true}) << "the toolbars it hid show again";

  // Pairs a command with the first command of its list. Both ends are tried, 23000 and 23499 for
  // one list, and 22999 just below it must get the prompt of the list that starts at 22000.
  const struct {
    UINT id;
    UINT listFirst;
  } prompts[] = {{23000, 23000}, {23499, 23000}, {30301, 30300}, {30399, 30300}, {22999, 22000}, {30219, 30200}};
  for (const auto& p : prompts) {
    CString shared, own;
    frame->GetMessageString(p.id, shared);
    frame->GetMessageString(p.listFirst, own);
    // Two missing prompts would compare as equal, so the list's own prompt must first be shown to
    // exist.
    EXPECT_FALSE(own.IsEmpty()) << p.listFirst;
    EXPECT_EQ(shared, own) << p.id;
  }
  CString outside;
  frame->GetMessageString(23500, outside);
  EXPECT_TRUE(outside.IsEmpty()) << "past the font faces";
}

// In the first case %1%2 becomes "C:\Apps\Quillory\", the program's name is dropped, and %3 and %4
// turn into backslashes.
TEST(ProgramPath, TheFormatTakesTheProgramsDriveFolderAndBackslashes) {
  EXPECT_EQ(FormatProgramPath(u"%1%2Configuration%3Shared%4blank.htm", u"C:\\Apps\\Quillory\\quillory.exe"),
            CString(u"C:\\Apps\\Quillory\\Configuration\\Shared\\blank.htm"));
  EXPECT_EQ(FormatProgramPath(u"file://%1%2neutral%7page.htm", u"/opt/quillory/bin/quillory"),
            CString(u"file:///opt/quillory/bin/neutral\\page.htm"));
}

}  // namespace
