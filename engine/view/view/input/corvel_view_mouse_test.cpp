// The left button on a real view: presses, double and triple clicks, the
// rectangle tools' gesture codes, the ruler following the pointer and the
// auto-scroll timer, with mouse events injected into the view's widget under
// the program's virtual clock, and the selection's gestures recorded.
#include <QMouseEvent>

#include "engine/document/commands/doc_commands.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/view/view_test_window.h"
#include "platform/base/time/clock.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_state.h"

namespace {

// Replaces the selection's gestures and writes down each call in the order it arrives, so that a
// test can compare a whole click with a list of strings. The points are page points, as the view
// passes them.
class GestureRecorder : public SelectionGestures {
 public:
  void ButtonDown(CorvelView*, POINT page, bool extend) override { Note("down", page, extend); }
  void ButtonUp(CorvelView*, POINT page, bool extend) override { Note("up", page, extend); }
  void DragTo(CorvelView*, POINT page) override { Note("drag", page, false); }
  void DoubleClick(CorvelView*, POINT page) override { Note("double", page, false); }
  void TripleClick(CorvelView*, POINT page) override { Note("triple", page, false); }
  void ContextMenu(CorvelView*, POINT page, POINT) override { Note("menu", page, false); }
  void SetGestureCode(int code) override { calls.push_back("code " + std::to_string(code)); }
  // An extended press at 5,20 is kept as "down 5,20 extend"; without extend the last word is
  // missing.
  void Note(const char* what, POINT p, bool extend) {
    calls.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                    (extend ? " extend" : ""));
  }
  // Drops the calls that begin with the given word, since rfind from position 0 matches at the
  // start alone. The tests use it to leave out drags, whose number is not what they check.
  std::vector<std::string> Without(const std::string& kind) const {
    std::vector<std::string> kept;
    for (const std::string& call : calls)
      if (call.rfind(kind, 0) != 0) kept.push_back(call);
    return kept;
  }
  std::vector<std::string> calls;
};

// A frame whose ruler counts how often its marks followed the pointer.
class PointerCountingRuler : public FrameRuler {
 public:
  void SetOrigin(int, int, CView*, bool) override {}
  void SetUnits(int, bool) override {}
  POINT GetOrigin(CView*) const override { return POINT{0, 0}; }
  int GetUnits() const override { return 0; }
  void TrackCursor() override { ++tracked; }
  int tracked = 0;
};

// The window is created from its runtime class, so the test does not construct the frame itself.
class RulerMouseFrame : public CorvelFrame {
  DECLARE_DYNCREATE(RulerMouseFrame)

 public:
  FrameRuler* GetRuler() override { return &ruler; }
  // Static so that a test can read the count without holding the frame; it outlives each window
  // and has to be set to zero before use.
  static inline PointerCountingRuler ruler;
};
IMPLEMENT_DYNCREATE(RulerMouseFrame, CorvelFrame)

class ViewMouseTest : public ViewWindowTest {
 protected:
  // At a client point: the widget also holds the window's border.
  static void Mouse(CorvelView* view, QEvent::Type type, POINT at) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    // The widget's origin is the window's corner, so the distance from there to the client area is
    // added. If the client area begins 8 right of and 30 below that corner, client point 40,40
    // becomes 48,70.
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    // Qt reports the buttons still down after the event, so a release carries none. Presses and
    // moves carry the left one.
    const bool release = type == QEvent::MouseButtonRelease;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, release ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    // Messages posted by the event are handled before the caller checks anything.
    PumpUntilIdle();
  }
  static void Click(CorvelView* view, POINT at) {
    Mouse(view, QEvent::MouseButtonPress, at);
    Mouse(view, QEvent::MouseButtonRelease, at);
  }
  // Time passes by AdvanceTime, so the click intervals and timer ticks do not depend on how fast
  // the test runs.
  pl::VirtualClock clock_;
  // The view is lent a pointer to this recorder; tests that lend it put back nullptr at their end.
  GestureRecorder gestures_;
};

// A double click at x 5 is followed by a press 9 or 10 to its right. At 14 it is a triple click;
// at 15 it lies outside the reach and is an ordinary press and release.
TEST_F(ViewMouseTest, APressNearTheLastDoubleClickInTimeIsATripleClick) {
  struct Case {
    int distance;
    std::vector<std::string> third;
  };
  // The triple click has no "up" after it, because that press returns before it takes the capture
  // and the release then finds no gesture.
  const Case cases[] = {{9, {"triple 14,20"}}, {10, {"down 15,20", "up 15,20"}}};
  for (const Case& c : cases) {
    CorvelView* view = Open("about.html");
    ASSERT_NE(view, nullptr);
    view->SetSelectionGestures(&gestures_);
    gestures_.calls.clear();
    Click(view, POINT{5, 20});
    pl::VirtualClock::AdvanceTime(50);
    Click(view, POINT{5, 20});
    // Has to stay below the system's double-click time, so that distance alone separates the two
    // cases.
    pl::VirtualClock::AdvanceTime(200);
    Click(view, POINT{5 + c.distance, 20});
    std::vector<std::string> expected{"down 5,20", "up 5,20", "double 5,20", "up 5,20"};
    expected.insert(expected.end(), c.third.begin(), c.third.end());
    EXPECT_EQ(gestures_.Without("drag"), expected) << c.distance;
    EXPECT_NE(::GetCapture(), view->m_hWnd);
    view->SetSelectionGestures(nullptr);
    // Each case opens a fresh view, so the last double click of one does not count in the next.
    CloseAll();
  }
}

// Messages are sent straight to the view, without a mouse event, so the button does not read as
// held. Neither message may reach the gestures or take the capture.
TEST_F(ViewMouseTest, StalePressesAndShiftDoubleClicksAreIgnored) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  view->SetSelectionGestures(&gestures_);
  // The button is already up and no release waits: nothing happens.
  view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(30, 30));
  EXPECT_TRUE(gestures_.calls.empty());
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  // The handler looks at the key itself and not at the message's flags, so Shift has to be really
  // down while the message is sent.
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier,
               [&] { view->SendMessage(WM_LBUTTONDBLCLK, MK_SHIFT, MAKELPARAM(30, 30)); });
  EXPECT_TRUE(gestures_.calls.empty());
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  view->SetSelectionGestures(nullptr);
}

TEST_F(ViewMouseTest, HoldingTheButtonBelowTheWindowScrollsALineEachTickUntilTheCaptureGoes) {
  // Long enough that three ticks do not reach the end of the page.
  WriteLongPage("long.html", 300);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  view->SetSelectionGestures(&gestures_);
  Mouse(view, QEvent::MouseButtonPress, POINT{40, 40});
  ASSERT_EQ(::GetCapture(), view->m_hWnd);
  EXPECT_TRUE(view->IsAutoScrolling());
  RECT client;
  ::GetClientRect(view->m_hWnd, &client);
  // Five below the client area, which falls in the lower scroll band. The pointer itself is moved
  // because OnTimer reads its position from the system.
  POINT below{40, client.bottom + 5};
  ::ClientToScreen(view->m_hWnd, &below);
  ::SetCursorPos(below.x, below.y);
  PumpUntilIdle();
  int lastY = view->GetScrollPosition().y;
  for (int tick = 0; tick < 3; ++tick) {
    // Cleared for each tick, so the last call found below belongs to this tick.
    gestures_.calls.clear();
    pl::VirtualClock::AdvanceTime(CorvelView::kAutoScrollPeriod);
    PumpUntilIdle();
    const int y = view->GetScrollPosition().y;
    EXPECT_GT(y, lastY) << tick;
    ASSERT_FALSE(gestures_.calls.empty()) << tick;
    // The selection keeps reaching for the last visible line.
    EXPECT_EQ(gestures_.calls.back(), "drag 40," + std::to_string(y + client.bottom - 1)) << tick;
    lastY = y;
  }
  ::ReleaseCapture();
  // This tick finds the capture gone and stops the timer instead of scrolling, so the offset stays
  // at lastY.
  pl::VirtualClock::AdvanceTime(CorvelView::kAutoScrollPeriod);
  PumpUntilIdle();
  EXPECT_FALSE(view->IsAutoScrolling());
  EXPECT_EQ(view->GetScrollPosition().y, lastY);
  Mouse(view, QEvent::MouseButtonRelease, POINT{40, 40});
  view->SetSelectionGestures(nullptr);
}

// Cancelling gives up the capture at once but leaves the timer running; the next tick sees that no
// gesture is held and stops it. Both states are checked, one before and one after that tick.
TEST_F(ViewMouseTest, CancelModeGivesTheCaptureBackAndTheTimerThenStops) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  view->SetSelectionGestures(&gestures_);
  Mouse(view, QEvent::MouseButtonPress, POINT{30, 30});
  ASSERT_EQ(::GetCapture(), view->m_hWnd);
  view->SendMessage(WM_CANCELMODE, 0, 0);
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  EXPECT_TRUE(view->IsAutoScrolling());
  pl::VirtualClock::AdvanceTime(CorvelView::kAutoScrollPeriod);
  PumpUntilIdle();
  EXPECT_FALSE(view->IsAutoScrolling());
  gestures_.calls.clear();
  // The release that follows finds no gesture to end.
  Mouse(view, QEvent::MouseButtonRelease, POINT{30, 30});
  EXPECT_TRUE(gestures_.calls.empty());
  view->SetSelectionGestures(nullptr);
}

TEST_F(ViewMouseTest, APressWhileRecordingAsksToStopAndPressesNothing) {
  // The question's text is loaded from the resources, so the library is put in place before the
  // page opens and the earlier handle comes back at the end.
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(std::string(pl::SourceDir()) + "/resources").c_str()));
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  view->SetSelectionGestures(&gestures_);
  Command(kCommandStartRecording);
  ASSERT_TRUE(doc_->IsRecording());
  {
    pl::ScriptedMessageBoxes boxes;
    // Answers are used in the order given: the first press is told no and recording goes on, the
    // second yes and it stops.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    Click(view, POINT{30, 30});
    EXPECT_TRUE(doc_->IsRecording());
    // Keeps the second click from pairing with the first. A double click goes to another handler,
    // which does not ask about recording.
    pl::VirtualClock::AdvanceTime(1000);
    Click(view, POINT{30, 30});
    EXPECT_FALSE(doc_->IsRecording());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, u"Quillory is recording your steps. Do you want to stop recording?");
  }
  // Neither answer lets the press or its release through to the selection.
  EXPECT_TRUE(gestures_.Without("drag").empty());
  // The view's and its tables' pointer shapes come with the resources.
  for (UINT id : {9907u, 8010u, 9902u, 32600u, 9900u, 9901u, 9905u, 9906u, 9911u, 9913u})
    EXPECT_NE(::LoadCursorW(AfxGetResourceHandle(), pl::MakeIntResource(id)), nullptr) << id;
  view->SetSelectionGestures(nullptr);
  AfxSetResourceHandle(before);
}

TEST_F(ViewMouseTest, TheRectangleToolsSetTheSelectionsGestureCodeAndHoldTheMouse) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  view->SetSelectionGestures(&gestures_);
  struct Case {
    int mode;
    std::vector<std::string> calls;
  };
  // Mode 3 maps to code 0 and mode 4 to code 3, while mode 1 sets none. No "down" or "up" is
  // expected, since these modes go to the drawing code.
  const Case cases[] = {{3, {"code 0"}}, {4, {"code 3"}}, {1, {}}};
  for (const Case& c : cases) {
    gestures_.calls.clear();
    double_.trackingMode = c.mode;
    // All cases press the same point, so the time between them must be too long for a double
    // click.
    pl::VirtualClock::AdvanceTime(1000);
    Mouse(view, QEvent::MouseButtonPress, POINT{200, 200});
    EXPECT_EQ(view->GetTrackingMode(), c.mode);
    EXPECT_EQ(::GetCapture(), view->m_hWnd) << c.mode;
    // Cancelled before the release, so that no rectangle is completed on the page and the release
    // has nothing to end.
    view->SendMessage(WM_CANCELMODE, 0, 0);
    Mouse(view, QEvent::MouseButtonRelease, POINT{200, 200});
    EXPECT_EQ(gestures_.Without("drag"), c.calls) << c.mode;
  }
  double_.trackingMode = 0;
  view->SetSelectionGestures(nullptr);
}

TEST_F(ViewMouseTest, TheFramesRulerFollowsThePointerOverTheView) {
  CorvelView* view = Open("about.html", RUNTIME_CLASS(RulerMouseFrame));
  ASSERT_NE(view, nullptr);
  RulerMouseFrame::ruler.tracked = 0;
  Mouse(view, QEvent::MouseMove, POINT{120, 80});
  // The ruler is told before the view looks at the capture, so a plain move is enough. One
  // injected event may cause more than one move message, hence at least one.
  EXPECT_GE(RulerMouseFrame::ruler.tracked, 1);
}

TEST(ViewSnapping, ACandidateSnapsOnlyWithinToleranceAndWhenCloser) {
  struct Case {
    // already says whether value is itself a snapped position; the last two fields are the
    // expected value and the returned flag.
    int value, candidate, unsnapped, tolerance, already;
    int result, snapped;
  };
  // The last row lies exactly on the tolerance, 12 away with 12 allowed, and still snaps.
  const Case cases[] = {
      {100, 109, 100, 8, 0, 100, 0},  // 9 from the grid line: stays
      {100, 107, 100, 8, 0, 107, 1},  // 7 away: snaps
      {103, 107, 100, 8, 1, 103, 1},  // what is in place is closer
      {106, 104, 100, 8, 1, 104, 1},  // the candidate is closer
      {100, 112, 100, 12, 0, 112, 1},
  };
  for (const Case& c : cases) {
    int value = c.value;
    EXPECT_EQ(CorvelView::SnapIfCloser(&value, c.candidate, c.unsnapped, c.tolerance, c.already), c.snapped)
        << c.candidate;
    EXPECT_EQ(value, c.result) << c.candidate;
  }
}

}  // namespace
