// A page frame activated among the main window's children: its editing view
// hears that it is active only while the main window is the active window,
// and hears it when the main window comes forward; the frame made while
// none was active is maximised at its first activation, and a maximised
// frame goes without its caption's menu and boxes.
#include <gtest/gtest.h>

#include <string>

#include "engine/view/view/corvel_view.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/window_styles.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

class FrameMdiActivationTest : public ProgramRunTest {
 protected:
  CZCorvelFrame* Open(const std::string& name) {
    const CString path(pl::FromUtf8(Write(name)));
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
    if (frame == nullptr) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    return frame;
  }
  static CorvelView* ViewOf(CZCorvelFrame* frame) { return dynamic_cast<CorvelView*>(frame->GetActiveView()); }
};

TEST_F(FrameMdiActivationTest, TheEditingViewIsActivatedWhileTheMainWindowIsTheActiveWindow) {
  CZCorvelFrame* first = Open("first.html");
  CZCorvelFrame* second = Open("second.html");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CorvelView* firstView = ViewOf(first);
  CorvelView* secondView = ViewOf(second);
  ASSERT_NE(firstView, nullptr);
  ASSERT_NE(secondView, nullptr);
  HWND main = app_->m_pMainWnd->m_hWnd;

  ::SetActiveWindow(main);
  first->MDIActivate();
  EXPECT_TRUE(firstView->IsActive());
  EXPECT_FALSE(secondView->IsActive()) << "told that it was left";

  // Another program's window in front: the page changes, its view waits.
  auto* other = new CFrameWnd;
  ASSERT_TRUE(other->Create(nullptr, u"other", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}));
  other->ShowWindow(SW_SHOW);
  ::SetActiveWindow(other->m_hWnd);
  ASSERT_EQ(::GetActiveWindow(), other->m_hWnd);
  second->MDIActivate();
  EXPECT_FALSE(firstView->IsActive()) << "told that it was left";
  EXPECT_FALSE(secondView->IsActive()) << "not while the main window is behind";

  ::SetActiveWindow(main);
  EXPECT_TRUE(secondView->IsActive()) << "the main window came forward";
  EXPECT_FALSE(firstView->IsActive());
  other->DestroyWindow();
}

TEST_F(FrameMdiActivationTest, OnlyTheFrameMadeWhileNoneWasActiveIsMaximisedAtFirstAndMaximisedFramesLoseTheirBoxes) {
  auto* start = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->IsMaximised()) << "made while no frame was active";
  constexpr DWORD kBoxes = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  EXPECT_EQ(start->GetStyle() & (kBoxes | WS_CAPTION | WS_MAXIMIZE), WS_MAXIMIZE);
  start->Restore();
  EXPECT_EQ(start->GetStyle() & (kBoxes | WS_CAPTION | WS_MAXIMIZE), kBoxes | WS_CAPTION) << "its caption back";

  const CString path(pl::FromUtf8(Write("later.html")));
  auto* later = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
  ASSERT_NE(later, nullptr);
  later->ActivateFrame(SW_SHOWNORMAL);
  EXPECT_FALSE(later->IsMaximised()) << "a frame was active when it was made";
  EXPECT_EQ(later->GetStyle() & WS_MAXIMIZE, 0u);
  later->Maximise();
  EXPECT_EQ(later->GetStyle() & (kBoxes | WS_CAPTION | WS_MAXIMIZE), WS_MAXIMIZE);
}

}  // namespace
