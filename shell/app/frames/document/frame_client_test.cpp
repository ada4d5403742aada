// A page frame's editing area in the running program: the head row over
// the ruler and its frameset view, the rows as the settings or the last
// frame left them and as a closing frame leaves them, the head row's
// toggle and library items, and the editing aids shared by its views.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/frame_spelling_session.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/reg/profile.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// Toolbars that remember what reached them.
class NotedToolbars : public FrameToolbars {
 public:
  // Just one id is held in shown, so showing a second toolbar replaces the first, and hiding,
  // whatever the id, leaves the string empty.
  bool IsToolbarVisible(const CString& id) const override { return id == shown; }
  void ShowToolbar(const CString& id, bool show) override { shown = show ? id : CString(); }
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                        const CString& value) override {
    // The four arguments are joined into one string, such as Edit/Undo/tooltip=Take back, so a
    // single comparison checks them all; a later call overwrites it.
    attribute = toolbarId + u"/" + itemId + u"/" + name + u"=" + value;
  }
  // Exactly one item exists, Undo on Edit, which lets a test see both a found and a missing item.
  bool HasItem(const CString& toolbarId, const CString& itemId) const override {
    return toolbarId == u"Edit" && itemId == u"Undo";
  }
  void SetShowIconLabels(bool show) override { labels = show; }
  bool ShowsIconLabels() const override { return labels; }
  void ArrangeOnOwn() override { layout = u"own"; }
  void TakeFirstLayout(const FrameToolbars* neighbour) override {
    // Together with ArrangeOnOwn this leaves one of three words in layout: own, copied when a
    // neighbour was given, default when it was null. The last call wins.
    layout = neighbour != nullptr ? u"copied" : u"default";
    copiedFrom = neighbour;
  }
  // Counted in a static, because the object is gone by the time a test looks.
  ~NotedToolbars() override { ++destroyed; }
  CString shown;
  CString attribute;
  bool labels = false;
  CString layout;
  // Kept for comparing identity, not for use: the neighbour's toolbars belong to another frame and
  // may go first.
  const FrameToolbars* copiedFrom = nullptr;
  UINT firstControlId = 0;
  // Nothing sets this back to zero, so a test takes the count beforehand and compares the
  // difference.
  static inline int destroyed = 0;
};

// A spelling session that counts the sessions gone.
class CountedSpellingSession : public FrameSpellingSession {
 public:
  ~CountedSpellingSession() override { ++ended; }
  static inline int made = 0;
  static inline int ended = 0;
};

// Counts in the maker while the destructor counts the end, so made and ended together show whether
// a frame asked once and let its session go.
std::unique_ptr<FrameSpellingSession> MakeCountedSpellingSession(CorvelFrame*) {
  ++CountedSpellingSession::made;
  return std::make_unique<CountedSpellingSession>();
}

std::unique_ptr<FrameToolbars> MakeNotedToolbars(CFrameWnd* frame, CWnd*, UINT& controlIds) {
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  auto toolbars = std::make_unique<NotedToolbars>();
  // The count is recorded as it stands on entry and isn't advanced here, so the number shows how
  // many ids the frame had already given out.
  toolbars->firstControlId = controlIds;
  return toolbars;
}

// Runs each test in the started program. Row and Setting read back what a frame shows and what it
// stored, so the tests can compare a live frame with the profile it was made from or wrote on
// closing.
class FrameClientTest : public ProgramRunTest {
 protected:
  // The start's blank page would hand its rows and aids to the next frame:
  // hidden, it hands on nothing and the settings count.
  void SetUp() override {
    // The base set-up comes first, since the application and its start frame, used on the next
    // line, come from it.
    ProgramRunTest::SetUp();
    if (CorvelFrame* start = app_->GetFrameManager()->GetActiveFrame()) start->ShowWindow(SW_HIDE);
  }
  // In a new frame (made after the test's settings), then shown.
  CZCorvelFrame* Open(const std::string& name, const char16_t* type = u"HTML") { return OpenInNewFrame(name, type); }
  // GetRowInfo fills both numbers by reference; the row's minimum is dropped and its height
  // returned.
  static int Row(CZCorvelFrame* frame, int row) {
    int current = 0, minimum = 0;
    frame->HeadSplitter()->GetRowInfo(row, current, minimum);
    return current;
  }
  // An absent value reads as the empty string, which matches neither TRUE nor FALSE, so a setting
  // that was never written fails the comparison.
  static CString Setting(const char16_t* group, const char16_t* value) {
    return pl::AppProfile().GetProfileString(group, value, u"");
  }
};

TEST_F(FrameClientTest, HeadRowAboveTheRulerWithTheFramesetViewAndItsToggle) {
  // The three settings go in before the frame is made, as it takes them while it is built: the 80
  // comes back as the head row's height and centimeters as the ruler's units, 2.
  pl::AppProfile().WriteProfileString(u"Settings", u"HeadContentVisible", u"TRUE");
  pl::AppProfile().WriteProfileInt(u"Settings", u"HeadContentHeight", 80);
  pl::AppProfile().WriteProfileString(u"Ruler Defaults", u"Units", u"centimeters");
  CZCorvelFrame* frame = Open("rows.html");
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 800, 600);
  PumpUntilIdle();
  WysiwygSplitterWnd* splitter = frame->HeadSplitter();
  ASSERT_NE(splitter, nullptr);
  // The splitter carries the id of the frame's first pane, the window to which the framework's
  // layout gives the space left by the control bars.
  EXPECT_EQ(splitter->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_NE(dynamic_cast<CorvelHeaderView*>(splitter->GetPane(WysiwygSplitterWnd::kHeadRow, 0)), nullptr);
  auto* ruler = dynamic_cast<CRulerWnd*>(splitter->GetPane(WysiwygSplitterWnd::kDesignRow, 0));
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(ruler->units, 2);
  EXPECT_EQ(frame->GetRulerWnd(), ruler);
  // The editing views drive this ruler: the page's view keeps its units on
  // taking the focus.
  ASSERT_NE(frame->GetRuler(), nullptr);
  EXPECT_EQ(frame->GetRuler()->GetUnits(), 2);
  if (CView* page = frame->GetActiveView()) page->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(ruler->units, 2);
  ASSERT_NE(frame->GetFramesetView(), nullptr);
  // The design row's pane is the ruler, and the frameset view sits inside it, so the view is
  // reached through the ruler and not as a pane of the splitter.
  EXPECT_EQ(ruler->GetHostedView(), frame->GetFramesetView());
  EXPECT_NE(dynamic_cast<CorvelView*>(frame->GetActiveView()), nullptr) << "the frame's page view is active";
  EXPECT_EQ(Row(frame, WysiwygSplitterWnd::kHeadRow), 80);
  EXPECT_TRUE(frame->IsHeadContentOpen());

  // The toggle closes the head row and opens it again at its height.
  frame->SendMessage(WM_COMMAND, kToggleHeadPaneCommand);
  EXPECT_FALSE(frame->IsHeadContentOpen());
  frame->SendMessage(WM_COMMAND, kToggleHeadPaneCommand);
  EXPECT_EQ(Row(frame, WysiwygSplitterWnd::kHeadRow), 80);

  // A second page takes the rows of the visible first.
  splitter->SetRowInfo(WysiwygSplitterWnd::kHeadRow, 60, 5);
  splitter->RecalcLayout();
  CZCorvelFrame* next = Open("next.html");
  ASSERT_NE(next, nullptr);
  next->MoveWindow(0, 0, 800, 600);
  next->HeadSplitter()->RecalcLayout();
  EXPECT_EQ(Row(next, WysiwygSplitterWnd::kHeadRow), 60);
  // The second frame closes first, so the settings read at the end are those left after the first
  // has closed as well.
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(next));
  PumpUntilIdle();

  // Closing writes the rows for the next frame.
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(frame));
  PumpUntilIdle();
  EXPECT_EQ(Setting(u"Settings", u"HeadContentVisible").CompareNoCase(u"TRUE"), 0);
  // The default of 0 can't pass for the expected 60, so a missing value fails here.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Settings", u"HeadContentHeight", 0), 60u);
  EXPECT_EQ(Setting(u"Settings", u"WysiwygViewVisible").CompareNoCase(u"TRUE"), 0);
  EXPECT_EQ(Setting(u"Settings", u"LayoutMode"), CString(u"FALSE"));
  EXPECT_EQ(Setting(u"Invisibles Defaults", u"Visible"), CString(u"TRUE"));
}

TEST_F(FrameClientTest, LibraryItemsCloseTheHeadRowUntilAnOrdinaryPage) {
  pl::AppProfile().WriteProfileString(u"Settings", u"HeadContentVisible", u"TRUE");
  CZCorvelFrame* frame = Open("head.html");
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 800, 600);
  PumpUntilIdle();
  ASSERT_TRUE(frame->IsHeadContentOpen());
  CDocument* page = frame->GetActiveDocument();
  // The item gets a frame of its own, and its document is then handed to the first frame, so both
  // ways of meeting a library item are covered.
  CZCorvelFrame* itemFrame = Open("item.lbi", u"LibraryItem");
  ASSERT_NE(itemFrame, nullptr);
  EXPECT_FALSE(itemFrame->IsHeadContentOpen()) << "a library item opens with its head row closed";
  auto* item = dynamic_cast<CorvelDoc*>(itemFrame->GetActiveDocument());
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsLibraryItem());
  // As the application hands a page to the active frame.
  static_cast<CorvelFrame*>(frame)->ShowDocumentInHeadViews(item);
  EXPECT_FALSE(frame->IsHeadContentOpen());
  frame->ShowDocumentInHeadViews(page);
  EXPECT_TRUE(frame->IsHeadContentOpen());
  // A head row the user closed stays closed for the next page.
  frame->SendMessage(WM_COMMAND, kToggleHeadPaneCommand);
  // The same call as the one that reopened the row above, now after a toggle: a row closed for a
  // library item comes back with the page, one closed by command does not.
  frame->ShowDocumentInHeadViews(page);
  EXPECT_FALSE(frame->IsHeadContentOpen());

  // The toggle's menu item: off for a library item or a hidden frame,
  // checked while the head row is open.
  const auto toggleState = [](CZCorvelFrame* target) {
    CCmdUI ui;
    ui.m_nID = kToggleHeadPaneCommand;
    // TRUE disables an item for which the target has no handler, so the enabled state read below
    // reflects the frame's own answer as well as whether it has one.
    ui.DoUpdate(target, TRUE);
    return std::pair{ui.m_bEnabled == TRUE, ui.m_nCheck};
  };
  // The row was left closed above, so the item is enabled and unchecked; one toggle later the
  // check turns to 1.
  EXPECT_EQ(toggleState(frame), std::pair(true, 0));
  frame->SendMessage(WM_COMMAND, kToggleHeadPaneCommand);
  EXPECT_EQ(toggleState(frame), std::pair(true, 1));
  EXPECT_FALSE(toggleState(itemFrame).first) << "a library item";
  frame->ShowWindow(SW_HIDE);
  EXPECT_FALSE(toggleState(frame).first) << "a hidden frame";
  frame->ShowWindow(SW_SHOW);
}

TEST_F(FrameClientTest, EditingAidsReachEveryViewAndLayoutModeExcludesExpandedTables) {
  // Lower case on purpose of the check: the setting is read whatever its case, while the closing
  // frame writes TRUE in capitals, which the end of the test compares exactly.
  pl::AppProfile().WriteProfileString(u"Settings", u"LayoutMode", u"true");
  pl::AppProfile().WriteProfileString(u"Invisibles Defaults", u"Visible", u"FALSE");
  CZCorvelFrame* frame = Open("aids.html");
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CorvelView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(frame->GetLayoutMode());
  EXPECT_TRUE(view->InLayoutMode());
  EXPECT_FALSE(frame->GetShowInvisibles());
  EXPECT_FALSE(frame->GetShowTableWidths());

  // Each of the two modes turns the other off, tried here in both directions and checked on the
  // frame and on its view, since the two must agree.
  frame->SetExpandedTablesMode(true, false);
  EXPECT_FALSE(frame->GetLayoutMode());
  EXPECT_FALSE(view->InLayoutMode());
  EXPECT_TRUE(view->IsExpandedTablesMode());
  frame->SetLayoutMode(true);
  EXPECT_FALSE(frame->GetExpandedTablesMode());
  EXPECT_FALSE(view->IsExpandedTablesMode());
  EXPECT_TRUE(view->InLayoutMode());

  frame->SetShowTableBorders(false);
  EXPECT_FALSE(view->ShowsTableBorders());
  frame->SetHideAllVisualAids(true);
  EXPECT_TRUE(view->HidesAllVisualAids());
  frame->SetShowTableWidths(true);
  EXPECT_TRUE(view->ShowsTableWidths());
  // The setting began as FALSE, so the TRUE read after closing can only come from this change.
  frame->SetShowInvisibles(true);
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(frame));
  PumpUntilIdle();
  EXPECT_EQ(Setting(u"Settings", u"LayoutMode"), CString(u"TRUE"));
  EXPECT_EQ(Setting(u"Invisibles Defaults", u"Visible"), CString(u"TRUE"));
}

TEST_F(FrameClientTest, ToolbarRequestsReachTheFramesToolbarsWhenItHasThem) {
  CZCorvelFrame* bare = Open("bare.html");
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(bare->ScriptToolbars(), nullptr);
  // With no toolbars, requests to the frame are dropped without failing and questions are answered
  // with false.
  bare->ShowScriptToolbar(u"Edit", true);
  bare->SetShowIconLabels(true);
  EXPECT_FALSE(bare->IsToolbarVisible(u"Edit"));
  EXPECT_FALSE(bare->FindToolbarItem(u"Edit", u"Undo"));
  EXPECT_FALSE(bare->GetShowIconLabels());

  GetFrameToolbarHooks().documentFrameToolbars = MakeNotedToolbars;
  CZCorvelFrame* frame = Open("bars.html");
  // The hook serves the whole program, so it is cleared once this frame has its toolbars; left in
  // place, it would furnish later frames too.
  GetFrameToolbarHooks().documentFrameToolbars = nullptr;
  ASSERT_NE(frame, nullptr);
  auto* toolbars = dynamic_cast<NotedToolbars*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  frame->ShowScriptToolbar(u"Edit", true);
  EXPECT_TRUE(frame->IsToolbarVisible(u"Edit"));
  frame->SetToolbarItemAttribute(u"Edit", u"Undo", u"tooltip", u"Take back");
  EXPECT_EQ(toolbars->attribute, CString(u"Edit/Undo/tooltip=Take back"));
  EXPECT_TRUE(frame->FindToolbarItem(u"Edit", u"Undo"));
  EXPECT_FALSE(frame->FindToolbarItem(u"Edit", u"Redo"));
  frame->SetShowIconLabels(true);
  EXPECT_TRUE(frame->GetShowIconLabels());
}

TEST_F(FrameClientTest, TheFramesDocumentIsTheFramesetsPageOrTheSinglePage) {
  CZCorvelFrame* single = Open("single.html");
  ASSERT_NE(single, nullptr);
  // Starts as the opposite of the expected answer, so a call that left it untouched would fail;
  // the frameset case below relies on the false left here.
  bool isFrameset = true;
  CorvelDoc* page = single->GetFrameDocument(isFrameset);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(isFrameset);
  EXPECT_EQ(page->GetPathName().Right(11), CString(u"single.html"));

  // The frameset names these two pages as its sources, so they are written before it is opened.
  Write("left.html");
  Write("right.html");
  const CString path(pl::FromUtf8(
      Write("frameset.html",
            "<html><head><title>f</title></head><frameset cols=\"180,*\"><frame src=\"left.html\" name=\"l\">"
            "<frame src=\"right.html\" name=\"r\"></frameset></html>")));
  auto* shown = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
  ASSERT_NE(shown, nullptr);
  // OpenDocument leaves the new frame hidden; this call and the activation bring it up with its
  // views before its document is asked for.
  shown->InitialUpdateFrame(nullptr, TRUE);
  app_->GetFrameManager()->ActivateFrame(shown);
  PumpUntilIdle();
  page = shown->GetFrameDocument(isFrameset);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(isFrameset);
  EXPECT_EQ(page->GetPathName().Right(13), CString(u"frameset.html"));
}

TEST_F(FrameClientTest, ToolbarsComeWhenAFrameShowsAndTakeTheLayoutOfTheLastFrameAtItsOwnSize) {
  GetFrameToolbarHooks().documentFrameToolbars = MakeNotedToolbars;
  CorvelFrameManager* manager = app_->GetFrameManager();
  const CString hiddenPath(pl::FromUtf8(Write("unseen.html")));
  auto* unseen = dynamic_cast<CZCorvelFrame*>(manager->OpenDocument(hiddenPath, u"HTML", true, false));
  ASSERT_NE(unseen, nullptr);
  EXPECT_EQ(unseen->ScriptToolbars(), nullptr) << "a hidden frame has no toolbars";
  // The call reports success although nothing was made: for a hidden frame, having no toolbars is
  // not a failure.
  EXPECT_TRUE(unseen->CreateToolbars(false));
  EXPECT_EQ(unseen->ScriptToolbars(), nullptr) << "not even when asked";

  CZCorvelFrame* first = Open("first.html");
  ASSERT_NE(first, nullptr);
  auto* firstBars = dynamic_cast<NotedToolbars*>(first->ScriptToolbars());
  ASSERT_NE(firstBars, nullptr) << "shown, the frame has them";
  EXPECT_EQ(firstBars->layout, CString(u"default")) << "no shown frame before it";
  // Made unseen and shown later, its toolbars come after the busy animation
  // and the information bar took their ids from the same count.
  EXPECT_GT(firstBars->firstControlId, 59425u) << "numbered after the frame's own bars";
  // Restored before it is sized, as a maximised frame would lend the next one no layout.
  first->Restore();
  first->MoveWindow(0, 0, 500, 400);

  CZCorvelFrame* second = Open("second.html");
  ASSERT_NE(second, nullptr);
  auto* secondBars = dynamic_cast<NotedToolbars*>(second->ScriptToolbars());
  ASSERT_NE(secondBars, nullptr);
  EXPECT_EQ(secondBars->layout, CString(u"copied"));
  EXPECT_EQ(secondBars->copiedFrom, firstBars);
  COleDropTarget another;
  EXPECT_FALSE(another.Register(second)) << "the frame is a drop target already";

  // Laid out on their own when asked; a maximised last frame lends nothing.
  const int destroyedBefore = NotedToolbars::destroyed;
  // The toolbars object dies here, so secondBars must not be used from now on; the checks below
  // fetch the pointer again.
  second->DestroyToolbars();
  EXPECT_EQ(second->ScriptToolbars(), nullptr);
  EXPECT_EQ(NotedToolbars::destroyed, destroyedBefore + 1);
  ASSERT_TRUE(second->CreateToolbars(true));
  ASSERT_NE(dynamic_cast<NotedToolbars*>(second->ScriptToolbars()), nullptr);
  EXPECT_EQ(dynamic_cast<NotedToolbars*>(second->ScriptToolbars())->layout, CString(u"own"));
  second->Maximise();
  CZCorvelFrame* third = Open("third.html");
  ASSERT_NE(third, nullptr);
  ASSERT_NE(dynamic_cast<NotedToolbars*>(third->ScriptToolbars()), nullptr);
  EXPECT_EQ(dynamic_cast<NotedToolbars*>(third->ScriptToolbars())->layout, CString(u"default"));
  // Cleared so that frames opened by later tests come without these toolbars.
  GetFrameToolbarHooks().documentFrameToolbars = nullptr;
}

TEST_F(FrameClientTest, AFrameMakesOneSpellingSessionOnFirstUseAndEndsItWithItself) {
  CZCorvelFrame* frame = Open("spelling.html");
  ASSERT_NE(frame, nullptr);
  // The null answer isn't remembered: once a maker is installed, the same frame makes its session
  // on the next request.
  EXPECT_EQ(frame->GetSpellingSession(), nullptr) << "no spelling check installed";
  GetFrameSpellingHooks().makeSession = MakeCountedSpellingSession;
  // Both counts are static and outlive a test, so they start again from zero here.
  CountedSpellingSession::made = CountedSpellingSession::ended = 0;
  FrameSpellingSession* session = frame->GetSpellingSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(frame->GetSpellingSession(), session);
  EXPECT_EQ(CountedSpellingSession::made, 1);
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(frame));
  PumpUntilIdle();
  EXPECT_EQ(CountedSpellingSession::ended, 1);
  GetFrameSpellingHooks().makeSession = nullptr;
}

TEST_F(FrameClientTest, GridSettingsReachEveryEditingViewAndAreReadFromTheActiveOneOrTheProgram) {
  CZCorvelFrame* frame = Open("grid.html");
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CorvelView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Begins with the frame's present settings, so that just the resolution and the visibility
  // change.
  GridSettings settings = frame->GetStyleDefaults();
  settings.resolution = 17;
  settings.visible = true;
  frame->ApplyStyleDefaults(settings);
  EXPECT_EQ(view->GetGrid().settings.resolution, 17);
  EXPECT_TRUE(view->GetGrid().settings.visible);
  EXPECT_EQ(frame->GetStyleDefaults().resolution, 17) << "the active editing view's";
  // The frameset view is no editing view, so with it active the frame has none to read the grid
  // from and falls back on the program's settings.
  frame->SetActiveView(frame->GetFramesetView(), FALSE);
  EXPECT_EQ(frame->GetStyleDefaults().resolution, ReadProgramGridSettings().resolution)
      << "without an active editing view, the program's";
  // Shows that applying the grid left the program's settings alone; were they 17 too, the
  // comparison above would prove nothing.
  EXPECT_NE(ReadProgramGridSettings().resolution, 17);
}

// A page read into a frame: its editing view waits for the messages after
// the open before it lays out, and the page renders its server markup.
TEST_F(FrameClientTest, APageReadIntoTheFrameHoldsItsViewUntilAfterTheOpen) {
  CZCorvelFrame* frame = Open("first.html");
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CorvelView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  const int before = view->GetHoldCount();
  const CString next(pl::FromUtf8(Write("second.html")));
  // With false as the third argument the page goes into the existing frame, where the other tests
  // pass true for a new one.
  EXPECT_EQ(app_->GetFrameManager()->OpenDocument(next, u"HTML", false, false), frame);
  ASSERT_EQ(frame->GetActiveView(), view);
  // Checked before messages are pumped, as the hold ends with them; pumping earlier would bring
  // the count back to its starting value.
  EXPECT_EQ(view->GetHoldCount(), before + 1) << "held until the messages after the open";
  PumpUntilIdle();
  EXPECT_EQ(view->GetHoldCount(), before);
  auto* page = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetRenderDOMBuilder(), nullptr);
}

}  // namespace
