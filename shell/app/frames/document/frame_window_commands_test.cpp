// The document frame's own answers in the real program: its smallest
// size, its background, context help, the window list and the commands
// it always enables, greys or ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/cmd_target.h"
#include "platform/base/strings/utf.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/controls/panels/link_target.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

using FrameWindowCommandsTest = ProgramRunTest;

TEST_F(FrameWindowCommandsTest, SizeBackgroundHelpWindowListAndFixedCommands) {
  for (const char* name : {"first.html", "second.html"}) {
    app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write(name))));
    PumpUntilIdle();
  }
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 2u);
  CorvelFrame* frame = frames[0];

  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 100);
  EXPECT_EQ(frame->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
  EXPECT_EQ(frame->SendMessage(kCommandHelpMessage, 0, 0), TRUE);

  // The window list activates the frame at the command's position.
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  for (size_t position : {size_t{1}, size_t{0}, size_t{1}}) {
    CorvelFrame* target = app_->Services().DocumentFrames()[position];
    frame->SendMessage(WM_COMMAND, kWindowListFirst + position, 0);
    PumpUntilIdle();
    EXPECT_EQ(main->MDIGetActive(), target) << position;
  }
  frame->SendMessage(WM_COMMAND, kWindowListFirst + 50, 0);  // no such frame: nothing happens
  PumpUntilIdle();

  const struct {
    UINT id;
    BOOL enabled;
  } updates[] = {{31453, FALSE}, {43000, FALSE}, {57636, TRUE}, {32027, TRUE}, {40054, TRUE}, {32389, TRUE}};
  for (const auto& u : updates) {
    CCmdUI ui;
    ui.m_nID = u.id;
    ui.m_bEnabled = !u.enabled;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_bEnabled, u.enabled) << u.id;
  }
  for (UINT id : {32040u, 30239u}) {
    const size_t before = app_->Services().DocumentFrames().size();
    EXPECT_TRUE(frame->OnCmdMsg(id, 0, nullptr, nullptr)) << id;
    EXPECT_EQ(app_->Services().DocumentFrames().size(), before);
  }

  // A link button pointing across the frame, and the link-check results
  // message that frames leave alone.
  const UINT linkButton = ::RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point");
  LinkButtonHitTest request;
  EXPECT_EQ(frame->SendMessage(linkButton, 0, reinterpret_cast<LPARAM>(&request)), 2);
  request.url = u"file:///site/a.html";
  EXPECT_EQ(frame->SendMessage(linkButton, 0, reinterpret_cast<LPARAM>(&request)), 1);
  EXPECT_EQ(frame->SendMessage(CZCorvelFrame::AutoCheckResultsMessage(), 1, 1), 0);
  ForgetDirectEditFiles();
}

}  // namespace
