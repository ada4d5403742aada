// A page frame as it is made, activated and destroyed, on real frames
// offscreen: its page-state machine and its workspace from the program's
// makers, browsing from the start when it has a workspace, the workspace's
// state deciding how Alt+Left reaches it and whose address names its page,
// both managers gone with the frame; the product's name as its first title;
// no activation while the program shuts down; the application's records of
// active frames forgetting a frame once it is destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/mdi.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

// A workspace whose state the test sets; it notes what reached it.
class SettableWorkspace : public FrameWorkspace {
 public:
  int CurrentState() const override { return state; }
  CString FileStateAddress() const override { return address; }
  int state = kWorkspaceBrowse;
  CString address;
};

SettableWorkspace* g_madeWorkspace = nullptr;

std::unique_ptr<FrameWorkspace> MakeSettableWorkspace(CWnd*) {
  auto workspace = std::make_unique<SettableWorkspace>();
  g_madeWorkspace = workspace.get();
  return workspace;
}

std::unique_ptr<FileStateManager> MakePageStateMachine(CWnd* frame) {
  return std::make_unique<FileStateManager>(frame);
}

class FrameCreateTest : public ProgramRunTest {
 protected:
  void TearDown() override {
    GetFrameManagerHooks() = FrameManagerHooks();
    g_madeWorkspace = nullptr;
    ProgramRunTest::TearDown();
  }
  CZCorvelFrame* Open(const std::string& name) { return OpenInNewFrame(name); }
  static WPARAM AfterAltKey(CZCorvelFrame* frame, WPARAM key) {
    MSG msg{frame->m_hWnd, WM_SYSKEYDOWN, key, 0, 0, {0, 0}};
    frame->MapAltLeft(msg);
    return msg.wParam;
  }
};

TEST_F(FrameCreateTest, AFrameTakesTheManagersTheProgramMakesAndBrowsesOnlyWithAWorkspace) {
  struct Case {
    const char* name;
    bool pageStates;
    bool workspace;
    int viewMode;
  };
  const Case cases[] = {
      {"none", false, false, kEditViewMode},
      {"page-states", true, false, kEditViewMode},
      {"both", true, true, kBrowseViewMode},
  };
  for (const Case& c : cases) {
    GetFrameManagerHooks().makeFileStateManager = c.pageStates ? MakePageStateMachine : nullptr;
    GetFrameManagerHooks().makeWorkspaceManager = c.workspace ? MakeSettableWorkspace : nullptr;
    CZCorvelFrame* frame = Open(std::string(c.name) + ".html");
    ASSERT_NE(frame, nullptr) << c.name;
    EXPECT_EQ(frame->FileStates() != nullptr, c.pageStates) << c.name;
    EXPECT_EQ(FileStateManager::FromFrame(frame), frame->FileStates()) << c.name;
    EXPECT_EQ(FindWorkspaceManager(frame->m_hWnd), frame->Workspace()) << c.name;
    EXPECT_EQ(frame->Workspace(), c.workspace ? g_madeWorkspace : nullptr) << c.name;
    EXPECT_EQ(frame->GetViewMode(), c.viewMode) << c.name;

    const HWND window = frame->m_hWnd;
    frame->DestroyWindow();
    PumpUntilIdle();
    EXPECT_EQ(FileStateManager::FromFrameWindow(window), nullptr) << c.name;
    EXPECT_EQ(FindWorkspaceManager(window), nullptr) << c.name;
  }
}

TEST_F(FrameCreateTest, TheWorkspaceStateDecidesAltLeftAndWhoseAddressNamesThePage) {
  GetFrameManagerHooks().makeFileStateManager = MakePageStateMachine;
  GetFrameManagerHooks().makeWorkspaceManager = MakeSettableWorkspace;
  CZCorvelFrame* frame = Open("named.html");
  ASSERT_NE(frame, nullptr);
  auto* workspace = dynamic_cast<SettableWorkspace*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  frame->FileStates()->SetURL(u"http://site.test/files/r%C3%A9sum%C3%A9.pdf");
  workspace->address = u"http://elsewhere.test/ignored.pdf";

  struct Case {
    int state;
    WPARAM altLeft;
    const char16_t* name;
  };
  const Case cases[] = {
      {kWorkspaceBrowse, VK_LEFT, u""},  // the browser's address: it has none here
      {kWorkspaceEdit, static_cast<WPARAM>(kKeypad4), u"résumé.pdf"},
  };
  for (const Case& c : cases) {
    workspace->state = c.state;
    EXPECT_EQ(AfterAltKey(frame, VK_LEFT), c.altLeft) << c.state;
    CString name;
    frame->GetPageDisplayName(name);
    EXPECT_EQ(name, CString(c.name)) << c.state;
  }
  // The workspace's own answer while the page-state machine has none.
  frame->FileStates()->SetURL(u"");
  workspace->address = u"http://site.test/a%20b.pdf";
  CString name;
  frame->GetPageDisplayName(name);
  EXPECT_EQ(name, CString(u"a b.pdf"));
}

TEST_F(FrameCreateTest, AFrameIsNamedAfterTheProductOnceLoaded) {
  auto* frame = new CZCorvelFrame;
  ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW, app_->m_pMainWnd, nullptr));
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"Quillory"));
  frame->DestroyWindow();
  PumpUntilIdle();
}

TEST_F(FrameCreateTest, WhileTheProgramShutsDownAnActivationChangesNothing) {
  CZCorvelFrame* first = Open("first.html");
  CZCorvelFrame* second = Open("second.html");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(first, second);
  ASSERT_EQ(app_->GetActiveFrame(), second);
  app_->shuttingDown = TRUE;
  main->MDIActivate(first);
  PumpUntilIdle();
  EXPECT_EQ(app_->GetActiveFrame(), second);
  EXPECT_EQ(app_->GetFrameManager()->GetActiveFrame(), second);
  // The same activation once the program goes on.
  app_->shuttingDown = FALSE;
  main->MDIActivate(second);
  main->MDIActivate(first);
  PumpUntilIdle();
  EXPECT_EQ(app_->GetActiveFrame(), first);
  EXPECT_EQ(app_->GetFrameManager()->GetActiveFrame(), first);
}

TEST_F(FrameCreateTest, ADestroyedFrameIsForgottenAsActivePreviousAndLastEditorFrame) {
  CZCorvelFrame* first = Open("kept.html");
  CZCorvelFrame* second = Open("gone.html");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  app_->GetFrameManager()->ActivateFrame(first);
  app_->GetFrameManager()->ActivateFrame(second);
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  main->MDIActivate(first);
  main->MDIActivate(second);
  PumpUntilIdle();
  ASSERT_EQ(app_->GetActiveFrame(), second);
  ASSERT_EQ(app_->GetLastEditorFrame(), first);
  // Second becomes the last editor frame and the previous one as first
  // takes over, then goes.
  main->MDIActivate(first);
  ASSERT_EQ(app_->GetPreviousFrame(), second);
  ASSERT_EQ(app_->GetLastEditorFrame(), second);
  second->DestroyWindow();
  PumpUntilIdle();
  EXPECT_EQ(app_->GetPreviousFrame(), nullptr);
  EXPECT_EQ(app_->GetLastEditorFrame(), nullptr);
  EXPECT_EQ(app_->GetActiveFrame(), first);
}

}  // namespace
