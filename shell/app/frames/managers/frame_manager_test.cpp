// Page frames in a real MDI main window on the offscreen platform: which
// window a page goes to, the frame list's order, closing the last page and
// the close-all and close-others commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/document.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/active_view_listeners.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_placement.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/file_prompt.h"
#include "shell/app/frames/managers/font_menu.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/frame_manager_neighbours.h"
#include "shell/app/frames/managers/program_frame_manager_neighbours.h"
#include "shell/app/frames/status/corvel_status_bar.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

// Pages whose save question answers as the test says.
class ManagedPage : public CDocument {
  // The document template makes pages through the runtime class, so the class needs the dynamic
  // creation macros.
  DECLARE_DYNCREATE(ManagedPage)
 public:
  BOOL OnOpenDocument(LPCTSTR path) override {
    // Runs before the path is looked at, so the hook also sees a page whose read then fails.
    if (whileOpening) whileOpening(this);
    // Reading succeeds when the path exists; the contents are never looked at.
    return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
  }
  // What the test looks at while a page is read.
  static inline std::function<void(ManagedPage*)> whileOpening;
  // Stands in for the save question: false is the user's cancel. The modified flag plays no part
  // in the answer.
  BOOL SaveModified() override { return !refuseClose; }
  bool refuseClose = false;
};
IMPLEMENT_DYNCREATE(ManagedPage, CDocument)

class ManagedPageView : public CView {
  DECLARE_DYNCREATE(ManagedPageView)
 public:
  void OnDraw(CDC*) override { ++draws; }
  // Made while its frame loads: whether the frame was marked as opening.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    // The view has no window yet, so the search climbs from the parent it is about to be made in
    // and stops at the nearest page frame.
    for (HWND window = cs.hwndParent; window != nullptr; window = ::GetParent(window))
      if (auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(window))) {
        madeInOpeningFrame = frame->IsInOpen();
        break;
      }
    return CView::PreCreateWindow(cs);
  }
  // Static because the framework makes the view and a test has no pointer to it while its window
  // is being made. The value stays until the next view is made, so a test clears it before use.
  static inline bool madeInOpeningFrame = false;
  int draws = 0;
};
IMPLEMENT_DYNCREATE(ManagedPageView, CView)

// The start page as a workspace that counts what it was asked, and the
// program's exit checks as the test sets them.
class StartPageDouble : public FrameManagerNeighbours {
 public:
  // The count goes up before the hook runs. The hook lets a test look at the frames in the middle
  // of a close, when the manager asks for the start page.
  void ShowStartPage() override {
    ++startPageShown;
    if (whileStartPageShows) whileStartPageShows();
  }
  void TellMainFrameFirstFrameClosing(CorvelFrame*) override { ++firstFrameClosings; }
  std::function<void()> whileStartPageShows;
  int firstFrameClosings = 0;
  void HideStartPage() override { ++startPageHidden; }
  void PostQuit() override { ++quits; }
  void CheckActiveContent(CorvelFrame*) override { ++activeContentChecks; }
  bool Quitting() override { return quitting; }
  // The default answer, 1, closes the page; 2 asks for a new page instead.
  int AskCloseLastPage(CorvelFrame*) override {
    ++lastPageQuestions;
    return lastPageAnswer;
  }
  void RunFileNew(CorvelFrame*) override { ++newPages; }
  bool TemplateUpdatesPending() override { return updatesPending; }
  bool UpdateDialogHasWork() override { return updateDialogWork; }
  // Keeps the text's number so that a test can tell which question was put. The answer is No
  // unless a test sets answerYes.
  bool AskYesNo(CWnd*, UINT textId) override {
    askedText = textId;
    return answerYes;
  }
  void CloseUpdateDialog() override { ++updateDialogClosed; }
  void DeleteFloatingPanels() override { ++panelsDeleted; }
  int startPageShown = 0;
  int startPageHidden = 0;
  int quits = 0;
  int activeContentChecks = 0;
  bool quitting = false;
  int lastPageAnswer = 1;
  int lastPageQuestions = 0;
  int newPages = 0;
  bool updatesPending = false;
  bool updateDialogWork = false;
  bool answerYes = false;
  UINT askedText = 0;
  int updateDialogClosed = 0;
  int panelsDeleted = 0;
};

// Each test gets its own main window, template and manager, with StartPageDouble in place of the
// running program. Tests open pages through Open or OpenNewFrame, which pump messages until idle,
// so that posted work is done before anything is checked.
class FrameManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this variable when the application object is made, so it has to be set first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    // The status panes are made from the resource library's templates.
    pl::InstallStringResourceLoader();
    // Kept so that TearDownTestSuite can give later suites in the same process the handle they
    // had.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  }
  static void TearDownTestSuite() { AfxSetResourceHandle(previousResources_); }
  static inline HINSTANCE previousResources_ = nullptr;

  void SetUp() override {
    // The first-activation state belongs to the class, not to one frame, and would otherwise carry
    // over from an earlier test.
    CZCorvelFrame::ResetFirstActivation();
    main_ = new CMDIFrameWnd;
    ASSERT_TRUE(main_->LoadFrame(1));
    main_->ShowWindow(SW_SHOW);
    app_.m_pMainWnd = main_;
    // Ties page, frame and view classes together: each page opened through the manager is a
    // ManagedPage with a ManagedPageView, in a CZCorvelFrame.
    template_ = new CZCorvelDocTemplate(kDocTemplateResource, RUNTIME_CLASS(ManagedPage), RUNTIME_CLASS(CZCorvelFrame),
                                        RUNTIME_CLASS(ManagedPageView));
    template_->SetDocStrings(u"\nPage\n\nPages\n.htm\n");
    app_.AddDocTemplate(template_);
    // The manager is given the address of neighbours_, which is declared before it and so outlives
    // it.
    manager_ = std::make_unique<CorvelFrameManager>(template_, main_, &neighbours_);
  }
  void TearDown() override {
    // The manager goes while the main window it was given still exists. The application's pointer
    // is cleared before that window is destroyed, so it never points at a dead one.
    manager_.reset();
    app_.m_pMainWnd = nullptr;
    main_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // The show command is static: a maximised show left over from a close-all would otherwise
    // decide how the next test's first page opens.
    CorvelFrameManager::SetShowCommand(-1);
  }

  // Writes a small page into the scratch folder and answers its path. The stream is a temporary,
  // so the file is closed before the path is returned. The same name again rewrites the file and
  // gives the same path.
  std::string Page(const std::string& name) {
    const std::string path = folder_.path() + "/" + name;
    std::ofstream(path) << "<html><body>" << name << "</body></html>";
    return path;
  }
  CorvelFrame* Open(const std::string& path) {
    // The third argument is what differs from OpenNewFrame: false opens the page to be shown, so
    // it may take over the frame already showing one.
    CorvelFrame* frame = manager_->OpenDocument(CString(pl::FromNative(path)), u"HTML", false, false);
    PumpUntilIdle();
    return frame;
  }
  // Another visible frame: opened unseen (which never takes over the shown
  // page), then shown and activated.
  CorvelFrame* OpenNewFrame(const std::string& path) {
    CorvelFrame* frame = manager_->OpenDocument(CString(pl::FromNative(path)), u"HTML", true, false);
    if (frame == nullptr) return nullptr;
    // Shown before it is activated, since the page was opened unseen.
    frame->ShowWindow(SW_SHOW);
    manager_->ActivateFrame(frame);
    PumpUntilIdle();
    return frame;
  }
  // The page a frame shows, whether or not one of its views is active.
  ManagedPage* PageOf(CorvelFrame* frame) const {
    // Searches from the documents down to their views and compares parent frames, so it needs no
    // active view. A frame that holds no page's view gives null.
    for (CDocument* document : template_->GetDocuments())
      for (CView* view : document->GetViews())
        if (view->GetParentFrame() == frame) return dynamic_cast<ManagedPage*>(document);
    return nullptr;
  }
  int VisibleFrames() const {
    int count = 0;
    // Frames() also holds hidden frames, such as the blank page kept after the last close, so its
    // size alone does not tell what the user sees.
    for (CorvelFrame* frame : manager_->Frames()) count += frame->IsWindowVisible() ? 1 : 0;
    return count;
  }

  pl::ScratchFolder folder_;
  CorvelApp app_;
  CMDIFrameWnd* main_ = nullptr;
  CZCorvelDocTemplate* template_ = nullptr;
  StartPageDouble neighbours_;
  std::unique_ptr<CorvelFrameManager> manager_;
};

TEST_F(FrameManagerTest, APageReplacesTheShownOneAndTheLastCloseLeavesAHiddenBlankPage) {
  CorvelFrame* first = Open(Page("a.htm"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager_->Frames().size(), 1u);
  EXPECT_EQ(manager_->FirstDocumentFrame(), first);

  // Shown: the next page goes into the same window; quoted, the same file.
  CorvelFrame* again = Open(Page("b.htm"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(manager_->Frames().size(), 1u);
  EXPECT_TRUE(PageOf(first)->GetPathName().Find(u"b.htm") >= 0);
  // The quotes have to be taken off before the file is opened: the page's path is compared with
  // the bare one below.
  const CString quoted = u"\"" + CString(pl::FromNative(Page("c.htm"))) + u"\"";
  EXPECT_EQ(manager_->OpenDocument(quoted, u"HTML", false, false), first);
  EXPECT_EQ(PageOf(first)->GetPathName(), CString(pl::FromNative(Page("c.htm"))));
  // One check each for a.htm, b.htm and c.htm, though all three went into one window.
  EXPECT_EQ(neighbours_.activeContentChecks, 3) << "each shown page is examined for active content";

  // Closing the only visible page shows the start page and keeps a hidden
  // blank page. The closing frame takes no prompts meanwhile; the main
  // window hears that the run's first page frame goes.
  constexpr UINT kSomePrompt = 57600;
  // Gives the last prompt a known value. Had the closing frame taken the idle prompt sent later,
  // this number would be replaced.
  first->SendMessage(WM_SETMESSAGESTRING, kSomePrompt, 0);
  ASSERT_EQ(first->m_nIDLastMessage, kSomePrompt) << "an open frame takes them";
  UINT promptWhileClosing = 0;
  // The double calls this from ShowStartPage, that is from inside CloseFrame, while the closing
  // frame can still be sent messages.
  neighbours_.whileStartPageShows = [&] {
    first->SendMessage(WM_SETMESSAGESTRING, kIdlePromptId, 0);
    promptWhileClosing = first->m_nIDLastMessage;
  };
  EXPECT_TRUE(manager_->CloseFrame(first));
  // The hook holds a reference to a local and uses the frame just closed, so it must not run at a
  // later close.
  neighbours_.whileStartPageShows = nullptr;
  EXPECT_EQ(promptWhileClosing, kSomePrompt);
  EXPECT_EQ(neighbours_.firstFrameClosings, 1);
  PumpUntilIdle();
  ASSERT_EQ(manager_->Frames().size(), 1u);
  CorvelFrame* blank = manager_->GetActiveFrame();
  EXPECT_NE(blank, first);
  EXPECT_TRUE(blank->IsHidden());
  ASSERT_NE(PageOf(blank), nullptr);
  // An empty path marks the page as a blank one that was not read from a file.
  EXPECT_TRUE(PageOf(blank)->GetPathName().IsEmpty());
  EXPECT_EQ(neighbours_.startPageShown, 1);
  EXPECT_EQ(neighbours_.quits, 0);
  EXPECT_EQ(neighbours_.activeContentChecks, 3) << "the hidden blank page is not";

  // Into the hidden active frame: a new frame, and the blank one goes.
  const HWND blankWindow = blank->m_hWnd;
  CorvelFrame* next = Open(Page("d.htm"));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsHidden());
  // The list holds the new frame alone, so the blank page was replaced and not kept behind it.
  EXPECT_EQ(manager_->Frames(), std::vector<CorvelFrame*>{next});
  EXPECT_FALSE(::IsWindow(blankWindow));
  EXPECT_GE(neighbours_.startPageHidden, 1);
  CZCorvelFrame* nextFrame = dynamic_cast<CZCorvelFrame*>(next);
  // The page with e.htm closes while the one with d.htm stays open, so this is not a last close.
  // The count of first-frame closings stays at the 1 from the start of the test.
  ASSERT_TRUE(manager_->CloseFrame(OpenNewFrame(Page("e.htm"))));
  EXPECT_EQ(neighbours_.firstFrameClosings, 1) << "only the first page frame's close is told";
  EXPECT_FALSE(nextFrame->IsClosing());
}

// A page goes into its frame under the frame's opening mark, from the
// frame's making (its views made inside) until its head views are told
// about it; afterwards the listeners of the active view hear of it.
TEST_F(FrameManagerTest, APageIsPutIntoItsFrameUnderTheOpeningMark) {
  std::vector<CView*> announced;
  // The cookie names this listener for its removal below, which has to come before the vector it
  // writes to goes out of scope.
  const int cookie = AddActiveViewListener([&announced](CView* view) { announced.push_back(view); });
  std::vector<bool> marks;
  // Called from OnOpenDocument. The page already has its view and frame by then, so one mark is
  // recorded for each read.
  ManagedPage::whileOpening = [&marks](ManagedPage* page) {
    for (CView* view : page->GetViews())
      if (auto* frame = dynamic_cast<CZCorvelFrame*>(view->GetParentFrame())) marks.push_back(frame->IsInOpen());
  };
  // Cleared because an earlier test's view may have left it true.
  ManagedPageView::madeInOpeningFrame = false;
  auto* fresh = dynamic_cast<CZCorvelFrame*>(Open(Page("a.htm")));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(ManagedPageView::madeInOpeningFrame) << "the frame's views are made while it loads";
  auto* reused = dynamic_cast<CZCorvelFrame*>(Open(Page("b.htm")));
  EXPECT_EQ(reused, fresh);
  // A page that cannot be read leaves the frame as it was.
  EXPECT_EQ(manager_->OpenDocument(CString(pl::FromNative(folder_.path() + "/gone.htm")), u"HTML", false, false),
            nullptr);
  // The hook is static and refers to the local marks, so it must not outlast this test.
  ManagedPage::whileOpening = nullptr;
  RemoveActiveViewListener(cookie);
  EXPECT_EQ(marks, (std::vector<bool>{true, true, true})) << "new frame, reused frame, failed read";
  EXPECT_FALSE(fresh->IsInOpen());
  // Three reads but two announcements: the failed one tells the listeners nothing.
  ASSERT_EQ(announced.size(), 2u) << "each page opened announces its frame's active view";
  EXPECT_EQ(announced.back(), fresh->GetActiveView());
  EXPECT_TRUE(PageOf(fresh)->GetPathName().Find(u"b.htm") >= 0);
}

// One page goes through four closes in turn. The first three are refused, each for a different
// reason, and leave the page open for the next.
TEST_F(FrameManagerTest, QuittingTheLastPageMayBeRefusedAndElseEndsTheProgram) {
  CorvelFrame* page = Open(Page("a.htm"));
  ASSERT_NE(page, nullptr);
  neighbours_.quitting = true;
  // Closed by the close command: a new page instead keeps it.
  neighbours_.lastPageAnswer = 2;
  // Marks the next close as coming from the close command, which is what brings up the last-page
  // question.
  manager_->MarkCloseCommand(page);
  EXPECT_FALSE(manager_->CloseFrame(page));
  EXPECT_EQ(neighbours_.lastPageQuestions, 1);
  EXPECT_EQ(neighbours_.newPages, 1);
  // The mark is spent; template updates still pending keep the page.
  neighbours_.updatesPending = true;
  EXPECT_FALSE(manager_->CloseFrame(page));
  // Still 1: the second close came without a mark, so the question was not put again.
  EXPECT_EQ(neighbours_.lastPageQuestions, 1) << "only the close command asks";
  neighbours_.updatesPending = false;
  // The site's update dialog has work left: No keeps the page.
  neighbours_.updateDialogWork = true;
  // answerYes is still false, so the double answers No.
  EXPECT_FALSE(manager_->CloseFrame(page));
  EXPECT_EQ(neighbours_.askedText, kUpdatesPendingQuestion);
  EXPECT_EQ(manager_->Frames(), std::vector<CorvelFrame*>{page});
  // Yes: the dialog and the panels go, and with the page the program.
  neighbours_.answerYes = true;
  // The update dialog still has work, so the question is put again and this time answered Yes.
  EXPECT_TRUE(manager_->CloseFrame(page));
  EXPECT_EQ(neighbours_.updateDialogClosed, 1);
  EXPECT_EQ(neighbours_.panelsDeleted, 1);
  // Empty, unlike an ordinary last close: while quitting no hidden blank page takes the closed
  // one's place.
  EXPECT_TRUE(manager_->Frames().empty());
  EXPECT_EQ(neighbours_.quits, 1);
  EXPECT_EQ(neighbours_.startPageShown, 0) << "no start page while quitting";
}

TEST_F(FrameManagerTest, TheProgramAsksBeforeTheLastPageGoesAndNamesItsTexts) {
  CorvelFrame* page = Open(Page("a.htm"));
  ASSERT_NE(page, nullptr);
  CString shown;
  CString newPageButton;
  // Set before the question is asked, because the modal call does not return until the dialog
  // closes. The callback plays the user: it reads the message and the second button's label, then
  // clicks that button.
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t text[256] = {};
    ::GetDlgItemTextW(dialog, kOptionalMessageId, text, 256);
    shown = text;
    ::GetDlgItemTextW(dialog, IDCANCEL, text, 256);
    newPageButton = text;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // Shown, whatever run an earlier test left behind.
  const bool automated = IsAutomatedTestRun();
  // The earlier setting is put back after the question, so that later tests run as they would have
  // without this one.
  SetAutomatedTestRun(false);
  // The program's own neighbours and not the double, so the real dialog and its texts are used.
  ProgramFrameManagerNeighbours program;
  // IDCANCEL is 2, the number that stands for a new page when the manager asks about the last
  // page.
  EXPECT_EQ(program.AskCloseLastPage(page), IDCANCEL);
  pl::SetDialogAutomation(nullptr);
  SetAutomatedTestRun(automated);
  EXPECT_EQ(shown, LoadNumberedText(kLastPageQuestionText));
  EXPECT_EQ(newPageButton, LoadNumberedText(kLastPageNewPageText));
  // Every question and label these windows show has its text.
  for (UINT id : {kLastPageQuestionTitle, kLastPageQuestionText, kUpdatesPendingQuestion, kLastPageCloseText,
                  kLastPageNewPageText, kReplaceFileQuestion, kWindowSizePrefsText, kWindowSizeTooBigText})
    EXPECT_FALSE(LoadNumberedText(id).IsEmpty()) << id;
}

TEST_F(FrameManagerTest, AShortcutOpensThePageItPointsAt) {
  const std::string target = Page("target.htm");
  const std::string shortcut = folder_.path() + "/page.lnk";
  // A symbolic link named .lnk plays the shortcut here.
  std::filesystem::create_symlink(target, shortcut);
  CorvelFrame* frame = Open(shortcut);
  ASSERT_NE(frame, nullptr);
  // The page carries the target's path and not the link's.
  EXPECT_EQ(PageOf(frame)->GetPathName(), CString(pl::FromNative(target)));
}

TEST_F(FrameManagerTest, AMaximisedLastPageClosesWithoutARestoredWindow) {
  auto* first = dynamic_cast<CZCorvelFrame*>(Open(Page("a.htm")));
  ASSERT_NE(first, nullptr);
  // The frame is maximised first because its replacement could otherwise appear restored for a
  // moment.
  first->Maximise();
  ASSERT_TRUE(first->IsMaximised());
  EXPECT_TRUE(manager_->CloseFrame(first));
  PumpUntilIdle();
  ASSERT_EQ(manager_->Frames().size(), 1u);
  // The one frame left is the hidden blank page, so the list has one entry and none is visible.
  EXPECT_EQ(VisibleFrames(), 0) << "no page window shows between the close and the next page";
  EXPECT_TRUE(::IsWindowVisible(main_->m_hWndMDIClient));
}

// The list runs from the newest frame to the oldest. Next and previous follow that order and wrap
// round at the ends.
TEST_F(FrameManagerTest, ListOrderNeighboursAndAMaximisedSwitch) {
  CorvelFrame* a = Open(Page("a.htm"));
  CorvelFrame* b = OpenNewFrame(Page("b.htm"));
  CorvelFrame* c = OpenNewFrame(Page("c.htm"));
  ASSERT_EQ(manager_->Frames(), (std::vector<CorvelFrame*>{c, b, a}));

  EXPECT_EQ(manager_->GetNextFrame(a), c) << "the last one's next is the first";
  EXPECT_EQ(manager_->GetPreviousFrame(c), a);
  EXPECT_EQ(manager_->GetNextFrame(c), b);
  // Never given to the manager, so it has no place in the list and no neighbours.
  CorvelFrame stranger;
  EXPECT_EQ(manager_->GetNextFrame(&stranger), nullptr);
  EXPECT_EQ(manager_->GetPreviousFrame(&stranger), nullptr);
  CString upper = PageOf(b)->GetPathName();
  // The whole path is in capitals, so a match shows that the search ignores case.
  EXPECT_EQ(manager_->FindFrameForURL(upper.MakeUpper()), b);

  // From c, b, a the frame c moves to the end and the other two keep their order.
  manager_->MoveToBack(c);
  EXPECT_EQ(manager_->Frames(), (std::vector<CorvelFrame*>{b, a, c}));

  // From a maximised frame the next one takes over the maximised state.
  manager_->ActivateFrame(c);
  auto* maximised = dynamic_cast<CZCorvelFrame*>(c);
  maximised->Maximise();
  manager_->ActivateFrame(a);
  PumpUntilIdle();
  // The MDI main window and the manager are both asked, since they must agree on the active frame.
  EXPECT_EQ(main_->MDIGetActive(), a);
  EXPECT_TRUE(dynamic_cast<CZCorvelFrame*>(a)->IsMaximised());
  EXPECT_EQ(manager_->GetActiveFrame(), a);
}

TEST_F(FrameManagerTest, WholeListOperationsRedrawEveryViewAndRetitleEveryFrame) {
  CorvelFrame* a = Open(Page("a.htm"));
  CorvelFrame* b = OpenNewFrame(Page("b.htm"));
  std::vector<ManagedPageView*> views;
  for (CorvelFrame* frame : {a, b})
    for (CView* view : PageOf(frame)->GetViews()) views.push_back(dynamic_cast<ManagedPageView*>(view));
  ASSERT_EQ(views.size(), 2u);
  PumpUntilIdle();
  // The counts start again after the pump, so paints left from opening the pages cannot pass for
  // the refresh.
  for (ManagedPageView* view : views) view->draws = 0;
  manager_->RefreshAllViews(TRUE);
  PumpUntilIdle();
  for (ManagedPageView* view : views) EXPECT_GE(view->draws, 1);

  // A title set behind the frames' backs shows only once they are updated.
  for (CorvelFrame* frame : {a, b}) {
    // A frame's title follows the document of its active view, so each frame is given one; FALSE
    // leaves out the notification.
    frame->SetActiveView(PageOf(frame)->GetViews().front(), FALSE);
    PageOf(frame)->SetTitle(u"Renamed");
  }
  for (CorvelFrame* frame : {a, b}) {
    CString shown;
    frame->GetWindowText(shown);
    // Shows that setting the title alone did not reach the windows, so the change found below
    // comes from UpdateAllFrames.
    ASSERT_EQ(shown.Find(u"Renamed"), -1);
  }
  manager_->UpdateAllFrames();
  for (CorvelFrame* frame : {a, b}) {
    CString shown;
    frame->GetWindowText(shown);
    EXPECT_NE(shown.Find(u"Renamed"), -1);
  }
}

TEST_F(FrameManagerTest, CloseOthersStopsAtACancelledPageAndCloseAllKeepsOneBlank) {
  CorvelFrame* a = Open(Page("a.htm"));
  CorvelFrame* b = OpenNewFrame(Page("b.htm"));
  CorvelFrame* c = OpenNewFrame(Page("c.htm"));
  CorvelFrame* d = OpenNewFrame(Page("d.htm"));
  ASSERT_EQ(manager_->Frames(), (std::vector<CorvelFrame*>{d, c, b, a}));

  // From the end: a closes, b's save question is cancelled, c stays.
  PageOf(b)->refuseClose = true;
  PageOf(b)->SetModifiedFlag();
  manager_->CloseOthers();
  PumpUntilIdle();
  // Of four frames only a has gone; d, c and b are left.
  EXPECT_EQ(manager_->Frames().size(), 3u);
  EXPECT_EQ(manager_->GetActiveFrame(), b) << "the refused page is activated";

  PageOf(b)->refuseClose = false;
  manager_->ActivateFrame(d);
  // Close-all remembers a maximised page, so one has to be maximised for the show command checked
  // below.
  dynamic_cast<CZCorvelFrame*>(d)->Maximise();
  manager_->CloseAll();
  PumpUntilIdle();
  // As with a single last close, one hidden blank page remains.
  ASSERT_EQ(manager_->Frames().size(), 1u);
  EXPECT_TRUE(manager_->GetActiveFrame()->IsHidden());
  EXPECT_EQ(CorvelFrameManager::ShowCommand(), kShowMaximised);
  CorvelFrame* next = Open(Page("e.htm"));
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(dynamic_cast<CZCorvelFrame*>(next)->IsMaximised()) << "after close-all the next page opens maximised";
  // Used once only, so the page opened after this one is not forced to be maximised.
  EXPECT_EQ(CorvelFrameManager::ShowCommand(), kShowUnset) << "the maximised show is spent on it";
}

TEST_F(FrameManagerTest, TheActiveFrameMinimisedFramesAndTheMainWindow) {
  CorvelFrame* a = Open(Page("a.htm"));
  CorvelFrame* b = OpenNewFrame(Page("b.htm"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetActiveCorvelFrame(), b);
  manager_->ActivateFrame(a);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveCorvelFrame(), a);

  // Shown and not minimised; in the one-main-window mode never.
  EXPECT_FALSE(manager_->AreAllFramesMinimized());
  app_.singleWindowMode = TRUE;
  EXPECT_FALSE(manager_->AreAllFramesMinimized());
  app_.singleWindowMode = FALSE;

  // Simulates the application losing its main window; the manager puts back the one it was made
  // with.
  app_.m_pMainWnd = nullptr;
  manager_->RestoreMainWindow();
  EXPECT_EQ(app_.m_pMainWnd, main_);
}

TEST_F(FrameManagerTest, ALockedStatusMessageStaysAndAnUnlockedOneGoesAfterThreeSecondsOfIdle) {
  auto* frame = dynamic_cast<CZCorvelFrame*>(Open(Page("a.htm")));
  ASSERT_NE(frame, nullptr);
  // Made before the first message, so that the messages' ages are counted on this clock and the
  // test needs no real waiting.
  pl::VirtualClock clock;
  CString prompt;
  frame->SetStatusMessage(u"Sending the page", true);
  // Dropped, because the message before it was set with the lock.
  frame->SetStatusMessage(u"Something else", false);
  frame->GetMessageString(kIdlePromptId, prompt);
  EXPECT_EQ(prompt, CString(u"Sending the page")) << "a locked message survives later ones";
  pl::VirtualClock::AdvanceTime(10000);
  // Old messages are cleared when the frame handles this idle message, so moving the clock alone
  // would show nothing.
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(frame->StatusMessage().Shown()) << "and idle time";

  frame->UnlockStatusMessage();
  frame->SetStatusMessage(u"Page sent", false);
  frame->GetMessageString(kIdlePromptId, prompt);
  EXPECT_EQ(prompt, CString(u"Page sent"));
  ASSERT_NE(frame->StatusBar().CurrentPane(), nullptr);
  EXPECT_EQ(frame->StatusBar().CurrentPane()->ControlText(kPaneLinkText), CString(u"Page sent")) << "on the pane shown";
  // One millisecond short of three seconds, so the message has to stay; the two added below make
  // 3001, which is past the limit.
  pl::VirtualClock::AdvanceTime(2999);
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(frame->StatusMessage().Shown());
  pl::VirtualClock::AdvanceTime(2);
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(frame->StatusMessage().Shown());
  frame->GetMessageString(kIdlePromptId, prompt);
  EXPECT_TRUE(prompt.IsEmpty());
  // The text goes from the pane as well as from the prompt.
  EXPECT_TRUE(frame->StatusBar().CurrentPane()->ControlText(kPaneLinkText).IsEmpty());

  // A message takes the place of the status bar's pane-0 child until it
  // is cleared.
  auto child = std::make_unique<CWnd>();
  // The status bar is the parent, as the child is to sit in its first pane.
  ASSERT_TRUE(child->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame->StatusBar(), 78));
  // The status bar takes over the child in the next call, so a plain pointer is kept to look at it
  // afterwards.
  CWnd* paneChild = child.get();
  frame->StatusBar().SetPaneZeroChild(std::move(child));
  frame->SetStatusMessage(u"Checking links", false);
  // The style bit is read because it tells about the child alone, whatever the state of its
  // parents.
  EXPECT_EQ(paneChild->GetStyle() & WS_VISIBLE, 0u);
  frame->ClearStatusMessage();
  // The size message has the bar lay out its panes again, after which the child must be visible.
  frame->StatusBar().SendMessage(WM_SIZE, 0, MAKELPARAM(400, 22));
  EXPECT_NE(paneChild->GetStyle() & WS_VISIBLE, 0u);

  // A hidden frame shows no message.
  frame->ShowWindow(SW_HIDE);
  frame->SetStatusMessage(u"Unseen", false);
  EXPECT_FALSE(frame->StatusMessage().Shown());
}

TEST_F(FrameManagerTest, ANewFrameTakesTheStoredPlacementElseTheDefaultWidth) {
  // Sends the stored settings to the scratch folder, so the test neither reads nor changes a
  // user's own.
  setenv("QUILLORY_REGISTRY_DIR", (folder_.path() + "/registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Tests", u"FramePlacement");
  RECT client;
  ::GetClientRect(main_->m_hWndMDIClient, &client);
  // Gives a frame's rectangle in the coordinates of the MDI client area. The rectangle is mapped
  // as two points, its top left and bottom right corners.
  const auto placed = [this](CorvelFrame* frame) {
    RECT rect;
    frame->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, main_->m_hWndMDIClient, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  // Unseen pages, which nothing maximises.
  CorvelFrame* plain = manager_->OpenDocument(CString(pl::FromNative(Page("a.htm"))), u"HTML", true, false);
  ASSERT_NE(plain, nullptr);
  const RECT first = placed(plain);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  // The default width applies unless the client area is narrower; a client rectangle starts at 0,
  // so its right edge is its width.
  EXPECT_EQ(first.right - first.left, std::min<int>(kDefaultFrameWidth, client.right));

  // The last four numbers are the left, top, right and bottom edges, so the frame is 200 wide and
  // 150 high.
  pl::AppProfile().WriteProfileString(kFramePlacementGroup, kFramePlacementValue, u"0,1,-1,-1,-1,-1,10,20,210,170");
  CorvelFrame* stored = manager_->OpenDocument(CString(pl::FromNative(Page("b.htm"))), u"HTML", true, false);
  ASSERT_NE(stored, nullptr);
  const RECT second = placed(stored);
  EXPECT_EQ(second.left, 10);
  EXPECT_EQ(second.top, 20);
  EXPECT_EQ(second.right, 210);
  EXPECT_EQ(second.bottom, 170);
  // The profile is shared by the whole process, so the key and the folder variable are put back
  // for later tests.
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST(FontMenu, DefaultsFromNumberedTextsAndTheStoredList) {
  // Eight default fonts under every second number from 2056 to 2070.
  const std::map<UINT, CString> texts{{2056, u"Arial"},   {2058, u"Times"},  {2060, u"Courier"},   {2062, u"Georgia"},
                                      {2064, u"Verdana"}, {2066, u"Tahoma"}, {2068, u"Trebuchet"}, {2070, u"Impact"}};
  CString count;
  // Holds count by reference, so each new value below changes what the next read is told.
  auto lookup = [&](UINT id) {
    if (id == kFontMenuCountText) return count;
    auto it = texts.find(id);
    return it == texts.end() ? CString() : it->second;
  };
  pl::ScratchFolder folder;
  setenv("QUILLORY_REGISTRY_DIR", (folder.path() + "/registry").c_str(), 1);
  pl::Profile profile;
  profile.SetRegistryKey(u"Tests", u"FontMenu");

  count = u"3";
  EXPECT_EQ(ReadFontMenu(profile, lookup), (std::vector<CString>{u"Arial", u"Times", u"Courier"}));
  count = u"20";
  // Twenty are asked for, but only the eight that have a text come back.
  EXPECT_EQ(ReadFontMenu(profile, lookup).size(), 8u);

  WriteFontMenu(profile, {u"Serif", u"Mono"});
  // The items are numbered from one with two digits, so Item02 is the second font.
  EXPECT_EQ(profile.GetProfileString(u"Font Menu", u"Item02", u""), CString(u"Mono"));
  // The stored list now goes before the defaults, though the count text still says 20.
  EXPECT_EQ(ReadFontMenu(profile, lookup), (std::vector<CString>{u"Serif", u"Mono"}));
  // Shorter than the list before it: had Item02 stayed in the group, Mono would be read back too.
  WriteFontMenu(profile, {u"Only"});
  EXPECT_EQ(ReadFontMenu(profile, lookup), std::vector<CString>{u"Only"}) << "the group is rewritten, not merged";
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
