// The floating panels inside the running program: what they ask of the
// shell is answered by the real application, its main window, its
// document frames and its selection manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/services/app_services.h"
#include "shell/app/startup/startup_test_support.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/header_rename_dialog.h"
#include "shell/controls/panels/panel_services.h"

namespace {

// The application's services with the help it was asked for recorded.
class HelpRecordingServices : public AppServices {
 public:
  // Notes the context without calling the base class, so no help page opens during the test.
  void ShowHelp(DWORD context) override { contexts.push_back(context); }
  std::vector<DWORD> contexts;
};

// Runs the real application in scratch user folders, with a panel group built beside it. The
// application and the panels exist only after StartWithPage, so a test calls that first; TearDown
// copes with a test that never got that far.
class PanelInProgramTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // Folders, resources and the site are put in place before a test starts the program, which reads
  // them on its way up. The site is a copy, so nothing a test does reaches the samples themselves.
  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive);
    // This state is static and would otherwise carry over from the program run of the test before.
    CZCorvelFrame::ResetFirstActivation();
  }
  // Takes things down in the reverse of the order they were made: the container before the panel
  // it holds, then the dock window, and the application last.
  void TearDown() override {
    container_.reset();
    panel_.reset();
    if (dock_.m_hWnd) dock_.DestroyWindow();
    if (app_) {
      // The main window closes while the application object is still alive, and the pump lets the
      // messages that follow be handled before ExitInstance. The window check covers a start that
      // failed or a window already closed.
      if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
      PumpUntilIdle();
      app_->ExitInstance();
      app_.reset();
      CWnd::DeleteTempMap();
    }
    MSG quit;
    // Closing the main window can leave a WM_QUIT in the queue, which would end the next test's
    // message loop at once.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ProgramServicesTest::TearDown();
  }

  // The program started with one page, and a panel group in a window of
  // its own beside the main window.
  MDIMainFrame* StartWithPage() {
    app_ = std::make_unique<CZCorvelApp>();
    // The neighbours and services are set before InitInstance, so that startup already runs with
    // the recording ones.
    app_->SetNeighbours(&neighbours_);
    app_->SetServices(&services_);
    app_->showSplash = FALSE;
    const std::string page = (std::filesystem::path(scratch_ / "site") / "about.html").string();
    // Quoted, so that a scratch path with spaces in it remains one argument.
    app_->SetCommandLine(CString(u"\"" + pl::FromUtf8(page) + u"\""));
    if (!app_->InitInstance()) return nullptr;
    PumpUntilIdle();
    // Panels are made once the application runs, as the manager makes them.
    dock_.CreateEx(0, nullptr, u"dock", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr);
    panel_ = std::make_unique<CFloaterFrame>();
    container_ = std::make_unique<CFloaterContainer>();
    container_->CreateInDock(panel_.get(), &dock_, nullptr, SIZE{240, 300});
    container_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    // Null if the main window is not an MDIMainFrame, as it is when the start fails, so the tests
    // assert on the result before using anything else.
    return dynamic_cast<MDIMainFrame*>(app_->m_pMainWnd);
  }

  RecordingNeighbours neighbours_;
  HelpRecordingServices services_;
  std::unique_ptr<CZCorvelApp> app_;
  CWnd dock_;
  std::unique_ptr<CFloaterFrame> panel_;
  std::unique_ptr<CFloaterContainer> container_;
};

TEST_F(PanelInProgramTest, PanelsSeeTheProgramsFramesPageAndSelection) {
  MDIMainFrame* main = StartWithPage();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(PanelMainFrame(), main);
  CorvelFrame* frame = app_->Services().GetActiveCorvelFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(PanelActiveEditorFrame(), frame);
  ASSERT_NE(PanelActiveDocument(), nullptr);
  EXPECT_EQ(PanelActiveDocument(), frame->GetActiveDocument());
  EXPECT_TRUE(PanelActiveDocument()->GetPathName().Find(u"about.html") >= 0);
  EXPECT_FALSE(IsCodeOnlyDocument(PanelActiveDocument())) << "a page shown in the design view";
  ASSERT_NE(PanelSelectionManager(), nullptr);
  // The cast brings both sides to the interface type, so one object compares equal even if the
  // interface sits at an offset inside it.
  EXPECT_EQ(PanelSelectionManager(), static_cast<ICorvelSelectionManager*>(ViewSelectionManager()));
  EXPECT_TRUE(panel_->IsListening()) << "a shown panel listens to the program's selection";
  EXPECT_EQ(panel_->GetTargetKind(), 1) << "an editor frame is active";
}

// No menu is opened; the two messages are sent straight to the panel. The flag is then read twice,
// from the application and through the panels' own function, to show that both see the same state.
TEST_F(PanelInProgramTest, APanelsMenuLoopIsTheApplications) {
  ASSERT_NE(StartWithPage(), nullptr);
  EXPECT_FALSE(app_->IsInMenuLoop());
  panel_->SendMessage(WM_ENTERMENULOOP, FALSE);
  EXPECT_TRUE(app_->IsInMenuLoop());
  EXPECT_TRUE(IsAppInMenuLoop());
  panel_->SendMessage(WM_EXITMENULOOP, FALSE);
  EXPECT_FALSE(app_->IsInMenuLoop());
  EXPECT_FALSE(IsAppInMenuLoop());
}

TEST_F(PanelInProgramTest, TheGroupHandsActivationToTheMainWindowAndTheDocumentFrame) {
  MDIMainFrame* main = StartWithPage();
  ASSERT_NE(main, nullptr);
  // The focus starts in the group, so that the moves checked next can only be the work of the
  // container's calls.
  container_->SetFocus();
  ASSERT_EQ(::GetFocus(), container_->m_hWnd);
  container_->ActivateMainWindow();
  EXPECT_EQ(::GetFocus(), main->m_hWnd);
  EXPECT_EQ(::GetForegroundWindow(), main->m_hWnd);

  container_->SetFocus();
  container_->ActivateMainFrame();
  CorvelFrame* frame = app_->Services().GetActiveCorvelFrame();
  ASSERT_NE(frame, nullptr);
  const HWND focus = ::GetFocus();
  // The focus may rest on a window inside the frame, such as its view, so a descendant counts as
  // well.
  EXPECT_TRUE(focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus)) << "the last active document frame";
}

TEST_F(PanelInProgramTest, TheRenameDialogsHelpIsTheProgramsHelp) {
  ASSERT_NE(StartWithPage(), nullptr);
  // The rename dialog is modal, so this runs inside the SendMessage below: it presses the help
  // button, then cancels. Without the cancel that call would not return.
  pl::SetDialogAutomation([](HWND dialog) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(57670, BN_CLICKED), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  container_->SendMessage(WM_COMMAND, kContainerRename);
  pl::SetDialogAutomation(nullptr);
  ASSERT_EQ(services_.contexts.size(), 1u);
  // A context of the program's own range: the dialog's 0x20000 + 840.
  EXPECT_EQ(services_.contexts[0], 0x10000u + 0x20000u + 840u);
}

}  // namespace
