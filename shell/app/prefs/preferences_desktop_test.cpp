// The preferences on a desktop of the test's own: Edit > Preferences opens
// on the page the user last accepted it on, and OK puts the settings on
// disk; a program whose start-up password is required asks for it before
// its first page opens, and goes on after three wrong entries without
// bringing the site's templates over, which a start without the password
// does. The general page offers the machine's hunspell dictionaries, and
// switching invisible elements off takes their marks off the open page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/dialog/prefs_general_page.h"
#include "shell/app/prefs/dialog/prefs_office_page.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/dialogs/password/startup_check_value.h"
#include "testing/event_loop_ping.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace preferences_desktop_test {

using program_process::ReadFile;

// The OK button of the preferences dialog as it opens over the maximised
// main window.
constexpr const char* kOkButton[] = {"692", "465"};

class PreferencesDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PreferencesDesktopTest() : ProgramDesktopTest("preferences-desktop") {}

  // A site whose server, a folder here, has a template its local copy
  // lacks until the start brings the site's templates over.
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The page is edited as a draft: the close quits without the reminder
    // of open drafts, as a user who switched it off.
    program_.QuitWithoutDraftsReminder();
    scratch_.Write("server/Templates/harbour.tlt.dwt", "<html><body>harbour</body></html>");
    std::filesystem::create_directories(scratch_ / "harbour-local");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      CSiteInfo site;
      site.m_SiteName = u"Harbour";
      site.m_RootURL = u"http://harbour.test/";
      site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "harbour-local")) + u"\\";
      site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
      site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(scratch_ / "server")) + u"\\";
      site.m_UseMetafile = false;
      sites.Add(std::move(site));
    });
  }

  // Settings a former run left, in the settings folder the program reads.
  template <typename Write>
  void StoreSettings(Write write) {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    write(pl::AppProfile());
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  std::string Settings() { return ReadFile(scratch_ / "registry/user.reg"); }
  bool PageWindowShown() {
    return !desktop_.Output({"xdotool", "search", "--onlyvisible", "--name", "start.html"}).empty();
  }
  void EndRun() {
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+F4");
    EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
    child_ = 0;
  }

  bool TemplateBroughtOver() const {
    return std::filesystem::exists(scratch_ / "harbour-local/Templates/harbour.tlt.dwt");
  }

  const std::string page_ = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
};

TEST_F(PreferencesDesktopTest, EditPreferencesOpensOnTheLastPageAndOkPutsTheSettingsOnDisk) {
  StoreSettings([](const pl::Profile& profile) {
    profile.WriteProfileInt(u"Settings", u"LastPreferencesPage", kPrefsOfficeTemplate);
    profile.WriteProfileString(u"Layers Defaults", u"Tag", u"SPAN");
    profile.WriteProfileString(u"Library", u"Mouseover Highlight", u"#ff7070");
  });
  child_ = program_.Start({page_});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(WaitFor([&] { return TemplateBroughtOver(); })) << program_.Printed();
  Keys("alt+e");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", kOkButton[0], kOkButton[1], "click", "1"}));
  // The dialog closes once everything it writes is written.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
  const std::string settings = Settings();
  EXPECT_NE(settings.find("\"Tag\"=\"DIV\""), std::string::npos) << settings;
  // The page it opened on is the one it was accepted on.
  EXPECT_NE(settings.find("\"LastPreferencesPage\"=dword:0000046a"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Mouseover Highlight\"=\"#FF7070\""), std::string::npos) << settings;
  EndRun();
}

TEST_F(PreferencesDesktopTest,
       ARequiredPasswordIsAskedForBeforeTheFirstPageAndThreeWrongEntriesGoOnWithoutTheSitesTemplates) {
  StoreSettings([](const pl::Profile& profile) {
    profile.WriteProfileInt(u"Security Preferences", u"Require PWD", 1);
    profile.WriteProfileInt(u"Security Preferences", u"Always Prompt For StUpPWD", 1);
    profile.WriteProfileString(u"Security Preferences", u"HCPWD", MakeStartupCheckValue(u"Sesame9"));
  });
  child_ = program_.Start({page_});
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Login Password")) << attempt << ": " << desktop_.ActiveWindowName();
    EXPECT_FALSE(PageWindowShown()) << attempt;
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "wrong"}));
    Keys("Return");
    // Each wrong entry is told in a box of its own.
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; }))
        << attempt << ": " << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
  }
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  EXPECT_NE(Settings().find("\"Require PWD\"=dword:00000001"), std::string::npos) << Settings();
  ASSERT_TRUE(WaitForSplashGone());
  // The start's site steps ran before its event loop answers.
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  EXPECT_FALSE(TemplateBroughtOver());
  EndRun();
}

constexpr char kMarks[] = "<html><head><title>Marks</title></head><body><a name=\"top\"></a></body></html>";

class DictionaryEditingMouseRoadTest : public PreferencesDesktopTest {};

TEST_F(DictionaryEditingMouseRoadTest, TheGeneralPageOffersTheInstalledDictionariesAndOkStoresTheOneChosen) {
  // The machine's dictionaries as the program finds them, a folder of the
  // test's own standing in.
  const std::filesystem::path folder = scratch_ / "hunspell";
  std::filesystem::create_directories(folder);
  for (const char* stem : {"de_DE", "fr"}) {
    std::ofstream(folder / (std::string(stem) + ".aff")) << "SET UTF-8\n";
    std::ofstream(folder / (std::string(stem) + ".dic")) << "1\nmot\n";
  }
  program_.AddEnvironment("DICPATH=" + folder.string());
  StoreSettings([](const pl::Profile& profile) {
    profile.WriteProfileInt(u"Settings", u"LastPreferencesPage", kPrefsGeneralTemplate);
  });
  child_ = program_.Start({page_});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // "Spelling dictionary:" by its access key, the dictionary by its name.
  Keys("alt+d");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "French"}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
  const std::string settings = Settings();
  EXPECT_NE(settings.find("\"Lexicon1\"=\"fr.lex\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Lexicon2\"=\"fr_user.lex\""), std::string::npos) << settings;
  EndRun();
}

class InvisiblesEditingMouseRoadTest : public PreferencesDesktopTest {
 protected:
  // The page's marks as the coloured pixels in its top left corner, where a
  // named anchor alone stands (the caret there is black).
  size_t MarkPixels() {
    const std::vector<uint32_t> corner = desktop_.Pixels(8, 150, 120, 200);
    return static_cast<size_t>(
        std::count_if(corner.begin(), corner.end(), [](uint32_t rgb) { return rgb != 0xFFFFFF && rgb != 0; }));
  }
};

TEST_F(InvisiblesEditingMouseRoadTest, SwitchingInvisibleElementsOffTakesTheMarksOffTheOpenPage) {
  const std::string page = scratch_.Write("pages/marks.html", kMarks);
  StoreSettings([](const pl::Profile& profile) {
    profile.WriteProfileInt(u"Settings", u"LastPreferencesPage", kPrefsShowHideTemplate);
  });
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Marks")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("preferences") / "marks-shown.xwd");
  ASSERT_GT(MarkPixels(), 0u) << "the anchor's mark shows";
  Keys("alt+e");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
  EXPECT_TRUE(WaitFor([&] { return desktop_.WaitUntilStill() && MarkPixels() == 0; })) << MarkPixels();
  desktop_.Screenshot(ScreenshotFolder("preferences") / "marks-hidden.xwd");
  EXPECT_NE(Settings().find("\"Show\"=\"4214784\""), std::string::npos) << Settings();
  EXPECT_EQ(ReadFile(page), kMarks);
  EndRun();
}

}  // namespace preferences_desktop_test
