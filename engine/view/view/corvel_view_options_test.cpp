// The view's option switches, its frame and the application around it: what
// a switch changes and that setting its current value changes nothing; the
// frame's title after edits outside the BODY; the application told when a
// view goes and when a page's layout is complete; the wait cursor around
// layout; a drag that activates the view.
#include <functional>
#include <string>

#include "engine/view/view/view_test_window.h"
#include "platform/win/paint/window_paint.h"

namespace {

// Counts the title refreshes it is asked for.
class TitleCountingFrame : public CorvelFrame {
  // RUNTIME_CLASS needs this pair of macros. It lets a test hand this class to Open, which takes
  // the frame's class and not a ready-made frame.
  DECLARE_DYNCREATE(TitleCountingFrame)

 public:
  void OnUpdateFrameTitle(BOOL addToTitle) override {
    // Counts first, then lets the base class do the real refresh, so the frame under test behaves
    // as an ordinary one.
    ++titleUpdates;
    CorvelFrame::OnUpdateFrameTitle(addToTitle);
  }
  // Static because the test names only the frame's class and never holds the object. The count
  // therefore outlives a frame, and a test has to zero it before measuring.
  static inline int titleUpdates = 0;
};
IMPLEMENT_DYNCREATE(TitleCountingFrame, CorvelFrame)

bool HasUpdateRegion(CorvelView* view) {
  // Passing FALSE only asks for the region and sends no erase message. The call returns zero when
  // nothing waits to be painted, so the rectangle itself is not used.
  RECT update;
  return ::GetUpdateRect(view->m_hWnd, &update, FALSE) != FALSE;
}

// For each switch, setting the current value must leave the view untouched. Setting the opposite
// value must cost exactly the rebuilds and updates listed in the table.
TEST_F(ViewWindowTest, SettingAnOptionToItsValueChangesNothingAndEachSwitchDoesItsPart) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    std::function<void(bool)> set;
    bool initial;
    // A switch can update without rebuilding: expanded tables expect 0 rebuilds and 1 update,
    // while the three border and map switches expect neither.
    int rebuilds;  // by switching away from the initial value
    int updates;
  };
  const Case cases[] = {
      {"invisible elements", [&](bool on) { view->SetShowInvisibleElements(on); }, true, 1, 1},
      {"table borders", [&](bool on) { view->SetShowTableBorders(on); }, true, 0, 0},
      {"layer borders", [&](bool on) { view->SetShowLayerBorders(on); }, true, 0, 0},
      {"image maps", [&](bool on) { view->SetShowImageMaps(on); }, true, 0, 0},
      {"visual aids hidden", [&](bool on) { view->SetHideAllVisualAids(on); }, false, 1, 1},
      {"expanded tables", [&](bool on) { view->SetExpandedTablesMode(on); }, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PumpUntilIdle();
    // The counters run on through all cases, so each case measures from its own baseline, taken
    // once earlier work has drained.
    const int rebuilds = view->RebuildCount();
    const int updates = view->UpdateCount();
    c.set(c.initial);
    // Asked before any pumping, because painting would empty the update region and hide a needless
    // invalidation.
    EXPECT_FALSE(HasUpdateRegion(view));
    EXPECT_EQ(view->RebuildCount(), rebuilds);
    EXPECT_EQ(view->UpdateCount(), updates);
    // The real change. Its layout may wait for the message loop, so the counts are read only after
    // the pump.
    c.set(!c.initial);
    PumpUntilIdle();
    EXPECT_EQ(view->RebuildCount(), rebuilds + c.rebuilds);
    EXPECT_EQ(view->UpdateCount(), updates + c.updates);
    EXPECT_TRUE(view->GetBlockList()->cursor >= 0) << "laid out again";
    // Puts the switch back so that the next case starts from the defaults. Hidden visual aids, for
    // example, must not still be on when expanded tables are tried. The work this causes is
    // drained at the top of the loop.
    c.set(c.initial);
  }
}

// The mode is written straight into the application double, as if a tool were in use, and a value
// of 0 afterwards shows that the view ended it.
TEST_F(ViewWindowTest, HidingImageMapsOrTheVisualAidsEndsADrawingTool) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.trackingMode = 5;
  // Both calls repeat the values a new view already has, so they must return without touching the
  // tool.
  view->SetShowImageMaps(true);
  view->SetHideAllVisualAids(false);
  EXPECT_EQ(double_.trackingMode, 5) << "unchanged options end nothing";
  view->SetShowImageMaps(false);
  EXPECT_EQ(double_.trackingMode, 0);
  // Image maps go back on before the mode is set again, so that the next check sees the effect of
  // hiding the aids alone.
  view->SetShowImageMaps(true);
  double_.trackingMode = 5;
  view->SetHideAllVisualAids(true);
  EXPECT_EQ(double_.trackingMode, 0);
  double_.trackingMode = 5;
  view->SetShowImageMaps(false);
  view->SetShowImageMaps(true);
  EXPECT_EQ(double_.trackingMode, 0) << "showing image maps while the aids are hidden ends it too";
}

// The setting has to outlive the view it was made on: the second view is opened after the first
// was closed and is constrained without being told.
TEST_F(ViewWindowTest, PreventingLayerOverlapsCarriesOverToViewsMadeLater) {
  CorvelView* first = Open("about.html");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->AreLayersConstrained());
  first->SetPreventLayerOverlaps(true);
  EXPECT_TRUE(first->AreLayersConstrained());
  CloseAll();
  CorvelView* second = Open("about.html");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->AreLayersConstrained());
  // Also returns the carried-over setting to off, the state this test expects to find at its
  // start.
  second->SetPreventLayerOverlaps(false);
  EXPECT_TRUE(second->IsDragDropEnabled());
  second->SetDragDropEnabled(false);
  EXPECT_FALSE(second->IsDragDropEnabled());
}

TEST_F(ViewWindowTest, AnEditOutsideTheBodyRefreshesTheFramesTitleOnceAndOneInsideItDoesNot) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(TitleCountingFrame));
  ASSERT_NE(view, nullptr);
  // Zeroed after opening, so that title refreshes made while the page loads are not counted.
  TitleCountingFrame::titleUpdates = 0;
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  // Start and end are the same position, so the text goes in before the first letter and replaces
  // nothing.
  RunRange inBody(RunPos{text, 0}, RunPos{text, 0}, 2);
  ASSERT_EQ(doc_->InsertText(inBody, u"Our ", 4), S_OK);
  EXPECT_EQ(TitleCountingFrame::titleUpdates, 0);
  ::Run* title = FindText(doc_->GetTitleRun(), u"About us");
  ASSERT_NE(title, nullptr);
  RunRange inTitle(RunPos{title, 0}, RunPos{title, 0}, 2);
  ASSERT_EQ(doc_->InsertText(inTitle, u"All ", 4), S_OK);
  // The count was still 0 after the BODY edit, so this single refresh comes from the TITLE edit
  // alone.
  EXPECT_EQ(TitleCountingFrame::titleUpdates, 1);
}

// The page is long enough that opening it leaves the layout unfinished. Completion can then be
// seen as a separate event, reported from idle work.
TEST_F(ViewWindowTest, TheApplicationHearsOnceWhenTheLayoutIsCompleteAndWhenTheViewGoes) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(double_.completedLayouts.empty()) << "only the visible band is laid out";
  double_.RunIdleUntilDone();
  ASSERT_EQ(double_.completedLayouts.size(), 1u);
  EXPECT_EQ(double_.completedLayouts[0], static_cast<void*>(view));
  // No idle work is left, and asking again must not report the same layout a second time.
  EXPECT_FALSE(double_.RunIdleOnce());
  EXPECT_EQ(double_.completedLayouts.size(), 1u);
  EXPECT_TRUE(double_.closedViews.empty());
  CloseAll();
  ASSERT_EQ(double_.closedViews.size(), 1u);
  // The view has been closed by now, so the pointer serves only as an address to compare and must
  // not be dereferenced.
  EXPECT_EQ(double_.closedViews[0], static_cast<void*>(view));
}

// The codes follow MFC's wait cursor calls: 1 shows it and -1 takes it away. The pair {1, -1}
// therefore means shown once and properly ended.
TEST_F(ViewWindowTest, ARebuildShowsTheWaitCursorOnceAndTypingNever) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  double_.waitCursorCodes.clear();
  view->RebuildView(false);
  EXPECT_EQ(double_.waitCursorCodes, (std::vector<int>{1, -1}));
  // The next step depends on this: with a complete layout, the update after the scroll would have
  // nothing left to run through.
  ASSERT_FALSE(view->GetBlockList()->complete);
  // Scrolled to the end of a page laid out only at its top: the layout has
  // to run through everything above the band.
  view->ScrollToPosition(POINT{0, view->GetDocExtent().cy - 700});
  // Cleared after the scroll, so that only the update's own codes are compared.
  double_.waitCursorCodes.clear();
  view->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(double_.waitCursorCodes, (std::vector<int>{1, -1}));
  view->ScrollToPosition(POINT{0, 0});
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Paragraph 2 "), 0}));
  view->RebuildView(false);
  // The rebuild shows the cursor itself, so its codes are dropped before typing starts. The layout
  // it leaves is what the typed letters have to cope with.
  double_.waitCursorCodes.clear();
  Type(view, "abc");
  PumpUntilIdle();
  EXPECT_TRUE(double_.waitCursorCodes.empty());
}

TEST_F(ViewWindowTest, ADragOverTheViewMakesItTheFramesActiveView) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CFrameWnd*>(frame_);
  ASSERT_NE(frame, nullptr);
  // Takes the active view away first. Otherwise the final check would pass even if ActivateForDrop
  // did nothing.
  frame->SetActiveView(nullptr);
  ASSERT_EQ(frame->GetActiveView(), nullptr);
  EXPECT_NE(view->ActivateForDrop(), 0);
  EXPECT_EQ(frame->GetActiveView(), view);
}

}  // namespace
