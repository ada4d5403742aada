// The page frame's status bar base: the browser's status text, the
// window-size menu and what its presets do to a real frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/frames/status/corvel_status_bar.h"

namespace {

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
  const std::vector<WindowSizePrefs::Entry> presets{
      {592, -1, u""}, {0, 0, u"nothing"}, {640, 480, u"(small)"}, {-1, 300, u""}};
  const std::vector<WindowSizeMenuItem> normal = WindowSizeMenuItems(presets, false, u"Edit sizes");
  ASSERT_EQ(normal.size(), 5u) << "the entry fixing neither size gets no item";
  EXPECT_EQ(normal[0].text, CString(u"592w "));
  EXPECT_EQ(normal[0].id, kWindowSizeFirstCommand);
  EXPECT_EQ(normal[1].text, CString(u"640 x 480 (small)"));
  EXPECT_EQ(normal[1].id, kWindowSizeFirstCommand + 2) << "the third entry keeps its own command";
  EXPECT_EQ(normal[2].text, CString(u"300h "));
  EXPECT_EQ(normal[3].id, 0u);
  EXPECT_EQ(normal[4].id, kWindowSizePrefsCommand);
  for (const WindowSizeMenuItem& item : normal) EXPECT_FALSE(item.grayed);

  const std::vector<WindowSizeMenuItem> maximised = WindowSizeMenuItems(presets, true, u"Edit sizes");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(maximised[i].grayed) << i;
  EXPECT_FALSE(maximised.back().grayed) << "the preferences item stays enabled";
}

class StatusBarFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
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
    bar_.reset();
    frame_->DestroyWindow();
    PumpUntilIdle();
  }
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
  bar_->presets = [] { return std::vector<WindowSizePrefs::Entry>{{592, -1, u""}, {5000, 4000, u""}}; };
  int panesUpdated = 0;
  bar_->updateFramePanes = [&panesUpdated] { ++panesUpdated; };
  const SIZE before = FrameSize();
  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand);
  PumpUntilIdle();
  RECT view;
  view_.GetWindowRect(&view);
  EXPECT_EQ(FrameSize().cx, 592 + before.cx - 480);
  EXPECT_EQ(FrameSize().cy, before.cy) << "only the width is fixed";
  EXPECT_EQ(tooBigShown_, 0);
  EXPECT_EQ(panesUpdated, 1) << "the frame's panes follow the preset";

  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand + 1);
  PumpUntilIdle();
  RECT work;
  GetWorkArea(work);
  EXPECT_EQ(tooBigShown_, 1) << "the message shows once";
  EXPECT_LE(FrameSize().cx, work.right - work.left);
  EXPECT_LE(FrameSize().cy, work.bottom - work.top);

  // A command past the list changes nothing.
  const SIZE now = FrameSize();
  bar_->OnWindowSizeCommand(kWindowSizeFirstCommand + 7);
  EXPECT_EQ(FrameSize().cx, now.cx);
  EXPECT_EQ(panesUpdated, 2);
  bar_->updateFramePanes = nullptr;
}

TEST(CorvelStatusBarTexts, PresetSizesAreCutToTheMaximisedSize) {
  const RECT frame{0, 0, 500, 400};
  const RECT view{10, 50, 490, 350};
  const SIZE screen{1024, 768};
  WindowSizeChange change = ComputeWindowSizeChange({592, -1, u""}, frame, view, screen);
  EXPECT_TRUE(change.resize);
  EXPECT_EQ(change.size.cx, 612);
  EXPECT_EQ(change.size.cy, 400);
  change = ComputeWindowSizeChange({5000, 4000, u""}, frame, view, screen);
  EXPECT_TRUE(change.tooBig);
  EXPECT_EQ(change.size.cx, 1024);
  EXPECT_EQ(change.size.cy, 768);
  change = ComputeWindowSizeChange({-1, 300, u""}, frame, view, screen);
  EXPECT_EQ(change.size.cx, 500);
  EXPECT_EQ(change.size.cy, 400);
  change = ComputeWindowSizeChange({0, 0, u""}, frame, view, screen);
  EXPECT_FALSE(change.resize);
}

}  // namespace
