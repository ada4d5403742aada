// The program started as it starts, on the offscreen platform, for tests of
// what reaches it from outside: pages written into a folder of their own,
// the document frames counted, the site wizard's key import and the help shown noted.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_engine.h"
#include "script/translators/translators.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startup/startup_test_support.h"

// The program with the site wizard's key import and the help it shows noted.
class KeyNotingApp : public CZCorvelApp {
 public:
  int ImportConnectionKey(const CString& path, const CString&) override {
    imported.push_back(path);
    return 0;
  }
  void ShowHelp(DWORD data, UINT command) override { helpShown.emplace_back(data, command); }
  std::vector<CString> imported;
  // The help asked for: data and help command.
  std::vector<std::pair<DWORD, UINT>> helpShown;
};

class ProgramRunTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
    std::filesystem::create_directories(scratch_ / "pages");
    CZCorvelFrame::ResetFirstActivation();
    app_ = std::make_unique<KeyNotingApp>();
    app_->SetNeighbours(&neighbours_);
    app_->showSplash = FALSE;
    BeforeStart();
    ASSERT_TRUE(app_->InitInstance());
    PumpUntilIdle();
  }
  void TearDown() override {
    if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    app_->ExitInstance();
    // The pages' scopes went with the run and the translators' go now: the
    // engine stops with them.
    UnloadTranslators();
    RunPendingScriptEngineStop();
    EXPECT_FALSE(IsScriptEngineStarted());
    app_.reset();
    CWnd::DeleteTempMap();
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ProgramServicesTest::TearDown();
  }

  // What a test needs in place before the program starts (its first page
  // starts the script engine).
  virtual void BeforeStart() {}

  std::string Write(const std::string& name, const std::string& text = "<html><body>page</body></html>") {
    const std::string path = std::string(scratch_ / "pages") + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // A page in a frame of its own, made unseen (after the test's settings),
  // then shown and activated.
  CZCorvelFrame* OpenInNewFrame(const std::string& name, const char16_t* type = u"HTML") {
    const CString path(pl::FromUtf8(Write(name)));
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, type, true, false));
    if (frame == nullptr) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    return frame;
  }
  size_t FrameCount() const {
    auto* main = dynamic_cast<MDIMainFrame*>(app_->m_pMainWnd);
    size_t count = 0;
    for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(child))) ++count;
    }
    return count;
  }

  RecordingNeighbours neighbours_;
  std::unique_ptr<KeyNotingApp> app_;
};
