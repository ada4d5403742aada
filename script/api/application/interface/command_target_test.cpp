// The shared pieces of the application natives: the site commands' target,
// a control's value, the program's lists and the temporary page path, over
// real windows, pages, translators and folders.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/recent_file_list.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/path_natives.h"
#include "script/api/application/interface/command_target.h"
#include "script/api/application/interface/program_lists.h"
#include "script/api/frame/api_neighbours.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// The panel's message map handles the first command and not the second, which gives the test one
// command of each kind.
constexpr UINT kSiteCommand = 31000;
constexpr UINT kOtherCommand = 31001;

class SitePanel : public CFrameWnd {
 public:
  void OnSiteCommand() {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SitePanel, CFrameWnd)
ON_COMMAND(kSiteCommand, OnSiteCommand)
END_MESSAGE_MAP()

class TitledFrame final : public CorvelFrame {
 public:
  // Lets a test choose the document a frame shows without building a view.
  CZCorvelDoc* DocumentViewDocument() const override { return page; }
  CZCorvelDoc* page = nullptr;
};

SitePanel* g_panel = nullptr;
std::vector<CorvelFrame*> g_titledFrames;

// Answers message 0x0400 (WM_USER) with 42 and leaves the rest to the system, so the value read
// must come from the window procedure.
LRESULT CALLBACK AnswerUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == 0x0400 ? 42 : DefWindowProcW(window, message, wParam, lParam);
}

class CommandTargetTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    // Keeps the stored settings of these tests in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
  }

  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    // The slot's function reads g_titledFrames, so it is taken away before the list is emptied.
    GetScriptApiNeighbours().documentFrames = nullptr;
    g_titledFrames.clear();
    g_panel = nullptr;
    ScriptApiTest::TearDown();
  }
};

TEST_F(CommandTargetTest, SiteCommandsGoToTheDockedSitePanelThatHandlesThem) {
  // A frame window deletes itself when it is destroyed.
  auto* panel = new SitePanel;
  ASSERT_TRUE(panel->Create(nullptr, u"site", WS_POPUP, RECT{0, 0, 100, 100}));
  // The panel exists but no slot offers it yet, so the search falls through to the main window,
  // which is null here.
  EXPECT_EQ(GetSiteCommandTarget(nullptr, kSiteCommand), nullptr) << "no panel and no main window";
  g_panel = panel;
  // The slot's function cannot capture the local panel and reads the global instead.
  GetApplicationNeighbours().dockedSitePanel = []() -> CWnd* { return g_panel; };
  EXPECT_EQ(GetSiteCommandTarget(nullptr, kSiteCommand), panel);
  // Command 0 skips the question whether the panel handles it.
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0), panel);
  // A docked panel without a handler is passed over in favour of the main window, again null.
  EXPECT_EQ(GetSiteCommandTarget(nullptr, kOtherCommand), nullptr);
  // Without a main window or site window the application's commands have no
  // target, so none is enabled.
  EXPECT_EQ(ApplicationCommandTarget(), nullptr);
  // The panel does handle this command, but it is the site commands' target and not the
  // application's, so the answer is still no.
  EXPECT_FALSE(IsApplicationCommandEnabled(kSiteCommand, nullptr));
  // Also frees the panel, so it must not be used after this.
  panel->DestroyWindow();
}

// The window has a class of its own because the answer to the message has to come from the
// window's procedure.
TEST_F(CommandTargetTest, AControlTellsItsValueWhenAsked) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = AnswerUserMessage;
  kind.lpszClassName = u"ValueAnswering";
  RegisterClassW(&kind);
  const HWND control =
      CreateWindowExW(0, u"ValueAnswering", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(QueryControlValue(control), 42);
  DestroyWindow(control);
}

TEST_F(CommandTargetTest, ListsOfOpenDocumentsTranslatorsAndRecentFiles) {
  CorvelDoc* first = OpenPage("first.htm", "<html><head><title>One</title></head><body></body></html>");
  CorvelDoc* second = OpenPage("second.htm", "<html><body></body></html>");
  auto* a = new TitledFrame;
  auto* b = new TitledFrame;
  ASSERT_TRUE(a->Create(nullptr, u"a", WS_POPUP, RECT{0, 0, 100, 100}));
  ASSERT_TRUE(b->Create(nullptr, u"b", WS_POPUP, RECT{0, 0, 100, 100}));
  // The frames are crossed on purpose: a shows the page opened second. The cast gives null if a
  // page is not of the derived class.
  a->page = dynamic_cast<CZCorvelDoc*>(second);
  b->page = dynamic_cast<CZCorvelDoc*>(first);
  g_titledFrames = {a, b};
  GetScriptApiNeighbours().documentFrames = [] { return g_titledFrames; };
  CStringArray titles;
  GetOpenDocumentTitles(titles);
  ASSERT_EQ(titles.GetSize(), 2);
  // The titles follow the order of the frames and not the order in which the pages were opened.
  EXPECT_EQ(titles[0], second->GetTitle());
  EXPECT_EQ(titles[1], first->GetTitle());

  CStringArray translators;
  GetTranslatorNames(translators);
  EXPECT_GT(translators.GetSize(), 0);

  CorvelApp app;
  app.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
  CStringArray recent;
  GetRecentFileURLs(recent);
  // Without a recent-file list the result is an empty array.
  EXPECT_EQ(recent.GetSize(), 0);
  // Room for four entries, so neither of the two files added below is pushed out.
  app.m_pRecentFileList = std::make_unique<CRecentFileList>(0, u"Recent File List", u"File%d", 4, 40);
  app.m_pRecentFileList->Add(u"C:\\site\\b.htm");
  app.m_pRecentFileList->Add(u"C:\\site\\a.htm");
  GetRecentFileURLs(recent);
  ASSERT_EQ(recent.GetSize(), 2);
  // The file added last comes first, and the drive's colon becomes a bar in the URL.
  EXPECT_EQ(Utf8(recent[0]), "file:///C|/site/a.htm");
  EXPECT_EQ(Utf8(recent[1]), "file:///C|/site/b.htm");
  a->DestroyWindow();
  b->DestroyWindow();
  // Drops the temporary window objects made for handles during the test.
  CWnd::DeleteTempMap();
}

TEST_F(CommandTargetTest, TemporaryPagesGoToTheOfficeTempFolder) {
  CorvelApp app;
  // The user folder lies one level below the scratch folder, and the temporary folder is expected
  // beside it, not inside it.
  app.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
  CString path, url;
  ASSERT_TRUE(MakeTempHTMLPath(path, url));
  const std::filesystem::path folder = std::filesystem::path(scratch_.path()) / "OfficeTemp";
  // The folder must exist once a path has been handed out, or the caller could not write its page.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(Utf8(path).ends_with(".htm")) << Utf8(path);
  // The second result is the address of the folder, closing slash included, and not that of the
  // page.
  EXPECT_TRUE(Utf8(url).ends_with("/OfficeTemp/")) << Utf8(url);
  EXPECT_TRUE(app.IsTempFile(path));
  CString another, sameFolder;
  // Once the page exists, the next path is another.
  const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  // Asking for a path does not reserve it; the name counts as taken only when a file has it, so
  // the test creates one.
  std::ofstream(folder / Utf8(name)) << "x";
  ASSERT_TRUE(MakeTempHTMLPath(another, sameFolder));
  EXPECT_NE(another, path);
}

}  // namespace
