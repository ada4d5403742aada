// The start-up environment in one process: display check, settings key,
// splash and the neighbours' set-up, with the program's numbered texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/config/config_test_fixture.h"
#include "foundation/drawing/app_colors.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startup/startup_test_support.h"
#include "shell/app/startup/theme_library.h"
#include "shell/dialogs/base/theme_background.h"

namespace {

// The environment alone: the main initialisation has its own tests.
class EnvironmentOnlyApp : public CorvelApp {
 public:
  BOOL InitMain() override { return TRUE; }
};

class EnvironmentTest : public ConfigurationTest {
 protected:
  // The base set-up runs first. The scratch folders then take the settings written below, which
  // the first test reads back from the registry file there.
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
  }
  void TearDown() override {
    // The registry key and the environment variables belong to the process, not to the fixture;
    // left in place they would carry over into the next test.
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ConfigurationTest::TearDown();
  }
  static CString Text(UINT id) {
    CString text;
    // A missing text fails the test and shows its number. ASSERT_TRUE cannot be used here, because
    // it returns without a value and this function returns a string.
    EXPECT_TRUE(text.LoadString(id)) << id;
    return text;
  }
  RecordingNeighbours neighbours_;
};

TEST_F(EnvironmentTest, AFirstCopySetsUpItsEnvironmentAndShowsTheSplash) {
  CorvelApp app;
  app.SetNeighbours(&neighbours_);
  neighbours_.constrainLayout = true;
  ASSERT_TRUE(app.InitEnvironment());

  // The probe value shows where settings land: the file must then contain the section of this
  // program's key.
  ASSERT_TRUE(app.WriteProfileString(u"Settings", u"Probe", u"1"));
  EXPECT_NE(Read(scratch_ / "registry/user.reg").find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\Settings]"),
            std::string::npos);
  EXPECT_EQ(app.m_pszProfileName, u"Quillory 3");
  EXPECT_EQ(neighbours_.localeSetUps, 1);
  EXPECT_EQ(neighbours_.fontSetUps, 1);
  EXPECT_EQ(neighbours_.preferenceLoads, 1);
  EXPECT_TRUE(app.comInitialized);
  EXPECT_FALSE(app.fontLinkAvailable);
  EXPECT_TRUE(app.IsEditableExtension(u"htm"));  // the built-in editable types
  EXPECT_TRUE(app.constrainLayoutAtStart);
  EXPECT_EQ(neighbours_.storesMade, 1);
  EXPECT_NE(app.urlObjectStore, nullptr);
  EXPECT_EQ(neighbours_.browserNames, std::vector<CString>{Text(2077)});
  // The theme painter is bound; visual styles stay off without the setting.
  EXPECT_NE(ThemeLibrary().openThemeData, nullptr);
  EXPECT_NE(ThemeLibrary().getThemeColor, nullptr);
  EXPECT_EQ(IsXPThemeActive(), 0);

  EXPECT_EQ(neighbours_.splashes, 1);
  EXPECT_EQ(neighbours_.splashMinimumMs, 2500u);
  EXPECT_EQ(app.splash, &neighbours_.splash);
  EXPECT_EQ(neighbours_.splash.activations, 1);
  // The check has to end the test on null, since the next line calls the pointer. That call plays
  // the splash's closing, after which the application must have dropped its own pointer.
  ASSERT_NE(neighbours_.splashClosed, nullptr);
  neighbours_.splashClosed();
  EXPECT_EQ(app.splash, nullptr);

  // The layout constraint changed during the run is put back at exit.
  ASSERT_TRUE(app.WriteProfileString(u"Layout Preferences", u"Constrain Layout", u"FALSE"));
  // Only InitEnvironment was run, so the test sets this flag itself before asking for the exit.
  app.initialised = TRUE;
  app.ExitInstance();
  // Layout was constrained at the start (constrainLayout is true above) and the profile was then
  // set to FALSE, so TRUE here can only come from the exit.
  EXPECT_EQ(app.GetProfileString(u"Layout Preferences", u"Constrain Layout"), u"TRUE");
}

TEST_F(EnvironmentTest, TheVisualStylesSettingTurnsTheThemedDrawingOnAndOff) {
  LoadThemeLibrary();
  // Starting with 2 makes the following 0 prove that the drawing is switched off again; 1 then
  // shows that a setting other than zero does not switch it on by itself.
  for (int setting : {2, 0, 1}) {
    SCOPED_TRACE(setting);
    ApplyVisualStyles(setting);
    EXPECT_EQ(IsXPThemeActive(), setting == 2 ? 2 : 0);
    const ThemeBinding& binding = GetThemeBinding();
    ASSERT_NE(binding.openThemeData, nullptr);
    // The tab class gets a handle under each of the three settings; what changes is whether that
    // handle counts as a themed background.
    HANDLE tab = binding.openThemeData(nullptr, u"Window;TAB");
    EXPECT_NE(tab, nullptr);
    EXPECT_EQ(IsThemedBackground(tab), setting == 2);
    EXPECT_EQ(binding.closeThemeData(tab), S_OK);
    // The scroll bar class is refused a handle whatever the setting.
    EXPECT_EQ(binding.openThemeData(nullptr, u"SCROLLBAR"), nullptr);
  }
}

TEST_F(EnvironmentTest, DisplaysWithFewerThan256ColoursAreRefusedWithText2032) {
  // Colours follow from bits per pixel times planes: 4 x 1 and 1 x 4 both make 4 bits, 2^4 = 16
  // colours, and are refused, while 8 x 1 makes 256 and starts. The last row has colours enough
  // but no palette, so it ends without a box.
  struct Case {
    int bitsPerPixel;
    int planes;
    bool paletteMade;
    BOOL started;
    bool boxShown;
  } const cases[] = {
      {4, 1, true, FALSE, true},     // 16 colours
      {1, 4, true, FALSE, true},     // 16 colours in planes
      {8, 1, true, TRUE, false},     // 256 colours
      {32, 1, false, FALSE, false},  // no palette: silently
  };
  for (const Case& c : cases) {
    // Fresh neighbours, boxes and application for each row keep the counters below from adding up
    // across rows.
    RecordingNeighbours neighbours;
    neighbours.bitsPerPixel = c.bitsPerPixel;
    neighbours.planes = c.planes;
    neighbours.paletteMade = c.paletteMade;
    pl::ScriptedMessageBoxes boxes;
    CorvelApp app;
    app.SetNeighbours(&neighbours);
    EXPECT_EQ(app.InitEnvironment(), c.started) << c.bitsPerPixel << "x" << c.planes;
    // This must be an ASSERT: the text check below reads the first box, which an empty list does
    // not have.
    ASSERT_EQ(boxes.Shown().size(), c.boxShown ? 1u : 0u) << c.bitsPerPixel << "x" << c.planes;
    if (c.boxShown) {
      EXPECT_EQ(CString(boxes.Shown()[0].text), Text(2032));
    }
    if (!c.started) {
      // A refused display has to end the start before preferences are loaded or a splash is made.
      EXPECT_EQ(neighbours.splashes, 0);
      EXPECT_EQ(neighbours.preferenceLoads, 0);
    }
  }
}

TEST_F(EnvironmentTest, StartUpEndsWhenTheClipboardFormatsCannotBeRegistered) {
  CorvelApp app;
  neighbours_.formatsRegistered = false;
  app.SetNeighbours(&neighbours_);
  EXPECT_FALSE(app.InitEnvironment());
  // No store and no splash show that the failed registration stopped the set-up at once, not
  // merely that it changed the result.
  EXPECT_EQ(app.urlObjectStore, nullptr);
  EXPECT_EQ(neighbours_.storesMade, 0);
  EXPECT_EQ(neighbours_.splashes, 0);
}

TEST_F(EnvironmentTest, LaunchAndAdministerModeLoadsNoPreferencesShowsNoSplashAndDoesNotListen) {
  EnvironmentOnlyApp app;
  app.SetNeighbours(&neighbours_);
  // The mode's switch stands first, and the key's path is quoted because it holds a blank.
  app.SetCommandLine(u"-qvlaunchandadmin -qvconnectionkey=\"C:\\keys\\site one.ste\" -qvconnectionpw=secret");
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(app.launchAndAdminister);
  EXPECT_FALSE(app.showSplash);
  EXPECT_EQ(neighbours_.preferenceLoads, 0);
  EXPECT_EQ(neighbours_.splashes, 0);
  EXPECT_FALSE(app.Channel().IsListening());

  // Keys without the switch first are not that mode.
  EnvironmentOnlyApp other;
  other.SetNeighbours(&neighbours_);
  other.SetCommandLine(u"-qvconnectionkey=C:\\keys\\site.ste -qvconnectionpw=secret");
  ASSERT_TRUE(other.InitInstance());
  EXPECT_FALSE(other.launchAndAdminister);
  // Both applications share one set of neighbours. The count was still 0 after the first, so this
  // single load belongs to the second.
  EXPECT_EQ(neighbours_.preferenceLoads, 1);
  EXPECT_TRUE(other.Channel().IsListening());
}

}  // namespace
