// The page frame's status bar base: the browser's status text, the
// window-size menu and what its presets do to a real frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/frames/status/corvel_status_bar.h"

namespace {

// A text is blanked only when something follows one of the prefixes, so "qvjs:x" disappears while
// a bare "qvjs:" stays. The match heeds case: "QVJS:x" passes through unchanged.
TEST(CorvelStatusBarTexts, BrowserStatusHidesTheProgramsOwnLinks) {
  const struct {
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u"qvjs:x", u""}, {u"qvjs:", u"qvjs:"}, {u"QVJS:x", u"QVJS:x"},       {u"qv:page", u""},
      {u"qv:", u"qv:"}, {u"qvbrowse:a", u""}, {u"qvbrowse:", u"qvbrowse:"}, {u"http://a/", u"http://a/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilterBrowserStatusText(c.text), CString(c.shown)) << pl::ToUtf8(std::u16string_view(c.text));
}

TEST(CorvelStatusBarTexts, SizeMenuItems) {
  // The four entries cover width only, neither size, both sizes and height only; -1 or 0 here
  // means the entry leaves that dimension alone.
  const std::vector<WindowSizePrefs::Entry> presets{
      {592, -1, u""}, {0, 0, u"nothing"}, {640, 480, u"(small)"}, {-1, 300, u""}};
  const std::vector<WindowSizeMenuItem> normal = WindowSizeMenuItems(presets, false, u"Edit sizes");
  // Three presets, an item with command 0 and the preferences item make five. The check is an
  // ASSERT because the lines below index into the vector up to 4.
  ASSERT_EQ(normal.size(), 5u) << "the entry fixing neither size gets no item";
  // The text is the size, a blank and the entry's own label, so an entry with an empty label still
  // ends in the blank.
  EXPECT_EQ(normal[0].text, CString(u"592w "));
  EXPECT_EQ(normal[0].id, kWindowSizeFirstCommand);
  EXPECT_EQ(normal[1].text, CString(u"640 x 480 (small)"));
  // Commands count positions in the preset list, not in the menu. The 640 x 480 entry is the
  // second item but sits at index 2 of the list, and OnWindowSizeCommand needs that index to find
  // it again.
  EXPECT_EQ(normal[1].id, kWindowSizeFirstCommand + 2) << "the third entry keeps its own command";
  EXPECT_EQ(normal[2].text, CString(u"300h "));
  EXPECT_EQ(normal[3].id, 0u);
  EXPECT_EQ(normal[4].id, kWindowSizePrefsCommand);
  for (const WindowSizeMenuItem& item : normal) EXPECT_FALSE(item.grayed);

  // The same presets for a maximised frame: the items stay in place and only their grayed flag
  // differs.
  const std::vector<WindowSizeMenuItem> maximised = WindowSizeMenuItems(presets, true, u"Edit sizes");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(maximised[i].grayed) << i;
  EXPECT_FALSE(maximised.back().grayed) << "the preferences item stays enabled";
}

// Puts the bar into a 500 x 400 frame with a plain 480 x 300 child window as the view that presets
// size. The bar's presetView and showTooBig hooks are replaced, so no page is needed and the
// too-big message is only counted.
class StatusBarFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the application object is made, because Qt reads the platform name at that
    // moment; offscreen lets the windows exist without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 500, 400}));
    ASSERT_TRUE(view_.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 480, 300}, frame_, 1));
    bar_ = std::make_unique<CorvelStatusBar>(frame_);
    ASSERT_TRUE(bar_->CreateBar());
    bar_->presetView = [this] { return &view_; };
    bar_->showTooBig = [this] { ++tooBigShown_; };
    PumpUntilIdle();
  }
  void TearDown() override {
    // The bar goes first because it was made with a pointer to the frame. The frame is ended
    // through DestroyWindow and not deleted, the usual way for a heap-made frame window, which
    // frees itself when its window goes.
    bar_.reset();
    frame_->DestroyWindow();
    PumpUntilIdle();
  }
  // Measures the outer window, borders and caption included, so tests compare it with an earlier
  // measurement and not with the view's size.
  SIZE FrameSize() const {
    RECT r;
    frame_->GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  CFrameWnd* frame_ = nullptr;
  CWnd view_;
  std::unique_ptr<CorvelStatusBar> bar_;
  int tooBigShown_ = 0;
};

TEST_F(StatusBarFrameTest, PresetsResizeTheFrameSoTheViewGetsTheSize) {
  EXPECT_EQ(bar_->GetCount(), kStatusPaneCount);
  // The first preset fixes only the width; the second is meant to be larger than the work area in
  // both directions.
  bar_->presets = [] { return std::vector<WindowSizePrefs::Entry>{{592, -1, u""}, {5000, 4000, u""}}; };
  int panesUpdated = 0;
  bar_->updateFramePanes = [&panesUpdated] { ++panesUpdated; };
  const SIZE before = FrameSize();
  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand);
  PumpUntilIdle();
  RECT view;
  view_.GetWindowRect(&view);
  // The frame keeps what it had around the view: with a frame 500 wide and a view of 480, the
  // extra 20 is added to 592 and gives 612.
  EXPECT_EQ(FrameSize().cx, 592 + before.cx - 480);
  EXPECT_EQ(FrameSize().cy, before.cy) << "only the width is fixed";
  EXPECT_EQ(tooBigShown_, 0);
  EXPECT_EQ(panesUpdated, 1) << "the frame's panes follow the preset";

  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand + 1);
  PumpUntilIdle();
  RECT work;
  // The second preset is cut to the work area, so the frame's size is checked against that limit
  // and not against 5000 x 4000.
  GetWorkArea(work);
  EXPECT_EQ(tooBigShown_, 1) << "the message shows once";
  EXPECT_LE(FrameSize().cx, work.right - work.left);
  EXPECT_LE(FrameSize().cy, work.bottom - work.top);

  // A command past the list changes nothing.
  const SIZE now = FrameSize();
  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand + 7);
  EXPECT_EQ(FrameSize().cx, now.cx);
  // Two valid presets gave one update each; index 7 in a list of two adds none.
  EXPECT_EQ(panesUpdated, 2);
  // The callback refers to a local of this test, while bar_ lives on until TearDown, so it is
  // removed before that local goes.
  bar_->updateFramePanes = nullptr;
}

// Checks the arithmetic alone, without windows. The view is 480 x 300 in a frame of 500 x 400, so
// 20 is added to a wanted width and 100 to a wanted height before the result is cut to the screen.
TEST(CorvelStatusBarTexts, PresetSizesAreCutToTheMaximisedSize) {
  const RECT frame{0, 0, 500, 400};
  const RECT view{10, 50, 490, 350};
  const SIZE screen{1024, 768};
  WindowSizeChange change = ComputeWindowSizeChange({592, -1, u""}, frame, view, screen);
  EXPECT_TRUE(change.resize);
  // 592 + 20 = 612; the height is not fixed and stays at 400.
  EXPECT_EQ(change.size.cx, 612);
  EXPECT_EQ(change.size.cy, 400);
  change = ComputeWindowSizeChange({5000, 4000, u""}, frame, view, screen);
  EXPECT_TRUE(change.tooBig);
  // 5000 + 20 and 4000 + 100 both exceed the screen, so each side becomes the screen's.
  EXPECT_EQ(change.size.cx, 1024);
  EXPECT_EQ(change.size.cy, 768);
  change = ComputeWindowSizeChange({-1, 300, u""}, frame, view, screen);
  // The width is not fixed and stays 500, and 300 + 100 gives the 400 the frame already has.
  EXPECT_EQ(change.size.cx, 500);
  EXPECT_EQ(change.size.cy, 400);
  change = ComputeWindowSizeChange({0, 0, u""}, frame, view, screen);
  EXPECT_FALSE(change.resize);
}

// A browser that only tells its listeners.
class StatusBrowserDouble : public FrameBrowser {
 public:
  bool IsBusy() const override { return false; }
  void Stop() override {}
  CString StatusText() const override { return status; }
  CString status;
};

// Counts the calls in place of the base's work, so its panes are not set up; only the moments of a
// reset matter here.
class CountingStatusBar : public CorvelStatusBar {
 public:
  using CorvelStatusBar::CorvelStatusBar;
  void ResetPanes() override { ++resets; }
  int resets = 0;
};

TEST_F(StatusBarFrameTest, TheBarTakesTheInterfaceFontAndFollowsTheFramesBrowser) {
  // Without an interface font there is nothing to compare, and the check is skipped.
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0)) {
    EXPECT_EQ(reinterpret_cast<HFONT>(bar_->SendMessage(WM_GETFONT)), font->GetSafeHandle());
  }
  CountingStatusBar bar(frame_);
  // The next id along, since the fixture's bar_ already stands in the same frame.
  ASSERT_TRUE(bar.CreateBar(AFX_IDW_STATUS_BAR + 1));
  EXPECT_EQ(bar.resets, 1) << "set up when made";
  StatusBrowserDouble browser;
  bar.AttachToFrameBrowser(&browser);
  // A busy change sets the panes up again; a status text becomes the
  // frame's message, the program's own links blank.
  browser.Notifications().Broadcast(&browser, kBrowserBusyChanged);
  EXPECT_EQ(bar.resets, 2);
  // The broadcast carries only the browser and the kind of change, so the text must be in place
  // before it for the bar to fetch.
  browser.status = u"qvjs:run()";
  browser.Notifications().Broadcast(&browser, kBrowserStatusChanged);
  EXPECT_TRUE(bar.messageText.IsEmpty());
  browser.status = u"http://example.test/";
  browser.Notifications().Broadcast(&browser, kBrowserStatusChanged);
  EXPECT_EQ(bar.messageText, CString(u"http://example.test/"));
  EXPECT_EQ(bar.resets, 2);
  bar.DestroyWindow();
}

TEST_F(StatusBarFrameTest, DestroyingTheBarDropsThePaneZeroChildAndBlanksItsPane) {
  auto child = std::make_unique<CWnd>();
  ASSERT_TRUE(child->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, bar_.get(), 77));
  // The handle is kept because ownership of the child moves to the bar on the next line.
  const HWND childWindow = child->m_hWnd;
  bar_->SetPaneZeroChild(std::move(child));
  bar_->SetPaneText(0, u"message");
  bar_->DestroyWindow();
  EXPECT_FALSE(::IsWindow(childWindow));
  // The pane is left with a single blank, not an empty text.
  EXPECT_EQ(bar_->GetPaneText(0), CString(u" "));
}

// The bar of a page frame: the frame's hidden mark and browse mode decide
// what the pointer and the size menu may bring back.
TEST(CorvelStatusBarFrame, APageFramesHiddenMarkAndBrowseModeKeepThePaneZeroChildAway) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  auto* frame = new CorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"page", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 300}));
  {
    // The inner scope ends the bar before its frame is destroyed below.
    CorvelStatusBar bar(frame);
    ASSERT_TRUE(bar.CreateBar());
    auto child = std::make_unique<CWnd>();
    ASSERT_TRUE(child->Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, &bar, 77));
    // A plain pointer for looking at the child after the bar has taken ownership.
    CWnd* shown = child.get();
    bar.SetPaneZeroChild(std::move(child));
    const struct {
      bool visible;
      int viewMode;
      bool childShows;
    } cases[] = {{true, 1, false}, {false, 0, false}, {true, 0, true}};
    for (const auto& c : cases) {
      // Each case starts with the child hidden, so a visible child afterwards was brought back by
      // the pointer or size message.
      bar.HidePaneZeroChild();
      frame->ShowWindow(c.visible ? SW_SHOW : SW_HIDE);
      frame->SetViewMode(c.viewMode, false);
      bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
      bar.SendMessage(WM_SIZE, 0, MAKELPARAM(600, 22));
      // The child's own style bit is read because a visibility query would also depend on the
      // frame, which one case hides.
      EXPECT_EQ((shown->GetStyle() & WS_VISIBLE) != 0, c.childShows) << c.visible << " " << c.viewMode;
    }
    // The presets grey in a maximised frame only while it shows.
    frame->ModifyStyle(0, WS_MAXIMIZE);
    // Only the style bit was set, and the last case left the frame showing; hiding it is then
    // enough to change the answer.
    EXPECT_TRUE(bar.frameMaximised());
    frame->ShowWindow(SW_HIDE);
    EXPECT_FALSE(bar.frameMaximised());
    // Without a page there is no view for a preset to size.
    EXPECT_EQ(bar.presetView(), nullptr);
    bar.DestroyWindow();
  }
  frame->DestroyWindow();
  PumpUntilIdle();
}

}  // namespace
