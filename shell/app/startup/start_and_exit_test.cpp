// Start-up and exit of the application: the command line's switches, the
// temporary page files, the sites checked at start-up (with the site check
// and the question as doubles) and the exit checks and saving on the real
// program, offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/command_route.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/desktop/desktop_services.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/memory/named_heap.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_engine.h"
#include "script/translators/translators.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startup/launch_command.h"
#include "shell/app/startup/startup_test_support.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/shared/color_swatch_file.h"
#include "shell/controls/shared/scratch_document.h"

namespace {

// Runs each line through the three switch readers, then checks that joining separate arguments
// gives quoting of the kind those readers accept.
TEST(StartupCommandLine, SwitchesAsTheApplicationReadsThem) {
  struct Case {
    const char16_t* line;
    bool automatedTest;
    bool administer;
    const char16_t* key;
    const char16_t* password;
    bool beginsWithSwitch;
  };
  // The switches are case-sensitive, and "-at" inside a path, quoted or not, does not count. The
  // administer switch is not taken when a document path comes before it. Key and password come
  // back without their quotes, and an empty password still leaves the switch present.
  const Case cases[] = {
      {u"-at", true, false, u"", u"", true},
      {u"/home/me/a-at.htm", false, false, u"", u"", false},
      {u"\"/home/me/x -at.htm\"", false, false, u"", u"", false},
      {u"-AT", false, false, u"", u"", true},
      {u"-qvlaunchandadmin -qvconnectionkey=\"/k/a b.stc\" -qvconnectionpw=\"pw\"", false, true, u"/k/a b.stc", u"pw",
       true},
      {u"-qvlaunchandadmin -qvconnectionkey=/k/a.stc -qvconnectionpw=", false, true, u"/k/a.stc", u"", true},
      {u"-QVLAUNCHANDADMIN -qvconnectionkey=/k/a.stc -qvconnectionpw=pw", false, false, u"", u"", true},
      {u"/k/a.htm -qvlaunchandadmin -qvconnectionkey=/k/a.stc -qvconnectionpw=pw", false, false, u"", u"", false},
      {u"-qvjs=file:///c.htm /k/a.htm", false, false, u"", u"", true},
  };
  for (const Case& c : cases) {
    const CString line(c.line);
    EXPECT_EQ(HasAutomatedTestSwitch(line), c.automatedTest) << pl::ToUtf8(c.line);
    const LaunchAndAdministerSwitches launch = ReadLaunchAndAdministerSwitches(line);
    EXPECT_EQ(launch.present, c.administer) << pl::ToUtf8(c.line);
    EXPECT_EQ(launch.keyPath, c.key) << pl::ToUtf8(c.line);
    EXPECT_EQ(launch.password, c.password) << pl::ToUtf8(c.line);
    EXPECT_EQ(BeginsWithSwitch(line), c.beginsWithSwitch) << pl::ToUtf8(c.line);
  }
  // An argument with a space is quoted whole when it is a path, but only after the equals sign
  // when it is a switch. The key therefore has the same form as in the quoted case above, and the
  // line still begins with a dash if the switch comes first.
  EXPECT_EQ(JoinCommandLine({u"/a b/c.htm", u"-qvconnectionkey=/k/a b.stc", u"-at", u"/d.htm"}),
            u"\"/a b/c.htm\" -qvconnectionkey=\"/k/a b.stc\" -at /d.htm");
}

// The site check and the question as the test sets them; what start-up
// asked is noted.
class RecordingStartup : public StartupServices {
 public:
  // The state is noted before the throw, so a check that throws still counts as made. A site that
  // is switched off fails even when it is not listed in failing.
  bool ValidateSite(int index) override {
    const CSiteInfo* site = CSites::Get().GetAt(index);
    switchedOffWhenChecked.push_back(site->GetConnectionState() == kSiteSwitchedOff);
    if (index == throwAt) throw std::runtime_error("server gone");
    return site->GetConnectionState() != kSiteSwitchedOff && failing.count(index) == 0;
  }
  bool AskConnectAfterFailure(const CString& text) override {
    questions.push_back(text);
    return keepConnecting;
  }
  // Counted apart from calls, so it does not show up in the ordered lists the tests compare.
  void SynchronizeTemplates() override { ++synchronisations; }
  bool ConfirmQuitWithOpenDrafts() override { return quitWithDrafts; }
  // This and the following doubles only append a name, which lets a test compare both the set of
  // calls and their order.
  void CheckWorkOnline() override { calls.push_back("work online"); }
  void CreateBehaviorsPanel() override { calls.push_back("behaviors panel"); }
  void DestroyBehaviorsPanel() override { calls.push_back("behaviors panel gone"); }
  void CreateCodeBehindManager() override { calls.push_back("code-behind"); }
  void MarkImageEditorStart() override { calls.push_back("image editor start"); }
  void MarkImageEditorEnd() override { calls.push_back("image editor end"); }
  void ClearImageEditorResponseFiles() override { calls.push_back("response files"); }
  void CloseUpdatePagesDialog() override { calls.push_back("update pages"); }
  void DestroySiteWindowFrames() override { calls.push_back("site window"); }
  void FreeActiveContentConverters() override { calls.push_back("converters"); }

  std::set<int> failing;
  // No site has index -1, so by default no check throws.
  int throwAt = -1;
  bool keepConnecting = false;
  bool quitWithDrafts = true;
  // One entry for each check, in order: true when the site was already switched off at that
  // moment. Its length shows how many sites were reached.
  std::vector<bool> switchedOffWhenChecked;
  std::vector<CString> questions;
  int synchronisations = 0;
  std::vector<std::string> calls;
};

// Builds a fresh application on scratch folders with recording doubles for its neighbours and
// start-up services, and undoes the process-wide state a start leaves behind. Tests call
// InitInstance themselves, so some work on an application that was never started.
class StartAndExitTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
    // First activation is remembered by the class, not by a frame, so an earlier test's frames
    // would otherwise count here.
    CZCorvelFrame::ResetFirstActivation();
    app_ = std::make_unique<CZCorvelApp>();
    app_->SetNeighbours(&neighbours_);
    app_->SetStartupServices(&startup_);
    app_->showSplash = FALSE;
  }
  void TearDown() override {
    // A test may have closed the window already or never made one, so both the pointer and the
    // handle are checked. Closing and pumping come before ExitInstance so that the frames go while
    // the application still stands.
    if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    app_->ExitInstance();
    UnloadTranslators();
    RunPendingScriptEngineStop();
    // A start with "-at" put the whole process in test mode, in which later
    // tests' dialogs would answer themselves.
    app_->SetAutomatedTest(FALSE);
    app_.reset();
    // The site list is shared by the whole process and would carry this test's sites into the
    // next.
    CSites::Get().RemoveAll();
    CWnd::DeleteTempMap();
    // A WM_QUIT left in the thread's queue would end the next message loop that reads it, so all
    // of them are taken out here.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ProgramServicesTest::TearDown();
  }

  // Settings written after this can be read back as text through Registry().
  void UseRegistry() {
    app_->m_pszProfileName = u"Quillory 3";
    app_->SetRegistryKey(u"Orvanel");
  }
  // Names follow the index, from "site 0" up, provided the list was empty before; a question's
  // text can then be matched to the site that failed.
  void AddSites(int count) {
    for (int i = 0; i < count; ++i) {
      CSiteInfo site;
      site.m_SiteName.Format(u"site %d", i);
      CSites::Get().Add(std::move(site));
    }
  }
  std::string Registry() const { return pl::ScratchFolder::Read(scratch_ / "registry/user.reg"); }

  // Both doubles are declared before app_, which is given their addresses, so they are destroyed
  // after it.
  RecordingNeighbours neighbours_;
  RecordingStartup startup_;
  std::unique_ptr<CZCorvelApp> app_;
};

TEST_F(StartAndExitTest, TempPageFilesAreNewEvenWithinOneTickAndGoAtTheNextClean) {
  UseRegistry();
  const std::filesystem::path folder = scratch_ / "temp";
  std::filesystem::create_directories(folder);
  // The application works with Windows paths while the folder was made with a native one, so the
  // same folder is held in both forms.
  const CString windowsFolder(pl::FromNative(folder.string()));
  std::set<CString> made;
  // A hundred calls in a row can share one clock tick, so names drawn from the time alone would
  // collide. The set drops duplicates, and its size of 100 shows that every name differed.
  for (int i = 0; i < 100; ++i) {
    const CString path = app_->MakeTempPageFile(windowsFolder, CString());
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path.Right(4), u".htm");
    // The backslash found right at the folder's length means that the file lies directly in the
    // folder and its name begins with TMP.
    EXPECT_EQ(path.Find(u"\\TMP"), windowsFolder.GetLength());
    made.insert(path);
  }
  EXPECT_EQ(made.size(), 100u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 100);
  EXPECT_EQ(app_->ListTempFiles().size(), 100u);
  // An extension is given without its dot. This is the 101st file, and the clean below must remove
  // it along with the .htm ones.
  EXPECT_EQ(app_->MakeTempPageFile(windowsFolder, u"xls").Right(4), u".xls");
  // A folder that does not exist yields an empty path.
  EXPECT_TRUE(app_->MakeTempPageFile(windowsFolder + u"\\missing", CString()).IsEmpty());

  app_->DeleteTempFiles();
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(app_->ListTempFiles().empty());
}

TEST_F(StartAndExitTest, SitesCheckedAtStartUp) {
  UseRegistry();
  struct Case {
    const char* name;
    int sites;
    std::set<int> failing;
    bool disableAll;
    int throwAt;
    std::vector<bool> switchedOffWhenChecked;
    size_t questions;
  };
  // In the first case site 0 fails and No switches off what follows. Site 1 is then checked while
  // off, fails and brings the second question; site 2 fails too, but no site is left to ask about.
  // That gives false, true, true and two questions. When the preference switches all sites off,
  // failures ask nothing. A throw at site 1 ends the round, so site 2 is not checked and two
  // entries remain.
  const Case cases[] = {
      {"first fails, No twice", 3, {0}, false, -1, {false, true, true}, 2},
      {"switched off at start", 3, {0}, true, -1, {true, true, true}, 0},
      {"only the last fails", 3, {2}, false, -1, {false, false, false}, 0},
      {"a check throws", 3, {}, false, 1, {false, false}, 0},
  };
  for (const Case& c : cases) {
    CSites::Get().RemoveAll();
    AddSites(c.sites);
    // Written as 0 as well as 1, because the value from the case before stays in the profile.
    app_->WriteProfileInt(u"General Preferences", u"Disable Sites On Startup", c.disableAll ? 1 : 0);
    // Assignment clears the records but keeps the object's address, which the application was
    // given in SetUp.
    startup_ = RecordingStartup();
    startup_.failing = c.failing;
    startup_.throwAt = c.throwAt;
    app_->ValidateSitesAtStartup();
    EXPECT_EQ(startup_.switchedOffWhenChecked, c.switchedOffWhenChecked) << c.name;
    EXPECT_EQ(startup_.questions.size(), c.questions) << c.name;
  }
  // Yes lets the next site be checked as it is.
  CSites::Get().RemoveAll();
  AddSites(3);
  app_->WriteProfileInt(u"General Preferences", u"Disable Sites On Startup", 0);
  startup_ = RecordingStartup();
  startup_.failing = {0};
  // Site 0 still fails and asks once, but after Yes the sites 1 and 2 are checked while on and
  // pass, so no second question follows.
  startup_.keepConnecting = true;
  app_->ValidateSitesAtStartup();
  EXPECT_EQ(startup_.switchedOffWhenChecked, (std::vector<bool>{false, false, false}));
  ASSERT_EQ(startup_.questions.size(), 1u);
  EXPECT_NE(startup_.questions[0].Find(u"site 0"), -1);
}

TEST_F(StartAndExitTest, TheProgramStartsWithABlankPageAndExitsOnceAfterItsChecks) {
  // The switch puts the whole process in test mode; TearDown takes that back.
  app_->SetCommandLine(u"-at");
  ASSERT_TRUE(app_->InitInstance());
  PumpUntilIdle();
  EXPECT_TRUE(app_->automatedTest);
  ASSERT_NE(app_->GetFrameManager(), nullptr);
  ASSERT_EQ(app_->GetFrameManager()->Frames().size(), 1u);
  EXPECT_EQ(startup_.synchronisations, 1);

  // Open drafts kept: nothing closes.
  startup_.quitWithDrafts = false;
  // The draft question is answered with no, so the close must be dropped whole: no exit begun, and
  // main window and frame still there.
  app_->m_pMainWnd->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_FALSE(app_->IsExiting());
  EXPECT_TRUE(::IsWindow(app_->m_pMainWnd->m_hWnd));
  EXPECT_EQ(app_->GetFrameManager()->Frames().size(), 1u);

  startup_.quitWithDrafts = true;
  // Changed only in memory; the red must reach the registry through the exit's saving. It is
  // looked for as #FF0000, red first, although a COLORREF holds red in its lowest byte.
  app_->customColors[3] = RGB(255, 0, 0);
  app_->m_pMainWnd->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_TRUE(app_->IsExiting());
  app_->ExitInstance();
  EXPECT_NE(Registry().find("#FF0000"), std::string::npos);
  EXPECT_NE(Registry().find("Number Open Files"), std::string::npos);
  const std::string written = Registry();
  // A second exit that saved again would write this green and change the text. TearDown relies on
  // the repeat being harmless, since it calls ExitInstance after tests that already did.
  app_->customColors[4] = RGB(0, 255, 0);
  app_->ExitInstance();
  EXPECT_EQ(Registry(), written);
}

// What start-up sets up for the whole program, and what exit releases:
// the help file, the control colours and swatches, high contrast, panels,
// the scratch page, the encoder and the pools' memory check, with the
// subsystems beside the application asked in their order.
TEST_F(StartAndExitTest, StartUpSetsUpSharedStateThatExitReleases) {
  // The services are process-wide and held by reference, so a copy is kept to put back at the end.
  DesktopServices& desktop = GetDesktopServices();
  const DesktopServices savedDesktop = desktop;
  // Reports high contrast as on, so the accessibility checks below do not depend on the machine's
  // desktop.
  desktop.queryHighContrast = [](bool& on) {
    on = true;
    return true;
  };
  // Turned off first, so that finding it on afterwards proves InitInstance did it.
  SetDeletedListEnabled(false);
  ASSERT_TRUE(app_->InitInstance());
  PumpUntilIdle();

  EXPECT_TRUE(IsDeletedListEnabled());
  EXPECT_TRUE(app_->m_pszHelpFilePath.Find(u"Help\\index.htm") > 0) << pl::ToUtf8(app_->m_pszHelpFilePath);
  // The help path must start with the program's own folder, closing backslash included. For
  // C:\App\x.exe the last backslash is at 6, and Left(7) gives C:\App\.
  EXPECT_EQ(app_->m_pszHelpFilePath.Find(app_->modulePath.Left(app_->modulePath.ReverseFind(u'\\') + 1)), 0);
  EXPECT_EQ(GetAppColorMode(), SystemColorMode());
  EXPECT_TRUE(GetColorSwatchFile().Right(15) == u"ColorPicker.ACO") << pl::ToUtf8(GetColorSwatchFile());
  EXPECT_TRUE(app_->accessibilityMode);
  EXPECT_TRUE(ServiceAppHighContrast());
  EXPECT_NE(GetFloaterManager(), nullptr);
  // Two different nulls matter here: the slot must hold a function after start-up, while calling
  // that function returns null.
  ASSERT_NE(GetEditorRouteServices().activePanelContainer, nullptr);
  // No panel window is active: commands go on to the document frames.
  EXPECT_EQ(GetEditorRouteServices().activePanelContainer(), nullptr);
  ASSERT_NE(GetScratchDocument(), nullptr);
  ASSERT_NE(app_->GetEntityEncoder(), nullptr);
  EXPECT_EQ(app_->GetEntityEncoder()->GetCodePage(), DefaultCodePageForCharset());
  // The hook can only be read here by setting another, which returns the one before. It is put
  // back at once so that exit finds it in place.
  const NamedHeapGrowthHook hook = SetNamedHeapGrowthHook(nullptr);
  EXPECT_NE(hook, nullptr);
  SetNamedHeapGrowthHook(hook);
  EXPECT_EQ(startup_.calls,
            (std::vector<std::string>{"work online", "behaviors panel", "code-behind", "image editor start"}));

  // Emptied so that the list after exit holds the exit's calls alone.
  startup_.calls.clear();
  app_->m_pMainWnd->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  app_->ExitInstance();
  // The order is part of the check, with the behaviors panel going after the site window and the
  // converters. Start-up's "work online" and "code-behind" have no counterpart here.
  EXPECT_EQ(startup_.calls, (std::vector<std::string>{"image editor end", "update pages", "site window", "converters",
                                                      "behaviors panel gone", "response files"}));
  EXPECT_EQ(GetFloaterManager(), nullptr);
  // Now the slot itself is empty, not just the answer of the function in it.
  EXPECT_EQ(GetEditorRouteServices().activePanelContainer, nullptr);
  EXPECT_EQ(GetScratchDocument(), nullptr);
  EXPECT_EQ(app_->GetEntityEncoder(), nullptr);
  // Setting null returns the hook that was in place, so a null result shows that exit had removed
  // it.
  EXPECT_EQ(SetNamedHeapGrowthHook(nullptr), nullptr);
  EXPECT_FALSE(ServiceAppHighContrast());
  desktop = savedDesktop;
}

}  // namespace
