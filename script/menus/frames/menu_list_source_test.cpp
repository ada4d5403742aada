// The dynamic menus' lists in the running program: the real application
// started as the program starts it, with its script menus, on the offscreen
// platform; a menu needs building again once the list it shows changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/api_test_fixture.h"
#include "script/menus/frames/program_menus.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/startup/startup_test_support.h"

namespace {

// Scripts are evaluated in runner_, a page opened apart from the one the application shows, so the
// lists are read while another page is the active one.
class MenuListSourceTest : public api_test::ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    std::filesystem::create_directories(scratch_ / "run");
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    UseResourceLibrary();
    CZCorvelFrame::ResetFirstActivation();
    StartProgramMenus();
    // The script engine starts before the application, as the program's
    // start-up has it.
    runner_ = OpenPage("runner.htm", "<html><body><p>runner</p></body></html>");
    const std::string shown =
        scratch_.Write("site/shown.htm", "<html><body><p><a name=\"top\">shown</a></p></body></html>");
    app_ = std::make_unique<CZCorvelApp>();
    app_->SetNeighbours(&neighbours_);
    app_->showSplash = FALSE;
    app_->SetCommandLine(CString(pl::FromUtf8("\"" + shown + "\"")));
    // A failure here skips the test body but not TearDown, which then finds app_ set and closes
    // it.
    ASSERT_TRUE(app_->InitInstance());
    PumpUntilIdle();
  }

  // Takes SetUp down in reverse: the application and its windows first, then the menu managers its
  // frames use, then the registry and the environment. app_ is null if SetUp stopped before making
  // it.
  void TearDown() override {
    if (app_) {
      if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
      PumpUntilIdle();
      app_->ExitInstance();
      app_.reset();
      CWnd::DeleteTempMap();
    }
    MSG quit;
    // A quit message left over from closing would end the message loop of the next test.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    StopProgramMenus();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ScriptApiTest::TearDown();
  }

  // Whether the menu needs building again, after it was built with the list.
  std::string Notified(const char16_t* menu, const char16_t* listFunction) {
    // Both calls go into one script, whose result is that of its last statement. For Fonts it
    // reads tl.notifyMenuUpdated('Fonts', 'tl.getFontList()'); tl.getMenuNeedsUpdating('Fonts').
    // The names are put in unescaped, so they must not contain a single quote.
    return Evaluate(runner_, (CString(u"tl.notifyMenuUpdated('") + menu + u"', '" + listFunction +
                              u"'); tl.getMenuNeedsUpdating('" + menu + u"')")
                                 .GetString());
  }
  // Asks without recording the list anew, so a change made since the last Notified still shows.
  std::string NeedsUpdating(const char16_t* menu) {
    return Evaluate(runner_, (CString(u"tl.getMenuNeedsUpdating('") + menu + u"')").GetString());
  }

  RecordingNeighbours neighbours_;
  std::unique_ptr<CZCorvelApp> app_;
  CorvelDoc* runner_ = nullptr;
};

TEST_F(MenuListSourceTest, MenusOfTheProgramsListsNeedBuildingOnceTheListChanged) {
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);

  EXPECT_EQ(Notified(u"Fonts", u"tl.getFontList()"), "false");
  // Changing the manager's own list is enough, as the list source reads it again on each request.
  manager->FontMenuItems().push_back(u"Courier, monospace");
  EXPECT_EQ(NeedsUpdating(u"Fonts"), "true");

  EXPECT_EQ(Notified(u"Windows", u"tl.getDocumentList()"), "false");
  CZCorvelDoc* shown = app_->GetActiveDocument(TRUE);
  ASSERT_NE(shown, nullptr);
  // The number of pages stays the same and only a title differs, so the list has to be compared by
  // its strings and not by its length.
  shown->SetTitle(u"Renamed page");
  EXPECT_EQ(NeedsUpdating(u"Windows"), "true");

  EXPECT_EQ(Notified(u"Recent", u"tl.getRecentFileList()"), "false");
  app_->AddToRecentFileList(CString(pl::FromUtf8(scratch_.Write("site/later.htm", "<html></html>"))));
  EXPECT_EQ(NeedsUpdating(u"Recent"), "true");

  // These two lists are not changed afterwards; only the answer right after building is checked.
  EXPECT_EQ(Notified(u"Regions", u"tl.getDocumentDOM().getEditableRegionList()"), "false");
  EXPECT_EQ(Notified(u"Browsers", u"tl.getBrowserList()"), "false");
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

}  // namespace
