// The editor frame's own commands on real frames and views on the offscreen
// platform, the application shell stood in for by a double: opening a page
// from a path in place or in a new window, refused extensions, rulers, the
// no-frames switch, the window list's check marks and the Save state.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/views/ruler_wnd.h"

// A document frame whose design pane is the frameset view, answering its
// active view's page as the shell's frame does.
class CommandTestFrame : public CorvelFrame {
  // The document template below creates the frame from its runtime class, which takes dynamic
  // creation and a default constructor.
  DECLARE_DYNCREATE(CommandTestFrame)

 public:
  CZCorvelDoc* ActiveViewDocument() const override {
    // Without an active view, or with a document of another class, the answer is null, which the
    // commands treat as having no page.
    CView* view = GetActiveView();
    return view ? dynamic_cast<CZCorvelDoc*>(view->GetDocument()) : nullptr;
  }
  CZCorvelDoc* DocumentViewDocument() const override { return ActiveViewDocument(); }

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    auto* pane = new CZCorvelFramesetView;
    if (pane->CreateAsPane(this, context, false)) return TRUE;
    // A pane that never got a window has nothing that would free it, so it is deleted here. One
    // with a window is left alone, since an MFC view deletes itself when its window is destroyed.
    if (!pane->m_hWnd) delete pane;
    return FALSE;
  }
};
IMPLEMENT_DYNCREATE(CommandTestFrame, CorvelFrame)

namespace {

// Records what the frame asked of the shell.
class RecordingFrameServices : public FrameCommandServices {
 public:
  bool OpenFilesInNewWindow() override { return newWindows; }
  std::vector<CorvelFrame*> Frames() override { return frames; }
  CorvelFrame* ActiveCorvelFrame() override { return active; }
  void ActivateFrame(CorvelFrame* frame) override { activated.push_back(frame); }
  CorvelFrame* FindFrameByURL(const CString& url) override { return url == shownURL ? shownFrame : nullptr; }
  // The open is only recorded, but reported as done, so the frame carries on as after a real one.
  bool OpenInNewFrame(const CString& url) override {
    newFrames.push_back(url);
    return true;
  }
  bool PrepareToCloseFrames(CorvelFrame*) override {
    ++closeQuestions;
    return framesAgree;
  }
  bool OpenDocumentFile(const CString& path) override {
    opened.push_back(path);
    return true;
  }
  void EditInExternalEditor(CorvelFrame*, CorvelDoc* document) override { edited.push_back(document); }
  // Records the path and answers that no editor showed the page.
  bool HandPageToCodeEditor(const CString& path) override {
    handedOff.push_back(path);
    return false;
  }
  bool ShowPreferences(int page) override {
    preferencePages.push_back(page);
    // Runs before the answer and whatever the answer will be, so a test can store new preferences
    // and still have the dialog cancelled.
    if (preferencesEdit) preferencesEdit();
    return preferencesConfirmed;
  }
  void EditFontLists(CorvelFrame* frame) override { dialogs.push_back({"font lists", frame}); }
  void OpenExistingFileFrom(const CString& folder, const CString& title) override {
    openedFrom.push_back(std::u16string(folder.GetString()) + u"|" + title.GetString());
  }
  void EditCommandsMenu(CorvelFrame* frame) override { dialogs.push_back({"commands menu", frame}); }
  void ShowHelpTopic(DWORD topic) override { helpTopics.push_back(topic); }
  // The modes are written even when the answer is false, as the interface promises; the caller
  // must pass a state to fill.
  bool SiteWindowShown(SiteWindowState* state) override {
    *state = site;
    return siteShown;
  }
  void ShowSiteFilesPanel(int mode) override { sitePanelModes.push_back(mode); }
  bool BringDocumentUpToDate(CorvelDoc* document) override {
    broughtUpToDate.push_back(document);
    return pagesChanged;
  }

  bool newWindows = false;
  bool framesAgree = true;
  std::vector<CorvelFrame*> frames;
  CorvelFrame* active = nullptr;
  CString shownURL;
  CorvelFrame* shownFrame = nullptr;
  std::vector<CorvelFrame*> activated;
  std::vector<CString> newFrames;
  std::vector<CString> opened;
  std::vector<CorvelDoc*> edited;
  std::vector<CString> handedOff;
  // The font-list and Commands menu editors share one list, so a test sees their order as well as
  // the frame each was given.
  std::vector<std::pair<std::string, CorvelFrame*>> dialogs;
  std::vector<DWORD> helpTopics;
  std::vector<std::u16string> openedFrom;
  bool siteShown = false;
  SiteWindowState site;
  std::vector<int> sitePanelModes;
  std::vector<CorvelDoc*> broughtUpToDate;
  bool pagesChanged = false;
  int closeQuestions = 0;
  std::vector<int> preferencePages;
  std::function<void()> preferencesEdit;
  bool preferencesConfirmed = false;
};

struct FrameItemState {
  bool enabled;
  int check;
  // Tells an item the frame ruled on from one it left to the framework, which the enabled flag
  // alone cannot show.
  bool decided;
};

// Asks for the item's state by the same command routing a menu uses when it opens, without needing
// a menu.
FrameItemState FrameStateOf(CCmdTarget* target, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  return FrameItemState{ui.m_bEnabled != FALSE, ui.m_nCheck, ui.m_bEnableChanged != FALSE};
}

class FrameCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // The order matters: the pages are copied first, the resources are loaded before the frames that
  // need them are made, and the double is installed before a test opens its first frame. The tests
  // write into the copied folder, never into the samples themselves.
  FrameCommandsTest() {
    std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples" / "site", site_,
                          std::filesystem::copy_options::recursive);
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    pages_ = new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CommandTestFrame),
                                   RUNTIME_CLASS(CZCorvelView));
    // The application owns the template from here on, as in MFC, so the fixture keeps a bare
    // pointer and does not delete it.
    app_.AddDocTemplate(pages_);
    previous_ = InstallFrameCommandServices(&shell_);
    // Message boxes are answered with OK at once and their texts kept, so a refusal cannot stop
    // the run waiting for a user. The hook holds this fixture's address and must be taken out
    // before the fixture goes.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(request.text);
      return IDOK;
    });
  }
  // Undoes the set-up while the members are still alive. The double is uninstalled before the
  // documents close, so their closing is not recorded in it. Pumping lets windows finish their
  // delayed deletion before the resources they may use are switched back, and the folder goes
  // last, when no page is open on it.
  ~FrameCommandsTest() override {
    pl::SetMessageBoxHook(nullptr);
    InstallFrameCommandServices(previous_);
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    AfxSetResourceHandle(before_);
    std::filesystem::remove_all(site_);
  }

  // Opens a page of the copied site, or a new untitled one for an empty name, which reaches the
  // template as null. Returns null when the template makes no document or the view's parent is not
  // such a frame.
  CorvelFrame* Open(const std::string& name) {
    CDocument* doc = pages_->OpenDocumentFile(name.empty() ? nullptr : Path(name).GetString());
    if (!doc) return nullptr;
    CorvelFrame* frame = nullptr;
    // The frame is taken from the document's views, the last one deciding; a page opened here is
    // expected to have all its views in one frame.
    for (CView* view : doc->GetViews()) frame = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
    if (frame) frame->ShowWindow(SW_SHOW);
    // Lets the first layout and drawing finish, so a test that looks for pending redraws starts
    // with none.
    PumpUntilIdle();
    return frame;
  }
  // An empty name gives the site folder with a trailing separator, which the site test uses as a
  // local directory.
  CString Path(const std::string& name) const { return CString(pl::FromUtf8((site_ / name).string())); }

  // Members are destroyed in reverse order, so both service doubles outlive the application and
  // its template. They have to stay declared ahead of app_.
  DocumentTestServices services_;
  ViewServicesDouble double_;
  CWinApp app_;
  CMultiDocTemplate* pages_ = nullptr;
  RecordingFrameServices shell_;
  FrameCommandServices* previous_ = nullptr;
  std::vector<std::u16string> messages_;
  // Process id and test name together keep runs in parallel from sharing a folder. The initializer
  // runs before the constructor body, which copies the samples into this path.
  std::filesystem::path site_ =
      std::filesystem::temp_directory_path() / ("quillory-frame-commands-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  HINSTANCE before_ = nullptr;
};

TEST_F(FrameCommandsTest, PagesAreOpenedByExtensionAndPicturesRefused) {
  // Upper and mixed case check that the extension is compared without regard to case. A name with
  // no extension passes: "notes" is openable and shows no message, while "photo.JPG" is refused
  // with one message that quotes "jpg".
  const struct {
    const char* path;
    bool openable;
    const char16_t* named;
  } cases[] = {
      {"photo.JPG", false, u"\"jpg\""}, {"movie.Swf", false, u"\"swf\""}, {"ABOUT.HTM", true, nullptr},
      {"notes", true, nullptr},         {"page.php", true, nullptr},      {"applet.CLASS", false, u"\"class\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    messages_.clear();
    EXPECT_EQ(CorvelFrame::CheckOpenableExtension(CString(pl::FromUtf8(c.path))), c.openable);
    // Stops the test on a wrong count, because the check below reads messages_[0].
    ASSERT_EQ(messages_.size(), c.openable ? 0u : 1u);
    if (!c.openable) {
      EXPECT_NE(messages_[0].find(c.named), std::u16string::npos) << "the extension in lower case";
    }
  }
}

TEST_F(FrameCommandsTest, APageFromAPathReplacesTheFramesPageOrOpensInANewWindow) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  frame->OpenDocumentFromPath(Path("index.html"));
  // Opening in place replaces the frame's page, so its frames are asked once whether they may
  // close.
  EXPECT_EQ(shell_.closeQuestions, 1);
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0], Path("index.html"));
  EXPECT_TRUE(shell_.newFrames.empty());

  // With the preference on, the same call goes to a new frame. That service takes a file URL and
  // not a path, so the expected value is converted first.
  shell_.newWindows = true;
  frame->OpenDocumentFromPath(Path("index.html"));
  ASSERT_EQ(shell_.newFrames.size(), 1u);
  CString url;
  PathToFileURL(Path("index.html").GetString(), url);
  EXPECT_EQ(shell_.newFrames[0], url);
  // Still the one in-place open from before: the new window did not also replace this frame's
  // page.
  EXPECT_EQ(shell_.opened.size(), 1u);

  // A frame that shows the page already comes to the front.
  shell_.shownURL = url;
  // The double now reports this frame as showing the URL. The third open must only activate it,
  // which leaves newFrames at its one entry.
  shell_.shownFrame = frame;
  frame->OpenDocumentFromPath(Path("index.html"));
  EXPECT_EQ(shell_.activated, std::vector<CorvelFrame*>{frame});
  EXPECT_EQ(shell_.newFrames.size(), 1u);
}

TEST_F(FrameCommandsTest, RefusedUnreadableOrKeptPagesOpenNothing) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // The copy holds a proper page under a picture's name, so the refusal can come only from the
  // extension.
  std::filesystem::copy_file(site_ / "about.html", site_ / "picture.JPG");
  frame->OpenDocumentFromPath(Path("picture.JPG"));
  frame->OpenDocumentFromPath(Path("missing.html"));
  // One message each for the picture and the missing file, both before the frames are asked
  // anything.
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[0].find(u"jpg"), std::u16string::npos);
  // The third page exists and has an allowed extension, so the frames' refusal is the only thing
  // left to stop it.
  shell_.framesAgree = false;
  frame->OpenDocumentFromPath(Path("index.html"));
  EXPECT_EQ(shell_.closeQuestions, 1) << "only the third open got as far as the frames";
  EXPECT_TRUE(shell_.opened.empty());
  EXPECT_TRUE(shell_.newFrames.empty());
}

// The frame has no browser of its own here: the mode it keeps is what the
// opens read and switch back.
TEST_F(FrameCommandsTest, OpeningLeavesTheBrowserForTheModeItsNameGives) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  CString name;
  frame->GetViewModeName(name);
  EXPECT_EQ(name, CString(u"design"));
  std::filesystem::copy_file(site_ / "about.html", site_ / "picture.JPG");
  // Each row starts in mode 1 and names the mode to return to. "design" with a page that opens
  // ends in mode 0, and "browse" stays in 1. Refused and missing pages also stay in 1, since the
  // switch comes only after the checks.
  const struct {
    const char16_t* modeName;
    const char* path;
    int modeAfter;
  } cases[] = {
      {u"design", "index.html", 0},
      {u"browse", "index.html", 1},
      {u"design", "picture.JPG", 1},  // refused before the switch
      {u"design", "missing.html", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    frame->SetViewModeName(c.modeName);
    // Put back for every row, because a successful open in an earlier row may have left mode 0.
    frame->SetViewMode(1, false);
    frame->OpenDocumentFromPath(Path(c.path));
    EXPECT_EQ(frame->GetViewMode(), c.modeAfter);
  }

  // Open leaves the browser and leaves the dialog to the application's Open.
  frame->SetViewModeName(u"design");
  frame->SetViewMode(1, false);
  // Makes the program look as if a dialog were up. The depth is a shared count, so it has to be
  // left again before the second half of the check.
  EnterModalDepth();
  EXPECT_TRUE(frame->OnCmdMsg(kOpenCommand, CN_COMMAND, nullptr, nullptr)) << "taken, nothing done";
  EXPECT_EQ(frame->GetViewMode(), 1);
  LeaveModalDepth();
  // A false result means the frame did not finish the command, so routing goes on to the
  // application's own Open. The frame has still done its part on the way: the mode drops from 1 to
  // 0.
  EXPECT_FALSE(frame->OnCmdMsg(kOpenCommand, CN_COMMAND, nullptr, nullptr)) << "passed on to the application";
  EXPECT_EQ(frame->GetViewMode(), 0);
}

TEST_F(FrameCommandsTest, InsertPanelCommandsAreOfferedUnlessTheFramesetViewIsActive) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // The offset picks one command from inside the insert panel's range; the same one is asked again
  // after the active view changes, so only the view can explain the difference.
  EXPECT_TRUE(FrameStateOf(frame, kInsertPanelFirstCommand + 7).enabled);
  frame->SetActiveView(frame->GetFramesetView(), FALSE);
  EXPECT_FALSE(FrameStateOf(frame, kInsertPanelFirstCommand + 7).enabled);
}

TEST_F(FrameCommandsTest, SaveIsOfferedOnlyForPagesWithSomethingToSave) {
  CorvelFrame* saved = Open("about.html");
  ASSERT_NE(saved, nullptr);
  EXPECT_FALSE(FrameStateOf(saved, kSaveCommand).enabled) << "unchanged since it was saved";
  CorvelFrame* untitled = Open("");
  ASSERT_NE(untitled, nullptr);
  EXPECT_TRUE(FrameStateOf(untitled, kSaveCommand).enabled) << "never saved";
}

TEST_F(FrameCommandsTest, TheWindowListChecksTheActiveFrameOnly) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // These frames never get windows. They serve as distinct addresses for the list to hold and
  // compare.
  CorvelFrame others[3];
  shell_.frames = {&others[0], &others[1], frame, &others[2]};
  shell_.active = frame;
  // The opened frame sits at index 2 of the list, so its entry is the first id plus 2.
  const UINT third = kWindowListFirstCommand + 2;
  EXPECT_EQ(FrameStateOf(frame, third).check, 1);
  EXPECT_EQ(FrameStateOf(frame, kWindowListFirstCommand).check, 0);
  shell_.active = &others[0];
  EXPECT_EQ(FrameStateOf(frame, third).check, 0);
  EXPECT_TRUE(FrameStateOf(frame, third).enabled);
  // Offset 10 lies past the four frames, so the handler returns before touching the item.
  EXPECT_FALSE(FrameStateOf(frame, kWindowListFirstCommand + 10).decided) << "beyond the list the framework decides";
}

TEST_F(FrameCommandsTest, TheOutsideEditorGetsTheFramesPage) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // Sent as a window message, so the command's routing is tested along with its handler.
  frame->SendMessage(WM_COMMAND, kExternalEditorCommand, 0);
  ASSERT_EQ(shell_.edited.size(), 1u);
  EXPECT_EQ(shell_.edited[0]->GetPathName(), Path("about.html"));
  EXPECT_TRUE(FrameStateOf(frame, kExternalEditorCommand).enabled);
}

// A mask with every bit set, put in place for the highlight test below and removed again at its
// end.
DWORD AllViewAids() { return ~DWORD{0}; }

// The highlight colours take what the preferences dialog stored only when
// it closed with OK.
TEST_F(FrameCommandsTest, HighlightColoursFollowThePreferencesConfirmedWithOk) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  GetDisplayResourceServices().viewAidsMask = &AllViewAids;
  // Gives the lookup a known starting colour, 0x102030, which a cancelled dialog must leave in
  // force.
  double_.SetString(u"Library", u"Template Lock Color", u"#102030");
  ReadHighlightColors();
  const CString name(u"Template Lock Color");
  // The rows build on each other. The first stores #405060 but cancels, so #102030 still shows;
  // the second stores the same text and confirms, and only then does the lookup change. The last
  // confirms text that is no colour, and a shown value of 0 means the lookup must fail.
  const struct {
    UINT command;
    int page;
    const char16_t* stored;
    bool confirmed;
    COLORREF shown;
  } cases[] = {
      {kPreferencesCommand, 0, u"#405060", false, RGB(0x10, 0x20, 0x30)},
      {kExternalEditorPreferencesCommand, kExternalEditorPreferencesPage, u"#405060", true, RGB(0x40, 0x50, 0x60)},
      {kPreferencesCommand, 0, u"nonsense", true, 0},
  };
  for (const auto& c : cases) {
    shell_.preferencePages.clear();
    // Stands for the user's change inside the dialog: it is stored before ShowPreferences returns,
    // so the handler rereads the new text.
    shell_.preferencesEdit = [&] { double_.SetString(u"Library", u"Template Lock Color", c.stored); };
    shell_.preferencesConfirmed = c.confirmed;
    frame->SendMessage(WM_COMMAND, c.command, 0);
    ASSERT_EQ(shell_.preferencePages, std::vector<int>{c.page});
    COLORREF colour = 0;
    EXPECT_EQ(LookupHighlightColor(name, colour, kResolveHighlightNames), c.shown != 0) << pl::ToUtf8(c.stored);
    if (c.shown) {
      // The lookup returns the colour with 0x02000000 added on top: RGB(0x40, 0x50, 0x60) is
      // 0x00605040 and is expected as 0x02605040.
      EXPECT_EQ(colour, 0x02000000U | c.shown) << pl::ToUtf8(c.stored);
    }
  }
  // The mask and the colours read under it are shared by the whole process, so both are reset for
  // the tests that follow.
  GetDisplayResourceServices().viewAidsMask = nullptr;
  ReadHighlightColors();
}

// Each of the pair asks for an existing page in its own folder below the
// program's, under its own title.
TEST_F(FrameCommandsTest, PagesTheProgramShipsAreChosenInTheirFoldersBelowTheProgramsOwn) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  frame->SendMessage(WM_COMMAND, kOpenFromAppFolderCommand, 0);
  frame->SendMessage(WM_COMMAND, kOpenFromAppFolderOtherCommand, 0);
  const std::u16string program = pl::GetProgramFolderPath();
  ASSERT_FALSE(program.empty());
  // Each entry is folder and title joined by a bar. Comparing the whole list also fixes the order
  // and shows that each command asked exactly once.
  EXPECT_EQ(shell_.openedFrom, (std::vector<std::u16string>{program + u"Samples\\|Open a Sample Page",
                                                            program + u"Tutorial\\|Open a Tutorial Page"}));
}

TEST_F(FrameCommandsTest, TheMenuEditorsAndTheMenusHelpAreTheProgramsOwn) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  for (UINT id : {kEditFontListsCommand, kEditCommandsMenuCommand, kMenusHelpCommand})
    frame->SendMessage(WM_COMMAND, id, 0);
  // The two editors appear in the order sent, each with this frame. The help command adds nothing
  // here, since it goes to the separate list of topics.
  const std::vector<std::pair<std::string, CorvelFrame*>> expected{{"font lists", frame}, {"commands menu", frame}};
  EXPECT_EQ(shell_.dialogs, expected);
  EXPECT_EQ(shell_.helpTopics, std::vector<DWORD>{95727});
}

TEST_F(FrameCommandsTest, TheSiteFilesPanelFollowsTheSiteWindowsModes) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // One state of the site window, followed by what the two panel commands must ask for and show in
  // it.
  struct Case {
    bool shown;
    int viewMode;
    int siteBarMode;
    int filesMode;  // what 30238 asks for
    int filesCheck;
    int siteBarCheck;
  };
  // The files command asks for the window's own view mode, shown or not, while the site bar
  // command asks for 2 in every row; the first row therefore records {3, 2}. Checks need a visible
  // window: site bar mode 2 moves the check from the files item to the site bar item, and mode 1
  // does not.
  const Case cases[] = {
      {false, 3, 0, 3, 0, 0},  // no site window: the view it will show, nothing checked
      {false, 1, 0, 1, 0, 0},  // no site window, the local view
      {true, 1, 0, 1, 1, 0},   // the local view shown
      {true, 3, 1, 3, 1, 0},   // the remote view stays the remote view
      {true, 1, 2, 1, 0, 1},   // the panel sits in the site bar
  };
  for (const Case& c : cases) {
    shell_.siteShown = c.shown;
    shell_.site.viewMode = c.viewMode;
    shell_.site.siteBarMode = c.siteBarMode;
    // Cleared for each row, so the comparison sees just the two requests sent next.
    shell_.sitePanelModes.clear();
    frame->SendMessage(WM_COMMAND, kSiteFilesPanelCommand, 0);
    frame->SendMessage(WM_COMMAND, kSiteBarFilesPanelCommand, 0);
    EXPECT_EQ(shell_.sitePanelModes, (std::vector<int>{c.filesMode, 2})) << c.viewMode << c.siteBarMode;
    EXPECT_EQ(FrameStateOf(frame, kSiteFilesPanelCommand).check, c.filesCheck) << c.viewMode << c.siteBarMode;
    EXPECT_EQ(FrameStateOf(frame, kSiteBarFilesPanelCommand).check, c.siteBarCheck) << c.viewMode << c.siteBarMode;
  }
}

TEST_F(FrameCommandsTest, APageChosenForTheCodeEditorIsOpenedOnlyOnceChosen) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  int choosers = 0;
  // Cancels the chooser as soon as it appears, as no user is there to do it. The callback refers
  // to a local counter, so it is removed before the test returns.
  pl::SetDialogAutomation([&choosers](HWND chooser) {
    ++choosers;
    ::SendMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
  });
  frame->SendMessage(WM_COMMAND, kOpenInCodeEditorCommand, 0);
  pl::SetDialogAutomation(nullptr);
  // Without this count, the empty lists below would also pass if the chooser had never opened.
  EXPECT_EQ(choosers, 1);
  EXPECT_TRUE(shell_.handedOff.empty()) << "a cancelled choice hands nothing on";
  EXPECT_TRUE(shell_.opened.empty());
}

TEST_F(FrameCommandsTest, SiteCommandsFollowThePagesSiteAndItsLockFile) {
  // The second name runs the same steps with a long file name, to show that its lock file is
  // matched by the whole name and not by a shortened one.
  const std::string longName = "a page whose name is longer than 27 characters.html";
  std::filesystem::copy_file(site_ / "about.html", site_ / longName);
  for (const std::string& name : {std::string("about.html"), longName}) {
    SCOPED_TRACE(name);
    CorvelFrame* frame = Open(name);
    ASSERT_NE(frame, nullptr);
    // Asked before the site is added, so the states that follow can be put down to the site.
    EXPECT_FALSE(FrameStateOf(frame, kLocatePageInLocalFilesCommand).enabled) << "no site holds the page";
    CSiteInfo site;
    site.m_SiteName = u"pages";
    site.m_LocalDirectory = Path("");
    site.m_pRemoteAccess->m_AccessType = kAccessLocalFolder;
    // Check-in and check-out are switched on for the site because the commands tested below depend
    // on it.
    site.m_pRemoteAccess->m_EnableCheckInOut = true;
    // The list is shared by the process and takes the site over by move, so the local one is not
    // used afterwards.
    CSites::Get().Add(std::move(site));
    EXPECT_TRUE(FrameStateOf(frame, kGetPageCommand).enabled);
    EXPECT_TRUE(FrameStateOf(frame, kLocatePageInRemoteFilesCommand).enabled);
    // With no lock file yet, the page can be checked out and there is no check-out to undo.
    EXPECT_TRUE(FrameStateOf(frame, kCheckOutPageCommand).enabled);
    EXPECT_FALSE(FrameStateOf(frame, kUndoCheckOutPageCommand).enabled);
    // The lock file carries the page's whole name, as the site manager names it.
    std::ofstream(site_ / (name + ".LCK")) << "someone";
    // The lock file alone turns the answers round: checking out is withdrawn, undoing it and
    // checking in are offered.
    EXPECT_FALSE(FrameStateOf(frame, kCheckOutPageCommand).enabled);
    EXPECT_TRUE(FrameStateOf(frame, kUndoCheckOutPageCommand).enabled);
    EXPECT_TRUE(FrameStateOf(frame, kCheckInPageCommand).enabled);
    // The next page must start outside any site again, or its first check would fail.
    CSites::Get().RemoveAll();
  }
}

// Whether any view of the page waits to be drawn.
bool AnyViewPending(CDocument* page) {
  // GetUpdateRect only reads the pending area when its last argument is FALSE, so asking neither
  // erases nor validates and can be repeated. One view with something pending is enough.
  RECT pending{};
  for (CView* view : page->GetViews())
    if (::GetUpdateRect(view->m_hWnd, &pending, FALSE)) return true;
  return false;
}

TEST_F(FrameCommandsTest, UpdatingTheDocumentsRedrawsTheViewsOfAPageThatChanged) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  const std::vector<CorvelDoc*> shown = frame->ShownDocuments();
  ASSERT_EQ(shown.size(), 1u);
  // A redraw still pending from opening the page would make the later checks meaningless.
  ASSERT_FALSE(AnyViewPending(shown[0]));
  frame->UpdateDocuments();
  // The shell is asked about exactly the shown documents; whether they are redrawn hangs on its
  // answer, false for this first call.
  EXPECT_EQ(shell_.broughtUpToDate, shown);
  EXPECT_FALSE(AnyViewPending(shown[0])) << "a page that stayed as it was is not drawn again";
  shell_.pagesChanged = true;
  frame->UpdateDocuments();
  EXPECT_TRUE(AnyViewPending(shown[0]));
}

TEST_F(FrameCommandsTest, RepaintingRedrawsTheViewsOnlyWhenAHeldPictureFileChanged) {
  CorvelFrame* frame = Open("about.html");
  ASSERT_NE(frame, nullptr);
  // A store of the test's own holds only this picture, so no other picture's change can cause a
  // redraw. The former store is put back before this one is destroyed at the end of the test.
  CorvelURLObjectStore store;
  CorvelURLObjectStore* former = GetURLObjectStore();
  SetURLObjectStore(&store);
  // An assertion returns from the function it stands in, here the lambda, which therefore has to
  // return void.
  const auto writePicture = [this](int width) {
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((site_ / "held.png").string()), "PNG"));
  };
  writePicture(3);
  CString page;
  PathToFileURL(Path("about.html").GetString(), page);
  // The relative name is resolved against the page's URL. The object comes with a reference that
  // the test has to release.
  StoredURLObject* picture = store.ResolveAndGet(page, CString(), u"held.png");
  ASSERT_NE(picture, nullptr);
  CDocument* shown = frame->ShownDocuments().front();
  PumpUntilIdle();
  ASSERT_FALSE(AnyViewPending(shown));
  // The file is as the store last read it, so this call must leave the views alone; it is the
  // counterpart to the changed file below.
  frame->RepaintViews();
  EXPECT_FALSE(AnyViewPending(shown)) << "no picture changed";
  // Stamps are in seconds: the new file differs by its size.
  writePicture(8);
  frame->RepaintViews();
  // The picture goes from 3 by 3 to 8 by 3. The object held since the first read shows the new
  // width, so the store refreshed it in place and did not replace it.
  EXPECT_EQ(picture->GetSize().cx, 8) << "the store read the picture again";
  EXPECT_TRUE(AnyViewPending(shown));
  // The reference is given back while the store it came from still exists.
  picture->Release();
  SetURLObjectStore(former);
}

// Gives the tests a frame with no document, view or template, for commands that must cope without
// them or need only the frame itself.
class BareFrameCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  BareFrameCommandsTest() {
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    frame_ = new CorvelFrame;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 400});
  }
  ~BareFrameCommandsTest() override {
    // The window's destruction also ends the frame object, as with any MFC frame window, so it is
    // not deleted here. Pumping lets that finish before the resources change back.
    frame_->DestroyWindow();
    PumpUntilIdle();
    AfxSetResourceHandle(before_);
  }
  CorvelFrame* frame_;
  HINSTANCE before_ = nullptr;
};

// Sending the command matters as much as the item's state: a disabled item does not keep a
// WM_COMMAND from arriving, so the handler has to check for the view itself.
TEST_F(BareFrameCommandsTest, WithoutAFramesetViewTheNoFramesSwitchIsOffAndDoesNothing) {
  const FrameItemState state = FrameStateOf(frame_, kToggleNoFramesCommand);
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(state.check, 0);
  frame_->SendMessage(WM_COMMAND, kToggleNoFramesCommand, 0);
  EXPECT_FALSE(frame_->ShowsNoFramesContent());
}

TEST_F(BareFrameCommandsTest, TheRulerCommandsActOnTheFramesRuler) {
  CRulerWnd ruler;
  ASSERT_TRUE(ruler.Create(frame_));
  // The frame only borrows the ruler, which is a local of this test.
  frame_->SetRulerWnd(&ruler);
  // A newly created ruler is visible, so the first toggle hides it and the check goes from 1 to 0.
  EXPECT_EQ(FrameStateOf(frame_, kToggleRulersCommand).check, 1);
  frame_->SendMessage(WM_COMMAND, kToggleRulersCommand, 0);
  EXPECT_FALSE(ruler.visible);
  EXPECT_EQ(FrameStateOf(frame_, kToggleRulersCommand).check, 0);
  frame_->SendMessage(WM_COMMAND, kRulerCentimetresCommand, 0);
  // Centimetres lie two ids after pixels, which makes the unit 2. The checks below read it back
  // through the same mapping, and the pixels item stays unchecked.
  EXPECT_EQ(ruler.units, 2);
  EXPECT_EQ(FrameStateOf(frame_, kRulerCentimetresCommand).check, 1);
  EXPECT_EQ(FrameStateOf(frame_, kRulerPixelsCommand).check, 0);
  // Moves the origin away from 0, so the reset has something to undo.
  ruler.SetOrigin(30, 40, FALSE);
  frame_->SendMessage(WM_COMMAND, kResetRulerOriginCommand, 0);
  EXPECT_EQ(ruler.originX, 0) << "no focused view inside the ruler";
  // The ruler is destroyed when this body ends, before the fixture destroys the frame, so the
  // frame must let go of it first.
  frame_->SetRulerWnd(nullptr);
}

TEST_F(BareFrameCommandsTest, HidingAllPanelsIsOfferedOnlyWhileSomePanelShows) {
  const std::filesystem::path registry =
      std::filesystem::temp_directory_path() / ("quillory-frame-panels-" + std::to_string(::getpid()));
  // Has to be set before the panel manager is built, so that whatever it reads or stores goes to a
  // folder of this process.
  setenv("QUILLORY_REGISTRY_DIR", registry.c_str(), 1);
  {
    CCmdUI without;
    without.m_nID = kToggleHideAllPanelsCommand;
    frame_->OnCmdMsg(kToggleHideAllPanelsCommand, CN_UPDATE_COMMAND_UI, &without, nullptr);
    EXPECT_TRUE(without.m_strText.IsEmpty()) << "no panel manager";
    // Its existence alone changes the frame's answer: the item now gets a text, though it stays
    // disabled while no panel shows. The inner block ends its life before the registry folder is
    // removed.
    CFloaterManager panels(nullptr);
    CCmdUI ui;
    ui.m_nID = kToggleHideAllPanelsCommand;
    frame_->OnCmdMsg(kToggleHideAllPanelsCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_strText, CString(u"Hide Panels"));
    EXPECT_FALSE(ui.m_bEnabled) << "no panel window shows";
  }
  unsetenv("QUILLORY_REGISTRY_DIR");
  std::filesystem::remove_all(registry);
}

// Kept outside the panel because the manager creates and destroys the panel itself, while the test
// needs the record before, during and after. It is shared, so a test empties it before use.
std::vector<UINT>& InsertPanelCommandsHeard() {
  static std::vector<UINT> heard;
  return heard;
}

class CommandRecordingPanel : public panel_test::TestPanel {
 public:
  CommandRecordingPanel() : TestPanel(1) {}
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    // Update queries come through the same function with another code; counting them would record
    // commands that nobody gave. The call is passed on either way, so the panel acts as it would
    // without the recording.
    if (code == CN_COMMAND) InsertPanelCommandsHeard().push_back(id);
    return TestPanel::OnCmdMsg(id, code, extra, info);
  }
};

TEST_F(BareFrameCommandsTest, InsertPanelCommandsGoToTheInsertPanel) {
  panel_test::ScratchRegistry registry;
  InsertPanelCommandsHeard().clear();
  // Only id 1, the insert panel, can be created; for other panels the manager gets null.
  SetPanelFactory([](int id) -> CFloaterFrame* { return id == 1 ? new CommandRecordingPanel : nullptr; });
  {
    CFloaterManager panels(nullptr);
    frame_->SendMessage(WM_COMMAND, kInsertPanelFirstCommand + 3, 0);
    // A command sent before the panel exists is dropped: it neither creates the panel nor waits
    // for it.
    EXPECT_TRUE(InsertPanelCommandsHeard().empty()) << "no insert panel yet";
    // Asking with true creates the panel through the factory, so the same command has a receiver
    // from here on.
    ASSERT_NE(FindFloaterByID(1, true), nullptr);
    frame_->SendMessage(WM_COMMAND, kInsertPanelFirstCommand + 3, 0);
    // The range's last id is sent too, to show that its upper end is included.
    frame_->SendMessage(WM_COMMAND, kInsertPanelLastCommand, 0);
    EXPECT_EQ(InsertPanelCommandsHeard(), (std::vector<UINT>{kInsertPanelFirstCommand + 3, kInsertPanelLastCommand}));
  }
  // The factory is shared by the process and is cleared once the manager is gone; pumping then
  // finishes any delayed deletion of the panel's window.
  SetPanelFactory(nullptr);
  PumpUntilIdle();
}

}  // namespace
