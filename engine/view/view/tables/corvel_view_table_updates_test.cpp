// Typing in a table cell of a real view: the table's relayout waits while
// the caret stays in the table and runs once, in idle time with the mouse
// button up, after the caret has left it.
#include <QMouseEvent>

#include "engine/view/view/view_test_window.h"

namespace {

class ViewTableUpdatesTest : public ViewWindowTest {
 protected:
  // Sends a left button event straight to the view's widget. As Qt expects, the set of held
  // buttons describes the state after the event: left for a press, none for a release.
  static void Button(CorvelView* view, QEvent::Type type) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    const QPointF at(400, 500);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
};

TEST_F(ViewTableUpdatesTest, ATableTypedIntoIsLaidOutOnceAfterTheCaretLeftItAndTheButtonIsUp) {
  WritePage("table.html",
            "<html><body><table border=\"1\"><tr><td>Cell one</td><td>Cell two</td></tr></table>"
            "<p>After the table.</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell one");
  ::Run* after = FindText(doc_->GetBodyRun(), u"After the table");
  ASSERT_TRUE(cell && after);
  // Offset 4 is just after "Cell", so typing "xy" gives "Cellxy one", the text looked for at the
  // end.
  ASSERT_TRUE(view->PlaceCaret(RunPos{cell, 4}));
  Type(view, "xy");
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  // The edit has noted the table, yet no update counts as pending while the caret is inside it.
  // The noted run and the pending state are two different things.
  ASSERT_NE(view->GetPendingTableRun(), nullptr);
  EXPECT_FALSE(view->IsTableUpdatePending());
  EXPECT_FALSE(view->IsTableUpdateQueued());
  EXPECT_EQ(view->TableRelayoutCount(), 0);

  // The caret leaves the table while the button is held: nothing yet.
  Button(view, QEvent::MouseButtonPress);
  // The caret is set after the press, so wherever the click itself put it does not matter.
  ASSERT_TRUE(view->PlaceCaret(RunPos{after, 0}));
  view->NotifySelectionMoved();
  view->ScheduleTableUpdate();
  EXPECT_TRUE(view->IsTableUpdatePending());
  ASSERT_TRUE(view->IsTableUpdateQueued());
  // In each turn the handler sees the button down and asks to stay, so three turns leave the count
  // at 0 and the handler queued.
  for (int turn = 0; turn < 3; ++turn) double_.RunIdleOnce();
  EXPECT_EQ(view->TableRelayoutCount(), 0);
  EXPECT_TRUE(view->IsTableUpdateQueued());

  Button(view, QEvent::MouseButtonRelease);
  double_.RunIdleUntilDone();
  EXPECT_EQ(view->TableRelayoutCount(), 1);
  EXPECT_EQ(view->GetPendingTableRun(), nullptr);
  EXPECT_FALSE(view->IsTableUpdateQueued());
  // Another run of idle work must find nothing to do, so the count stays at 1.
  double_.RunIdleUntilDone();
  EXPECT_EQ(view->TableRelayoutCount(), 1);
  EXPECT_NE(FindText(doc_->GetBodyRun(), u"Cellxy one"), nullptr);
}

TEST_F(ViewTableUpdatesTest, TheFlushCommandLaysThePendingTableOutAtOnce) {
  WritePage("table.html", "<html><body><table><tr><td>Cell</td></tr></table><p>After</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell");
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{cell, 2}));
  Type(view, "q");
  PumpUntilIdle();
  ASSERT_NE(view->GetPendingTableRun(), nullptr);
  // No idle turn is run and the caret is still in the cell, so this relayout comes from the
  // command alone. The second command finds no noted table and leaves the count at 1.
  Command(20004);
  EXPECT_EQ(view->TableRelayoutCount(), 1);
  EXPECT_EQ(view->GetPendingTableRun(), nullptr);
  Command(20004);
  EXPECT_EQ(view->TableRelayoutCount(), 1);
}

TEST_F(ViewTableUpdatesTest, AnEditThatReplacesThePendingTableDropsIt) {
  WritePage("table.html", "<html><body><p>Before</p><table><tr><td>Cell</td></tr></table></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell");
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{cell, 2}));
  Type(view, "z");
  PumpUntilIdle();
  ASSERT_NE(view->GetPendingTableRun(), nullptr);
  RunRange whole;
  // From the body's first child to its last, the range takes in the whole table, so the noted run
  // lies inside what the insertion replaces.
  whole.SetRunSpan(doc_->GetBodyRun()->FirstChildRaw(), doc_->GetBodyRun()->LastChildRaw());
  ASSERT_EQ(doc_->InsertText(whole, u"gone", 4), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  EXPECT_EQ(view->GetPendingTableRun(), nullptr);
  // With no table noted the flush returns 0 at once, without touching the run that was replaced.
  EXPECT_EQ(view->FlushTableUpdate(true), 0);
}

}  // namespace
