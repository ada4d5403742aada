// The program's frames with their script toolbars: the real application
// started as the program starts it, over the shipped configuration, with
// the menu and toolbar managers made first, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/view/services/view_shell_services.h"
#include "platform/afx/control_bar.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/accelerators.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/api_test_fixture.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/script_host.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/startup/startup_test_support.h"

namespace {

constexpr const char16_t* kEditToolbar = u"TLToolbar_Edit";

// SetUp makes the managers for each test, but the application exists only in tests that call
// Start, so app_ may still be null when TearDown runs.
class FrameToolbarsTest : public api_test::ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // StartProgramMenus loads the menu and toolbar files at once, so the directories, the
  // environment and the resource library have to be in place before it is called.
  void SetUp() override {
    ScriptApiTest::SetUp();
    std::filesystem::create_directories(scratch_ / "run");
    // The XDG specification wants the runtime directory open to its owner alone, hence mode 0700.
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    UseResourceLibrary();
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive);
    CZCorvelFrame::ResetFirstActivation();
    StartProgramMenus();
  }

  // The application goes before the managers: the toolbar lists of its frames keep a reference to
  // the toolbar manager, which StopProgramMenus destroys.
  void TearDown() override {
    if (app_) Close();
    MSG quit;
    // Closing the main window can leave a quit message in this thread's queue, where it would end
    // the message loop of a later test, so the queue is emptied of them.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    StopProgramMenus();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ScriptApiTest::TearDown();
  }

  // The quotes keep a path with spaces together as one argument.
  std::u16string PageArgument(const std::string& name) const {
    return pl::FromUtf8("\"" + (std::filesystem::path(scratch_ / "site") / name).string() + "\"");
  }

  // Gives null when InitInstance fails or the main window is of another type. app_ stays set even
  // then, so TearDown still closes the application.
  MDIMainFrame* Start(const std::u16string& commandLine) {
    app_ = std::make_unique<CZCorvelApp>();
    app_->SetNeighbours(&neighbours_);
    app_->showSplash = FALSE;
    app_->SetCommandLine(CString(commandLine));
    if (!app_->InitInstance()) return nullptr;
    PumpUntilIdle();
    return dynamic_cast<MDIMainFrame*>(app_->m_pMainWnd);
  }

  // SendMessage returns once WM_CLOSE has been handled, and pumping then delivers what that left
  // in the queue, so ExitInstance runs after the windows had their chance to go. A main window
  // that is null or already destroyed is passed over. The temporary CWnd wrappers are dropped
  // last, so that none is carried into the next test.
  void Close() {
    if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    app_->ExitInstance();
    app_.reset();
    CWnd::DeleteTempMap();
  }

  // FromHandlePermanent makes no temporary wrapper and gives null for a child without a lasting
  // CWnd; the cast passes over null and over other kinds of window. The walk follows the z-order
  // from the top, so the result does not tell which page was opened first.
  static std::vector<CZCorvelFrame*> DocumentFrames(MDIMainFrame* main) {
    std::vector<CZCorvelFrame*> frames;
    for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(child))) frames.push_back(frame);
    return frames;
  }

  static JSToolbarWnd* EditToolbarOf(CZCorvelFrame* frame) {
    auto* toolbars = dynamic_cast<ScriptFrameToolbars*>(frame->ScriptToolbars());
    return toolbars ? toolbars->List().FindToolbar(kEditToolbar) : nullptr;
  }

  // The toolbar stands in its frame's toolbar row, across it, shown, with
  // its items.
  static void ExpectInRowWithItems(CZCorvelFrame* frame, JSToolbarWnd* toolbar) {
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(::GetParent(toolbar->m_hWnd), frame->ToolbarDock().m_hWnd) << "in the row, not docked";
    EXPECT_TRUE(toolbar->IsWindowVisible());
    RECT row{}, bar{};
    frame->ToolbarDock().GetWindowRect(&row);
    toolbar->GetWindowRect(&bar);
    EXPECT_EQ(bar.left, row.left);
    EXPECT_EQ(bar.right, row.right);
    EXPECT_GE(bar.top, row.top);
    EXPECT_LE(bar.bottom, row.bottom) << "the row is as tall as its shown bars";
    EXPECT_TRUE(frame->ScriptToolbars()->IsToolbarVisible(kEditToolbar));
    RECT client;
    toolbar->GetClientRect(&client);
    // A client rectangle starts at 0,0, so its bottom is the height. An id that no toolbar has
    // gives -1, which differs from the height of any real bar.
    EXPECT_EQ(frame->ScriptToolbars()->ToolbarClientHeight(kEditToolbar), client.bottom);
    EXPECT_EQ(frame->ScriptToolbars()->ToolbarClientHeight(u"No_Such_Toolbar"), -1);
    ASSERT_NE(toolbar->FindItemWnd(u"TLToolbar_Edit_Undo"), nullptr);
    ASSERT_NE(toolbar->FindItemWnd(u"TLToolbar_Edit_Redo"), nullptr);
    RECT undo{}, redo{};
    toolbar->FindItemWnd(u"TLToolbar_Edit_Undo")->GetWindowRect(&undo);
    toolbar->FindItemWnd(u"TLToolbar_Edit_Redo")->GetWindowRect(&redo);
    EXPECT_LT(undo.left, redo.left) << "in the file's order";
    // The hook asks whether the window is a JSToolbarItemWnd, so an item passes and the bar that
    // holds it does not.
    EXPECT_TRUE(ViewIsScriptToolbarItem(toolbar->FindItemWnd(u"TLToolbar_Edit_Undo")->GetWnd()))
        << "the editing view counts the items as the program's own tool windows";
    EXPECT_FALSE(ViewIsScriptToolbarItem(toolbar));
    EXPECT_GT(undo.right - undo.left, 0);
  }

  RecordingNeighbours neighbours_;
  std::unique_ptr<CZCorvelApp> app_;
};

// No application is started here: StartProgramMenus in SetUp must by itself have loaded the files
// and filled the hooks.
TEST_F(FrameToolbarsTest, StartUpReadsTheShippedMenuAndToolbarFiles) {
  ASSERT_NE(ProgramMenuManager(), nullptr);
  ASSERT_NE(ProgramToolbarManager(), nullptr);
  EXPECT_NE(ProgramMenuManager()->FindMenu(u"TLMenu_File"), nullptr);
  // The page frames' dock bars look their menu up among the script menus.
  ASSERT_TRUE(CMirelDockBar::MenuFinder());
  EXPECT_EQ(CMirelDockBar::MenuFinder()(u"TLMenu_File"), ProgramMenuManager()->FindMenu(u"TLMenu_File"));
  const JSToolbar* edit = ProgramToolbarManager()->FindToolbar(kEditToolbar);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->container, kToolbarInDocumentFrames);
  EXPECT_EQ(edit->items.size(), 2u);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(FrameToolbarsTest, AnOpenedPageStacksTheDocumentToolbarsInItsRowAndClosingItDestroysThem) {
  MDIMainFrame* main = Start(PageArgument("about.html"));
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->Toolbars(), nullptr) << "the main window holds the main-window toolbars";
  EXPECT_FALSE(main->Toolbars()->IsToolbarVisible(kEditToolbar)) << "document toolbars stay in document frames";
  EXPECT_NE(main->GetControlBar(AFX_IDW_DOCKBAR_LEFT), nullptr) << "panels still dock on the sides";
  std::vector<CZCorvelFrame*> frames = DocumentFrames(main);
  ASSERT_EQ(frames.size(), 1u);
  JSToolbarWnd* first = EditToolbarOf(frames[0]);
  ExpectInRowWithItems(frames[0], first);
  // One list belongs to the main window and one to the page's frame.
  EXPECT_EQ(ScriptFrameToolbars::Live().size(), 2u);
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  // A second page window gets toolbars of its own (opened unseen, as a
  // shown page would take the first window, then shown).
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* opened = manager->OpenDocument(CString(PageArgument("index.html")), u"HTML", true, false);
  ASSERT_NE(opened, nullptr);
  opened->InitialUpdateFrame(nullptr, TRUE);
  manager->ActivateFrame(opened);
  PumpUntilIdle();
  frames = DocumentFrames(main);
  ASSERT_EQ(frames.size(), 2u);
  // Activating a window can change the z-order, so the second frame is found as the one that does
  // not hold the first toolbar, not by its place in the vector.
  CZCorvelFrame* second = frames[0] == dynamic_cast<CZCorvelFrame*>(first->GetParentFrame()) ? frames[1] : frames[0];
  JSToolbarWnd* secondToolbar = EditToolbarOf(second);
  ExpectInRowWithItems(second, secondToolbar);
  EXPECT_NE(secondToolbar, first);

  // The handle is copied because the toolbar object must not be touched once its frame has closed.
  const HWND secondWindow = secondToolbar->m_hWnd;
  second->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(secondWindow));
  // Three lists were live with both pages open; closing one page leaves two.
  EXPECT_EQ(ScriptFrameToolbars::Live().size(), 2u);
}

// The toolbar is hidden first to show that a reload starts from the definitions: the new window
// has to be visible although the old one was not.
TEST_F(FrameToolbarsTest, ReloadingRemakesEveryFramesToolbarsFromTheFiles) {
  MDIMainFrame* main = Start(PageArgument("about.html"));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  const HWND before = EditToolbarOf(frame)->m_hWnd;
  frame->ScriptToolbars()->ShowToolbar(kEditToolbar, false);
  PumpUntilIdle();
  EXPECT_FALSE(frame->ScriptToolbars()->IsToolbarVisible(kEditToolbar));

  host::ReloadToolbars();
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(before));
  ExpectInRowWithItems(frame, EditToolbarOf(frame));
}

TEST_F(FrameToolbarsTest, ADocumentWindowTakesTheMainMenusShortcutsAgainAfterEveryReload) {
  MDIMainFrame* main = Start(PageArgument("about.html"));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  JSMenuManager* menus = ProgramMenuManager();
  ASSERT_NE(menus, nullptr);
  // Given a null buffer, CopyAcceleratorTable returns the number of entries, which sizes the
  // vector for the second call. Keys and commands are compared in table order; the modifier flags
  // are left out.
  const auto entries = [](HACCEL table) {
    std::vector<ACCEL> all(static_cast<size_t>(::CopyAcceleratorTableW(table, nullptr, 0)));
    if (!all.empty()) ::CopyAcceleratorTableW(table, all.data(), static_cast<int>(all.size()));
    std::vector<std::pair<WORD, WORD>> keys;
    for (const ACCEL& a : all) keys.emplace_back(a.key, a.cmd);
    return keys;
  };
  const HACCEL mainShortcuts = menus->CreateAcceleratorTable(u"TLMainWindow");
  ASSERT_NE(mainShortcuts, nullptr);
  // The entries are copied into a vector, so the table made for the comparison can be destroyed at
  // once.
  const auto expected = entries(mainShortcuts);
  ::DestroyAcceleratorTable(mainShortcuts);
  ASSERT_FALSE(expected.empty());
  ASSERT_NE(frame->m_hAccelTable, nullptr);
  EXPECT_EQ(entries(frame->m_hAccelTable), expected);

  // A table a reload left behind is replaced by the menus' own.
  ::DestroyAcceleratorTable(frame->m_hAccelTable);
  // A table with the single entry Q for command 1 takes the place of the frame's own. It has to be
  // a real table, since RebuildFrameAccelerators destroys whatever it finds in m_hAccelTable.
  const ACCEL stale{FVIRTKEY, 'Q', 1};
  frame->m_hAccelTable = ::CreateAcceleratorTableW(&stale, 1);
  host::ReloadMenus();
  PumpUntilIdle();
  ASSERT_NE(frame->m_hAccelTable, nullptr);
  EXPECT_EQ(entries(frame->m_hAccelTable), expected);
}

TEST_F(FrameToolbarsTest, TheBrowseBarHearsABrowserTheFrameGetsAfterItsToolbarsWereMade) {
  MDIMainFrame* main = Start(PageArgument("about.html"));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  auto* toolbars = dynamic_cast<ScriptFrameToolbars*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  JSToolbarWnd* browseBar = toolbars->List().FindToolbar(u"Browser_Toolbar");
  ASSERT_NE(browseBar, nullptr);
  struct Browser : FrameBrowser {
    bool IsBusy() const override { return false; }
    void Stop() override {}
  } browser;
  frame->SetBrowser(&browser);
  // Nothing pending, then a page reached: Back and Forward have their
  // scripts asked again (one item at a time leaves the rest pending).
  browseBar->UpdateItems(false, false);
  // The call before has dealt with what was waiting, so this one returns false; after the
  // broadcast the same call has to return true.
  EXPECT_FALSE(browseBar->UpdateItems(false, true));
  browser.Notifications().Broadcast(&browser, kBrowserCommandStateChanged);
  EXPECT_TRUE(browseBar->UpdateItems(false, true)) << "the back-and-forward change reached the bar";

  // Without a browser the bar hears the old one no more.
  frame->SetBrowser(nullptr);
  // The browser lives on this test's stack, so the frame has let go of it before the test ends.
  // Updating once more leaves nothing waiting, so a true below could come only from the broadcast.
  browseBar->UpdateItems(false, false);
  browser.Notifications().Broadcast(&browser, kBrowserCommandStateChanged);
  EXPECT_FALSE(browseBar->UpdateItems(false, true));
}

TEST_F(FrameToolbarsTest, ClosingTheMainWindowSavesItsToolbarLayoutAndEndsEveryList) {
  MDIMainFrame* main = Start(PageArgument("about.html"));
  ASSERT_NE(main, nullptr);
  // The planted 7 has to become 0 on closing: 7 would mean that nothing was written, and -1 that
  // the value was gone.
  pl::AppProfile().WriteProfileInt(u"FloaterStates\\Toolbars2\\Settings1", u"Num Toolbars", 7);
  // Close empties app_, so TearDown does not close the application a second time.
  Close();
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"FloaterStates\\Toolbars2\\Settings1", u"Num Toolbars", -1), 0);
  EXPECT_TRUE(ScriptFrameToolbars::Live().empty());
}

}  // namespace
