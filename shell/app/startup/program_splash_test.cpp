// The program's splash on a real window under a virtual clock: made by the
// application's neighbours, held for its minimum time after the close
// request, closed at once at exit, and the application told each time.
#include "shell/app/startup/program_splash.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"
#include "shell/dialogs/splash/splash_screen.h"

namespace {

// WindowClosed calls back with no argument, so a plain counter is all there is to observe. It
// outlives a test, which is why SetUp puts it back to zero.
int programSplashClosings = 0;
void CountProgramSplashClosing() { ++programSplashClosings; }

class ProgramSplashTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The shell strings are put in the shared configuration before LoadStringTables runs below.
    WriteShared("Strings/shell.xml", Read(pl::SourceDir() + "/config/Strings/shell.xml"));
    UseResourceLibrary();
    LoadStringTables();
    programSplashClosings = 0;
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ConfigurationTest::TearDown();
  }
};

TEST_F(ProgramSplashTest, AnEarlyCloseRequestWaitsForTheMinimumTime) {
  // Time moves by hand through AdvanceTime, so the 2500 ms minimum needs no real wait.
  pl::VirtualClock clock;
  SplashWindow* splash = DefaultShellNeighbours().CreateSplash(2500, &CountProgramSplashClosing);
  ASSERT_NE(splash, nullptr);
  CorvelSplashScreen* window = CorvelSplashScreen::Current();
  ASSERT_NE(window, nullptr);
  // Kept as a bare handle because both the window object and the splash object are gone after the
  // close, while IsWindow can still be asked about the handle.
  const HWND handle = window->GetSafeHwnd();
  EXPECT_TRUE(::IsWindowVisible(handle));
  EXPECT_EQ(DefaultShellNeighbours().CreateSplash(2500, &CountProgramSplashClosing), nullptr) << "one splash at a time";

  splash->Activate();
  // Only 1000 of the 2500 ms have passed at the request, so the window must stay and the callback
  // must not have run.
  pl::VirtualClock::AdvanceTime(1000);
  splash->RequestClose();
  EXPECT_TRUE(::IsWindow(handle));
  EXPECT_EQ(programSplashClosings, 0);
  // 1000 + 1500 reaches the 2500 ms minimum exactly. From the pump on, splash and window point to
  // freed objects.
  pl::VirtualClock::AdvanceTime(1500);
  dlgtest::Pump();
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(programSplashClosings, 1);
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());
}

TEST_F(ProgramSplashTest, TheApplicationClosesASplashStillUpWhenItExits) {
  pl::VirtualClock clock;
  CorvelApp app;
  app.splash = DefaultShellNeighbours().CreateSplash(2500, &CountProgramSplashClosing);
  ASSERT_NE(app.splash, nullptr);
  // The clock is not advanced in this test, so a window gone after ExitInstance cannot have waited
  // out its minimum.
  const HWND handle = CorvelSplashScreen::Current()->GetSafeHwnd();
  app.ExitInstance();
  EXPECT_FALSE(::IsWindow(handle)) << "closed before its minimum time";
  EXPECT_EQ(programSplashClosings, 1);
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());
}

}  // namespace
