// Commands and state queries routed through real frames, views, documents
// and menus: the order of the targets, the layer commands that stand in for
// column-span commands, the common state rules, the command index checked
// against the tables, and a posted close command reaching its frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/command_index.h"
#include "engine/view/commands/command_route.h"
#include "engine/view/commands/command_rules.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/menu.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Commands no table of the editor handles yet: the first is probed on
// every target, the second on none.
constexpr UINT kUnhandledCommand = 30047;
constexpr UINT kUnprobedCommand = 31453;
// Shared by all probes: each appends its target's name, so the order of the entries is the order
// in which targets were asked.
std::vector<std::string> routeLog;

}  // namespace

// Returning FALSE from an ON_COMMAND_EX handler means "not handled", so the route goes on to the
// next target. With TRUE the log would end at the first probe.
#define ROUTE_PROBE(name)     \
  BOOL Probe(UINT) {          \
    routeLog.push_back(name); \
    return FALSE;             \
  }
#define ROUTE_PROBE_ENTRIES ON_COMMAND_EX(kUnhandledCommand, Probe)

class RouteProbeApp : public CWinApp {
 public:
  ROUTE_PROBE("application")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteProbeApp, CWinApp)
ROUTE_PROBE_ENTRIES
END_MESSAGE_MAP()

class RouteProbeMainFrame : public CFrameWnd {
 public:
  // Sends everything through the route under test, which comes back to this class's own table by a
  // qualified CCmdTarget call.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    return RouteMainFrameCommand(this, documentFrame, id, code, extra, info);
  }
  // Plays the active document frame. It is null until OpenWith sets it, and the route then goes
  // from the container straight to the main frame's table.
  CFrameWnd* documentFrame = nullptr;
  ROUTE_PROBE("main frame")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteProbeMainFrame, CFrameWnd)
ROUTE_PROBE_ENTRIES
END_MESSAGE_MAP()

class RouteProbeContainer : public CCmdTarget {
 public:
  ROUTE_PROBE("panel container")
  DECLARE_MESSAGE_MAP()
};
// Besides the common probe, the container and the document also probe the close command. The view
// and the frame do not, so a close that the frame handles logs just "panel container" and
// "document".
BEGIN_MESSAGE_MAP(RouteProbeContainer, CCmdTarget)
ROUTE_PROBE_ENTRIES
ON_COMMAND_EX(kCloseDocumentCommand, Probe)
END_MESSAGE_MAP()

// Stands in for the product frame, whose table comes before CorvelFrame's.
class RouteProbeFrame : public CorvelFrame {
  // The document template creates its document, frame and view from their runtime classes, which
  // is why these three probe classes need the DYNCREATE macros.
  DECLARE_DYNCREATE(RouteProbeFrame)

 public:
  ROUTE_PROBE("frame")
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteProbeFrame, CorvelFrame)
BEGIN_MESSAGE_MAP(RouteProbeFrame, CorvelFrame)
ROUTE_PROBE_ENTRIES
END_MESSAGE_MAP()

class RouteProbeDoc : public CZCorvelDoc {
  DECLARE_DYNCREATE(RouteProbeDoc)

 public:
  ROUTE_PROBE("document")
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteProbeDoc, CZCorvelDoc)
BEGIN_MESSAGE_MAP(RouteProbeDoc, CZCorvelDoc)
ROUTE_PROBE_ENTRIES
ON_COMMAND_EX(kCloseDocumentCommand, Probe)
END_MESSAGE_MAP()

class RouteProbeView : public CZCorvelView {
  DECLARE_DYNCREATE(RouteProbeView)

 public:
  ROUTE_PROBE("view")
  int SelectedLayerCount() override { return layersSelected; }
  // Logs the id that arrived, for example "view 32152". Even single ids are mapped with
  // ON_COMMAND_RANGE, because that form passes the id to the handler.
  void OnSameSize(UINT id) { routeLog.push_back("view " + std::to_string(id)); }
  // Returned by SelectedLayerCount, so a test can choose the layer count without selecting
  // anything in the page.
  int layersSelected = 0;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteProbeView, CZCorvelView)
BEGIN_MESSAGE_MAP(RouteProbeView, CZCorvelView)
ROUTE_PROBE_ENTRIES
ON_COMMAND_RANGE(kIncreaseColumnSpanCommand, kIncreaseColumnSpanCommand, OnSameSize)
ON_COMMAND_RANGE(kDecreaseColumnSpanCommand, kDecreaseColumnSpanCommand, OnSameSize)
ON_COMMAND_RANGE(kSameWidthCommand, kSameHeightCommand, OnSameSize)
END_MESSAGE_MAP()

namespace {

// Kept outside the fixture because the route service takes a plain function pointer, which cannot
// carry a fixture object.
RouteProbeContainer* activeRouteContainer = nullptr;
CCmdTarget* ActiveRouteContainer() { return activeRouteContainer; }

// Builds an application, a main frame and a panel container for each test. A test then calls Open
// or OpenWith to load a sample page, which connects the document frame to the main frame and
// empties the log. The destructor undoes this in reverse and resets the static state that would
// outlast the test.
class CommandRouteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  CommandRouteTest() {
    routeLog.clear();
    activeRouteContainer = &container_;
    GetEditorRouteServices().activePanelContainer = ActiveRouteContainer;
    main_ = new RouteProbeMainFrame;
    main_->Create(nullptr, u"main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 700});
    // The document frame's route finds the main frame through this pointer; without it the main
    // frame's table would be left out.
    app_.m_pMainWnd = main_;
  }
  ~CommandRouteTest() override {
    // Documents close first, while the main frame and the panel container that their frames route
    // to still exist.
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    app_.m_pMainWnd = nullptr;
    // No delete follows, because a CFrameWnd deletes itself once its window is destroyed.
    main_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // The services object is static, so a hook left in place would lead the next route to a
    // container that is gone.
    GetEditorRouteServices().activePanelContainer = nullptr;
    CorvelFrame::SetApplicationStartedHidden(false);
  }

  RouteProbeView* Open(bool hiddenStart = false) {
    return dynamic_cast<RouteProbeView*>(OpenWith(RUNTIME_CLASS(RouteProbeDoc), RUNTIME_CLASS(RouteProbeFrame),
                                                  RUNTIME_CLASS(RouteProbeView), hiddenStart));
  }
  CorvelView* OpenWith(CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass, bool hiddenStart) {
    // Has to be set before the document is opened, since opening it is what creates the frame.
    CorvelFrame::SetApplicationStartedHidden(hiddenStart);
    auto* pages = new CMultiDocTemplate(1, docClass, frameClass, viewClass);
    // The application owns the template from here on and frees it.
    app_.AddDocTemplate(pages);
    const std::string page = (std::filesystem::path(pl::SourceDir()) / "samples" / "site" / "about.html").string();
    CDocument* doc = pages->OpenDocumentFile(CString(pl::FromUtf8(page)).GetString());
    // A page that does not open, or opens without a view, gives null; tests stop on that with
    // ASSERT_NE before they touch frame_.
    if (!doc || doc->GetViews().empty()) return nullptr;
    auto* view = dynamic_cast<CorvelView*>(doc->GetViews().front());
    frame_ = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
    main_->documentFrame = frame_;
    // The document frame's route starts at its active view, so the view and its document would not
    // be asked without this.
    frame_->SetActiveView(view);
    PumpUntilIdle();
    // Cleared after the pump, so that probes reached while opening do not count in the test.
    routeLog.clear();
    return view;
  }

  // Each id's menu state after the menu's update against the main frame.
  std::vector<UINT> MenuStates(const std::vector<UINT>& ids) {
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT id : ids) menu.AppendMenu(MF_STRING, id, u"item");
    // TRUE asks the framework to grey items that have no handler; the kUnprobedCommand check
    // depends on it.
    AfxUpdateMenuItems(&menu, main_, TRUE);
    std::vector<UINT> states;
    // Other state bits are masked out, so 0 means enabled and unchecked.
    for (UINT id : ids) states.push_back(menu.GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    return states;
  }

  // Declared ahead of app_, so the service doubles are built before the application and destroyed
  // after it.
  DocumentTestServices services_;
  ViewServicesDouble double_;
  RouteProbeApp app_;
  RouteProbeContainer container_;
  RouteProbeMainFrame* main_ = nullptr;
  CorvelFrame* frame_ = nullptr;
};

TEST_F(CommandRouteTest, TargetsAreAskedInRouteOrder) {
  ASSERT_NE(Open(), nullptr);
  // Every probe declines, so the route runs to its end and the result is FALSE.
  EXPECT_FALSE(main_->OnCmdMsg(kUnhandledCommand, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(routeLog,
            (std::vector<std::string>{"panel container", "view", "document", "frame", "main frame", "application"}));
  // The frame's tables take the close command; main frame and application
  // are not asked.
  routeLog.clear();
  // Closing marks only a visible frame, and the last check reads that mark.
  frame_->ShowWindow(SW_SHOW);
  EXPECT_TRUE(main_->OnCmdMsg(kCloseDocumentCommand, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(routeLog, (std::vector<std::string>{"panel container", "document"}));
  EXPECT_TRUE(frame_->IsClosedByScript());
}

TEST_F(CommandRouteTest, ColumnSpanCommandsActOnLayersWhenTwoAreSelected) {
  RouteProbeView* view = Open();
  ASSERT_NE(view, nullptr);
  const struct {
    int layers;
    UINT sent;
    UINT ran;
  } cases[] = {
      {0, kDecreaseColumnSpanCommand, kDecreaseColumnSpanCommand},
      {1, kIncreaseColumnSpanCommand, kIncreaseColumnSpanCommand},
      {2, kDecreaseColumnSpanCommand, kSameWidthCommand},
      {2, kIncreaseColumnSpanCommand, kSameHeightCommand},
      {3, kSameWidthCommand, kSameWidthCommand},
  };
  for (const auto& c : cases) {
    view->layersSelected = c.layers;
    routeLog.clear();
    // Sent as a window message because RouteDocumentFrameCommand does not map ids itself. The log
    // must hold exactly one entry, so the original command must not run as well.
    frame_->SendMessage(WM_COMMAND, c.sent, 0);
    EXPECT_EQ(routeLog, (std::vector<std::string>{"view " + std::to_string(c.ran)})) << c.layers << " " << c.sent;
  }
}

TEST_F(CommandRouteTest, MenusFollowTheCommonRules) {
  ASSERT_NE(Open(), nullptr);
  // Frame-live with a handler and nobody deciding: enabled; an id whose
  // group has no handler yet: greyed.
  EXPECT_EQ(MenuStates({kCloseDocumentCommand, kGridSettingsCommand, kUnprobedCommand, kShowGridCommand}),
            (std::vector<UINT>{0, 0, MF_GRAYED, 0}));
  // The command toggles the grid; sending it a second time below checks the unchecked state and
  // leaves the setting as it was.
  frame_->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  EXPECT_EQ(MenuStates({kShowGridCommand}), (std::vector<UINT>{MF_CHECKED}));
  frame_->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  EXPECT_EQ(MenuStates({kShowGridCommand}), (std::vector<UINT>{0}));
}

TEST_F(CommandRouteTest, AHiddenStartFrameGreysItsLiveCommands) {
  ASSERT_NE(Open(true), nullptr);
  EXPECT_TRUE(frame_->IsHiddenStart());
  // The first two follow FrameLive. The grid pair is marked Own, which ApplyStateRule leaves
  // undecided, so their greying has to come from their own state handlers.
  EXPECT_EQ(MenuStates({kCloseDocumentCommand, kGridSettingsCommand, kShowGridCommand, kSnapToGridCommand}),
            (std::vector<UINT>{MF_GRAYED, MF_GRAYED, MF_GRAYED, MF_GRAYED}));
}

TEST_F(CommandRouteTest, APostedCloseCommandReachesItsFrame) {
  ASSERT_NE(Open(), nullptr);
  frame_->ShowWindow(SW_SHOW);
  // PostMessage only queues the command, so the mark is still missing on the next line and appears
  // after the pump.
  frame_->PostMessage(WM_COMMAND, kCloseDocumentCommand, 0);
  EXPECT_FALSE(frame_->IsClosedByScript());
  PumpUntilIdle();
  EXPECT_TRUE(frame_->IsClosedByScript());
  // Removes the first mark, so that the hidden-frame half can show that no new one is set.
  frame_->ClearClosedByScript();
  frame_->ShowWindow(SW_HIDE);
  frame_->PostMessage(WM_COMMAND, kCloseDocumentCommand, 0);
  PumpUntilIdle();
  EXPECT_FALSE(frame_->IsClosedByScript()) << "only a visible frame is marked";
}

// Opens the plain classes instead of the probes, whose extra map entries would count as handlers.
TEST_F(CommandRouteTest, TheIndexNamesTheTableThatHandlesEachId) {
  CorvelView* view =
      OpenWith(RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView), false);
  ASSERT_NE(view, nullptr);
  for (const CommandIndexEntry& entry : EditorCommandIndex()) {
    for (UINT id = entry.first; id <= entry.last; ++id) {
      CCmdTarget* owner = entry.target == CommandTarget::View    ? static_cast<CCmdTarget*>(view)
                          : entry.target == CommandTarget::Frame ? static_cast<CCmdTarget*>(frame_)
                                                                 : static_cast<CCmdTarget*>(&app_);
      // With an info structure passed in, OnCmdMsg only reports whether a handler exists and does
      // not run it, so no command takes effect here.
      AFX_CMDHANDLERINFO info{nullptr, nullptr};
      EXPECT_EQ(owner->CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, &info), entry.hasCommand) << id;
      for (CCmdTarget* other :
           {static_cast<CCmdTarget*>(view), static_cast<CCmdTarget*>(frame_), static_cast<CCmdTarget*>(&app_)}) {
        if (other == owner) continue;
        EXPECT_FALSE(other->CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id << " on another table";
      }
      CCmdUI ui;
      ui.m_nID = id;
      // A state handler that calls ContinueRouting makes OnCmdMsg return FALSE, as FrameLive does
      // on a live frame. The two flags catch such handlers.
      const bool hasState = owner->CCmdTarget::OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr) ||
                            ui.m_bEnableChanged || ui.m_bContinueRouting;
      EXPECT_EQ(hasState, entry.state != StateRule::None) << id;
      // Comparing addresses also catches overlapping ranges, where an earlier entry would be found
      // instead.
      EXPECT_EQ(FindCommandIndexEntry(id), &entry);
    }
  }
  EXPECT_EQ(FindCommandIndexEntry(kUnhandledCommand), nullptr);
  EXPECT_EQ(FindCommandIndexEntry(kUnprobedCommand), nullptr);
}

TEST(CommonStateRules, DecideOrPassOn) {
  // The facts stand in the order hidden start, modal, no-frames content, layout mode, and {}
  // leaves all four false. The enabled column is not read in rows that are undecided or passed on.
  const struct {
    StateRule rule;
    StateRuleFacts facts;
    bool decided;
    bool enabled;  // when decided and not passed on
    bool passedOn;
  } cases[] = {
      {StateRule::Always, {}, true, true, false},
      {StateRule::Never, {}, true, false, false},
      {StateRule::NotModal, {false, true, false, false}, true, false, false},
      {StateRule::NotModal, {}, true, true, false},
      {StateRule::FrameLive, {true, false, false, false}, true, false, false},
      {StateRule::FrameLive, {}, true, true, true},
      {StateRule::ViewLive, {true, false, false, false}, true, false, false},
      {StateRule::ViewLive, {}, true, true, false},
      {StateRule::NotNoframes, {false, false, true, false}, true, false, false},
      {StateRule::NotNoframes, {}, true, true, true},
      {StateRule::NotLayout, {false, false, false, true}, true, false, false},
      {StateRule::NotLayout, {}, false, true, false},
      {StateRule::Own, {}, false, true, false},
  };
  for (const auto& c : cases) {
    // A fresh object for each row, so flags set by one rule cannot leak into the next.
    CCmdUI ui;
    ui.m_nID = 1;
    EXPECT_EQ(ApplyStateRule(c.rule, &ui, c.facts), c.decided) << static_cast<int>(c.rule);
    EXPECT_EQ(ui.m_bContinueRouting != FALSE, c.passedOn) << static_cast<int>(c.rule);
    if (c.decided && !c.passedOn) {
      EXPECT_EQ(ui.m_bEnabled != FALSE, c.enabled) << static_cast<int>(c.rule);
    }
  }
}

TEST(CommonStateRules, NotModalWhileAModalLoopRuns) {
  EXPECT_FALSE(StateRuleFactsFor(nullptr, nullptr).modal);
  // Must be paired with LeaveModalDepth below, or later tests would still find a modal state.
  EnterModalDepth();
  EXPECT_TRUE(StateRuleFactsFor(nullptr, nullptr).modal);
  CCmdUI ui;
  ApplyStateRule(StateRule::NotModal, &ui, StateRuleFactsFor(nullptr, nullptr));
  EXPECT_FALSE(ui.m_bEnabled);
  LeaveModalDepth();
}

}  // namespace
