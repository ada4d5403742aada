// The running program inside the test: the application started as the
// program starts it, with the program's services over a copy of the shipped
// configuration, on the offscreen platform; pages opened in document
// windows as the user opens them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/translators/translators.h"
#include "server/connect/online_state.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/program_test_fixture.h"
#include "shell/program/program_wiring.h"
#include "testing/scratch_home.h"
#include "testing/wait_for.h"

class RunningProgramTest : public ConfigurationTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ConfigurationTest::SetUp();
    CopyShippedConfiguration(scratch_ / "program");
    AdjustConfiguration(scratch_ / "program");
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
    std::filesystem::create_directories(scratch_ / "pages");
    StartProgram();
  }

  void TearDown() override {
    StopProgram();
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ConfigurationTest::TearDown();
  }

  // The program ended and started again as another user, whose settings
  // live under userFolders.
  void RestartAsAnotherUser(const std::filesystem::path& userFolders) {
    StopProgram();
    UseScratchUserFolders(userFolders);
    StartProgram();
  }

  void StartProgram() {
    // The machine's own network does not decide whether the program starts
    // online.
    formerConnectedState_ = SetConnectedStateQuery([] { return true; });
    InstallProgramServices(problems_);
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_ += pl::ToUtf8(request.text) + "\n";
      return answer_;
    });
    CZCorvelFrame::ResetFirstActivation();
    app_ = std::make_unique<CZCorvelApp>();
    app_->showSplash = FALSE;
    if (!commandLine_.empty()) app_->SetCommandLine(CString(pl::FromUtf8(commandLine_)));
    ASSERT_TRUE(app_->InitInstance()) << messages_;
    PumpUntilIdle();
  }

  void StopProgram() {
    pl::SetDialogAutomation(nullptr);
    if (CorvelView* view = GetActiveCorvelView()) view->GetCorvelDocument()->SetModifiedFlag(FALSE);
    if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    app_->ExitInstance();
    UnloadTranslators();
    RunPendingScriptEngineStop();
    app_.reset();
    CWnd::DeleteTempMap();
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    pl::SetMessageBoxHook(nullptr);
    RemoveProgramServices();
    SetConnectedStateQuery(formerConnectedState_);
    pl::AppProfile().SetRegistryKey(u"", u"");
  }

  // The copied configuration folder, before the program reads it.
  virtual void AdjustConfiguration(const std::filesystem::path&) {}

  std::string PagePath(const std::string& name) const { return scratch_ / ("pages/" + name); }

  // The page written with the markup, opened in a shown, active window.
  CZCorvelFrame* OpenPage(const std::string& name, const std::string& markup) {
    std::ofstream(PagePath(name)) << markup;
    auto* frame = dynamic_cast<CZCorvelFrame*>(
        app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8(PagePath(name))), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    return frame;
  }

  // Runs the script as "-qvjs" runs a command file named name.
  void RunCommandFile(const std::string& name, const std::string& script) {
    const std::filesystem::path command = scratch_ / name;
    std::ofstream(command) << "<html><head><script>function run() {" << script
                           << "}</script></head><body onLoad=\"run()\"></body></html>";
    CString address;
    PathToFileURL(CString(pl::FromNative(command.string())), address);
    app_->RunScriptFromCommandLine(u"-qvjs=" + address);
    PumpUntilIdle();
  }

  // A menu item of the shipped menus, chosen by its id as a menu's script
  // chooses it, in the page's window.
  void RunMenuCommandIn(CorvelDoc* page, const char16_t* command) {
    SetJSCurrentDocument(page);
    CString result;
    const CString script = CString(u"tl.doMenuCommand('") + command + u"')";
    ASSERT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
  }
  // The same over a plain page opened for it.
  void RunMenuCommand(const char16_t* command) {
    ASSERT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
    RunMenuCommandIn(GetActiveCorvelView()->GetCorvelDocument(), command);
  }

  // The sample site copied into the pages folder once and listed as
  // "Bakery"; its page opened as the file dialog names it (Windows form),
  // shown and active.
  CorvelDoc* OpenBakerySitePage(const std::string& name) {
    if (!std::filesystem::exists(PagePath("site"))) {
      std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples/site", PagePath("site"),
                            std::filesystem::copy_options::recursive);
      CSiteInfo site;
      site.m_SiteName = u"Bakery";
      site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
      CSites::Get().Add(std::move(site));
    }
    auto* frame = dynamic_cast<CZCorvelFrame*>(
        app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(PagePath("site/" + name))), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }

  // What a test waiting on the program does between two looks (WaitFor's
  // between): the program's messages.
  const std::function<void()> pumping_ = [] { PumpUntilIdle(); };
  ConfigProblemLog problems_;
  ConnectedStateQuery formerConnectedState_ = nullptr;
  std::unique_ptr<CZCorvelApp> app_;
  std::string messages_;
  // How message boxes are answered.
  int answer_ = IDOK;
  // The arguments the program is started with, as main joins them.
  std::string commandLine_;

 private:
  // From before a test's own members (which may point the settings folder
  // elsewhere for a while) until after its own tear-down.
  ScratchHome home_{scratch_.path()};
};
