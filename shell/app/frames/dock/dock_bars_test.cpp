// Dock bars of a real frame on the offscreen platform, their context menu,
// and the once-a-run introduction to expanded tables mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/tool_bar.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/dock/exploded_intro.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/idle/idle_handler.h"

namespace {

class DockBarsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads the platform name when the application object is made, so this has to come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 500, 400}));
    // The finder is a static shared by the whole process and this lambda holds the fixture, so
    // TearDown must clear it before the fixture goes.
    CMirelDockBar::MenuFinder() = [this](const CString& name) -> HMENU {
      asked_.push_back(name);
      return name == kToolbarContextMenu ? menu_ : nullptr;
    };
    // The shower has a working default, which is kept here and put back later; the finder starts
    // empty and is simply emptied again.
    savedShower_ = CMirelDockBar::MenuShower();
    CMirelDockBar::MenuShower() = [this](HMENU menu, POINT) { shown_.push_back(menu); };
  }
  void TearDown() override {
    CMirelDockBar::MenuFinder() = nullptr;
    CMirelDockBar::MenuShower() = savedShower_;
    frame_->DestroyWindow();
    PumpUntilIdle();
  }
  // Lists the bars in the fixed order top, bottom, left, right and skips sides the frame lacks, so
  // with two bars index 0 is the top one and index 1 the bottom one.
  std::vector<CControlBar*> DockBars() const {
    std::vector<CControlBar*> bars;
    for (UINT id : {kDockBarTop, kDockBarBottom, kDockBarLeft, kDockBarRight})
      if (CControlBar* bar = frame_->GetControlBar(id)) bars.push_back(bar);
    return bars;
  }

  CFrameWnd* frame_ = nullptr;
  // A made-up handle that is only compared: the replaced shower records it and no real menu call
  // sees it.
  HMENU menu_ = reinterpret_cast<HMENU>(0x1234);
  std::vector<CString> asked_;
  std::vector<HMENU> shown_;
  std::function<void(HMENU, POINT)> savedShower_;
};

TEST_F(DockBarsTest, OneTopAndOneBottomBarAndTheirMenu) {
  EnableDockingWithBarClass(frame_, RUNTIME_CLASS(CMirelDockBar), kDockTopAndBottom);
  // The second call finds both bars by their ids and makes nothing.
  EnableDockingWithBarClass(frame_, RUNTIME_CLASS(CMirelDockBar), kDockTopAndBottom);
  std::vector<CControlBar*> bars = DockBars();
  ASSERT_EQ(bars.size(), 2u) << "never a second pair";
  EXPECT_EQ(bars[0]->GetDlgCtrlID(), static_cast<int>(kDockBarTop));
  EXPECT_EQ(bars[1]->GetDlgCtrlID(), static_cast<int>(kDockBarBottom));
  for (CControlBar* bar : bars) EXPECT_NE(dynamic_cast<CMirelDockBar*>(bar), nullptr);
  EXPECT_EQ(bars[0]->GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_TOP));

  // A right click on a docked toolbar is the toolbar's; on the bar, its menu.
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.Create(bars[0]));
  // WPARAM names the window that was clicked. It is the toolbar here, not the bar that gets the
  // message, so the handler returns before it asks for a menu.
  bars[0]->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(toolbar.m_hWnd), MAKELPARAM(10, 10));
  EXPECT_TRUE(shown_.empty());
  bars[0]->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bars[0]->m_hWnd), MAKELPARAM(10, 10));
  EXPECT_EQ(shown_, std::vector<HMENU>{menu_});
  // One entry, although two clicks were sent: the click on the toolbar never reached the finder.
  EXPECT_EQ(asked_, std::vector<CString>{kToolbarContextMenu});
  EXPECT_EQ(bars[0]->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);

  // Without the menu defined nothing shows.
  menu_ = nullptr;
  // The finder reads menu_ at call time, so it now answers null; it is asked again, but the shower
  // is not called and the count stays at 1.
  bars[1]->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bars[1]->m_hWnd), MAKELPARAM(10, 10));
  EXPECT_EQ(shown_.size(), 1u);

  // The left and right bars come when asked.
  EnableDockingWithBarClass(frame_, RUNTIME_CLASS(CMirelDockBar), CBRS_ALIGN_ANY);
  // CBRS_ALIGN_ANY covers all four sides; top and bottom exist already, so just left and right are
  // added.
  EXPECT_EQ(DockBars().size(), 4u);
}

TEST(ExplodedIntro, ShownOncePerRunAndNeverWhenTurnedOff) {
  pl::ScratchFolder folder;
  setenv("QUILLORY_REGISTRY_DIR", (folder.path() + "/registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Tests", u"ExplodedIntro");
  CorvelApp app;
  int runs = 0;
  // Differs from the stored-choice text "true" by its capital alone, to show that the comparison
  // is exact.
  CString choice = u"True";
  auto script = [&] {
    ExplodedIntroScript s;
    s.commandExists = [] { return true; };
    // The handler evaluates twice in each intro: an assignment containing "= false", answered with
    // nothing, then the read that gets the choice. The choice is captured by reference, so
    // changing it below affects scripts made later.
    s.evaluate = [&](const CString& expression) { return expression.Find(u"= false") >= 0 ? CString() : choice; };
    s.run = [&] { ++runs; };
    return s;
  };
  auto runQueued = [&] {
    // Idle turns of the message loop, as many as a queued handler needs.
    for (LONG count = 0; count < 20; ++count) app.OnIdle(count);
  };

  ResetExplodedModeIntro();
  ASSERT_TRUE(QueueExplodedModeIntro(script()));
  // Refused while the first handler is still waiting: the flag is set at queueing, not when the
  // intro runs.
  EXPECT_FALSE(QueueExplodedModeIntro(script())) << "once per run";
  runQueued();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(kExplodedModeGroup, kDontShowExplodedIntro, false))
      << "only the exact text true turns it off";

  // Clears just the once-per-run flag; whatever was written to the profile stays.
  ResetExplodedModeIntro();
  choice = u"true";
  ASSERT_TRUE(QueueExplodedModeIntro(script()));
  runQueued();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(kExplodedModeGroup, kDontShowExplodedIntro, false));

  // The flag is clear again, so the refusal that follows can come from the stored choice alone.
  ResetExplodedModeIntro();
  EXPECT_FALSE(QueueExplodedModeIntro(script())) << "turned off by the user";
  runQueued();
  EXPECT_EQ(runs, 2);
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
