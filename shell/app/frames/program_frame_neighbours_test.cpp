// The window routines' neighbours in the running program, over a real panel
// manager with floating panels on the offscreen platform: which frames float,
// which show a panel, what their containers are called, the FTP log when it
// is a window, and a floating frame snapping while it is moved.
#include "shell/app/frames/program_frame_neighbours.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_status.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/routed_pump.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/layout/container_state.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

// CSS styles and HTML styles, the two panels the test floats.
constexpr int kStylesPanel = 11;
constexpr int kHtmlStylesPanel = 3;

CFloaterFrame* MakeStylesPanel(int id) {
  return id == kStylesPanel || id == kHtmlStylesPanel ? new panel_test::TestPanel(id) : nullptr;
}

// An FTP log that is a window of its own.
class LogWindow : public CWnd, public FtpLogSink {
 public:
  void AppendText(const CString&) override {}
};

class ProgramFrameNeighboursTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    SetPanelFactory(MakeStylesPanel);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    // Both panels float: their stored dock side is none the frame has.
    const pl::Profile& profile = pl::AppProfile();
    const CString prefix = kFloaterStatesGroup;
    profile.WriteProfileInt(prefix, u"PrefsRev", 17);
    profile.WriteProfileInt(ContainersGroup(prefix), u"NumFloaters", 2);
    const int ids[] = {kStylesPanel, kHtmlStylesPanel};
    for (int index = 0; index < 2; ++index) {
      const CString group = ContainerGroup(ContainersGroup(prefix), index);
      CString text;
      text.Format(u"%d ", ids[index]);
      profile.WriteProfileString(group, u"FloaterIDs", text);
      profile.WriteProfileInt(group, u"TopFloaterID", ids[index]);
      profile.WriteProfileInt(group, u"Visible", 1);
      profile.WriteProfileInt(group, u"DockSideID", 123);
    }
    manager_ = std::make_unique<CFloaterManager>(frame_);
    manager_->Start();
    PumpRoutedUntilIdle();
  }

  void TearDown() override {
    manager_.reset();
    if (frame_->m_hWnd) frame_->DestroyWindow();
    SetPanelFactory(nullptr);
    PumpUntilIdle();
  }

  // The floating frame that holds the panel.
  CWnd* FrameOf(int panelId) {
    CFloaterContainer* container = manager_->GetContainerOf(panelId);
    if (!container) return nullptr;
    for (CWnd* frame : neighbours_.FloatingPanelFrames()) {
      if (::IsChild(frame->m_hWnd, container->m_hWnd)) return frame;
    }
    return nullptr;
  }

  panel_test::ScratchRegistry registry_;
  CorvelApp app_;
  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CFloaterManager> manager_;
  ProgramFrameNeighbours neighbours_;
};

TEST_F(ProgramFrameNeighboursTest, FloatingFramesShowTheirPanelsUnderThePanelsNames) {
  ASSERT_EQ(neighbours_.FloatingPanelFrames().size(), 2u);
  CWnd* styles = FrameOf(kStylesPanel);
  CWnd* htmlStyles = FrameOf(kHtmlStylesPanel);
  ASSERT_NE(styles, nullptr);
  ASSERT_NE(htmlStyles, nullptr);
  EXPECT_NE(styles->m_hWnd, htmlStyles->m_hWnd);
  EXPECT_TRUE(neighbours_.ShowsPanel(styles));
  EXPECT_FALSE(neighbours_.ShowsPanel(frame_)) << "not a floating frame";

  CString name;
  ASSERT_TRUE(neighbours_.PanelContainerName(manager_->GetContainerOf(kStylesPanel), name));
  EXPECT_EQ(name, GetPanelName(kStylesPanel));
  EXPECT_FALSE(name.IsEmpty());
  EXPECT_FALSE(neighbours_.PanelContainerName(frame_, name));
  EXPECT_FALSE(neighbours_.PanelContainerName(styles, name)) << "the frame is not the container";

  manager_->ShowFloater(kStylesPanel, 0, CString());
  PumpRoutedUntilIdle();
  EXPECT_FALSE(neighbours_.ShowsPanel(styles));

  // Neither the site files panel, the find dialog nor a site window exists.
  EXPECT_EQ(neighbours_.SiteContainer(), nullptr);
  EXPECT_EQ(neighbours_.FindDialog(), nullptr);
  EXPECT_EQ(neighbours_.SiteWindow(), nullptr);
}

TEST_F(ProgramFrameNeighboursTest, AnFtpLogThatIsAWindowIsOneOfTheProgramsWindows) {
  EXPECT_EQ(neighbours_.FtpLogWindow(), nullptr);
  LogWindow log;
  SetFTPLog(&log);
  EXPECT_EQ(neighbours_.FtpLogWindow(), nullptr) << "no window yet";
  ASSERT_TRUE(log.CreateEx(0, nullptr, u"FTP log", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  EXPECT_EQ(neighbours_.FtpLogWindow(), &log);
  EXPECT_EQ(GetFrameNeighbours().FtpLogWindow(), &log) << "the program's answers by default";
  log.DestroyWindow();
  SetFTPLog(nullptr);
}

TEST_F(ProgramFrameNeighboursTest, AFloatingFrameMovedNearAnotherSnapsFlushToIt) {
  CWnd* styles = FrameOf(kStylesPanel);
  CWnd* htmlStyles = FrameOf(kHtmlStylesPanel);
  ASSERT_NE(styles, nullptr);
  ASSERT_NE(htmlStyles, nullptr);
  ::SetWindowPos(htmlStyles->m_hWnd, nullptr, 400, 200, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT moving{607, 150, 807, 450};
  styles->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving));
  EXPECT_EQ(moving.left, 600);
  EXPECT_EQ(moving.right, 800);
  EXPECT_EQ(moving.top, 150) << "no edge within reach vertically";
}

}  // namespace
