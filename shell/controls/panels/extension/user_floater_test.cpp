// Extension panels over real page files in a temporary configuration
// folder, their scripts run by the script engine, the panels' windows real
// offscreen windows.
#include "shell/controls/panels/extension/user_floater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/doc_script_hooks.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/base/time/clock.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/panel_info.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/panels/testing/window_selection.h"
#include "shell/controls/services/control_services.h"

namespace {

// The application's idle queue as far as the panels use it.
struct ExtensionIdleQueue {
  // One instance shared by the service lambdas and the tests. It outlives each test, so TearDown
  // puts an empty one in its place.
  static ExtensionIdleQueue& Get() {
    static ExtensionIdleQueue queue;
    return queue;
  }
  // Both lists only grow during a test: a removal is recorded in `removed` and leaves `added` as
  // it is.
  std::vector<std::pair<IdleHandler*, int>> added;
  std::vector<IdleRegistration> removed;
};

// What the activeDocument service answers. Tests point it at page_ or styleSheet_, and TearDown
// sets it back to null.
CorvelDoc* g_extensionActiveDocument = nullptr;

// A page's log of the calls it received, kept in its script.
constexpr char kLoggingScript[] =
    "var calls = [];\n"
    "function log() { return calls.join(','); }\n";

// An editing view of a page document, the window a selection names.
class ExtensionTestView : public CView {
 public:
  // AddView ties the view to the document, and the real window lets the panel get from a
  // selection's handle to the view and on to its document.
  explicit ExtensionTestView(CorvelDoc& document) {
    document.AddView(this);
    CreateEx(0, nullptr, u"view", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
  }
  // The document must forget the view before its window goes. A view that has no document any more
  // skips that step.
  ~ExtensionTestView() override {
    if (m_pDocument) m_pDocument->RemoveView(this);
    DestroyWindow();
  }
  // The test owns the view.
  void PostNcDestroy() override {}
};

class UserFloaterTest : public ConfigurationTest {
 protected:
  // Connects the document, script and panel layers by hand, since no application runs here. The
  // script hooks and host services are in place before the interpreter is created.
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    DocumentScriptHooks hooks;
    // Page documents are also told how the making of their script scope went, with the error text.
    // Other documents just return the result.
    hooks.ensureScope = [](CorvelDoc* d, CString& error) {
      const int made = EnsureDocumentJSScope(d, error);
      if (JSMfcDoc* page = AsJSMfcDoc(d)) page->NoteScriptScopeResult(made != 0, error);
      return made;
    };
    hooks.releaseScope = ReleaseDocumentJSObjects;
    SetDocumentScriptHooks(hooks);
    ScriptHostServices& s = GetScriptHostServices();
    s.scopeSlot = [](CorvelDoc* d) { return d->GetScriptScopeHolder(); };
    s.rootRun = [](CorvelDoc* d) { return d->GetRootRun(); };
    s.bodyRun = [](CorvelDoc* d) { return d->GetBodyRun(); };
    s.titleRun = [](CorvelDoc* d) { return d->GetTitleRun(); };
    s.pathName = [](CorvelDoc* d) { return CString(d->GetPathName()); };
    s.location = [](CorvelDoc* d) { return d->GetDocumentURL(); };
    s.watchedPointers = [](CorvelDoc* d) { return &d->GetWatchedPointers(); };
    // Only extension page documents count as command and configuration documents, so page_ and
    // styleSheet_ don't.
    s.isCommandDocument = [](CorvelDoc* d) { return AsJSMfcDoc(d) != nullptr; };
    s.isConfigurationDocument = [](CorvelDoc* d) { return AsJSMfcDoc(d) != nullptr; };
    CreateJSInterp();
    ControlServices controls;
    controls.addIdleHandler = [](IdleHandler* handler, int priority, IdleRegistration* out) {
      auto& queue = ExtensionIdleQueue::Get();
      // The registration is the list's size after adding, so the first one is 1. It must not be 0,
      // which the panel reads as not registered.
      queue.added.emplace_back(handler, priority);
      *out = queue.added.size();
      return S_OK;
    };
    controls.removeIdleHandler = [](IdleRegistration r) { ExtensionIdleQueue::Get().removed.push_back(r); };
    InstallControlServices(controls);
    PanelServices panels;
    panels.activeDocument = [] { return g_extensionActiveDocument; };
    InstallPanelServices(panels);
    // The two documents give the disabled-state test its cases: an HTML page, and a document of
    // unknown kind for which the editor shows code.
    page_.GetDocTypeInfo().kind = DOCTYPE_HTML4;
    styleSheet_.GetDocTypeInfo().kind = DOCTYPE_UNKNOWN;
  }

  void TearDown() override {
    // The panels go first because they borrow the page documents closed next, and because their
    // destructors still use the idle service. The interpreter and the hooks follow once nothing
    // needs them.
    panels_.clear();
    ReleaseExtensionPanelDocuments();
    SetJSCurrentDocument(nullptr);
    RunPendingScriptEngineStop();
    DestroyJSInterp();
    g_extensionActiveDocument = nullptr;
    // Also restarts the numbering, so the first registration of the next test is 1 again.
    ExtensionIdleQueue::Get() = ExtensionIdleQueue{};
    ResetPanelServices();
    ResetControlServices();
    GetScriptHostServices() = ScriptHostServices{};
    SetDocumentScriptHooks(DocumentScriptHooks{});
    ConfigurationTest::TearDown();
  }

  // A page in the configuration's panel folder, registered by its name.
  int WritePanel(const std::string& name, const std::string& script, const std::string& extension = ".htm") {
    // The title is the name followed by " panel", which the title tests rely on. A script passed
    // in must not contain a closing script tag.
    WriteShared("Floaters/" + name + extension, "<html><head><title>" + name + " panel</title><script>" + script +
                                                    "</script></head><body></body></html>");
    // Registers the name if it is new. Tests that never write a file call this function directly
    // to get an id without a page.
    return ExtensionPanelIdOfName(CString(pl::FromUtf8(name)));
  }

  // The panel of the id with its window, hidden in a host window.
  UserFloater* MakePanel(int panelId) {
    CFloaterFrame* made = CreateFloaterObject(panelId);
    auto* panel = dynamic_cast<UserFloater*>(made);
    // Null covers both a panel that wasn't made and one of another class. Deleting null does
    // nothing, so both take the same way out.
    if (!panel) {
      delete made;
      return nullptr;
    }
    // The fixture owns the panel from here on, even if making its window fails below.
    panels_.emplace_back(panel);
    EXPECT_TRUE(panel->CreateInContainer(&host_, nullptr));
    return panel;
  }

  // Works only for pages written with kLoggingScript; without the log function the expectation
  // fails.
  static std::string Log(UserFloater* panel) {
    CString answer;
    EXPECT_EQ(CallExtensionPageFunction(panel->GetPageDocument(), u"log", CString(), answer), 0);
    return pl::ToUtf8(answer.View());
  }

  // One idle turn after the events settled: the first call of a period
  // waits, the clock moves past the delay, the next call works.
  static BOOL IdleAfterDelay(UserFloater* panel) {
    // Needs an event pending, or the first call returns FALSE. Count 0 is never above the last one
    // seen, so it starts a new period, and moving the clock by exactly 100 ms is enough because
    // the wait ends at 100, not after it.
    EXPECT_TRUE(panel->OnIdle(0));
    pl::VirtualClock::AdvanceTime(100);
    return panel->OnIdle(1);
  }

  DocumentTestServices documents_;
  panel_test::ScratchRegistry registry_;
  pl::VirtualClock clock_;
  panel_test::HostWindow host_;
  CorvelDoc page_;
  CorvelDoc styleSheet_;
  // Declared after host_, so any panels left over are destroyed before the window that holds them.
  std::vector<std::unique_ptr<UserFloater>> panels_;
};

// The file is written as .html, so this also covers the second name that is tried for a page.
TEST_F(UserFloaterTest, ThePageGivesIdTitleAndView) {
  const int id = WritePanel("Notes", kLoggingScript, ".html");
  EXPECT_GE(id, kFirstExtensionPanelId);
  UserFloater* panel = MakePanel(id);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GetLastUserFloater(), panel);
  EXPECT_EQ(panel->GetPanelId(), id);
  EXPECT_EQ(panel->GetPanelTitle(), u"Notes panel");
  ASSERT_NE(panel->GetPageView(), nullptr);
  CWnd* view = panel->GetPageView()->Window();
  EXPECT_EQ(::GetParent(view->m_hWnd), panel->m_hWnd);
  // The control id is the one OnCreate gives the view.
  EXPECT_EQ(view->GetDlgCtrlID(), 1);
  EXPECT_TRUE(view->GetExStyle() & WS_EX_CONTROLPARENT);

  // Moving the panel sends it a size message, and OnSize passes the new size on to the view.
  panel->MoveWindow(0, 0, 180, 120);
  RECT rect;
  view->GetWindowRect(&rect);
  EXPECT_EQ(rect.right - rect.left, 180) << "the page fills the panel";
  EXPECT_EQ(rect.bottom - rect.top, 120);
}

// A page view that cannot be made.
class UnmadePageView : public PanelPageView {
 public:
  bool CreateChild(CWnd*, const RECT&, UINT, CorvelDoc*) override { return false; }
  CWnd* Window() override { return nullptr; }
  void PrepareForPanel() override {}
  void CallPageFunction(const CString&) override {}
  int PendingTimerCount() override { return 0; }
  SIZE MeasureContent() override { return SIZE{0, 0}; }
};

// The failure travels from CreateChild through OnCreate's -1 to CreateInContainer, and no window
// may be left behind.
TEST_F(UserFloaterTest, APageViewThatCannotBeMadeFailsThePanelsWindow) {
  SetPanelPageViewFactory(
      [](int, int, int) -> std::unique_ptr<PanelPageView> { return std::make_unique<UnmadePageView>(); });
  // Made without MakePanel, which expects the window to be created.
  std::unique_ptr<CFloaterFrame> panel(CreateFloaterObject(WritePanel("Viewless", kLoggingScript)));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->CreateInContainer(&host_, nullptr));
  EXPECT_FALSE(panel->m_hWnd && ::IsWindow(panel->m_hWnd));
  // The factory is global, so leaving it set would make the panels of later tests fail too.
  SetPanelPageViewFactory(nullptr);
}

TEST_F(UserFloaterTest, TheFrameTakesThePagesSizeAndItsOwnBorders) {
  const int id = WritePanel("Sized", kLoggingScript);
  SIZE size{1, 1};
  // The size starts as 1 x 1 so that a failed call which wrote to it would show.
  EXPECT_FALSE(GetExtensionPanelSize(size, id)) << "no panel yet";
  EXPECT_EQ(size.cx, 1);
  UserFloater* panel = MakePanel(id);
  ASSERT_NE(panel, nullptr);
  // Gives the panel a known size, so the host's share is its own width less 100 and its height
  // less 80.
  panel->MoveWindow(10, 10, 100, 80);
  ASSERT_TRUE(GetExtensionPanelSize(size, id));
  RECT host;
  host_.GetWindowRect(&host);
  // A page without a measured extent takes the smallest panel, 200 x 50.
  EXPECT_EQ(size.cx, 200 + (host.right - host.left) - 100);
  EXPECT_EQ(size.cy, 50 + (host.bottom - host.top) - 80);
  SIZE looked{};
  // The general lookup has to arrive at the same size for an extension panel's id.
  LookupPanelDefaultSize(looked, id);
  EXPECT_EQ(looked.cx, size.cx);
  EXPECT_EQ(looked.cy, size.cy);
}

// The message box double records what would be shown, so the test can count the reports and look
// for the panel's name in the text.
TEST_F(UserFloaterTest, AMissingPageIsReportedOnceAndMakesNoPanel) {
  UseResourceLibrary();
  pl::ScriptedMessageBoxes boxes;
  const int id = ExtensionPanelIdOfName(u"Absent");
  EXPECT_EQ(CreateFloaterObject(id), nullptr);
  // The first failure removed the id from the registry, so this call finds an empty name and
  // returns before looking for a file.
  EXPECT_EQ(CreateFloaterObject(id), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "not looked for again in the run";
  EXPECT_NE(boxes.Shown()[0].text.find(u"Absent"), std::u16string::npos);
  EXPECT_EQ(ExtensionPanelNameOfId(id), u"") << "saved empty";
  EXPECT_EQ(CreateFloaterObject(kFirstExtensionPanelId + 40), nullptr) << "an unregistered id";
}

// Showing and hiding the window drives OnShowPanel through the real window message. Only a page
// with a selection or edit handler may enter the idle queue; onShow and onHide alone wouldn't do
// it.
TEST_F(UserFloaterTest, IdleRegistrationOnlyForPagesWithHandlers) {
  UserFloater* plain = MakePanel(WritePanel("Plain", kLoggingScript));
  UserFloater* watching = MakePanel(WritePanel("Watching", std::string(kLoggingScript) +
                                                               "function selectionChanged() { calls.push('sel'); }\n"
                                                               "function onShow() { calls.push('show'); }\n"
                                                               "function onHide() { calls.push('hide'); }\n"));
  ASSERT_TRUE(plain && watching);
  plain->ShowWindow(SW_SHOW);
  plain->ShowWindow(SW_HIDE);
  EXPECT_TRUE(ExtensionIdleQueue::Get().added.empty()) << "no handler, no idle work";

  watching->ShowWindow(SW_SHOW);
  ASSERT_EQ(ExtensionIdleQueue::Get().added.size(), 1u);
  EXPECT_EQ(ExtensionIdleQueue::Get().added[0].first, static_cast<IdleHandler*>(watching));
  EXPECT_EQ(ExtensionIdleQueue::Get().added[0].second, static_cast<int>(0x80000001u));
  EXPECT_TRUE(watching->IsIdleRegistered());
  watching->ShowWindow(SW_HIDE);
  EXPECT_FALSE(watching->IsIdleRegistered());
  // Hiding must give back the very registration that showing received, here the first, 1.
  EXPECT_EQ(ExtensionIdleQueue::Get().removed, std::vector<IdleRegistration>{1});
  EXPECT_EQ(Log(watching), "") << "without a running script's document the page hears no show or hide";

  // The page is told of show and hide only while some script document is current, so from here on
  // the calls reach it.
  SetJSCurrentDocument(watching->GetPageDocument());
  watching->ShowWindow(SW_SHOW);
  watching->ShowWindow(SW_HIDE);
  EXPECT_EQ(Log(watching), "show,hide");
}

// Follows the delay step by step: events at 0 and 50 ms, idle calls at 0, 50 and 100 ms, and a
// single call of the handler at the end.
TEST_F(UserFloaterTest, SelectionChangesWithinTheDelayGiveOneCall) {
  UserFloater* panel = MakePanel(
      WritePanel("Selection", std::string(kLoggingScript) + "function selectionChanged() { calls.push('sel'); }\n"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->OnIdle(0)) << "nothing pending";
  // With a null selection no document is found, and as none was being watched, only the selection
  // flag is set.
  for (int i = 0; i < 3; ++i) panel->SelectionChanged(kSelectionUpdated, nullptr);
  EXPECT_TRUE(panel->OnIdle(0));
  pl::VirtualClock::AdvanceTime(50);
  // A further event doesn't prolong the wait, because the start of the period depends on the idle
  // count and not on when events arrive.
  panel->SelectionChanged(kSelectionUpdated, nullptr);
  EXPECT_TRUE(panel->OnIdle(1)) << "still within 100 ms of the idle period's start";
  pl::VirtualClock::AdvanceTime(50);
  EXPECT_FALSE(panel->OnIdle(2));
  EXPECT_EQ(Log(panel), "sel");
  // The flag was cleared with the call, so this turn has nothing to do and the log stays the same.
  EXPECT_FALSE(panel->OnIdle(3));
  EXPECT_EQ(Log(panel), "sel");
}

TEST_F(UserFloaterTest, SwitchingDocumentsMovesTheEditRegistration) {
  UserFloater* panel = MakePanel(
      WritePanel("Edits", std::string(kLoggingScript) + "function documentEdited() { calls.push('edit'); }\n"));
  ASSERT_NE(panel, nullptr);
  CorvelDoc first;
  CorvelDoc second;
  // The views are declared after the documents, so they are destroyed first and can still take
  // themselves off them.
  ExtensionTestView firstView(first);
  ExtensionTestView secondView(second);
  panel_test::WindowSelection selection;

  selection.window = firstView.m_hWnd;
  // The panel goes from the window handle to the view and from there to `first`, then begins to
  // listen to it.
  panel->SelectionChanged(kSelectionUpdated, &selection);
  EXPECT_EQ(panel->GetEditedDocument(), &first);
  EXPECT_FALSE(IdleAfterDelay(panel));
  EXPECT_EQ(Log(panel), "edit") << "a new document counts as edited";

  panel->SelectionChanged(kSelectionUpdated, &selection);
  // Returns before it looks at the count or the clock, since neither flag is set.
  EXPECT_FALSE(panel->OnIdle(2)) << "the same document: nothing pending";

  selection.window = secondView.m_hWnd;
  panel->SelectionChanged(kSelectionUpdated, &selection);
  EXPECT_EQ(panel->GetEditedDocument(), &second);
  // RemoveListener answers false when the panel isn't registered, which shows that the switch
  // already took it off.
  EXPECT_FALSE(first.RemoveListener(panel)) << "the old document no longer tells the panel";
  EXPECT_TRUE(IdleAfterDelay(panel) == FALSE);
  EXPECT_EQ(Log(panel), "edit,edit");

  // An announced change takes the other branch, which stops listening without looking at the
  // window the selection still names.
  panel->SelectionChanged(kSelectionEverythingChanged, &selection);
  EXPECT_EQ(panel->GetEditedDocument(), nullptr) << "the selection went away";
  EXPECT_FALSE(second.RemoveListener(panel));
}

// The page logs before it throws, so the log counts the calls and the boxes count the reports, and
// the two must agree.
TEST_F(UserFloaterTest, AScriptErrorInAnEditHandlerShowsOncePerEdit) {
  UserFloater* panel =
      MakePanel(WritePanel("Failing", std::string(kLoggingScript) + "function documentEdited() { calls.push('edit');"
                                                                    " throw new Error('bad edit'); }\n"));
  ASSERT_NE(panel, nullptr);
  pl::ScriptedMessageBoxes boxes;
  RunRange range;
  // Calls the listener directly, so no document has to be edited. Only the edit flag is set, as
  // the page has no selection handler.
  panel->OnRangeChanged(range, 0);
  EXPECT_FALSE(IdleAfterDelay(panel));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(u"bad edit"), std::u16string::npos);
  EXPECT_TRUE(boxes.Shown()[0].type & MB_ICONSTOP);
  // The flag is cleared even though the handler failed; otherwise the box would come back on every
  // idle turn.
  EXPECT_FALSE(panel->OnIdle(2));
  EXPECT_EQ(boxes.Shown().size(), 1u) << "the event is done with";

  // The notification before a change marks the handler due just as the one after it does.
  panel->OnRangeWillChange(range, 0);
  EXPECT_FALSE(IdleAfterDelay(panel));
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(Log(panel), "edit,edit");
}

// Fixed and CodeToo give their telling answer only when called with "windows", which proves that
// the argument arrives. CodeMaybe answers "yes" and stays disabled, because only an exact "true"
// counts.
TEST_F(UserFloaterTest, PageQueriesShapeTheFrameAndTheDisabledState) {
  struct Case {
    const char* name;
    const char* script;
    bool keepsSizingBorder;
    bool enabledInCode;
  } cases[] = {
      {"Fixed", "function isResizable(p) { return p == 'windows' ? 'false' : 'true'; }", false, false},
      {"Sizable", "function isResizable() { return 'true'; }", true, false},
      {"Silent", "", true, false},
      {"CodeToo", "function isAvailableInCodeView(p) { return p == 'windows' ? 'true' : 'no'; }", true, true},
      {"CodeMaybe", "function isAvailableInCodeView() { return 'yes'; }", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserFloater* panel = MakePanel(WritePanel(c.name, c.script));
    ASSERT_NE(panel, nullptr);
    // Starts with the sizing border set, so the test sees whether AdjustFrameStyles takes it away;
    // the function never adds it.
    DWORD style = WS_POPUP | WS_THICKFRAME;
    DWORD exStyle = 0;
    panel->AdjustFrameStyles(&style, &exStyle);
    EXPECT_EQ((style & WS_THICKFRAME) != 0, c.keepsSizingBorder);

    // With this document active, the request to disable must leave only CodeToo enabled, whose
    // page says it can be used in code view.
    g_extensionActiveDocument = &styleSheet_;
    panel->SetDisabledState(1, 0, 1, 0, 0);
    EXPECT_EQ(panel->IsPanelEnabled(), c.enabledInCode) << "while the editor shows code";
    g_extensionActiveDocument = &page_;
    panel->SetDisabledState(0, 0, 1, 0, 0);
    EXPECT_TRUE(panel->IsPanelEnabled());
  }
}

// 0x5000 is left and right, the default, and 0xA000 top and bottom. Nowhere and Bare differ only
// in the header answer, which counts because they have no sides. Target is dockable through
// isATarget, yet its sides still follow isDockable and come out as 0.
TEST_F(UserFloaterTest, DockingAndHeaderAnswers) {
  struct Case {
    const char* name;
    const char* script;
    bool dockable;
    DWORD sides;
    bool header;
  } cases[] = {
      {"Free", "", true, 0x5000, true},
      {"Top", "function getDockingSide() { return 'top bottom'; }", true, 0xA000, true},
      {"Nowhere",
       "function isDockable() { return 'false'; } function showGroupHeader(p) { return p == 'windows' ? 'true' : ''; }",
       false, 0, true},
      {"Bare", "function isDockable() { return 'false'; }", false, 0, false},
      {"Target", "function isATarget() { return 'true'; } function isDockable() { return 'false'; }", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = WritePanel(c.name, c.script);
    EXPECT_EQ(IsExtensionPanelDockable(id), c.dockable);
    EXPECT_EQ(GetExtensionPanelDockingSides(id), c.sides);
    UserFloater* panel = MakePanel(id);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ShowGroupHeader(), c.header);
  }
  // This id was never registered, so there is no page to ask and each query gives its default.
  EXPECT_TRUE(IsExtensionPanelDockable(kFirstExtensionPanelId + 50)) << "no page";
  EXPECT_EQ(GetExtensionPanelDockingSides(kFirstExtensionPanelId + 50), 0x5000u);
  EXPECT_FALSE(IsExtensionPanelAvailableInCodeView(kFirstExtensionPanelId + 50));
}

// The answer has blanks, an empty item and a file extension. Three ids must come out in the page's
// order, the panel's own included, and names that differ only in case or extension must give the
// same id.
TEST_F(UserFloaterTest, InitialTabsAreRegisteredByName) {
  const int id = WritePanel("Grouped", "function initialTabs() { return ' Grouped , Helper,, other.htm '; }");
  std::vector<int> group;
  GetExtensionPanelGroup(id, group);
  EXPECT_EQ(group, (std::vector<int>{id, ExtensionPanelIdOfName(u"helper"), ExtensionPanelIdOfName(u"OTHER")}));
}

// The count of 0 shows that an empty argument text turns into a call without arguments. The second
// page lacks the function, and asking it for help must do nothing.
TEST_F(UserFloaterTest, HelpCallsThePagesHandlerWhenItHasOne) {
  UserFloater* helped = MakePanel(WritePanel(
      "Helped", std::string(kLoggingScript) + "function displayHelp() { calls.push('help:' + arguments.length); }"));
  UserFloater* plain = MakePanel(WritePanel("Unhelped", kLoggingScript));
  ASSERT_TRUE(helped && plain);
  helped->OnHelp();
  plain->OnHelp();
  EXPECT_EQ(Log(helped), "help:0");
  EXPECT_EQ(Log(plain), "");
}

TEST_F(UserFloaterTest, ANewGroupOfAnExtensionPanelTakesItsInitialTabs) {
  CWinApp app;
  auto manager = std::make_unique<CFloaterManager>(nullptr);
  manager->Start();
  const int lead = WritePanel("Lead",
                              "function initialTabs() { return 'Mate, Lead'; }\n"
                              "function getDockingSide() { return 'right'; }\n"
                              "function isDockable() { return 'false'; }\n");
  // Written before ShowFloater, which asks for the initial tabs and so needs this page to exist by
  // then.
  const int mate = WritePanel("Mate", kLoggingScript);
  manager->ShowFloater(lead, 1, CString());
  CFloaterContainer* group = manager->GetContainerOf(lead);
  ASSERT_NE(group, nullptr);
  std::vector<int> tabs;
  group->GetTabPanelIds(tabs);
  // The tabs follow the order in the page's answer, although Lead is the panel that was asked for.
  EXPECT_EQ(tabs, (std::vector<int>{mate, lead}));
  EXPECT_EQ(group->GetTitle(), u"Lead panel");
  // getDockingSide answers, so isDockable has no part in the sides: right alone is 0x4000. The
  // next check does use isDockable, because the page has no isATarget.
  EXPECT_EQ(group->GetDockingSides(), 0x4000u) << "the page answers for its panel";
  EXPECT_FALSE(group->IsCurrentPanelDockable());
  // The names are read back only after the manager is gone. They are numbered in the order of
  // registration, Lead before Mate, and not in the order of the tabs.
  manager.reset();
  const pl::Profile& profile = pl::AppProfile();
  EXPECT_EQ(profile.GetProfileString(u"FloaterStates\\ThirdParty", u"Floater1", u""), u"Lead");
  EXPECT_EQ(profile.GetProfileString(u"FloaterStates\\ThirdParty", u"Floater2", u""), u"Mate");
}

}  // namespace
