// Keys typed into the view, as injected Qt key events, reach the page as
// its edits and come back out of the saved file; keys typed into a table
// cell or a paragraph repaint what they changed, the blocks they move and
// the table's header bar included, in the key's own paint, and put the
// caret where a mapping from scratch does.
#include <QMouseEvent>

#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/dc32.h"

namespace {

TEST_F(ViewWindowTest, TypedWordsEnterAndBackspaceAreSavedExactlyAtTheCaret) {
  const std::string original = pl::ReadFileBytes(SitePath("about.html"));
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 0}));
  Type(view, "Fresh");
  PumpUntilIdle();
  Key(view, Qt::Key_Return, QStringLiteral("\r"));
  PumpUntilIdle();
  Type(view, "Hot");
  PumpUntilIdle();
  Key(view, Qt::Key_Backspace, QStringLiteral("\b"));
  PumpUntilIdle();
  EXPECT_TRUE(view->GetViewSelection()->IsCaret());
  ASSERT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("about.html")))));
  const std::string saved = pl::ReadFileBytes(SitePath("about.html"));
  const size_t at = original.find("The bakery was opened");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(saved, original.substr(0, at) + "Fresh</p>\r\n<p>Ho" + original.substr(at)) << saved;

  // Opened again, the page shows the edit.
  CloseAll();
  CorvelView* again = Open("about.html");
  ASSERT_NE(again, nullptr);
  ::Run* fresh = FindText(doc_->GetBodyRun(), u"Fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(again->PlaceCaret(RunPos{fresh, 0}));
  EXPECT_NE(FindText(doc_->GetBodyRun(), u"HoThe bakery"), nullptr);
}

// A space typed at the end of a block, where the layout shows nothing of
// it, stays before the caret: the next word comes after it.
TEST_F(ViewWindowTest, ASpaceTypedAtTheEndOfABlockStaysBetweenTheWords) {
  WritePage("words.html", "<html><body><p>Rye</p></body></html>");
  CorvelView* view = Open("words.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Rye");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, text->TextLengthFrom(0)}));
  for (char key : std::string(" loaves")) {
    Type(view, std::string(1, key));
    PumpUntilIdle();
  }
  EXPECT_EQ(Body(), "<p>Rye loaves</p>");
}

// Clicked into a paragraph's words, End then keys: the words typed end the
// paragraph in the saved file, not the body after it.
TEST_F(ViewWindowTest, WordsTypedAfterEndInAClickedParagraphStayInsideIt) {
  WritePage("live.html", "<html><head><title>t</title></head><body><p>live text</p></body></html>");
  CorvelView* view = Open("live.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"live text");
  ASSERT_NE(text, nullptr);
  // Where the caret between "li" and "ve" is drawn is where the click goes.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 2}));
  ViewSelectionController* selection = view->GetViewSelection();
  const RECT between = selection->startCaret;
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 0}));
  const POINT scroll = view->GetScrollPosition();
  const QPoint client(between.left - scroll.x, (between.top + between.bottom) / 2 - scroll.y);
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  const QPoint at = ClientArea(view).topLeft() + client;
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  ASSERT_EQ(selection->range.start, (RunPos{text, 2})) << "the click put the caret elsewhere";
  Key(view, Qt::Key_End);
  PumpUntilIdle();
  EXPECT_EQ(selection->range.start, (RunPos{text, 9}))
      << selection->range.start.run->kind << " " << selection->range.start.offset;
  for (char key : std::string(" more")) {
    Type(view, std::string(1, key));
    PumpUntilIdle();
  }
  ASSERT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("live.html")))));
  EXPECT_EQ(pl::ReadFileBytes(SitePath("live.html")),
            "<html><head><title>t</title></head><body><p>live text more</p></body></html>");
}

TEST_F(ViewWindowTest, KeysTypedInATableCellRepaintOnlyWhatTheyChangedAndMapTheCaretAsFromScratch) {
  WritePage("cell.html",
            "<html><body><p>Above the table.</p><table border=\"1\" width=\"260\"><tr><td>North cell</td>"
            "<td>East</td></tr></table><p>Below the table.</p></body></html>");
  CorvelView* view = Open("cell.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* north = FindText(doc_->GetBodyRun(), u"North cell");
  ASSERT_NE(north, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{north, north->TextLengthFrom(0)}));
  PumpUntilIdle();
  ViewBlockList* top = view->GetBlockList();
  ASSERT_TRUE(top->complete);
  const RECT above = top->Block(0)->bounds;
  // A mark beside the paragraph above the table, clear of the table's
  // decorations: a key that repainted the whole window would paint it over.
  const RECT mark{above.right - 60, above.top, above.right - 20, above.top + 6};
  {
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    dc.FillSolidRectLogical(mark, RGB(255, 0, 0));
  }
  ASSERT_EQ(view->GetTableDecorations()->Bars().Bars().size(), 1u);
  // Enough words to wrap the cell onto more lines, so that the table grows.
  TypeInTheKeysOwnPaints(view, " with words enough to wrap");
  ASSERT_NE(FindText(doc_->GetBodyRun(), u"North cell with words enough to wrap"), nullptr);
  const QImage typed = Grab(view, "typed");
  const QRect client = ClientArea(view);
  const POINT scroll = view->GetScrollPosition();
  EXPECT_EQ(typed.pixelColor(client.left() + mark.left - scroll.x + 2, client.top() + mark.top - scroll.y + 2),
            QColor(255, 0, 0))
      << "the key repainted the paragraph above the table";

  // Where the keys left the caret is where a mapping from scratch puts it.
  ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(selection->IsCaret());
  const ViewItemCursor typedAt = selection->start;
  const RECT typedCaret = selection->startCaret;
  const RunPos caret = selection->range.start;
  ASSERT_TRUE(view->PlaceCaret(caret));
  EXPECT_TRUE(selection->start.Equals(typedAt));
  EXPECT_EQ(selection->startCaret.left, typedCaret.left);
  EXPECT_EQ(selection->startCaret.top, typedCaret.top);
  EXPECT_EQ(selection->startCaret.bottom, typedCaret.bottom);

  // Beside the mark, the window shows what a paint of all of it shows.
  view->InvalidateLogicalRect(mark);
  view->UpdateWindow();
  const QImage incremental = GrabWithoutCaret(view, "incremental");
  view->InvalidateAll();
  view->UpdateWindow();
  EXPECT_EQ(incremental, GrabWithoutCaret(view, "whole"));
}

TEST_F(ViewWindowTest, KeysTypedBeforeATableInItsBlockAreDrawnWithItsHeaderBarInTheKeysOwnPaint) {
  WritePage("before.html",
            "<html><body><p>Above the table.</p><table border=\"1\" width=\"260\"><tr><td>North cell</td>"
            "<td>East</td></tr></table><p>Below the table.</p></body></html>");
  CorvelView* view = Open("before.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* above = FindText(doc_->GetBodyRun(), u"Above the table.");
  ASSERT_NE(above, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{above, above->TextLengthFrom(0)}));
  PumpUntilIdle();
  ASSERT_EQ(view->GetTableDecorations()->Bars().Bars().size(), 1u);
  // The paragraph's block holds the table: laid out again, it makes the
  // table anew, whose paint makes the header bar anew.
  TypeInTheKeysOwnPaints(view, " And more");
  ASSERT_NE(FindText(doc_->GetBodyRun(), u"Above the table. And more"), nullptr);
  // The rest of the page laid out again in idle time, and what it moved
  // repainted.
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  const QImage typed = GrabWithoutCaret(view, "typed");
  view->InvalidateAll();
  view->UpdateWindow();
  EXPECT_EQ(typed, GrabWithoutCaret(view, "whole"));
}

TEST_F(ViewWindowTest, KeysThatWrapAParagraphOntoANewLineRepaintTheBlocksTheyMoveDown) {
  // Blocks of several paragraphs each, so that the blocks below the first
  // move rather than take its lines.
  WriteLongPage("wrap.html", 40);
  CorvelView* view = Open("wrap.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* first = FindText(doc_->GetBodyRun(), u"Paragraph 1 ");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, first->TextLengthFrom(0)}));
  PumpUntilIdle();
  ViewBlockList* top = view->GetBlockList();
  ASSERT_TRUE(top->complete);
  ASSERT_GT(top->BlockCount(), 2);
  // Word after word until the caret goes down onto the paragraph's second
  // line, the paragraphs below it down a line.
  ViewSelectionController* selection = view->GetViewSelection();
  const LONG firstLine = selection->startCaret.top;
  for (int words = 0; words < 40 && selection->startCaret.top == firstLine; ++words) {
    Type(view, " words");
    PumpUntilIdle();
    double_.RunIdleUntilDone();
  }
  ASSERT_GT(selection->startCaret.top, firstLine) << "the paragraph never wrapped";
  ASSERT_TRUE(top->complete);
  // The idle layout's repaints done first: a paint takes the caret down
  // and puts it back up.
  PumpUntilIdle();
  const QImage typed = GrabWithoutCaret(view, "typed");
  view->InvalidateAll();
  view->UpdateWindow();
  EXPECT_EQ(typed, GrabWithoutCaret(view, "whole"));
}

}  // namespace
