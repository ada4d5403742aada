// The view's routed messages with real windows: activation drives the idle
// priority of its layout, the column-span commands become layer commands
// with several layers selected, scrolling the selection to a place of the
// window, the link buttons' leave message, the click message, the context
// menu and the link address in the status text.
#include "engine/layout/forms/form_controls.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/commands/command_route.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/services/view_shell_services_double.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/strings/string_tables.h"
#include "platform/menu/menu.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/buttons/link_target.h"

namespace {

// What a link button of the source window sends, at a screen point with the
// band's offset.
LinkButtonHitTest Record(CWnd* source, POINT at, POINT offset) {
  LinkButtonHitTest record;
  record.source = source->m_hWnd;
  record.x = at.x;
  record.y = at.y;
  record.offsetX = offset.x;
  record.offsetY = offset.y;
  return record;
}

// Records the layer commands it is sent.
class LayerCommandView : public CZCorvelView {
  // Open receives this class as a RUNTIME_CLASS and creates the view from it, which needs the
  // dynamic creation macros.
  DECLARE_DYNCREATE(LayerCommandView)

 public:
  void OnSameWidth() { commands.push_back(kSameWidthCommand); }
  void OnSameHeight() { commands.push_back(kSameHeightCommand); }
  // The check mark is a trace the test can find in a CCmdUI that was sent under another command's
  // id.
  void OnUpdateSameHeight(CCmdUI* ui) { ui->SetCheck(1); }
  // Static because the test does not construct the view itself. The list outlives each view, so a
  // test clears it before sending commands.
  static inline std::vector<UINT> commands;

  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(LayerCommandView, CZCorvelView)
BEGIN_MESSAGE_MAP(LayerCommandView, CZCorvelView)
ON_COMMAND(kSameWidthCommand, OnSameWidth)
ON_COMMAND(kSameHeightCommand, OnSameHeight)
ON_UPDATE_COMMAND_UI(kSameHeightCommand, OnUpdateSameHeight)
END_MESSAGE_MAP()

class ReadingFrame : public CorvelFrame {
  DECLARE_DYNCREATE(ReadingFrame)

 public:
  // Set in the constructor, so the frame already refuses editing by the time a view in it decides
  // whether to register.
  ReadingFrame() { noEditing_ = true; }
};
IMPLEMENT_DYNCREATE(ReadingFrame, CorvelFrame)

class RecordedGestures : public SelectionGestures {
 public:
  void ButtonDown(CorvelView*, POINT page, bool extend) override { Note("down", page, extend); }
  void ButtonUp(CorvelView*, POINT page, bool extend) override { Note("up", page, extend); }
  void DragTo(CorvelView*, POINT page) override { Note("drag", page, false); }
  void DoubleClick(CorvelView*, POINT page) override { Note("double", page, false); }
  void TripleClick(CorvelView*, POINT page) override { Note("triple", page, false); }
  // The page point goes into the call list like the others, while the screen point is kept apart,
  // since it depends on where the window stands.
  void ContextMenu(CorvelView*, POINT page, POINT screen) override {
    Note("menu", page, false);
    menuScreen = screen;
  }
  // Writes a call as one string, for example "down 8,9 extend", so a test can compare the whole
  // sequence, order included.
  void Note(const char* what, POINT p, bool extend) {
    calls.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                    (extend ? " extend" : ""));
  }
  std::vector<std::string> calls;
  POINT menuScreen{0, 0};
};

class ViewMessagesTest : public ViewWindowTest {
 protected:
  // The test framework builds a new fixture for each test, so this double carries nothing over
  // from one test to the next.
  ViewShellServicesDouble shell_;
};

TEST_F(ViewMessagesTest, TheLayoutRunsAtPriorityOneWhileTheViewIsActive) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  const ViewServicesDouble::Node* node = double_.NodeOf(view);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(view->IsActive());
  EXPECT_EQ(node->priority, 1);
  // Taking the active view away from the frame runs OnActivateView with FALSE, which lowers the
  // priority without closing the view.
  frame_->SetActiveView(nullptr);
  EXPECT_FALSE(view->IsActive());
  EXPECT_EQ(node->priority, -1);
  frame_->SetActiveView(view);
  EXPECT_EQ(node->priority, 1);
}

TEST_F(ViewMessagesTest, WithTwoLayersSelectedTheColumnSpanCommandsSizeTheLayers) {
  WritePage(
      "layers.html",
      "<html><body><div id=\"a\" style=\"position:absolute; left:10px; top:10px; width:80px; height:40px\">A</div>"
      "<div id=\"b\" style=\"position:absolute; left:120px; top:10px; width:60px; height:90px\">B</div>"
      "</body></html>");
  CorvelView* view = Open("layers.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(LayerCommandView));
  ASSERT_NE(view, nullptr);
  CorvelViewLayerManager* layers = view->GetLayerManager();
  // The runs at 0 and 1 are used below, so a page that did not give two layers has to stop the
  // test here.
  ASSERT_EQ(layers->Nodes().size(), 2u);
  LayerCommandView::commands.clear();
  // With a single layer selected the column-span command must not turn into a layer command, so
  // the list stays empty.
  layers->SelectLayer(layers->GetLayerRun(0), 1, false);
  view->SendMessage(WM_COMMAND, kIncreaseColumnSpanCommand, 0);
  EXPECT_TRUE(LayerCommandView::commands.empty());
  layers->AddLayerToSelection(layers->GetLayerRun(1));
  ASSERT_TRUE(layers->HasMultipleSelection());
  view->SendMessage(WM_COMMAND, kIncreaseColumnSpanCommand, 0);
  view->SendMessage(WM_COMMAND, kDecreaseColumnSpanCommand, 0);
  // Increase arrives as same height and decrease as same width, in the order they were sent.
  EXPECT_EQ(LayerCommandView::commands, (std::vector<UINT>{kSameHeightCommand, kSameWidthCommand}));
  // Its state is the state of what it runs.
  CCmdUI ui;
  // The update goes out under the column-span id, yet only OnUpdateSameHeight sets a check here,
  // so a check of 1 shows that the update was redirected like the command.
  ui.m_nID = kIncreaseColumnSpanCommand;
  ui.DoUpdate(view, FALSE);
  EXPECT_EQ(ui.m_nCheck, 1);
}

// Paragraph 150 of 300 lies far from both ends of the page, so the expected positions are the
// plain formulas, with no limit at the top or bottom cutting them off.
TEST_F(ViewMessagesTest, TheSelectionScrollsToTheTopMiddleOrBottomOfTheWindow) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  // The caret rectangle is final only once the whole page is laid out, so the idle work runs to
  // its end before the caret is placed.
  double_.RunIdleUntilDone();
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Paragraph 150 "), 0}));
  const RECT caret = view->GetViewSelection()->startCaret;
  const int height = view->GetClientHeight();
  // The order matters: the middle case comes last, and the check after the loop relies on the
  // window still standing at cases[2].
  const struct {
    int position;
    int scrollY;
  } cases[] = {
      {-1, caret.top},
      {1, caret.bottom - height},
      {0, caret.bottom - (height + 1) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(view->ScrollSelectionIntoView(false, c.position, true), 0);
    EXPECT_EQ(view->GetScrollPosition().y, c.scrollY);
  }
  // Shown already: nothing moves unless asked always.
  EXPECT_EQ(view->ScrollSelectionIntoView(false, -1, false), 0);
  // The caret is in the middle of the window, so a request for the top that does not insist
  // succeeds and moves nothing.
  EXPECT_EQ(view->GetScrollPosition().y, cases[2].scrollY);
  // Place 3 is none of the three known ones and gives 0. Unlike ScrollSelectionIntoView, this
  // method uses 0 for failure.
  EXPECT_EQ(view->ScrollSelectionIntoViewAt(false, 3, false), 0);
}

TEST_F(ViewMessagesTest, ALinkButtonLeavingAnotherViewLeavesThePointAlone) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Paragraph 200 "), 0}));
  // Placing the caret does not scroll by itself. The later scroll can therefore only come from the
  // leave message.
  ASSERT_EQ(view->GetScrollPosition().y, 0);
  const UINT leave = CorvelView::LinkButtonLeaveWindowMessageId();
  // The source is the frame's window, not the view's, so the handler returns before it scrolls or
  // touches the record.
  LinkButtonHitTest elsewhere = Record(frame_, POINT{5, 5}, POINT{40, 50});
  EXPECT_EQ(view->SendMessage(leave, 0, reinterpret_cast<LPARAM>(&elsewhere)), 0);
  EXPECT_EQ(elsewhere.offsetY, 50);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  // Over this view the caret comes into view and the point moves with it.
  LinkButtonHitTest here = Record(view, POINT{5, 5}, POINT{40, 50});
  EXPECT_EQ(view->SendMessage(leave, 0, reinterpret_cast<LPARAM>(&here)), 0);
  const int scrolled = view->GetScrollPosition().y;
  EXPECT_GT(scrolled, 0);
  // The scroll started at 0, so the handler's before minus after is simply -scrolled. The page did
  // not move sideways, which leaves offsetX at 40.
  EXPECT_EQ(here.offsetY, 50 - scrolled);
  EXPECT_EQ(here.offsetX, 40);
}

TEST_F(ViewMessagesTest, ALinkButtonHeldNearTheBottomEdgeScrollsTheViewAndItsPointFollows) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  RECT client{};
  view->GetClientRect(&client);
  // Ten pixels above the bottom edge is 20 pixels deep in the 30-pixel band, and that depth is the
  // scroll step expected below.
  POINT nearBottom{20, client.bottom - 10};
  view->ClientToScreen(&nearBottom);
  POINT middle{20, client.bottom / 2};
  view->ClientToScreen(&middle);
  const UINT check = CorvelView::LinkButtonCheckAutoScrollMessageId();
  const UINT scroll = CorvelView::LinkButtonDoAutoScrollMessageId();
  LinkButtonHitTest away = Record(view, middle, POINT{0, 0});
  // The check message only answers whether the point lies in the band: 0 for the middle of the
  // window, 1 near the edge.
  EXPECT_EQ(view->SendMessage(check, 0, reinterpret_cast<LPARAM>(&away)), 0);
  LinkButtonHitTest edge = Record(view, nearBottom, POINT{40, 50});
  EXPECT_EQ(view->SendMessage(check, 0, reinterpret_cast<LPARAM>(&edge)), 1);
  EXPECT_EQ(view->GetScrollPosition().y, 0) << "asking scrolls nothing";
  EXPECT_EQ(view->SendMessage(scroll, 0, reinterpret_cast<LPARAM>(&edge)), 0);
  const int scrolled = view->GetScrollPosition().y;
  EXPECT_EQ(scrolled, 20) << "the distance into the 30-pixel band";
  EXPECT_EQ(edge.offsetY, 50 - scrolled);
  // Over another window's record the view scrolls but leaves the point.
  LinkButtonHitTest other = Record(frame_, nearBottom, POINT{40, 50});
  // Unlike the leave message, the scroll message acts even when the record names another window.
  // Only the correction of the offset depends on the source.
  view->SendMessage(scroll, 0, reinterpret_cast<LPARAM>(&other));
  EXPECT_GT(view->GetScrollPosition().y, scrolled);
  EXPECT_EQ(other.offsetY, 50);

  // Pointing at the page asks its address.
  LinkButtonHitTest hit;
  // Only the point is filled in. The view answers 1 and writes the document's address into the
  // record.
  hit.x = middle.x;
  hit.y = middle.y;
  EXPECT_EQ(view->SendMessage(RegisterWindowMessageW(kLinkButtonGetUrlMessage), 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.url, doc_->GetDocumentURL());
}

TEST_F(ViewMessagesTest, TheClickMessagePressesAndReleasesAtItsPagePoint) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  // Sent before the recorder is in place, so this click must not appear among the calls compared
  // below.
  view->SendMessage(kPagePointClickMessage, 0, MAKELPARAM(30, 700));
  RecordedGestures gestures;
  view->SetSelectionGestures(&gestures);
  EXPECT_EQ(view->SendMessage(kPagePointClickMessage, 0, MAKELPARAM(30, 700)), 0);
  // The view reads Shift from the keyboard state and not from the message, so the key has to be
  // held while the message is sent.
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier,
               [&] { view->SendMessage(kPagePointClickMessage, 0, MAKELPARAM(8, 9)); });
  // The point 30,700 arrives unchanged, because the message carries page coordinates. Shift marks
  // both the press and the release as extending.
  EXPECT_EQ(gestures.calls, (std::vector<std::string>{"down 30,700", "up 30,700", "down 8,9 extend", "up 8,9 extend"}));
  // Sent by a child window that had the focus, the press gives it to the
  // view, where the selection shows.
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, view->m_hWnd, nullptr));
  ::SetFocus(child.m_hWnd);
  // Without this the last check could pass merely because the view had the focus all along.
  ASSERT_EQ(::GetFocus(), child.m_hWnd);
  view->SendMessage(kPagePointClickMessage, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  child.DestroyWindow();
  // The recorder is a local object and the view keeps a pointer to it, so it is detached before it
  // goes out of scope.
  view->SetSelectionGestures(nullptr);
}

TEST_F(ViewMessagesTest, TheContextMenuShowsAtThePagePointExceptInAFrameForReading) {
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  RecordedGestures gestures;
  view->SetSelectionGestures(&gestures);
  // The scroll makes page and client points differ: 40 in the window plus 120 scrolled gives the
  // 160 expected below.
  view->ScrollToPosition(POINT{0, 120});
  POINT screen{25, 40};
  ::ClientToScreen(view->m_hWnd, &screen);
  view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(gestures.calls, std::vector<std::string>{"menu 25,160"});
  // The screen point must reach the gestures as it was sent, without the scroll added.
  EXPECT_EQ(gestures.menuScreen.x, screen.x);
  view->SetSelectionGestures(nullptr);

  CorvelView* reading = Open("about.html", RUNTIME_CLASS(ReadingFrame));
  ASSERT_NE(reading, nullptr);
  // A frame for reading only registers the view with nothing.
  EXPECT_FALSE(reading->IsRegisteredAsListener());
  EXPECT_FALSE(reading->IsRegisteredAsProvider());
  reading->SetSelectionGestures(&gestures);
  // The list still holds the menu call of the first view. Once cleared, any entry must come from
  // the view for reading.
  gestures.calls.clear();
  reading->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(reading->m_hWnd), MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(gestures.calls.empty());
  reading->SetSelectionGestures(nullptr);
}

TEST_F(ViewMessagesTest, ALinkAroundTheSelectionShowsItsAddressInTheStatusText) {
  WritePage("links.html",
            "<html><body><p>Go to <a href=\"menu/breads.html#rye\">the breads</a> or stay.</p></body></html>");
  CorvelView* view = Open("links.html");
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CorvelFrame*>(frame_);
  ASSERT_TRUE(view->IsRegisteredAsListener());
  // Marks the selection as changed and calls Update until it reports that it is done, so the view
  // has been told before the checks run.
  const auto announce = [&] {
    double_.Manager().MarkDirty();
    while (!double_.Manager().Update()) {
    }
  };
  // Offset 3 puts the caret inside the link text, away from its borders, so there is no doubt
  // which side it belongs to.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"the breads"), 3}));
  announce();
  CString label;
  GetLocalizedString(label, u"workspace/link url");
  // An empty label would let the comparison below pass without any label in the status text.
  EXPECT_FALSE(label.IsEmpty());
  EXPECT_TRUE(view->IsLinkUrlShown());
  // The address shows as the page wrote it, relative and with its fragment.
  EXPECT_EQ(std::u16string(frame->statusHint.View()), std::u16string(label.View()) + u": menu/breads.html#rye");
  // Out of the link the text goes.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u" or stay"), 2}));
  announce();
  // The text is removed because the view had put it there: the first announcement set the flag,
  // and this one clears both.
  EXPECT_FALSE(view->IsLinkUrlShown());
  EXPECT_TRUE(frame->statusHint.IsEmpty());
}

TEST_F(ViewMessagesTest, AnAssignedSelectionIsTheSourcesWithTheViewsOwnCaretTimer) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  // Selects from offset 4 to 10, giving the copy a range that a mere caret cannot be mistaken for.
  ASSERT_EQ(view->SelectRange(false, 0, RunRange(RunPos{text, 4}, RunPos{text, 10}, 2), true, true),
            CorvelView::kSelected);
  ViewSelectionController copy = *view->GetViewSelection();
  // A made-up id in the copy, so the last check can tell the source's timer from the view's own.
  copy.blinkTimer = 77;
  // Moves the view away from the copied range, so the range found afterwards must come from the
  // assignment.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 0}));
  const UINT_PTR ownTimer = view->GetViewSelection()->blinkTimer;
  view->AssignSelection(copy);
  ViewSelectionController* selection = view->GetViewSelection();
  EXPECT_EQ(selection->range.end, (RunPos{text, 10}));
  EXPECT_TRUE(selection->isRange);
  EXPECT_EQ(selection->blinkTimer, ownTimer);
}

TEST_F(ViewMessagesTest, AFormControlOfThePageGetsTheBackgroundItsPropertiesAskFor) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  CWnd control;
  ASSERT_TRUE(control.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, view->m_hWnd, nullptr));
  HDC dc = ::GetDC(control.m_hWnd);
  // Asks as an edit control does when it is about to paint: device context in wParam, control
  // window in lParam, brush as the answer.
  const auto colour = [&] {
    return view->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.m_hWnd));
  };
  // Without properties the window's default answer stands.
  const LRESULT plain = colour();
  ::SetPropW(control.m_hWnd, kUseBackColorProperty, reinterpret_cast<HANDLE>(2));
  EXPECT_EQ(colour(), reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));
  // The default answer has to differ from the null brush, or the check above would not show that
  // the property had any effect.
  EXPECT_NE(colour(), plain);
  ::ReleaseDC(control.m_hWnd, dc);
  control.DestroyWindow();
}

}  // namespace
