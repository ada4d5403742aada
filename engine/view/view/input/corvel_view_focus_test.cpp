// The view and the focus with real windows: a frame that is not the active
// frame takes the focus itself; a range stays shown while one of the
// program's tool windows has the focus and a caret does not; the pointer
// leaving the window ends a rollover; the ruler and the layer options.
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/selection/rollover_target.h"
#include "engine/view/services/view_shell_services_double.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/input/mouse_leave.h"

namespace {

// Keeps the focus it is given instead of handing it to its active view, as
// an MDI child does until it is activated.
class FocusKeepingFrame : public CorvelFrame {
  DECLARE_DYNCREATE(FocusKeepingFrame)

 public:
  void OnSetFocus(CWnd*) override { ++focusTaken; }
  static inline int focusTaken = 0;
};
IMPLEMENT_DYNCREATE(FocusKeepingFrame, CorvelFrame)

class RecordingRuler : public FrameRuler {
 public:
  void SetOrigin(int x, int y, CView* owner, bool redraw) override {
    origin = POINT{x, y};
    originOwner = owner;
    redrawn = redraw;
  }
  void SetUnits(int value, bool) override { units = value; }
  POINT GetOrigin(CView*) const override { return reported; }
  int GetUnits() const override { return reportedUnits; }
  void TrackCursor() override {}
  POINT origin{-1, -1};
  CView* originOwner = nullptr;
  bool redrawn = false;
  int units = -1;
  POINT reported{0, 0};
  int reportedUnits = 0;
};

class RulerFrame : public CorvelFrame {
  DECLARE_DYNCREATE(RulerFrame)

 public:
  FrameRuler* GetRuler() override { return &ruler; }
  static inline RecordingRuler ruler;
};
IMPLEMENT_DYNCREATE(RulerFrame, CorvelFrame)

class EndCountingRollover : public RolloverMixin {
 public:
  void OnRolloverEnd(POINT, CorvelView* view) override {
    ++ends;
    endedIn = view;
  }
  int ends = 0;
  CorvelView* endedIn = nullptr;
};

class OtherProvider : public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange*, HWND* window) override {
    if (kind) *kind = 0;
    if (window) *window = nullptr;
    return S_FALSE;
  }
};

class ViewFocusTest : public ViewWindowTest {
 protected:
  ~ViewFocusTest() override {
    for (CWnd* window : windows_) {
      window->DestroyWindow();
      delete window;
    }
  }
  // A window that can take the focus: a top-level one, or a child.
  CWnd* MakeWindow(CWnd* parent = nullptr) {
    auto* window = new CWnd;
    windows_.insert(windows_.begin(), window);
    const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    EXPECT_TRUE(window->CreateEx(0, nullptr, u"tool", style, 0, 0, 60, 40, parent ? parent->m_hWnd : nullptr, nullptr));
    return window;
  }
  // Four words of the page's first paragraph as the view's range.
  void SelectSomeWords(CorvelView* view) {
    ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
    ASSERT_EQ(view->SelectRange(false, 0, RunRange(RunPos{text, 4}, RunPos{text, 20}, 2), true, true),
              CorvelView::kSelected);
  }

  ViewShellServicesDouble shell_;
  std::vector<CWnd*> windows_;
};

TEST_F(ViewFocusTest, AViewWhoseFrameIsNotTheActiveFrameGivesTheFocusToTheFrame) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(FocusKeepingFrame));
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = frame_;
  auto* corvelFrame = dynamic_cast<CorvelFrame*>(frame);
  MakeWindow()->SetFocus();
  PumpUntilIdle();
  ASSERT_FALSE(view->HasFocus());
  shell_.mdiMode = true;
  FocusKeepingFrame::focusTaken = 0;
  const int enabledBefore = double_.floatingPanelsEnabled;
  corvelFrame->SetViewDocument(nullptr);
  view->SetFocus();
  PumpUntilIdle();
  EXPECT_FALSE(view->HasFocus());
  EXPECT_EQ(::GetFocus(), frame->m_hWnd);
  EXPECT_EQ(FocusKeepingFrame::focusTaken, 1);
  EXPECT_EQ(double_.floatingPanelsEnabled, enabledBefore);
  EXPECT_EQ(corvelFrame->GetViewDocument(), nullptr);

  // Once it is the active frame the view takes the focus: the panels take
  // input again, the frame shows the view's page and the view is the
  // current selection provider.
  shell_.activeFrame = frame;
  OtherProvider other;
  SelectionProviderEntry* otherEntry = nullptr;
  ASSERT_EQ(double_.Manager().AddProvider(&other, &otherEntry), S_OK);
  double_.Manager().ActivateProvider(otherEntry);
  view->SetFocus();
  PumpUntilIdle();
  EXPECT_TRUE(view->HasFocus());
  EXPECT_FALSE(view->IsFocusInOwnTool());
  EXPECT_EQ(double_.floatingPanelsEnabled, enabledBefore + 1);
  EXPECT_EQ(corvelFrame->GetViewDocument(), doc_);
  ICorvelSelection* current = nullptr;
  while (!double_.Manager().Update()) {
  }
  ASSERT_EQ(double_.Manager().GetSelection(&current), S_OK);
  ICorvelSelectionProvider* provider = nullptr;
  ASSERT_EQ(current->GetProvider(&provider), S_OK);
  EXPECT_EQ(provider, static_cast<ICorvelSelectionProvider*>(view));
  double_.Manager().RemoveProvider(otherEntry);

  // Nothing at all while the application only administers a site.
  MakeWindow()->SetFocus();
  shell_.administerOnly = true;
  view->SetFocus();
  PumpUntilIdle();
  EXPECT_FALSE(view->HasFocus());
}

TEST_F(ViewFocusTest, WhileTheProgramOnlyAdministersSitesAViewIsNeitherBuiltNorSized) {
  shell_.administerOnly = true;
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsReady());
  EXPECT_EQ(view->RebuildCount(), 0);
  EXPECT_EQ(view->GetBlockList()->cursor, -1);
  EXPECT_EQ(view->GetClientWidth(), 0);
  view->RebuildView(true);
  EXPECT_EQ(view->RebuildCount(), 0);
  // Its frame edits nothing for the rest of its life; a page opened once
  // the program edits again builds and sizes its view.
  shell_.administerOnly = false;
  WriteLongPage("again.html", 3);
  CorvelView* again = Open("again.html");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsReady());
  EXPECT_GT(again->GetClientWidth(), 0);
  EXPECT_GE(again->GetBlockList()->cursor, 0);
}

TEST_F(ViewFocusTest, AFrameThatHandsTheFocusBackToItsViewDoesNotGoRoundForEver) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  MakeWindow()->SetFocus();
  PumpUntilIdle();
  // An ordinary frame gives the focus to its active view, this one.
  shell_.mdiMode = true;
  view->SetFocus();
  PumpUntilIdle();
  EXPECT_TRUE(view->HasFocus());
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
}

TEST_F(ViewFocusTest, ARangeStaysShownWhileOneOfTheProgramsToolWindowsHasTheFocus) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  CWnd* panel = MakeWindow();
  shell_.panelFrames.insert(panel);
  CWnd* panelChild = MakeWindow(panel);
  CWnd* toolbarItem = MakeWindow();
  shell_.toolbarItems.insert(toolbarItem);
  CWnd* spelling = MakeWindow();
  shell_.spellingDialogs.insert(spelling);
  CWnd* spellingButton = MakeWindow(spelling);
  // Plug-ins play in child windows of the page.
  CWnd* page = MakeWindow();
  CWnd* movie = MakeWindow(page);
  shell_.pluginTypes[movie] = u"application/x-zandor-vyrel";
  CWnd* otherPlugin = MakeWindow(page);
  shell_.pluginTypes[otherPlugin] = u"video/x-other";
  CWnd* plain = MakeWindow();
  // The find dialog as a window of its class (its controls do not matter);
  // it frees itself with its window.
  auto* find = new SearchDialog;
  ASSERT_TRUE(find->CreateEx(0, nullptr, u"Find", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CWnd* findField = MakeWindow(find);
  const struct {
    const char* name;
    CWnd* window;
    bool ownTool;
  } cases[] = {
      {"floating panel", panel, true},
      {"control in a panel", panelChild, true},
      {"script toolbar item", toolbarItem, true},
      {"spelling dialog", spelling, true},
      {"button of the spelling dialog", spellingButton, true},
      {"movie plug-in", movie, true},
      {"another plug-in", otherPlugin, false},
      {"plain window", plain, false},
      {"find dialog", find, true},
      {"field of the find dialog", findField, true},
  };
  ViewSelectionController* selection = view->GetViewSelection();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view->IsOwnToolWindow(c.window), c.ownTool);
    view->SetFocus();
    SelectSomeWords(view);
    PumpUntilIdle();
    ASSERT_TRUE(selection->shown);
    c.window->SetFocus();
    PumpUntilIdle();
    EXPECT_FALSE(view->HasFocus());
    EXPECT_EQ(view->IsFocusInOwnTool(), c.ownTool);
    EXPECT_EQ(selection->shown != 0, c.ownTool);
    EXPECT_EQ(view->IsSelectionActive(), c.ownTool);
    EXPECT_EQ(view->ShouldShowSelectionHighlight(), c.ownTool);
  }

  ::DestroyWindow(find->m_hWnd);

  // A caret counts as inactive without the focus, even in a tool window.
  view->SetFocus();
  ASSERT_TRUE(view->PlaceCaret(selection->range.start));
  panel->SetFocus();
  PumpUntilIdle();
  EXPECT_TRUE(view->IsFocusInOwnTool());
  EXPECT_FALSE(selection->shown);
  EXPECT_FALSE(view->IsSelectionActive());
}

TEST_F(ViewFocusTest, ARangeKeptForAPanelGoesWhenTheViewIsDeactivated) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  CWnd* panel = MakeWindow();
  shell_.panelFrames.insert(panel);
  SelectSomeWords(view);
  panel->SetFocus();
  PumpUntilIdle();
  ASSERT_TRUE(view->GetViewSelection()->shown);
  frame_->SetActiveView(nullptr);
  EXPECT_FALSE(view->IsActive());
  EXPECT_FALSE(view->IsFocusInOwnTool());
  EXPECT_FALSE(view->GetViewSelection()->shown);
}

TEST_F(ViewFocusTest, FocusInAnotherDocumentsViewHidesTheRange) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  CorvelDoc* first = doc_;
  SelectSomeWords(view);
  CorvelView* other = Open("index.html");
  ASSERT_NE(other, nullptr);
  ASSERT_NE(doc_, first);
  EXPECT_FALSE(view->IsOwnToolWindow(other));
  EXPECT_FALSE(view->IsOwnToolWindow(nullptr));
  EXPECT_FALSE(view->IsOwnToolWindow(frame_));
  shell_.headViews.insert(other);
  EXPECT_FALSE(view->IsOwnToolWindow(other));
  view->SetFocus();
  PumpUntilIdle();
  ASSERT_TRUE(view->GetViewSelection()->shown);
  other->SetFocus();
  PumpUntilIdle();
  EXPECT_FALSE(view->IsFocusInOwnTool());
  EXPECT_FALSE(view->GetViewSelection()->shown);
  EXPECT_FALSE(view->IsSelectionActive());
}

TEST_F(ViewFocusTest, LeavingTheWindowEndsTheRolloverUnderThePointer) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  EndCountingRollover headerBar;
  view->SetRolloverTarget(&headerBar);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pl::WidgetOf(view->m_hWnd), &leave);
  PumpUntilIdle();
  EXPECT_EQ(headerBar.ends, 1);
  EXPECT_EQ(headerBar.endedIn, view);
  EXPECT_EQ(view->GetRolloverTarget(), nullptr);
  // Leaving again with nothing under the pointer is quiet.
  view->SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(headerBar.ends, 1);
  // A target that goes first leaves no dangling hold.
  {
    EndCountingRollover layerTab;
    view->SetRolloverTarget(&layerTab);
  }
  EXPECT_EQ(view->GetRolloverTarget(), nullptr);
  view->SendMessage(WM_MOUSELEAVE, 0, 0);
}

TEST_F(ViewFocusTest, TheFramesRulerFollowsTheActiveViewAndReportsBack) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(RulerFrame));
  ASSERT_NE(view, nullptr);
  RecordingRuler& ruler = RulerFrame::ruler;
  ruler.reported = POINT{12, 30};
  ruler.reportedUnits = CorvelView::kCentimeters;
  view->ReadRulerOrigin();
  view->ReadRulerUnits();
  EXPECT_EQ(view->GetRulerOrigin().x, 12);
  EXPECT_EQ(view->GetRulerUnits(), CorvelView::kCentimeters);
  ruler = RecordingRuler();
  MakeWindow()->SetFocus();
  view->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(ruler.origin.x, 12);
  EXPECT_EQ(ruler.origin.y, 30);
  EXPECT_EQ(ruler.originOwner, view);
  EXPECT_TRUE(ruler.redrawn);
  EXPECT_EQ(ruler.units, CorvelView::kCentimeters);
  // A view that is not the frame's active view leaves the ruler alone.
  frame_->SetActiveView(nullptr, FALSE);
  ruler = RecordingRuler();
  view->SyncRuler(false);
  EXPECT_EQ(ruler.units, -1);
}

TEST_F(ViewFocusTest, ConversionOptionsSetTheGridOverlapsAndTheLayersPanel) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  GridSettings stored;
  static GridSettings* storedSettings = nullptr;
  storedSettings = &stored;
  ProgramGridAccess& access = GetProgramGridAccess();
  const ProgramGridAccess saved = access;
  access.store = [](const GridSettings& settings) { *storedSettings = settings; };

  view->ApplyLayerConversionOptions(true, true, true, true);
  EXPECT_TRUE(view->AreLayersConstrained());
  EXPECT_TRUE(stored.visible);
  EXPECT_TRUE(stored.snap);
  EXPECT_TRUE(view->GetGrid().settings.visible);
  EXPECT_TRUE(view->GetGrid().settings.snap);
  // A missing panel is made when it is to show.
  EXPECT_EQ(shell_.panelCalls, std::vector<std::string>{"toggle 9"});
  EXPECT_TRUE(shell_.panels[9].visible);

  // A shown panel to hide is toggled, and raised either way; a hidden one
  // to stay hidden is only raised.
  shell_.panelCalls.clear();
  view->ApplyLayerConversionOptions(false, true, false, false);
  EXPECT_FALSE(view->AreLayersConstrained());
  EXPECT_FALSE(stored.visible);
  EXPECT_FALSE(view->GetGrid().settings.visible);
  EXPECT_EQ(shell_.panelCalls, (std::vector<std::string>{"toggle 9", "raise 9"}));
  shell_.panelCalls.clear();
  view->ApplyLayerConversionOptions(false, false, false, false);
  EXPECT_EQ(shell_.panelCalls, std::vector<std::string>{"raise 9"});
  EXPECT_FALSE(shell_.panels[9].visible);
  // Without a panel and without showing it, nothing is made.
  shell_.panels.clear();
  shell_.panelCalls.clear();
  view->ApplyLayerConversionOptions(false, false, false, false);
  EXPECT_TRUE(shell_.panelCalls.empty());
  access = saved;
}

}  // namespace
