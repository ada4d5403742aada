// The application natives over the running program's frame manager: the
// real application started as the program starts it, over the shipped
// configuration, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_neighbours.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/startup/startup_test_support.h"

namespace {

// Starts the real application over a scratch page and checks what the application's script
// functions answer against the state of its frames, documents and views. Set-up opens a runner
// page, points the settings and runtime folders into scratch, then starts the application with the
// shown page on its command line. Most tests evaluate script in the runner page through Run, then
// look at the frame manager directly. Tear-down closes the main window before leaving and
// destroying the application, so each test starts a fresh one.
class ProgramFrameSlotsTest : public api_test::ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    std::filesystem::create_directories(scratch_ / "run");
    // The permissions call replaces the mode outright, so the folder is open to its owner alone
    // whatever the umask was, as the XDG rules ask of a runtime folder.
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    UseResourceLibrary();
    CZCorvelFrame::ResetFirstActivation();
    // The script engine starts before the application, as the program's
    // start-up has it.
    runner_ = OpenPage("runner.htm", "<html><body><p>runner</p></body></html>");
    const std::string shown = scratch_.Write("site/shown.htm", "<html><body><p>shown</p></body></html>");
    app_ = std::make_unique<CZCorvelApp>();
    app_->SetNeighbours(&neighbours_);
    app_->showSplash = FALSE;
    // The quotes keep the path one argument even when the scratch folder's name holds blanks.
    app_->SetCommandLine(CString(pl::FromUtf8("\"" + shown + "\"")));
    // A failure here leaves SetUp at once and the test body is skipped, but TearDown still runs;
    // that is why it checks both the application and its main window before using them.
    ASSERT_TRUE(app_->InitInstance());
    PumpUntilIdle();
  }

  void TearDown() override {
    if (app_) {
      // Closing goes through the window's own message, and the pump lets its consequences finish
      // while the application object still exists. Only then may ExitInstance and the destruction
      // follow.
      if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
      PumpUntilIdle();
      app_->ExitInstance();
      app_.reset();
      CWnd::DeleteTempMap();
    }
    MSG quit;
    // The filter takes quit messages alone. One left in the thread's queue by the closed
    // application would end the next test's message loop early.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ScriptApiTest::TearDown();
  }

  std::string Run(const char16_t* script) {
    // The answer is taken before the queue is emptied, so it is what the script saw, while the
    // checks after Run see work the script had posted already done.
    const std::string result = Evaluate(runner_, script);
    PumpUntilIdle();
    return result;
  }

  // Declared before the application, which is given a pointer to it, so that it is destroyed after
  // the application.
  RecordingNeighbours neighbours_;
  std::unique_ptr<CZCorvelApp> app_;
  CorvelDoc* runner_ = nullptr;
};

TEST_F(ProgramFrameSlotsTest, TheFontListIsTheFrameManagersFontMenu) {
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->FontMenuItems().size(), 8u) << "the default menu of the numbered texts";
  CString expected;
  // The bar goes in front of each name but the first, as join does it: A and B give A|B.
  for (const CString& name : manager->FontMenuItems()) expected += (expected.IsEmpty() ? u"" : u"|") + name;
  EXPECT_EQ(Run(u"tl.getFontList().join('|')"), api_test::Utf8(expected));
  manager->FontMenuItems() = {u"Serif, Georgia", u"Mono"};
  EXPECT_EQ(Run(u"tl.getFontList().join('|')"), "Serif, Georgia|Mono") << "the list as it is now";
  // With an empty menu the frame manager's slot answers false instead of giving an empty list, and
  // the script sees undefined.
  manager->FontMenuItems().clear();
  EXPECT_EQ(Run(u"typeof tl.getFontList()"), "undefined");
}

TEST_F(ProgramFrameSlotsTest, NewDocumentsAreMadeByTheFrameManagerOfTheNamedType) {
  EXPECT_EQ(Run(u"typeof tl.createDocument(false, 'xml')"), "object");
  CZCorvelDoc* made = app_->GetActiveDocument(TRUE);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a new, untitled page";
  EXPECT_EQ(made->GetDocumentTypeName(), u"XML");
  EXPECT_TRUE(made->IsXmlDocument());

  EXPECT_EQ(Run(u"typeof tl.createDocument(false, 'NoSuchType')"), "object");
  made = app_->GetActiveDocument(TRUE);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsXmlDocument()) << "an unknown type makes a page of the default type";
}

TEST_F(ProgramFrameSlotsTest, TheExtensionsListIsTheOneReadAtStartUp) {
  EXPECT_EQ(Run(u"tl.getExtensionsList().slice(0, 2).join()"), "HTM,HTML") << "in the file's order";
}

TEST_F(ProgramFrameSlotsTest, TheStatusBarIsTheActivePageFramesOwn) {
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  CWnd* bar = frame->GetDlgItem(AFX_IDW_STATUS_BAR);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Run(u"tl.getShowStatusBar()"), "true");
  // The bar is hidden behind the script's back, so the second answer can only come from the
  // window's present state.
  bar->ShowWindow(SW_HIDE);
  EXPECT_EQ(Run(u"tl.getShowStatusBar()"), "false");
}

TEST_F(ProgramFrameSlotsTest, APageIsBroughtForwardByTheFrameManager) {
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CZCorvelDoc* first = app_->GetActiveDocument(TRUE);
  ASSERT_NE(first, nullptr);
  CorvelFrame* firstFrame = manager->GetActiveFrame();
  // A second page window: opened unseen (a shown page would take the first
  // window), then shown and made current.
  const std::string other = scratch_.Write("site/other.htm", "<html><body><p>other</p></body></html>");
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(other)), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->InitialUpdateFrame(nullptr, TRUE);
  manager->ActivateFrame(second);
  PumpUntilIdle();
  // The second page must be current here, or bringing the first one forward below would prove
  // nothing.
  ASSERT_EQ(manager->GetActiveFrame(), second);

  // Evaluated in the first page instead of the runner, because the script's document has to be the
  // page that is to come forward.
  Evaluate(first, u"tl.setActiveWindow(document)");
  PumpUntilIdle();
  EXPECT_EQ(manager->GetActiveFrame(), firstFrame);
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->MDIGetActive(), firstFrame);
  EXPECT_EQ(Evaluate(first, u"tl.getActiveWindow() === document"), "true");
}

TEST_F(ProgramFrameSlotsTest, MinimizingAndRestoringAllLeavesAnUnseenPageUnseen) {
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* shown = manager->GetActiveFrame();
  ASSERT_NE(shown, nullptr);
  const std::string other = scratch_.Write("site/unseen.htm", "<html><body><p>unseen</p></body></html>");
  CorvelFrame* unseen = manager->OpenDocument(CString(pl::FromUtf8(other)), u"HTML", true, false);
  ASSERT_NE(unseen, nullptr);
  PumpUntilIdle();
  ASSERT_FALSE(unseen->IsWindowVisible());

  Run(u"tl.minimizeRestoreAll(true)");
  EXPECT_TRUE(::IsIconic(shown->m_hWnd));
  // A minimized window still counts as visible, so this check also catches a hidden page that was
  // minimized along with the others.
  EXPECT_FALSE(unseen->IsWindowVisible());
  Run(u"tl.minimizeRestoreAll(false)");
  EXPECT_FALSE(::IsIconic(shown->m_hWnd));
  EXPECT_TRUE(shown->IsWindowVisible());
  EXPECT_FALSE(unseen->IsWindowVisible()) << "restoring shows no page kept unseen";
}

// After a preference change the natives have every page frame's views drawn
// afresh.
TEST_F(ProgramFrameSlotsTest, ViewsOfThePageFramesAreDrawnAfresh) {
  CZCorvelDoc* shown = app_->GetActiveDocument(TRUE);
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(shown->GetViews().empty());
  const HWND view = shown->GetViews().front()->m_hWnd;
  PumpUntilIdle();
  RECT pending{};
  ASSERT_FALSE(::GetUpdateRect(view, &pending, FALSE)) << "drawn before";
  const auto refresh = GetApplicationNeighbours().refreshViews;
  ASSERT_NE(refresh, nullptr);
  // No pumping between this call and the check: painting would empty the update region again and
  // hide that the view was marked.
  refresh();
  EXPECT_TRUE(::GetUpdateRect(view, &pending, FALSE)) << "to be drawn again";
}

// Scripts leave the head view for the page's own view before they make a
// new page; the frame answers whether its head view is the active one.
TEST_F(ProgramFrameSlotsTest, TheHeadViewIsLeftForThePagesViewBeforeANewPage) {
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->HeadSplitter(), nullptr);
  auto* head = dynamic_cast<CView*>(frame->HeadSplitter()->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  ASSERT_NE(head, nullptr);
  const auto showsHead = GetCommandNeighbours().showsHeadView;
  const auto leaveHead = GetApplicationNeighbours().leaveHeadView;
  ASSERT_TRUE(showsHead && leaveHead);
  EXPECT_FALSE(showsHead(frame));
  frame->SetActiveView(head);
  EXPECT_TRUE(showsHead(frame));
  // Makes the code view the active one, so that leaving the head view has to settle on the
  // document view and clear this state too.
  frame->SetCodeViewActive(true);
  leaveHead(frame);
  EXPECT_FALSE(showsHead(frame));
  EXPECT_EQ(frame->GetActiveView(), frame->GetDocumentView());
  EXPECT_FALSE(frame->IsCodeViewActive());

  frame->SetActiveView(head);
  EXPECT_EQ(Run(u"typeof tl.createDocument()"), "object");
  EXPECT_FALSE(showsHead(frame)) << "the frame gave up its head view first";
  EXPECT_FALSE(showsHead(nullptr));
}

class AddressOnlyBrowser : public FrameBrowser {
 public:
  bool IsBusy() const override { return false; }
  void Stop() override {}
  CString CurrentAddress() const override { return address; }
  CString address;
};

// Bookmarks can be added while the current page frame's browser shows an
// address.
TEST_F(ProgramFrameSlotsTest, BookmarksFollowTheCurrentFramesBrowser) {
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetActiveFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Run(u"tl.enableAddToBookmarks()"), "false") << "no browser";
  AddressOnlyBrowser browser;
  // The frame keeps a pointer to this local object and outlives the test body, so the pointer is
  // taken back at the end of the test.
  frame->SetBrowser(&browser);
  // The slot now finds a browser and succeeds, but with an empty address, which must count as
  // nothing to bookmark.
  EXPECT_EQ(Run(u"tl.enableAddToBookmarks()"), "false") << "nowhere yet";
  browser.address = u"http://bakery.test/menu.html";
  EXPECT_EQ(Run(u"tl.enableAddToBookmarks()"), "true");
  frame->SetBrowser(nullptr);
  EXPECT_EQ(Run(u"tl.enableAddToBookmarks()"), "false");
}

}  // namespace
