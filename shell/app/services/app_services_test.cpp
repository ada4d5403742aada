// The application's frames, page queries, commands, drag modes and help on
// real MDI frames of the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/windows/window_automation.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// A document frame whose views the test describes.
class TestFrame : public CorvelFrame {
 public:
  FrameViewKind ActiveViewKind() const override { return viewKind; }
  // Both document queries answer the same page; viewKind is what a test changes to say whether the
  // active view shows it for editing.
  CZCorvelDoc* ActiveViewDocument() const override { return document; }
  CZCorvelDoc* DocumentViewDocument() const override { return document; }
  BOOL DocumentViewIsEditing() const override { return documentViewEditing; }
  BOOL HasAuxiliaryView() const override { return auxiliary; }
  BOOL AuxiliaryViewIsSpecial() const override { return auxiliarySpecial; }
  BOOL AuxiliaryViewAllowsOpenInFrame() const override { return auxiliaryAllowsOpen; }
  BOOL IsHeldByFramesetView(CZCorvelDoc* held) const override { return framesetHolds && held == document; }

  FrameViewKind viewKind = FrameViewKind::Editing;
  CZCorvelDoc* document = nullptr;
  BOOL documentViewEditing = TRUE;
  BOOL auxiliary = FALSE;
  BOOL auxiliarySpecial = FALSE;
  BOOL auxiliaryAllowsOpen = TRUE;
  BOOL framesetHolds = FALSE;
};

// Writes its run and its deletion into a log it holds by reference, so the log has to outlive the
// tracker.
class CountingTracker : public UpdateTracker {
 public:
  explicit CountingTracker(std::vector<const char*>& log) : log_(log) {}
  ~CountingTracker() override { log_.push_back("tracker deleted"); }
  int RunUpdates() override {
    log_.push_back("updates run");
    return 3;
  }

 private:
  std::vector<const char*>& log_;
};

// Replaces services that the application calls with ones that record their arguments or answer
// from fields. GetActiveCorvelFrame and DocumentFrames are not replaced, so those still run the
// base class code on the real windows of main.
class RecordingServices : public AppServices {
 public:
  void ShowHelp(DWORD id) override { helpIds.push_back(id); }
  UpdateTracker* CreateUpdateTracker() override {
    log.push_back("tracker made");
    // The caller takes over the tracker; the "tracker deleted" entry in the log shows whether it
    // let go of it.
    return new CountingTracker(log);
  }
  // Notes whether a translation scope is open at the moment of the call, which a check after the
  // command could no longer see.
  void RunFileOpen() override { fileOpenInScope.push_back(IsTranslationScopeOpen()); }
  BOOL DocumentHasOrCanGetPath(CZCorvelDoc*) override { return hasPath; }
  BOOL DocumentCanBeSaved(CZCorvelDoc*) override { return canBeSaved; }
  BOOL DocumentAcceptsSavePath(CZCorvelDoc*, const CString& path) override { return path != u"C:\\refused.htm"; }
  BOOL DocumentForbidsTemplate(CZCorvelDoc*) override { return forbidsTemplate; }

  BOOL IsTopLevelMode() override { return topLevel; }
  CWnd* GetSiteFrame() override { return siteFrame; }
  void SetScriptMenuBar(CWnd* window, const CString& name) override { menuBars.push_back({window, name}); }
  void RedrawMenuBar(CWnd* window) override { redrawn.push_back(window); }
  void ClearCachedCommandState() override { ++cacheClears; }

  int CreateFromTemplate(CZCorvelDoc* context, const CString& path, int flags) override {
    templateCalls.push_back({context, path, flags});
    // Acts as a creation that brings another frame to the front before it returns.
    if (switchFrameTo != nullptr) main->MDIActivate(switchFrameTo);
    // Differs from the 0 of a failure, so a test can see that this value came back through the
    // application.
    return 77;
  }
  struct TemplateCall {
    CZCorvelDoc* context;
    CString path;
    int flags;
  };
  // The base class finds the active frame and the document frames through this call, so they
  // search the fixture's main window.
  CWnd* GetMainFrame() override { return main; }
  std::vector<TemplateCall> templateCalls;
  CMDIFrameWnd* main = nullptr;
  CWnd* switchFrameTo = nullptr;
  BOOL topLevel = FALSE;
  CWnd* siteFrame = nullptr;
  std::vector<std::pair<CWnd*, CString>> menuBars;
  std::vector<CWnd*> redrawn;
  int cacheClears = 0;
  std::vector<DWORD> helpIds;
  std::vector<const char*> log;
  std::vector<bool> fileOpenInScope;
  BOOL hasPath = TRUE;
  BOOL canBeSaved = TRUE;
  BOOL forbidsTemplate = FALSE;
};

// A page document that is not in any template (the frames do not own it).
class AppServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this variable when its application object is made, so it has to be set before
    // EnsureGuiApplication; the 1 overwrites a value from the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    pl::InstallStringResourceLoader();
    const std::u16string library = pl::FromNative(pl::SourceDir() + "/resources");
    // Kept so that TearDownTestSuite can give later suites in the same process their resources
    // back.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(library.c_str()));
  }
  static void TearDownTestSuite() { AfxSetResourceHandle(previousResources_); }
  void SetUp() override {
    app_.SetServices(&services_);
    main_ = new CMDIFrameWnd;
    services_.main = main_;
    ASSERT_TRUE(main_->LoadFrame(1));
    main_->ShowWindow(SW_SHOW);
    app_.m_pMainWnd = main_;
  }
  void TearDown() override {
    // Cleared first, so the application does not point at the main window while it is destroyed.
    app_.m_pMainWnd = nullptr;
    // The frames are made with new and not deleted by hand: a frame window deletes its object when
    // its window is destroyed, and the MDI children go with their parent.
    main_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }

  TestFrame* NewFrame(bool visible = true) {
    auto* frame = new TestFrame;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // pointer.
    EXPECT_TRUE(frame->LoadFrame(1, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), main_));
    frame->document = &document_;
    // Activates the frame even when it is hidden, so that it is visibility and not a missing
    // active frame that the hidden case tests.
    main_->MDIActivate(frame);
    return frame;
  }

  static inline HINSTANCE previousResources_ = nullptr;
  // Declared before app_, so it is destroyed after it and the pointer given to SetServices stays
  // valid for as long as app_ lives.
  RecordingServices services_;
  CorvelApp app_;
  CMDIFrameWnd* main_ = nullptr;
  CZCorvelDoc document_;
};

TEST_F(AppServicesTest, ActivationKeepsThePreviousAndTheLastEditorFrame) {
  TestFrame* first = NewFrame();
  TestFrame* second = NewFrame();
  auto* plain = new CMDIChildWnd;
  ASSERT_TRUE(plain->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));

  app_.SetActiveFrame(first);
  app_.SetActiveFrame(second);
  EXPECT_EQ(app_.GetActiveFrame(), second);
  EXPECT_EQ(app_.GetPreviousFrame(), first);
  EXPECT_EQ(app_.GetLastEditorFrame(), first);

  app_.SetActiveFrame(second);
  app_.SetActiveFrame(nullptr);
  EXPECT_EQ(app_.GetPreviousFrame(), first) << "the same frame again changes nothing";

  // With second active, going to plain makes second the previous and the last editor frame. Going
  // on to first makes plain the previous one, but plain is no CorvelFrame, so second stays the
  // last editor frame.
  app_.SetActiveFrame(plain);
  app_.SetActiveFrame(first);
  EXPECT_EQ(app_.GetPreviousFrame(), plain);
  EXPECT_EQ(app_.GetLastEditorFrame(), second) << "only a CorvelFrame becomes the last editor frame";

  // By now each of the three frames fills one role: second the last editor, plain the previous,
  // first the active. Forgetting one clears its role and leaves the others.
  app_.ForgetFrame(second);
  EXPECT_EQ(app_.GetLastEditorFrame(), nullptr);
  EXPECT_EQ(app_.GetPreviousFrame(), plain);
  app_.ForgetFrame(plain);
  EXPECT_EQ(app_.GetPreviousFrame(), nullptr);
  EXPECT_EQ(app_.GetActiveFrame(), first);
  app_.ForgetFrame(first);
  EXPECT_EQ(app_.GetActiveFrame(), nullptr);
}

TEST_F(AppServicesTest, TheActivePageComesFromAVisibleFrameWhoseViewShowsIt) {
  EXPECT_EQ(app_.GetActiveDocument(TRUE), nullptr) << "no frame";
  TestFrame* frame = NewFrame();
  EXPECT_EQ(app_.GetActiveDocument(FALSE), &document_);
  frame->viewKind = FrameViewKind::OtherDocument;
  // TRUE widens the answer to a view of the OtherDocument kind, which FALSE turns down. A frameset
  // view gives no page even with TRUE.
  EXPECT_EQ(app_.GetActiveDocument(FALSE), nullptr);
  EXPECT_EQ(app_.GetActiveDocument(TRUE), &document_);
  frame->viewKind = FrameViewKind::Frameset;
  EXPECT_EQ(app_.GetActiveDocument(TRUE), nullptr);
  // The kind is set back to Editing first, so the null below is due to the hidden window alone.
  frame->viewKind = FrameViewKind::Editing;
  frame->ShowWindow(SW_HIDE);
  EXPECT_EQ(app_.GetActiveDocument(TRUE), nullptr) << "a hidden frame gives no page";
  EXPECT_FALSE(app_.HasVisibleEditorFrame());
  frame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(app_.HasVisibleEditorFrame());
}

TEST_F(AppServicesTest, CommandPredicatesFollowTheirConditionsOnlyWithAVisibleEditorFrame) {
  struct Case {
    const char* what;
    bool frame;
    bool visible;
    FrameViewKind kind;
    BOOL special;
    BOOL allowsOpen;
    BOOL framesetHolds;
    BOOL forbidsTemplate;
    BOOL hasPath;
    BOOL canBeSaved;
    BOOL apply, openInFrame, save, saveTo;
  };
  const FrameViewKind E = FrameViewKind::Editing, F = FrameViewKind::Frameset;
  // Fields up to canBeSaved are the input, the last four the expected answers. Each other row
  // differs from "plain editing" in one input, so that input alone explains the change. In
  // "special view" only special is turned to TRUE, and apply, openInFrame and save become FALSE
  // while saveTo stays TRUE.
  const Case cases[] = {
      {"no frame", false, true, E, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE},
      {"hidden frame", true, false, E, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE},
      {"plain editing", true, true, E, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
      {"special view", true, true, E, TRUE, TRUE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE},
      {"frameset active", true, true, F, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE},
      {"aux refuses open", true, true, E, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE},
      {"held by frameset", true, true, E, FALSE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE},
      {"template forbids", true, true, E, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE},
      {"no path", true, true, E, FALSE, TRUE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE},
      {"cannot be saved", true, true, E, FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFrame* frame = c.frame ? NewFrame(c.visible) : nullptr;
    if (frame) {
      frame->viewKind = c.kind;
      frame->auxiliary = TRUE;
      frame->auxiliarySpecial = c.special;
      frame->auxiliaryAllowsOpen = c.allowsOpen;
      frame->framesetHolds = c.framesetHolds;
    }
    // services_ lives through the whole loop, so all three answers are set anew for each row.
    services_.forbidsTemplate = c.forbidsTemplate;
    services_.hasPath = c.hasPath;
    services_.canBeSaved = c.canBeSaved;
    EXPECT_EQ(app_.CanApplyTemplate(), c.apply);
    EXPECT_EQ(app_.CanOpenInFrame(), c.openInFrame);
    EXPECT_EQ(app_.CanSaveDocument(&document_), c.save);
    EXPECT_EQ(app_.CanSaveDocumentTo(&document_, u"C:\\page.htm"), c.saveTo);
    // Checked only where saving to the other path works, so the refusal can be put down to the
    // path.
    if (c.saveTo) {
      EXPECT_FALSE(app_.CanSaveDocumentTo(&document_, u"C:\\refused.htm"));
    }
    // A page without a style table exports its (empty) styles.
    EXPECT_EQ(app_.CanExportCSS(), c.frame && c.visible && c.kind == E);
    // A frame left over from this row could be the active one in the next.
    if (frame) frame->DestroyWindow();
  }
}

TEST_F(AppServicesTest, FileNewAndOpenWaitForModalStatesAndWrapTheirWork) {
  EnterModalDepth();
  ASSERT_TRUE(IsModalStateActive());
  // Both commands report that they were handled, although the modal state keeps their work from
  // running.
  EXPECT_TRUE(app_.OnCmdMsg(0xE100, 0, nullptr, nullptr));
  EXPECT_TRUE(app_.OnCmdMsg(0xE101, 0, nullptr, nullptr));
  LeaveModalDepth();
  EXPECT_TRUE(services_.log.empty()) << "File New under a modal state does nothing";
  EXPECT_TRUE(services_.fileOpenInScope.empty());

  app_.OnFileNew();
  EXPECT_EQ(services_.log, (std::vector<const char*>{"tracker made", "updates run", "tracker deleted"}));
  // Gives 0 and not the tracker's 3, because no tracker is left after the command.
  EXPECT_EQ(app_.RunPendingUpdates(), 0) << "the tracker lives for one command";

  EXPECT_TRUE(app_.OnCmdMsg(0xE101, 0, nullptr, nullptr));
  EXPECT_EQ(services_.fileOpenInScope, std::vector<bool>{true}) << "File Open runs with script updates deferred";
  EXPECT_FALSE(IsTranslationScopeOpen());
}

TEST_F(AppServicesTest, HelpContextsMoveIntoTheProgramsRange) {
  app_.ShowHelp(100, 1);     // HELP_CONTEXT
  app_.ShowHelp(100, 8);     // HELP_CONTEXTPOPUP
  app_.ShowHelp(0x1234, 3);  // HELP_CONTENTS
  // Commands 1 and 8 add 0x10000 to the context: 100 + 65536 = 65636. Command 3 passes 0x1234 on
  // unchanged.
  EXPECT_EQ(services_.helpIds, (std::vector<DWORD>{65636, 65636, 0x1234}));
  // The shared dialogs' help reaches the application's.
  services_.helpIds.clear();
  ShowDialogHelp(30 + kPageHelpBase, kHelpContextCommand);
  // The 0x10000 is the same shift as above, added to the context the dialog asked for: 30 + 131072
  // + 65536 = 196638.
  EXPECT_EQ(services_.helpIds, (std::vector<DWORD>{30 + 0x20000 + 0x10000}));
}

struct CallbackLog {
  int calls = 0;
  int values[4] = {};
  CString text;
  int cookie = 0;
};
// Global, because RecordTracking is handed over as a plain function pointer and cannot capture a
// test's variables.
CallbackLog callbackLog;

int RecordTracking(int a, int b, int c, int d, const CString& text, int cookie) {
  ++callbackLog.calls;
  callbackLog.values[0] = a;
  callbackLog.values[1] = b;
  callbackLog.values[2] = c;
  callbackLog.values[3] = d;
  callbackLog.text = text;
  callbackLog.cookie = cookie;
  return 42;
}

// Counts the hints a frame was given.
class HintFrame : public TestFrame {
 public:
  void SetStatusHint(const CString& text) override {
    hints.push_back(text);
    CorvelFrame::SetStatusHint(text);
  }
  std::vector<CString> hints;
};

// Notes the pages handed to its head-content handling.
class HeadContentFrame : public TestFrame {
 public:
  void ShowDocumentInHeadViews(CDocument* page) override { shown.push_back(page); }
  std::vector<CDocument*> shown;
};

TEST_F(AppServicesTest, APageIsForwardedToTheActiveDocumentFrameOnly) {
  CZCorvelDoc other;
  app_.ForwardToFrame(&other);  // no frame: nothing to reach

  auto* first = new HeadContentFrame;
  ASSERT_TRUE(first->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
  auto* second = new HeadContentFrame;
  ASSERT_TRUE(second->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
  main_->MDIActivate(first);
  app_.ForwardToFrame(&other);
  // A null page is forwarded too and shows up as the null entry in first's list.
  app_.ForwardToFrame(nullptr);
  main_->MDIActivate(second);
  app_.ForwardToFrame(&document_);

  EXPECT_EQ(first->shown, (std::vector<CDocument*>{&other, nullptr}));
  EXPECT_EQ(second->shown, (std::vector<CDocument*>{&document_}));
}

TEST_F(AppServicesTest, TrackingModesShowTheirHintOnceAndEndThroughTheCallback) {
  auto* frame = new HintFrame;
  ASSERT_TRUE(frame->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
  main_->MDIActivate(frame);

  CorvelApp::TrackingInfo info;
  info.values[0] = 7;
  info.text = u"start";
  app_.SetTrackingMode({9, &info, &RecordTracking, 5});
  EXPECT_EQ(app_.GetTrackingMode(), 0) << "mode 9 changes nothing";
  EXPECT_TRUE(frame->hints.empty());

  app_.SetTrackingMode({2, &info, &RecordTracking, 5});
  // The second call brings no info; the checks below show that the 7 and "start" of the first are
  // still stored.
  app_.SetTrackingMode({2, nullptr, &RecordTracking, 5});
  ASSERT_EQ(frame->hints.size(), 1u) << "mode 2 twice shows the hint once";
  EXPECT_EQ(frame->hints[0], u"Hold down Ctrl to copy, or Alt to move without snapping.");
  CorvelApp::TrackingInfo stored;
  app_.GetTrackingInfo(stored);
  EXPECT_EQ(stored.values[0], 7);
  EXPECT_EQ(stored.text, u"start");

  CorvelApp::TrackingInfo record;
  record.values[0] = 1;
  record.values[1] = 2;
  record.values[2] = 3;
  record.values[3] = 4;
  record.text = u"moved";
  // The callback gets the values of this record, not the stored info, with the cookie 5 from
  // SetTrackingMode, and its 42 is the result. FALSE leaves mode and callback in place for another
  // end; TRUE resets both, so a third call gives 0 without reaching the callback.
  EXPECT_EQ(app_.EndTracking(record, FALSE), 42);
  EXPECT_EQ(app_.GetTrackingMode(), 2) << "a non-final end keeps the mode";
  EXPECT_EQ(app_.EndTracking(record, TRUE), 42);
  EXPECT_EQ(callbackLog.calls, 2);
  EXPECT_EQ(callbackLog.values[3], 4);
  EXPECT_EQ(callbackLog.text, u"moved");
  EXPECT_EQ(callbackLog.cookie, 5);
  EXPECT_EQ(app_.GetTrackingMode(), 0);
  EXPECT_EQ(frame->hints.back(), u"") << "the final end clears the hint";
  EXPECT_EQ(app_.EndTracking(record, TRUE), 0) << "the callback was reset";
  EXPECT_EQ(callbackLog.calls, 2);

  app_.SetTrackingMode({8, nullptr, nullptr, 0});
  EXPECT_EQ(frame->hints.back(), u"Hold down Alt to move without snapping.");
  app_.SetTrackingMode({0, nullptr, nullptr, 0});
  EXPECT_EQ(frame->hints.back(), u"");
}

TEST_F(AppServicesTest, MenuBarsGoToEveryDocumentFrameOrTheMainWindowAndToTheSiteWindow) {
  TestFrame* first = NewFrame();
  TestFrame* second = NewFrame();
  auto* plain = new CMDIChildWnd;
  ASSERT_TRUE(plain->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
  app_.RefreshMenus();
  ASSERT_EQ(services_.menuBars.size(), 2u) << "only document frames";
  EXPECT_EQ(services_.menuBars[0].second, u"TLMainWindow");
  // Either order is right: DocumentFrames lists the windows in Z order, which depends on
  // activation.
  EXPECT_TRUE((services_.menuBars[0].first == first && services_.menuBars[1].first == second) ||
              (services_.menuBars[0].first == second && services_.menuBars[1].first == first));
  EXPECT_EQ(services_.redrawn.size(), 2u);

  // Has no window of its own; the recording services only keep its address.
  CFrameWnd site;
  services_.siteFrame = &site;
  // In top-level mode the main window takes the bar in place of the document frames; the site
  // window gets one under its own name.
  services_.topLevel = TRUE;
  services_.menuBars.clear();
  services_.redrawn.clear();
  app_.RefreshMenus();
  EXPECT_EQ(services_.menuBars,
            (std::vector<std::pair<CWnd*, CString>>{{main_, u"TLMainWindow"}, {&site, u"TLMainSite"}}));
  EXPECT_EQ(services_.redrawn, (std::vector<CWnd*>{main_, &site}));

  // Only the change from outside to inside a menu loop counts: the repeated TRUE and the FALSE
  // clear nothing.
  app_.SetInMenuLoop(TRUE);
  app_.SetInMenuLoop(TRUE);
  app_.SetInMenuLoop(FALSE);
  EXPECT_EQ(services_.cacheClears, 1) << "entering a menu loop drops the cached command state";
  EXPECT_FALSE(app_.IsInMenuLoop());
}

TEST_F(AppServicesTest, TheSiteOfAPathIsTheOneWhoseLocalRootHoldsIt) {
  CSiteInfo one;
  one.m_SiteName = u"one";
  one.m_LocalDirectory = u"C:\\sites\\one\\";
  CSiteInfo longer;
  longer.m_SiteName = u"one more";
  longer.m_LocalDirectory = u"C:\\sites\\one more\\";
  CSites::Get().Add(std::move(one));
  CSites::Get().Add(std::move(longer));
  struct Case {
    const char16_t* path;
    const char16_t* site;
  };
  // Case is ignored, and the closing backslash of the root keeps the folder onex out of site one.
  // The root folder written without that backslash belongs to no site.
  const Case cases[] = {
      {u"C:\\sites\\one\\index.htm", u"one"},
      {u"c:\\SITES\\One\\deep\\a.htm", u"one"},
      {u"C:\\sites\\one more\\a.htm", u"one more"},
      {u"C:\\sites\\onex\\a.htm", nullptr},
      {u"C:\\sites\\one", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (&c - cases));
    const CSiteInfo* site = app_.FindSiteForLocalPath(c.path);
    EXPECT_EQ(site ? site->m_SiteName : CString(u"none"), c.site ? CString(c.site) : CString(u"none"));
  }
  EXPECT_EQ(FindSiteRootForURL(u"file:///C|/sites/one/page.htm"), u"C:\\sites\\one\\");
  EXPECT_EQ(NeighbourFindSiteRootForURL(u"file:///C|/elsewhere/page.htm"), u"");
  // The site list is shared by the whole process, so it is emptied for the tests that follow.
  CSites::Get().RemoveAll();
}

TEST_F(AppServicesTest, NewFromTemplateUsesTheActivePageElseTheActiveFramesDocumentView) {
  EXPECT_EQ(app_.NewFromTemplate(u"C:\\t.dwt", 1), 0) << "no frame at all";
  EXPECT_TRUE(services_.templateCalls.empty());

  TestFrame* frame = NewFrame();
  EXPECT_EQ(app_.NewFromTemplate(u"C:\\t.dwt", 2), 77);
  ASSERT_EQ(services_.templateCalls.size(), 1u);
  EXPECT_EQ(services_.templateCalls[0].context, &document_);
  EXPECT_EQ(services_.templateCalls[0].flags, 2);

  // The frame shows a frameset: the page comes from its document view, the
  // main window is the main frame again, and the site window comes to the
  // top while the frame stays active.
  frame->viewKind = FrameViewKind::Frameset;
  auto* site = new CMDIChildWnd;  // a window among the frames, to see the order
  ASSERT_TRUE(site->LoadFrame(1, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
  main_->MDIActivate(frame);
  // Makes sure the site window is not on top yet; otherwise the check after the call would prove
  // nothing.
  ASSERT_NE(::GetWindow(site->m_hWnd, GW_HWNDFIRST), site->m_hWnd);
  services_.siteFrame = site;
  // Points the application at the site window, so the test can see NewFromTemplate put main_ back.
  app_.m_pMainWnd = site;
  EXPECT_EQ(app_.NewFromTemplate(u"C:\\u.dwt", 3), 77);
  EXPECT_EQ(services_.templateCalls.back().context, &document_);
  EXPECT_EQ(app_.m_pMainWnd, main_);
  EXPECT_EQ(::GetWindow(site->m_hWnd, GW_HWNDFIRST), site->m_hWnd);

  // A creation that activates another frame leaves the site window where it is.
  TestFrame* other = NewFrame();
  other->viewKind = FrameViewKind::Frameset;
  // NewFrame has activated other, so frame is activated again to be the one the call starts from.
  main_->MDIActivate(frame);
  ASSERT_NE(::GetWindow(site->m_hWnd, GW_HWNDFIRST), site->m_hWnd);
  services_.switchFrameTo = other;
  app_.NewFromTemplate(u"C:\\v.dwt", 4);
  EXPECT_NE(::GetWindow(site->m_hWnd, GW_HWNDFIRST), site->m_hWnd);
}

TEST_F(AppServicesTest, TheWaitCursorIsLeftAloneWhileSuppressed) {
  app_.DoWaitCursor(1);
  EXPECT_EQ(app_.WaitCursorDepth(), 1);
  app_.suppressWaitCursor = TRUE;
  // While suppressed, the +1 and both -1 calls are ignored and the depth stays 1. Afterwards the
  // first -1 brings it to 0 and the second leaves it there, so it does not go below zero.
  app_.DoWaitCursor(1);
  app_.DoWaitCursor(-1);
  app_.DoWaitCursor(-1);
  EXPECT_EQ(app_.WaitCursorDepth(), 1);
  app_.suppressWaitCursor = FALSE;
  app_.DoWaitCursor(-1);
  app_.DoWaitCursor(-1);
  EXPECT_EQ(app_.WaitCursorDepth(), 0);
}

TEST_F(AppServicesTest, OpenFilesAreReadByIndex) {
  app_.openFiles.Add(u"C:\\a.htm");
  CString out = u"stale";
  app_.GetOpenFileAt(out, 0);
  EXPECT_EQ(out, u"C:\\a.htm");
  // Index 1 is just past the single entry and -1 lies before it; both empty the text, so an old
  // value is not taken for a file name.
  app_.GetOpenFileAt(out, 1);
  EXPECT_EQ(out, u"");
  app_.GetOpenFileAt(out, -1);
  EXPECT_EQ(out, u"");
  GetProductName(out);
  EXPECT_EQ(out, u"Quillory");
}

}  // namespace
