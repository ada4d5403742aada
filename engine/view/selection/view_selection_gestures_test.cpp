// Mouse gestures injected into a real view as Qt mouse events: a click
// places the caret, a drag extends (backwards making the start active), a
// Shift-click extends, the margin selects whole lines, double and triple
// clicks take a word and a paragraph, a press inside the selection drags it
// as the program's own drag (a click when nothing was dropped), a press on
// a layer's border selects the layer, the context menu moves the selection
// under the pointer first, a header bar's label selects its table or
// column; and the drop carets a point places.
#include <QCursor>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"
#include "engine/tables/outlines/tabbed_outline.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/view_test_window.h"
#include "platform/base/time/clock.h"
#include "platform/menu/menu.h"
#include "platform/win/clipboard/data_object.h"

namespace {

// What the view's drags did: how many ran, whether the view knew each one
// as its own, and the effect the drop chose.
struct RecordedDrags {
  // Static because the drag loop is a plain function without an object. The fixture resets count
  // and effect for each test; ownDuring keeps the answer of the latest drag, so read it only once
  // count has risen.
  static inline int count = 0;
  static inline bool ownDuring = false;
  static inline DWORD effect = DROPEFFECT_NONE;
  static inline CorvelView* view = nullptr;
  // Takes the place of the modal drag loop and returns at once with the chosen effect, so a press
  // that starts a drag comes back without waiting for a drop.
  static DWORD Loop(const DataObject&, DWORD) {
    ++count;
    // Asked here because the own-drag state has to hold while the loop runs; the test checks that
    // it is gone afterwards.
    ownDuring = view && view->HasOwnDrag();
    return effect;
  }
};

// Every validation code the gestures ask for.
std::vector<int> validationCodes;
// Notes the code and then hands over to the real validator with the same arguments, so the
// selection behaves as it does without the recording. The list outlives a test and has to be
// emptied before use.
int RecordingValidator(ViewSelectionController& selection, CorvelView* view, int code, bool redraw) {
  validationCodes.push_back(code);
  return ValidateViewSelection(selection, view, code, redraw);
}

// Fixture for gestures sent to a real view window. The drag loop, validator, gesture services and
// popup hook it works with are shared by the whole process, so whatever a test installs is put
// back in the destructor.
class SelectionGesturesTest : public ViewWindowTest {
 protected:
  // The recorded values are static and survive from test to test, so they start afresh here before
  // the recording loop goes in.
  SelectionGesturesTest() {
    RecordedDrags::count = 0;
    RecordedDrags::effect = DROPEFFECT_NONE;
    SetDragLoop(&RecordedDrags::Loop);
  }
  // Restores hooks that single tests install too. A failed ASSERT leaves the test body early, so
  // cleaning up at the end of a test would not be reliable; some of the hooks also refer to that
  // test's own data.
  ~SelectionGesturesTest() override {
    SetDragLoop(nullptr);
    RecordedDrags::view = nullptr;
    ViewSelectionController::SetValidator(&ValidateViewSelection);
    GetViewGestureServices() = ViewGestureServices();
    pl::SetPopupMenuHook(nullptr);
  }

  // Three one-line paragraphs with known text, so that tests can name places by text run and
  // offset. The 40 pixel left margin gives the margin test room to press in. Returns null when the
  // page does not open, which callers check with ASSERT_NE.
  CorvelView* OpenParagraphs() {
    WritePage("gestures.html",
              "<html><head><title>Gestures</title></head><body style=\"margin-left:40px\">"
              "<p>The first line of text is here</p><p>A second line follows it</p>"
              "<p>And the third line closes</p></body></html>");
    CorvelView* view = Open("gestures.html");
    // Pending idle work is finished first, so positions measured afterwards belong to a settled
    // layout.
    if (view) double_.RunIdleUntilDone();
    RecordedDrags::view = view;
    return view;
  }
  ViewSelectionController* Sel(CorvelView* view) { return view->GetViewSelection(); }
  ::Run* Text(const std::u16string& prefix) { return FindText(doc_->GetBodyRun(), prefix); }

  // The middle of the caret at the position, in client coordinates; the
  // selection is left as it was.
  POINT PointAt(CorvelView* view, ::Run* run, int offset) {
    // The caret is really placed in order to be measured, so the current selection is set aside in
    // a controller of its own and copied back. Without this, measuring a second point would
    // destroy the selection a test has just made.
    ViewSelectionController kept;
    kept.CopyFrom(*Sel(view));
    EXPECT_TRUE(view->PlaceCaret(RunPos{run, offset}));
    const RECT caret = Sel(view)->startCaret;
    Sel(view)->CopyFrom(kept);
    // The caret rectangle is in page coordinates. With a caret from 100 to 116 and a vertical
    // scroll of 40, the answer is y = 108 - 40 = 68. The scroll is read after the placing, so any
    // scrolling that caused is counted.
    const POINT scroll = view->GetScrollPosition();
    return POINT{caret.left - scroll.x, (caret.top + caret.bottom) / 2 - scroll.y};
  }

  // Sends one left-button event at a client point and lets the view finish with it, so a test can
  // check the outcome on the next line.
  static void Mouse(CorvelView* view, QEvent::Type type, POINT at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    // The widget's coordinates start at the window's corner and not at its client area. With the
    // window at 100 and the client area at 103 on the screen, client x 10 becomes widget x 13.
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    const bool release = type == QEvent::MouseButtonRelease;
    // The buttons held after the event: left for a press and for a move, none for a release. A
    // move sent this way is therefore always a drag, not a hover.
    const Qt::MouseButtons held = type == QEvent::MouseMove || !release ? Qt::LeftButton : Qt::NoButton;
    // The pointer is where the event happens, as the system keeps it.
    QCursor::setPos(widget->mapToGlobal(point).toPoint());
    // Qt reports the button that caused an event apart from those held; a move is caused by none,
    // so it names NoButton while the left one stays held.
    QMouseEvent event(type, point, widget->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  static void Click(CorvelView* view, POINT at) {
    Mouse(view, QEvent::MouseButtonPress, at);
    Mouse(view, QEvent::MouseButtonRelease, at);
  }
  // A single move goes straight to the target. Tests that need the pointer to pass through the
  // places between send their own moves in small steps.
  static void DragAcross(CorvelView* view, POINT from, POINT to) {
    Mouse(view, QEvent::MouseButtonPress, from);
    Mouse(view, QEvent::MouseMove, to);
    Mouse(view, QEvent::MouseButtonRelease, to);
  }
  // Clicks fast enough to be read as one double (or triple) click.
  void Clicks(CorvelView* view, POINT at, int count) {
    // The virtual clock moves 50 ms after each click, close enough for the next click to join the
    // series.
    for (int i = 0; i < count; ++i) {
      Click(view, at);
      pl::VirtualClock::AdvanceTime(50);
    }
    // A long pause closes the series, so a following click starts a new count and does not turn a
    // double click into a triple one.
    pl::VirtualClock::AdvanceTime(2000);
  }

  // A member, so the virtual clock is in place for the whole test and the time between clicks is
  // set by the test, not by how fast the machine runs.
  pl::VirtualClock clock_;
};

TEST_F(SelectionGesturesTest, AClickPlacesTheCaretAndADragExtendsFromThePress) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  ASSERT_NE(first, nullptr);
  // Offset 10 is the start of "line", a place well inside the text, so neither end of the run can
  // pass for the expected caret.
  Click(view, PointAt(view, first, 10));
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 10}));
  // After the release the selection counts as settled and the view no longer holds the mouse
  // capture.
  EXPECT_EQ(Sel(view)->settled, 1);
  EXPECT_NE(::GetCapture(), view->m_hWnd);

  struct Case {
    int from;
    int to;
    int activeType;  // 1: the start is the active end
  };
  // Both directions must give the same ordered range, 4 to 14; what differs is which end is
  // active. Dragging back from 14 to 4 makes the start active, type 1, while dragging forward
  // gives type 2.
  for (const Case c : {Case{4, 14, 2}, Case{14, 4, 1}}) {
    DragAcross(view, PointAt(view, first, c.from), PointAt(view, first, c.to));
    EXPECT_TRUE(Sel(view)->isRange) << c.from;
    EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4})) << c.from;
    EXPECT_EQ(Sel(view)->range.end, (RunPos{first, 14})) << c.from;
    EXPECT_EQ(Sel(view)->range.type, c.activeType) << c.from;
  }
  // The second case presses at 14, the very end of the range the first case left. That no drag ran
  // shows that a press at this edge starts a new selection and does not pick up the old one.
  EXPECT_EQ(RecordedDrags::count, 0);
}

TEST_F(SelectionGesturesTest, AShiftClickExtendsFromTheCaretToThePoint) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  ::Run* second = Text(u"A second line");
  Click(view, PointAt(view, first, 4));
  // Measured while the caret stands at 4. PointAt puts that caret back, so it is still the fixed
  // end when the Shift-click arrives.
  const POINT target = PointAt(view, second, 8);
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier, [&] {
    // Shift is set both around the events and in the events themselves, so the key state and the
    // event's modifiers agree.
    Mouse(view, QEvent::MouseButtonPress, target, Qt::ShiftModifier);
    Mouse(view, QEvent::MouseButtonRelease, target, Qt::ShiftModifier);
  });
  // The range runs across two paragraphs: it keeps the caret's place in the first and ends at the
  // clicked place in the second.
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{second, 8}));
}

TEST_F(SelectionGesturesTest, APressInTheMarginAndADragSelectWholeLines) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  ::Run* second = Text(u"A second line");
  ViewSelectionController::SetValidator(&RecordingValidator);
  validationCodes.clear();
  // Four pixels left of the margin's edge, but not left of the window: a margin of 40 gives x =
  // 36. The assertion after it makes sure that the margin is wide enough to press in at all.
  const int marginX = std::max(0, view->GetLeftMarginAtLeast1() - 4);
  ASSERT_GE(view->GetLeftMarginAtLeast1() - 2, 1);
  const POINT firstLine{marginX, PointAt(view, first, 3).y};
  const POINT secondLine{marginX, PointAt(view, second, 3).y};
  // Emptied again because PointAt places carets to measure them, which can itself reach the
  // validator. What is recorded from here on comes from the press.
  validationCodes.clear();
  // The press alone must select the line, before any move or release.
  Mouse(view, QEvent::MouseButtonPress, firstLine);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 0}));
  EXPECT_EQ(Sel(view)->range.end.run, first);
  EXPECT_TRUE(Sel(view)->marginSelection);
  // Looks for a code anywhere in the list, since one gesture may ask for several validations and
  // their order is not under test.
  const auto asked = [](int code) {
    return std::find(validationCodes.begin(), validationCodes.end(), code) != validationCodes.end();
  };
  EXPECT_TRUE(asked(8));
  // Emptied between the press and the drag, so that the second check for code 8 cannot be met by
  // the press.
  validationCodes.clear();
  Mouse(view, QEvent::MouseMove, secondLine);
  Mouse(view, QEvent::MouseButtonRelease, secondLine);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 0}));
  EXPECT_EQ(Sel(view)->range.end.run, second);
  CString text;
  second->GetText(text);
  // Each paragraph fits on one line, so the end of the second line is the end of its text. The
  // range now runs from the start of the first line to there.
  EXPECT_EQ(Sel(view)->range.end.offset, text.GetLength());
  // Dragged over whole lines, not a plain drag.
  EXPECT_TRUE(asked(8));
  EXPECT_FALSE(asked(7));
}

TEST_F(SelectionGesturesTest, DoubleAndTripleClicksTakeAWordAndAParagraph) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  // Offset 6 lies in "first", which covers offsets 4 to 9. The end may be 9 or 10, because a word
  // may be taken with or without the blank that follows it.
  Clicks(view, PointAt(view, first, 6), 2);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  EXPECT_EQ(Sel(view)->range.end.run, first);
  EXPECT_GE(Sel(view)->range.end.offset, 9);
  EXPECT_LE(Sel(view)->range.end.offset, 10);
  // Here the range stands outside the P element, before and after it, and not at the ends of its
  // text as a range from 0 to the text's length would.
  Clicks(view, PointAt(view, first, 6), 3);
  // The whole paragraph element.
  EXPECT_TRUE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first->GetParent(), kOffsetBefore}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{first->GetParent(), kOffsetAfter}));
}

TEST_F(SelectionGesturesTest, APressInsideTheSelectionDragsItAsTheProgramsOwnDrag) {
  // The effect the drop loop reports, and whether the selection is still a range once the button
  // is up.
  struct Case {
    DWORD effect;
    bool staysRange;
  };
  for (const Case c : {Case{DROPEFFECT_COPY, true}, Case{DROPEFFECT_NONE, false}}) {
    CorvelView* view = OpenParagraphs();
    ASSERT_NE(view, nullptr);
    ::Run* first = Text(u"The first line");
    // The range from 4 to 20 is made directly, so the press at 10 falls well inside it and is the
    // first gesture the view sees.
    ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 4}, RunPos{first, 20}, 2)));
    RecordedDrags::count = 0;
    RecordedDrags::effect = c.effect;
    // The recording loop returns at once, so one press and release carries a complete drag from
    // start to end.
    Click(view, PointAt(view, first, 10));
    EXPECT_EQ(RecordedDrags::count, 1) << c.effect;
    EXPECT_TRUE(RecordedDrags::ownDuring) << c.effect;
    // The view must forget its own drag when the loop returns; otherwise a later drag from
    // elsewhere would be taken for its own.
    EXPECT_FALSE(view->HasOwnDrag());
    if (c.staysRange) {
      EXPECT_TRUE(Sel(view)->isRange);
    } else {
      // Nothing dropped: a click where the button went up.
      EXPECT_TRUE(Sel(view)->IsCaret());
      EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 10}));
    }
    // The next case opens the same page name again and needs a view without the selection this
    // case left.
    CloseAll();
  }
}

TEST_F(SelectionGesturesTest, APressOnALayersBorderSelectsTheLayer) {
  // The layer is positioned absolutely at a fixed place and size, apart from the paragraph, so a
  // press on its outline meets no other text.
  WritePage("layer.html",
            "<html><head><title>L</title></head><body><p>Text</p>"
            "<div id=\"a\" style=\"position:absolute; left:40px; top:80px; width:120px; height:60px\">inside</div>"
            "</body></html>");
  CorvelView* view = Open("layer.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  RecordedDrags::view = view;
  ::Run* layer = Text(u"inside")->GetParent();
  CorvelViewLayerManager* layers = view->GetLayerManager();
  CVLMLayerNode* node = layers->FindNode(layer);
  ASSERT_NE(node, nullptr);
  // The outline is taken from the layer manager and not worked out from the style, so the press
  // follows wherever the border is really put.
  const RECT outline = layers->GetOutlineRect(node);
  // One pixel in from the left edge and halfway down: on the border, but away from the corners and
  // from the text inside.
  Mouse(view, QEvent::MouseButtonPress, POINT{outline.left + 1, (outline.top + outline.bottom) / 2});
  Mouse(view, QEvent::MouseButtonRelease, POINT{outline.left + 1, (outline.top + outline.bottom) / 2});
  // The layer manager's selection holds this one layer, and its element, not the text inside, is
  // the primary run.
  EXPECT_EQ(layers->SelectionCount(), 1);
  EXPECT_EQ(layers->GetPrimarySelectedRun(), layer);
  // Pressing on the border starts moving the layer as a drag of its range.
  EXPECT_EQ(RecordedDrags::count, 1);
  EXPECT_TRUE(RecordedDrags::ownDuring);
}

TEST_F(SelectionGesturesTest, TheContextMenuMovesTheSelectionUnderThePointerFirst) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  ::Run* third = Text(u"And the third");
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 0}, RunPos{first, 8}, 2)));
  // Static because the lookup below is a lambda without captures, which can reach static variables
  // but not locals.
  static HMENU shown = nullptr;
  shown = ::CreateMenu();
  // The popup hangs under the outer menu, so destroying the outer one at the end of the test
  // destroys both. It is also the popup, not the outer menu, that the view is expected to show.
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuW(popup, MF_STRING, 4001, u"Item");
  ::AppendMenuW(shown, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Menu");
  static CString asked;
  GetViewGestureServices().findContextMenu = [](const CString& name) {
    asked = name;
    return shown;
  };
  std::vector<pl::PopupMenuRequest> requests;
  // Keeps the request and answers 0, as when a menu is closed without a choice. No real menu
  // opens, which would hold the test up waiting for input.
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) {
    requests.push_back(request);
    return 0u;
  });
  // WM_CONTEXTMENU carries screen coordinates, so the client point from PointAt is converted
  // before it is packed into the message.
  POINT screen = PointAt(view, third, 5);
  ::ClientToScreen(view->m_hWnd, &screen);
  view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(screen.x, screen.y));
  PumpUntilIdle();
  // The range over the first paragraph is gone and a caret stands under the pointer in the third,
  // so the menu applies to what was clicked.
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{third, 5}));
  // The mark that a context menu is open must be cleared again once the menu has closed.
  EXPECT_FALSE(Sel(view)->inContextMenu);
  // Text answers its own menu when the script menus hold one.
  EXPECT_EQ(asked, CString(u"TLTextContext"));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].menu, popup);
  EXPECT_EQ(requests[0].flags & TPM_RIGHTBUTTON, static_cast<UINT>(TPM_RIGHTBUTTON));
  EXPECT_EQ(requests[0].at.x, screen.x);
  ::DestroyMenu(shown);
}

// A selected image keeps the selection for a right click on itself and its
// own menu; a right click off it presses there first, and the caret then
// takes the text's menu.
TEST_F(SelectionGesturesTest, ASelectedObjectsMenuStaysOnItAndARightClickOffItMovesTheSelectionFirst) {
  WritePage("object-menu.html",
            "<html><body><p>ab<img src=\"images/logo.gif\" width=\"40\" height=\"12\">cd</p>"
            "<p>Some more text follows</p></body></html>");
  CorvelView* view = Open("object-menu.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* more = Text(u"Some more text");
  ::Run* para = Text(u"ab")->GetParent();
  ::Run* image = nullptr;
  // The image is a direct child of the paragraph, between the texts "ab" and "cd", so walking the
  // siblings is enough to find it.
  for (::Run* child = para->GetFirstChild(); child && !image; child = child->GetNextSibling())
    if (child->tag == TAG_IMG) image = child;
  ASSERT_NE(image, nullptr);
  static std::vector<CString> asked;
  // The list is static for the lambda's sake and would still hold names from an earlier run of
  // this test.
  asked.clear();
  GetViewGestureServices().findContextMenu = [](const CString& name) {
    asked.push_back(name);
    // Without a menu to show the view stops after asking, so the test sees which menu was wanted
    // and no popup comes up.
    return HMENU(nullptr);
  };
  // The same message as a real right click, sent for a client point; the test uses it once on the
  // image and once off it.
  const auto rightClick = [&](POINT client) {
    POINT screen = client;
    ::ClientToScreen(view->m_hWnd, &screen);
    view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(screen.x, screen.y));
    PumpUntilIdle();
  };
  // The range just around the image makes it the selected object; a range over text would give no
  // such object.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{image, kOffsetBefore}, RunPos{image, kOffsetAfter}, 2)));
  ViewItem* object = SelectedObjectItem(*Sel(view));
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->type, kItemGraphic);
  RECT box;
  object->GetAbsoluteRect(&box);
  const POINT scroll = view->GetScrollPosition();
  const POINT onImage{(box.left + box.right) / 2 - scroll.x, (box.top + box.bottom) / 2 - scroll.y};
  // The object itself decides whether a right click has to press again, and takes a page point, so
  // the scroll is added back to the client point. On the image the answer is no and the selection
  // stays.
  EXPECT_FALSE(object->RepressForMenu(POINT{onImage.x + scroll.x, onImage.y + scroll.y}));
  rightClick(onImage);
  EXPECT_EQ(SelectedObjectItem(*Sel(view)), object);
  ASSERT_FALSE(asked.empty());
  // The last name asked for is compared, because the view may try more than one.
  EXPECT_EQ(asked.back(), CString(u"TLImageContext"));

  const POINT onText = PointAt(view, more, 4);
  // Off the image the answer turns to yes. The right click then presses at the text, the image
  // loses the selection, and the menu asked for is the text's.
  EXPECT_TRUE(object->RepressForMenu(POINT{onText.x + scroll.x, onText.y + scroll.y}));
  rightClick(onText);
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{more, 4}));
  EXPECT_EQ(asked.back(), CString(u"TLTextContext"));
}

TEST_F(SelectionGesturesTest, APointPlacesTheDropCaretAndTheInsertedFilesCaret) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = Text(u"The first line");
  ::Run* second = Text(u"A second line");
  // The real selection is parked at 2 in the first paragraph, so the checks below can tell it from
  // the drop selection.
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 2}));
  const POINT scroll = view->GetScrollPosition();
  // The drop calls take page points while PointAt answers in client points: with a scroll of 50,
  // client y 30 is page y 80.
  const auto page = [&](POINT client) { return POINT{client.x + scroll.x, client.y + scroll.y}; };
  // The last argument asks for a collapse to a caret, so the 0 expected here is the answer of the
  // active-content adjustment and not the one for a call that did not collapse.
  EXPECT_EQ(DropPlaceDropCaret(view, page(PointAt(view, second, 6)), true), 0);
  ViewSelectionController* drop = view->GetDropSelection();
  EXPECT_TRUE(drop->IsCaret());
  EXPECT_EQ(drop->range.start, (RunPos{second, 6}));
  // The selection itself stays during the drag.
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 2}));
  // Unlike the call before, this one moves the real selection, as the place where a dropped file
  // is inserted.
  DropPlaceCaretAtPoint(view, page(PointAt(view, second, 9)));
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{second, 9}));
  ViewItem* under = DropItemAtPoint(view, page(PointAt(view, second, 9)));
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->type, kItemText);
  // The item found belongs to the paragraph: its run is the P element and not the text run inside
  // it.
  EXPECT_EQ(under->run, second->GetParent());
  EXPECT_EQ(DropTrackedItem(view), nullptr);
}

// The view's list ends after BODY; a caret placed there by a drop, a click
// below the last line or Ctrl+End must still take what is put at it.
TEST_F(SelectionGesturesTest, ThePlaceBelowThePagesLastLineTakesWhatIsPutThere) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* last = Text(u"And the third line closes");
  const POINT scroll = view->GetScrollPosition();
  RECT client;
  ::GetClientRect(view->m_hWnd, &client);
  // Offset 25 is the end of the last paragraph's text, and the y lies 4 pixels above the bottom of
  // the window.
  const POINT below{PointAt(view, last, 25).x, client.bottom - 4};
  // Makes sure that the point really is below the last line. In a window too small for that, the
  // test would place a caret in the text and prove nothing.
  ASSERT_GT(below.y, PointAt(view, last, 25).y + 20);
  const std::string closed = "<p>And the third line closes</p>";

  DropPlaceDropCaret(view, POINT{below.x + scroll.x, below.y + scroll.y}, true);
  RunRange dropped = view->GetDropSelection()->range;
  ASSERT_EQ(doc_->InsertText(dropped, u"D", 1), S_OK);
  // The letter lands after the closing P tag and before the closing BODY tag, so the place below
  // the last line is inside BODY but outside the paragraph.
  EXPECT_NE(SourceOf(*doc_).find(closed + "D</body>"), std::string::npos) << SourceOf(*doc_);

  // The same point again, now by a real click and typing. The X must follow the D already there,
  // so the caret goes to the end of what BODY holds.
  Click(view, below);
  Type(view, "X");
  PumpUntilIdle();
  EXPECT_NE(SourceOf(*doc_).find(closed + "DX</body>"), std::string::npos) << SourceOf(*doc_);

  // The caret is first moved into the last paragraph; otherwise it would already stand at the end
  // and Ctrl+End would have nothing to show.
  ASSERT_TRUE(view->PlaceCaret(RunPos{last, 0}));
  Key(view, Qt::Key_End, QString(), Qt::ControlModifier);
  PumpUntilIdle();
  Type(view, "Y");
  PumpUntilIdle();
  EXPECT_NE(SourceOf(*doc_).find(closed + "DXY</body>"), std::string::npos) << SourceOf(*doc_);
}

TEST_F(SelectionGesturesTest, PageDownPressesThroughTheSelectionsOwnGestures) {
  // Far more paragraphs than a window holds, so that one Page Down has somewhere to go.
  WriteLongPage("pages.html", 200);
  CorvelView* view = Open("pages.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 0 ");
  // The caret starts in the first paragraph and its height on the page is kept, so the distance
  // moved can be measured.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 4}));
  const int top = Sel(view)->startCaret.top;
  Key(view, Qt::Key_PageDown);
  PumpUntilIdle();
  EXPECT_TRUE(Sel(view)->IsCaret());
  // More than 100 pixels further down the page, which a step of a line or two would not reach.
  EXPECT_GT(Sel(view)->startCaret.top, top + 100);
  EXPECT_NE(Sel(view)->range.start.run, text);
  // The caret's new place becomes the fixed end for Shift+Page Down, so the range that follows
  // must start exactly here.
  const RunPos reached = Sel(view)->range.start;
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier,
               [&] { Key(view, Qt::Key_PageDown, QString(), Qt::ShiftModifier); });
  EXPECT_TRUE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.start, reached);
  // The replayed press leaves the scrolling to the key.
  EXPECT_EQ(Sel(view)->noAutoScroll, 0);
}

TEST(RepeatButtonStrip, FourEqualButtonsSplitTheStripsWidth) {
  const RECT strip{100, 10, 180, 22};
  struct Case {
    POINT at;
    int button;
  };
  // The strip is 80 pixels wide, so each button gets 20. The cases stand on both sides of the
  // borders: 119 is still button 0 and 120 is button 1, by (120 - 100) * 4 / 80 = 1. Points at 180
  // and at y 22 are out, since the right and bottom edges do not belong to the strip.
  const Case cases[] = {{{99, 15}, -1}, {{100, 15}, 0}, {{119, 15}, 0}, {{120, 15}, 1},  {{139, 15}, 1},
                        {{140, 15}, 2}, {{160, 15}, 3}, {{179, 15}, 3}, {{180, 15}, -1}, {{150, 22}, -1}};
  for (const Case& c : cases) EXPECT_EQ(gesture_steps::RepeatButtonAt(strip, c.at), c.button) << c.at.x;
}

}  // namespace

TEST_F(SelectionGesturesTest, APressOnAHeaderBarLabelSelectsItsTableOrColumnAndAsksForItsMenu) {
  WritePage("bar.html",
            "<html><head><title>B</title></head><body><p>Above the table</p><p>And more above it</p>"
            "<table border=\"1\" width=\"300\"><tr><td width=\"100\">a</td><td>b</td></tr>"
            "<tr><td>c</td><td>d</td></tr></table></body></html>");
  CorvelView* view = Open("bar.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewTableDecorations* decorations = view->GetTableDecorations();
  // The page holds one table, so exactly one bar is expected and taking the first is unambiguous.
  ASSERT_EQ(decorations->HeaderBars().size(), 1u);
  TableHeaderBar* bar = decorations->HeaderBars().front();
  // A bar can exist without being shown, and a click where a hidden one would be would test
  // something else.
  ASSERT_TRUE(bar->showBar);
  TableGeometry* geometry = decorations->FindTableGeometry(bar->tableRun);
  ASSERT_NE(geometry, nullptr);
  static std::vector<CString> menus;
  menus.clear();
  GetViewGestureServices().findContextMenu = [](const CString& name) {
    menus.push_back(name);
    // With no menu found nothing pops up, and the test can go on to check the selection.
    return HMENU(nullptr);
  };
  const POINT scroll = view->GetScrollPosition();
  // The bar's lanes are in page coordinates while the mouse helpers take client points, so the
  // scroll is taken off.
  const auto client = [&](POINT page) { return POINT{page.x - scroll.x, page.y - scroll.y}; };

  const RECT lane = bar->GetTableLane();
  Click(view, client(POINT{(lane.left + lane.right) / 2, (lane.top + lane.bottom) / 2}));
  // The label selects the table as one object: the selected item belongs to the table's run and
  // the range ends just after the table.
  ViewItem* selected = SelectedObjectItem(*Sel(view));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->run, bar->tableRun);
  EXPECT_EQ(Sel(view)->range.end, (RunPos{bar->tableRun, kOffsetAfter}));
  // A left click on the label asks for a menu by itself, and does so once.
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], CString(u"TLTableHeaderStandardTableContext"));
  // The press must not leave the view holding the mouse, or the next click would be handled as
  // part of this one.
  EXPECT_NE(::GetCapture(), view->m_hWnd);

  // The first column's label: the middle of the stretch of the lane it owns.
  const RECT columns = bar->GetColumnLane();
  // The lane is probed pixel by pixel along its middle line. If the first column answers from x 50
  // to 149, left is 50, right is 149 and the click goes to 99, clear of the borders between
  // columns.
  const int y = (columns.top + columns.bottom) / 2;
  int left = -1, right = -1;
  for (int x = columns.left; x < columns.right; ++x) {
    if (bar->HeaderItemAt(POINT{x, y}, *geometry) != 0) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GE(left, 0);
  // The table's label has already put a name in the list, so it is emptied before the count of one
  // is checked again.
  menus.clear();
  Click(view, client(POINT{(left + right) / 2, y}));
  TableState* state = decorations->SelectedTableState();
  ASSERT_NE(state, nullptr);
  // The second column is checked as well, since a selection of the whole table would also satisfy
  // the first check.
  EXPECT_TRUE(state->IsColumnSelected(0));
  EXPECT_FALSE(state->IsColumnSelected(1));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], CString(u"TLTableHeaderStandardColumnContext"));
}

TEST_F(SelectionGesturesTest, AShownNamedAnchorIsSelectedWholeAndADoubleClickEditsIt) {
  // The preferences show named anchors.
  GetViewServices().invisiblesMask = [](bool wanted) -> DWORD { return wanted ? 0x80000001u : 0u; };
  WritePage("anchor.html",
            "<html><head><title>A</title></head><body><p>Before <a name=\"here\"></a>and after the anchor</p>"
            "</body></html>");
  CorvelView* view = Open("anchor.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  view->SetShowInvisibleElements(true);
  // Without this render flag the anchor would take no place in the layout and the search below
  // would find nothing.
  ASSERT_NE(view->GetRenderFlags() & 0x1, 0);
  ViewItem* anchor = nullptr;
  ViewBlockList* list = view->GetBlockList();
  // The anchor has no text to look for, so it is found by item type among the items of the page's
  // blocks.
  for (int b = 0; b < list->BlockCount() && !anchor; ++b)
    for (ViewItem* item : list->Block(b)->items)
      if (item->type == kItemNamedAnchor) anchor = item;
  ASSERT_NE(anchor, nullptr) << "named anchors are laid out in the live view";
  ::Run* element = anchor->run;
  ASSERT_EQ(element->tag, TAG_A);
  RECT box;
  anchor->GetAbsoluteRect(&box);
  const POINT scroll = view->GetScrollPosition();
  const POINT at{(box.left + box.right) / 2 - scroll.x, (box.top + box.bottom) / 2 - scroll.y};

  // Static so that the lambdas without captures can reach them; both are set again here because
  // static values outlast the test.
  static std::vector<CString> commands;
  static bool textOnly = false;
  commands.clear();
  textOnly = false;
  GetViewGestureServices().runPageCommand = [](CorvelView*, const char16_t* name) {
    // Records the command's name and reports success without opening an editor.
    commands.emplace_back(name);
    return true;
  };
  GetViewGestureServices().roleLimitedToText = [] { return textOnly; };

  // One click selects the anchor as an object and runs no command.
  Click(view, at);
  ASSERT_NE(SelectedObjectItem(*Sel(view)), nullptr);
  EXPECT_EQ(SelectedObjectItem(*Sel(view))->run, element);
  // Separates this click from the pair that follows, which would otherwise be counted as a triple
  // click.
  pl::VirtualClock::AdvanceTime(2000);
  Clicks(view, at, 2);
  // Exactly one command for three clicks so far: the single click adds none and the double click
  // adds one.
  EXPECT_EQ(commands, std::vector<CString>{CString(u"EditAnchor")});
  // A role kept to text opens no editor.
  textOnly = true;
  Click(view, at);
  pl::VirtualClock::AdvanceTime(2000);
  Clicks(view, at, 2);
  // The count is still 1, so the second double click ran nothing.
  EXPECT_EQ(commands.size(), 1u);
}

TEST_F(SelectionGesturesTest, AnOutlinedElementsTabSelectsItUnlessItsSelectIsNone) {
  WritePage("outlines.html",
            "<html><head><title>O</title></head><body><p>Some text before the boxes</p>"
            "<div outline=\"Box\" outlineid=\"5\"><p>Inside the first box</p></div>"
            "<p>Text between the boxes</p>"
            "<div outline=\"Fixed\" outlineid=\"6\" select=\"none\"><p>Inside the second box</p></div>"
            "</body></html>");
  CorvelView* view = Open("outlines.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  // The tabs the live view laid out, by outline id.
  std::vector<std::pair<int, RECT>> tabs;
  ViewBlockList* list = view->GetBlockList();
  for (int b = 0; b < list->BlockCount(); ++b) {
    // A block without outlines gives null, which the inner loop's condition tests before it asks
    // for the count.
    TabbedOutlineAggregator* outlines = GetBlockOutlines(list->Block(b));
    for (int i = 0; outlines && i < outlines->Count(); ++i)
      tabs.emplace_back(outlines->At(i).key, outlines->At(i).GetTabRect());
  }
  // A missing tab gives an empty rectangle, which the assertions below turn into a failure before
  // a click goes to the corner of the page.
  const auto tabOf = [&](int id) {
    for (const auto& [key, rect] : tabs)
      if (key == id) return rect;
    return RECT{0, 0, 0, 0};
  };
  const RECT first = tabOf(5);
  const RECT second = tabOf(6);
  ASSERT_LT(first.left, first.right) << "outline tabs are laid out in the live view";
  ASSERT_LT(second.left, second.right);
  ::Run* box = Text(u"Inside the first box")->GetParent()->GetParent();
  ::Run* before = Text(u"Some text before");
  // The text's parent is the P and that one's parent the DIV; the tag check confirms that the
  // climb ended on the outlined element.
  ASSERT_EQ(box->tag, TAG_DIV);
  const POINT scroll = view->GetScrollPosition();
  const auto middle = [&](const RECT& r) {
    return POINT{(r.left + r.right) / 2 - scroll.x, (r.top + r.bottom) / 2 - scroll.y};
  };

  // The press on the tab selects the outlined DIV from just before it to just after it, not its
  // content alone.
  Click(view, middle(first));
  EXPECT_EQ(Sel(view)->range.start, (RunPos{box, kOffsetBefore}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{box, kOffsetAfter}));

  // A caret at a known place before the press. If the second tab let the press through, the caret
  // would move to the text near the tab; staying at 3 shows that the press was taken and selected
  // nothing.
  ASSERT_TRUE(view->PlaceCaret(RunPos{before, 3}));
  // Keeps the next click from being read as part of a double click with the one on the first tab.
  pl::VirtualClock::AdvanceTime(2000);
  Click(view, middle(second));
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{before, 3}));
}

TEST_F(SelectionGesturesTest, ADragFromOneCellIntoAnotherSelectsTheCellsWhichTheMenuAndACtrlClickKnow) {
  WritePage("cells.html",
            "<html><head><title>C</title></head><body><p>Above</p>"
            "<table border=\"1\" width=\"400\"><tr><td>first cell</td><td>second cell</td></tr>"
            "<tr><td>third cell</td><td>fourth cell</td></tr></table></body></html>");
  CorvelView* view = Open("cells.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* first = Text(u"first cell");
  ::Run* fourth = Text(u"fourth cell");
  // Both points are measured before the button goes down, because PointAt moves and restores the
  // selection and would disturb a drag in progress.
  const POINT from = PointAt(view, first, 3);
  const POINT to = PointAt(view, fourth, 3);
  Mouse(view, QEvent::MouseButtonPress, from);
  Mouse(view, QEvent::MouseMove, POINT{from.x + 2, from.y});
  // Still in the first cell: text is selected the ordinary way.
  EXPECT_EQ(view->GetTrackedItem(), nullptr);
  Mouse(view, QEvent::MouseMove, to);
  // Read between the move and the release: the table is tracked only while the drag goes on, as
  // the check after the release shows.
  ViewItem* tracked = view->GetTrackedItem();
  ASSERT_NE(tracked, nullptr) << "the table takes the drag once it reaches another cell";
  EXPECT_EQ(tracked->type, kItemTable);
  Mouse(view, QEvent::MouseButtonRelease, to);
  EXPECT_EQ(view->GetTrackedItem(), nullptr);
  TableState* state = TableState::OfRun(tracked->run);
  ASSERT_NE(state, nullptr);
  // The drag runs from the top left cell to the bottom right one, so the rectangle between them
  // covers the other two cells as well.
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) EXPECT_TRUE(state->IsCellSelected(row, column)) << row << column;

  // The drag leaves the table selected with its cells chosen, so the
  // context menu is the table's.
  EXPECT_EQ(view->TableDecorations()->SelectedTableState(), state);
  ASSERT_TRUE(state->HasSelection());
  static std::vector<CString> asked;
  asked.clear();
  GetViewGestureServices().findContextMenu = [](const CString& name) {
    asked.push_back(name);
    return HMENU(nullptr);
  };
  POINT screen = to;
  ::ClientToScreen(view->m_hWnd, &screen);
  view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(screen.x, screen.y));
  PumpUntilIdle();
  ASSERT_FALSE(asked.empty());
  // The first name asked for is checked here, so the table's menu has to be preferred over the
  // text's, although the pointer is on text.
  EXPECT_EQ(asked.front(), CString(u"TLTableContext"));
  GetViewGestureServices().findContextMenu = nullptr;
  // Placing a caret by call leaves the chosen cells alone. They must still be there now, or their
  // absence after the Ctrl-click would prove nothing.
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 3}));
  ASSERT_TRUE(state->HasSelection());

  // A Ctrl-click lies in the table's select zone: the cell selection goes
  // and the click selects at the point.
  pl::VirtualClock::AdvanceTime(2000);
  ::Run* secondText = Text(u"second cell");
  const POINT second = PointAt(view, secondText, 3);
  WithModifier(view, Qt::Key_Control, Qt::ControlModifier, [&] {
    Mouse(view, QEvent::MouseButtonPress, second, Qt::ControlModifier);
    Mouse(view, QEvent::MouseButtonRelease, second, Qt::ControlModifier);
  });
  // The cells are let go and a caret stands in the second cell's text, so the Ctrl-click did not
  // add a cell to the selection.
  EXPECT_FALSE(state->HasSelection());
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{secondText, 3}));
}

TEST_F(SelectionGesturesTest, TheTabOfOutlinedRowsSelectsThemAsTheTablesCells) {
  WritePage("rows.html",
            "<html><head><title>R</title></head><body><p>Some text before the table</p><p>And more</p>"
            "<table border=\"1\" width=\"400\"><tr><td>Plain row</td><td>plain</td></tr>"
            "<tr outline=\"Rows\" outlineid=\"9\"><td>First outlined</td><td>a</td></tr>"
            "<tr outline=\"Rows\" outlineid=\"9\"><td>Second outlined</td><td>b</td></tr></table></body></html>");
  CorvelView* view = Open("rows.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  RECT tab{0, 0, 0, 0};
  ViewBlockList* list = view->GetBlockList();
  for (int b = 0; b < list->BlockCount(); ++b) {
    TabbedOutlineAggregator* outlines = GetBlockOutlines(list->Block(b));
    // The two outlined rows share id 9 and are treated as one stretch, so the tab with this key
    // stands for both.
    for (int i = 0; outlines && i < outlines->Count(); ++i)
      if (outlines->At(i).key == 9) tab = outlines->At(i).GetTabRect();
  }
  ASSERT_LT(tab.left, tab.right);
  ::Run* firstRow = Text(u"First outlined")->GetParent()->GetParent();
  ::Run* secondRow = Text(u"Second outlined")->GetParent()->GetParent();
  // From the text up through TD to TR; the check guards the climb for the first row, and the
  // second row is built the same way.
  ASSERT_EQ(firstRow->tag, TAG_TR);
  const POINT scroll = view->GetScrollPosition();
  Click(view, POINT{(tab.left + tab.right) / 2 - scroll.x, (tab.top + tab.bottom) / 2 - scroll.y});
  // The view's own range goes from before the first outlined row to after the last, although the
  // tab is a single one.
  EXPECT_EQ(Sel(view)->range.start, (RunPos{firstRow, kOffsetBefore}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{secondRow, kOffsetAfter}));
  // The rows may sit directly in the table or in a TBODY between, so the table is either the
  // parent or the grandparent.
  TableState* state = TableState::OfRun(firstRow->GetParent()->tag == TAG_TABLE ? firstRow->GetParent()
                                                                                : firstRow->GetParent()->GetParent());
  ASSERT_NE(state, nullptr);
  // The plain row above carries no outline and must stay out; only rows 1 and 2 may be chosen.
  EXPECT_FALSE(state->IsCellSelected(0, 0));
  for (int row = 1; row < 3; ++row)
    for (int column = 0; column < 2; ++column) EXPECT_TRUE(state->IsCellSelected(row, column)) << row << column;
}

TEST_F(SelectionGesturesTest, AClickOnAPictureSelectsItWholeAlsoWhenItFloats) {
  // A picture floated by its sheet or its ALIGN stands in a float box of
  // its own, over the line items beside it: the click reaches the picture
  // inside, whether or not a link holds it, and the picture (not its float)
  // is the selected object, as it is when selected by its runs.
  struct Case {
    // The name goes into the failure trace; the body is placed in a page whose style floats images
    // inside the element with id "h".
    const char* name;
    const char* body;
  };
  const Case cases[] = {
      {"inline",
       "<p>Tag <img src=\"images/logo.gif\" width=\"80\" height=\"24\"> line</p>"
       "<p>Some more text follows</p>"},
      {"floated in a link",
       "<div id=\"h\"><a href=\"index.html\"><img src=\"images/logo.gif\" width=\"80\" "
       "height=\"24\" border=\"0\"></a><p>Tag line</p></div><p>Some more text follows</p>"},
      {"floated alone",
       "<div id=\"h\"><img src=\"images/logo.gif\" width=\"80\" height=\"24\"><p>Tag line</p></div>"
       "<p>Some more text follows</p>"},
      {"aligned left",
       "<p><img src=\"images/logo.gif\" width=\"80\" height=\"24\" align=\"left\">Tag line</p>"
       "<p>Some more text follows</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference points into the array, so the subtraction gives the case's index and each case
    // gets a page name of its own, from float-0.html on.
    const std::string page = std::string("float-") + std::to_string(&c - cases) + ".html";
    WritePage(page, std::string("<html><head><title>F</title><style>#h img { float: left; margin-right: 12px }</style>"
                                "</head><body>") +
                        c.body + "</body></html>");
    CorvelView* view = Open(page);
    ASSERT_NE(view, nullptr);
    double_.RunIdleUntilDone();
    ::Run* image = nullptr;
    // A depth-first walk with its own stack, as the image sits at a different depth in each case.
    // Children are visited last to first, which does not matter with one image in the page.
    std::vector<::Run*> stack{doc_->GetBodyRun()};
    while (!stack.empty() && !image) {
      ::Run* run = stack.back();
      stack.pop_back();
      if (run->IsTagged() && run->tag == TAG_IMG) image = run;
      for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) stack.push_back(child);
    }
    ASSERT_NE(image, nullptr);
    // The picture is first selected by its runs, to learn which item stands for it and where it
    // lies. The click is then held to the same answer.
    ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{image, kOffsetBefore}, RunPos{image, kOffsetAfter}, 2)));
    ViewItem* picture = SelectedObjectItem(*Sel(view));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->type, kItemGraphic) << "the picture itself is the selected object, not its float";
    RECT box;
    picture->GetAbsoluteRect(&box);
    const POINT scroll = view->GetScrollPosition();
    const POINT onPicture{(box.left + box.right) / 2 - scroll.x, (box.top + box.bottom) / 2 - scroll.y};
    // Moves the selection away from the picture. A press on a picture that is already selected
    // would start a drag instead of selecting it.
    ASSERT_TRUE(view->PlaceCaret(RunPos{Text(u"Some more text"), 2}));

    // The count goes on from case to case within this test, so the checks compare with its value
    // at this point.
    const int drags = RecordedDrags::count;
    Click(view, onPicture);
    ViewItem* clicked = SelectedObjectItem(*Sel(view));
    ASSERT_NE(clicked, nullptr) << "the click left a caret instead of selecting the picture";
    EXPECT_EQ(clicked->run, image);
    EXPECT_EQ(clicked->type, kItemGraphic);
    EXPECT_EQ(RecordedDrags::count, drags) << "the press that selects the picture drags nothing";
    // Long enough apart that the second click is a new press on a selected picture and not the
    // second half of a double click.
    pl::VirtualClock::AdvanceTime(2000);
    Click(view, onPicture);
    EXPECT_EQ(RecordedDrags::count, drags + 1) << "a press on the selected picture drags it";
    // The drag ends with no effect here, and the picture must still be the selected object
    // afterwards.
    EXPECT_EQ(SelectedObjectItem(*Sel(view)), clicked);
    pl::VirtualClock::AdvanceTime(2000);
  }
}

// The table first in the page: the selection's start is normalised out of
// it, and the table still stands for the cells a drag chose, a few pixels a
// step as a hand moves.
TEST_F(SelectionGesturesTest, CellsDraggedOverInTheFirstTableOfThePageAreMerged) {
  // Nothing but white space stands between BODY and the table, which is what lets the selection's
  // start move out of the table.
  WritePage("first.html",
            "<html><head><title>F</title></head><body>\r\n<table border=\"1\">\r\n  <tr>\r\n    <td>Rye</td>\r\n"
            "    <td>Spelt</td>\r\n  </tr>\r\n  <tr>\r\n    <td>Oat</td>\r\n    <td>Corn</td>\r\n  </tr>\r\n"
            "</table>\r\n</body></html>\r\n");
  CorvelView* view = Open("first.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  const POINT from = PointAt(view, Text(u"Rye"), 1);
  const POINT to = PointAt(view, Text(u"Spelt"), 4);
  Mouse(view, QEvent::MouseButtonPress, from);
  // Moves of 4 pixels along one line. The last may stop up to 3 pixels short of the target, and
  // the release then lands on it.
  for (int x = from.x + 4; x <= to.x; x += 4) Mouse(view, QEvent::MouseMove, POINT{x, from.y});
  Mouse(view, QEvent::MouseButtonRelease, POINT{to.x, from.y});
  // Asserted apart from the command, so a failure tells whether the cells were lost or the command
  // refused them.
  ASSERT_NE(view->TableDecorations()->SelectedTableState(), nullptr);
  ASSERT_TRUE(State(kMergeCellsCommand).m_bEnabled);
  Command(kMergeCellsCommand);
  const std::string body = Body();
  // The two cells of the first row became one spanning two columns, while the second row keeps its
  // cells as they were.
  EXPECT_NE(body.find("colspan=\"2\""), std::string::npos) << body;
  EXPECT_NE(body.find("<td>Oat</td>"), std::string::npos) << body;
}

// A click on text outside the table lets its chosen cells go: their frames
// leave the window, and the table selected whole later takes no old cells.
TEST_F(SelectionGesturesTest, AClickBelowATableLetsItsDraggedCellsGo) {
  WritePage("below.html",
            "<html><head><title>B</title></head><body><p>Above</p>"
            "<table width=\"400\" cellspacing=\"6\"><tr><td>first cell</td><td>second cell</td></tr>"
            "<tr><td>third cell</td><td>fourth cell</td></tr></table><p>Below the table</p></body></html>");
  CorvelView* view = Open("below.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  // The look before any selection, for later pictures to be compared with. The caret is left out
  // because it would count as changed pixels.
  const QImage plain = GrabWithoutCaret(view, "plain");
  const POINT from = PointAt(view, Text(u"first cell"), 3);
  const POINT to = PointAt(view, Text(u"second cell"), 3);
  Mouse(view, QEvent::MouseButtonPress, from);
  for (int x = from.x + 4; x <= to.x; x += 4) Mouse(view, QEvent::MouseMove, POINT{x, from.y});
  // Taken while the button is still down, since the view gives up its tracked item on release.
  ViewItem* table = view->GetTrackedItem();
  ASSERT_NE(table, nullptr);
  Mouse(view, QEvent::MouseButtonRelease, POINT{to.x, from.y});
  TableState* state = TableState::OfRun(table->run);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->IsCellSelected(0, 0));
  // A copy of the cell's rectangle, kept so that the same place can be looked at after the cells
  // are let go.
  const RECT chosen = state->Slot(0, 0).rect;
  const QRect client = ClientArea(view);
  // Counts the pixels along the cell's top edge that differ from the plain picture. Two pixels at
  // either end are left out, so the corners and a neighbour's frame do not count.
  const auto framedAlongTop = [&](const QImage& shown) {
    const POINT scroll = view->GetScrollPosition();
    int changed = 0;
    for (int x = chosen.left + 2; x < chosen.right - 2; ++x) {
      const QPoint at(client.left() + x - scroll.x, client.top() + chosen.top - scroll.y);
      if (shown.pixel(at) != plain.pixel(at)) ++changed;
    }
    return changed;
  };
  // The frame must be seen here first; otherwise finding none after the click would say nothing.
  ASSERT_GT(framedAlongTop(GrabWithoutCaret(view, "chosen")), 0);

  pl::VirtualClock::AdvanceTime(2000);
  ::Run* below = Text(u"Below the table");
  Click(view, PointAt(view, below, 5));
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->range.start, (RunPos{below, 5}));
  // The table's own record of chosen cells is checked as well as the picture, because either could
  // be out of date without the other.
  EXPECT_FALSE(state->HasSelection());
  EXPECT_EQ(framedAlongTop(GrabWithoutCaret(view, "clicked")), 0) << "the cell is still framed";
  EXPECT_EQ(view->TableDecorations()->SelectedTableState(), nullptr);

  // Selecting the whole table by its runs must not bring the earlier cells back into the
  // selection.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{table->run, kOffsetBefore}, RunPos{table->run, kOffsetAfter}, 2)));
  EXPECT_FALSE(state->HasSelection()) << "the table selected whole took the old cells";
}

// What the window shows of a selected table: the cells a drag chose framed,
// and the table selected whole framed with its sizing handles.
TEST_F(SelectionGesturesTest, ASelectedTableShowsItsHandlesAndDraggedCellsTheirFrames) {
  WritePage("look.html",
            "<html><head><title>L</title></head><body><p>Above</p>"
            "<table width=\"400\" cellspacing=\"6\"><tr><td>first cell</td><td>second cell</td></tr>"
            "<tr><td>third cell</td><td>fourth cell</td></tr></table><p>Below</p></body></html>");
  CorvelView* view = Open("look.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  const QImage plain = GrabWithoutCaret(view, "plain");
  const QRect client = ClientArea(view);
  // From page coordinates to the grabbed picture: the scroll is taken off and the place of the
  // client area within the picture is added.
  const auto onGrab = [&](POINT viewPoint) {
    const POINT scroll = view->GetScrollPosition();
    return QPoint(client.left() + viewPoint.x - scroll.x, client.top() + viewPoint.y - scroll.y);
  };
  // Pixels along the slot's top edge that the look changed.
  const auto changedAlongTop = [&](const QImage& shown, const RECT& slot) {
    int changed = 0;
    for (int x = slot.left + 2; x < slot.right - 2; ++x) {
      const QPoint at = onGrab(POINT{x, slot.top});
      if (shown.pixel(at) != plain.pixel(at)) ++changed;
    }
    return changed;
  };

  const POINT from = PointAt(view, Text(u"first cell"), 3);
  const POINT to = PointAt(view, Text(u"second cell"), 3);
  Mouse(view, QEvent::MouseButtonPress, from);
  for (int x = from.x + 4; x <= to.x; x += 4) Mouse(view, QEvent::MouseMove, POINT{x, from.y});
  ViewItem* table = view->GetTrackedItem();
  ASSERT_NE(table, nullptr);
  Mouse(view, QEvent::MouseButtonRelease, POINT{to.x, from.y});
  TableState* state = TableState::OfRun(table->run);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->IsCellSelected(0, 0));
  // The cell below stays out of the drag along the first row and serves as the one that must look
  // unchanged.
  ASSERT_FALSE(state->IsCellSelected(1, 0));
  const auto repaint = [&] {
    ::InvalidateRect(view->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(view->m_hWnd);
    PumpUntilIdle();
  };
  const QImage cells = GrabWithoutCaret(view, "cells");
  const RECT chosen = state->Slot(0, 0).rect;
  const RECT other = state->Slot(1, 0).rect;
  ASSERT_GT(chosen.right - chosen.left, 20);
  // More than half of the edge has to change, so a few stray pixels do not pass for a frame.
  EXPECT_GT(changedAlongTop(cells, chosen), (chosen.right - chosen.left) / 2) << "a chosen cell is framed";
  EXPECT_EQ(changedAlongTop(cells, other), 0) << "a cell not chosen is left as it was";

  // The cells go first, so that the whole-table look that follows is not mixed with their frames.
  state->ClearSelection();
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{table->run, kOffsetBefore}, RunPos{table->run, kOffsetAfter}, 2)));
  // Forces a full redraw, so the picture shows the present state and no remains of the cell
  // frames.
  repaint();
  const QImage whole = GrabWithoutCaret(view, "whole");
  RECT box;
  table->GetAbsoluteRect(&box);
  // Four pixels in from the bottom right corner of the table, a point inside the sizing handle.
  const QPoint handle = onGrab(POINT{box.right - 4, box.bottom - 4});
  // The pixel must not be black to begin with; only then does black in the later picture stand for
  // the handle.
  EXPECT_NE(plain.pixel(handle), qRgb(0, 0, 0));
  EXPECT_EQ(whole.pixel(handle), qRgb(0, 0, 0)) << "the bottom-right sizing handle is drawn";
  EXPECT_EQ(changedAlongTop(whole, chosen), 0) << "no cell is framed while the table is selected whole";
}
