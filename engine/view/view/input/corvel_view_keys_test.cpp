// Keys as injected Qt key events: bursts of typing, the editing keys and
// their modifiers, a block of selected table cells, and text committed by an
// input method.
#include <QInputMethodEvent>
#include <functional>

#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/objects/view_item_graphic.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/input/ime_context.h"
#include "platform/win/input/imm.h"
#include "platform/win/system/message_beep.h"

namespace {

// Records the commands that reach it instead of carrying them out.
class CommandRecordingView : public CZCorvelView {
  // Open builds the view from its RUNTIME_CLASS, which needs the dynamic-creation macros; the
  // tests then cast the result back to reach the recorded commands.
  DECLARE_DYNCREATE(CommandRecordingView)

 public:
  // OnChar sends its commands with SendMessage, so they are recorded before it returns. TRUE marks
  // the command as handled, and as the base class is not called the page stays unchanged.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};
IMPLEMENT_DYNCREATE(CommandRecordingView, CZCorvelView)

// Counts the cancel-mode messages that reach it.
class CancelCountingView : public CZCorvelView {
  DECLARE_DYNCREATE(CancelCountingView)

 public:
  // Stops the message here without calling the base class, so a test sees just the number of times
  // OnKeyUp or Esc sent it.
  LRESULT OnCancelModeMessage(WPARAM, LPARAM) {
    ++cancels;
    return 0;
  }
  int cancels = 0;

  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CancelCountingView, CZCorvelView)
BEGIN_MESSAGE_MAP(CancelCountingView, CZCorvelView)
ON_MESSAGE(0x001F, OnCancelModeMessage)
END_MESSAGE_MAP()

class ViewKeysTest : public ViewWindowTest {
 protected:
  // The view beeps when a key edit fails or a character is refused, so the count stands for both.
  ViewKeysTest() {
    pl::SetMessageBeepHook([this](UINT) { ++beeps; });
  }
  // The hook holds this fixture's address and would outlive it, so it is removed with the fixture.
  ~ViewKeysTest() override { pl::SetMessageBeepHook(nullptr); }

  // The view over about.html with the caret before "The bakery".
  CorvelView* OpenAtParagraph() {
    CorvelView* view = Open("about.html");
    if (!view) return nullptr;
    paragraphText = FindText(doc_->GetBodyRun(), u"The bakery was opened");
    EXPECT_TRUE(view->PlaceCaret(RunPos{paragraphText, 0}));
    // Drops what opening the page and placing the caret may have recorded, so that later counts
    // come from the keys alone.
    counter.opcodes.clear();
    return view;
  }
  // The text of the paragraph's first text run.
  std::u16string ParagraphStart() {
    // Asks the parent for its first child at each call, so it does not rely on paragraphText still
    // being the first run. OpenAtParagraph must have set paragraphText before.
    CString text;
    paragraphText->parent->FirstChildRaw()->GetText(text);
    return std::u16string(text.View());
  }

  int beeps = 0;
  ::Run* paragraphText = nullptr;
};

// The first character reaches OnChar, and TypeCharacters then drains the queue: it translates the
// waiting key presses and appends the characters they give. The 256th fills the buffer and is
// flushed inside AppendTypedChar; the other 44 go with the flush at the end of the burst.
TEST_F(ViewKeysTest, AThreeHundredCharacterBurstIsTwoInsertionsOf256And44) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  std::vector<size_t> lengths;
  const std::string before = SourceOf(*doc_);
  // All the keys must be waiting before the queue is pumped. Pumping inside the loop would make
  // each key a burst of its own, with 300 insertions.
  for (int i = 0; i < 300; ++i) Key(view, Qt::Key_A, QStringLiteral("a"));
  PumpUntilIdle();
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 2);
  const std::string after = SourceOf(*doc_);
  EXPECT_EQ(after.size(), before.size() + 300);
  EXPECT_NE(after.find(std::string(300, 'a') + "The bakery"), std::string::npos);
  // Each handled character asks the application for a typing pause.
  ASSERT_FALSE(double_.typingDelays.empty());
  EXPECT_EQ(double_.typingDelays.back(), 333u);
}

TEST_F(ViewKeysTest, TheBufferFlushesWhenItFills) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  const std::string before = SourceOf(*doc_);
  // Calls the buffer directly, without messages. 255 characters leave it one short of full, so
  // nothing may reach the document yet.
  view->AppendTypedChar('b', 255);
  EXPECT_EQ(SourceOf(*doc_), before) << "waiting in the buffer";
  // The 256th character makes AppendTypedChar flush by itself; no call to FlushTypedChars is
  // needed.
  view->AppendTypedChar('c', 1);
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 1);
  // Esc returns before it is stored, so the buffer stays empty and the flush after it leaves at
  // its zero-count check.
  view->AppendTypedChar(27, 1);
  view->FlushTypedChars();
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 1) << "Esc is not typed; nothing waits";
  EXPECT_NE(SourceOf(*doc_).find(std::string(255, 'b') + "cThe bakery"), std::string::npos);
}

// TypeCharacters removes the waiting Left key press itself, so OnKeyDown never sees it, and
// translating it gives no character. If it did move the caret, the text would read "acdb" instead
// of "abcd".
TEST_F(ViewKeysTest, AnArrowInsideABurstIsTranslatedNotActedOnAndLaterCharactersKeepTheirOrder) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  Type(view, "ab");
  Key(view, Qt::Key_Left);
  Type(view, "cd");
  PumpUntilIdle();
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 1);
  EXPECT_NE(SourceOf(*doc_).find("abcdThe bakery"), std::string::npos);
}

TEST_F(ViewKeysTest, CtrlBackspaceDeletesNothingAndBackspaceDeletesOneCharacter) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  Type(view, "xy");
  PumpUntilIdle();
  const std::string typed = SourceOf(*doc_);
  // With Ctrl held the key gives character 127, which shares its case with 8 in OnChar. The Ctrl
  // test there skips BackspaceKey, so the text must come out the same.
  WithModifier(view, Qt::Key_Control, Qt::ControlModifier,
               [&] { Key(view, Qt::Key_Backspace, QString(QChar(127)), Qt::ControlModifier); });
  EXPECT_EQ(SourceOf(*doc_), typed);
  // Without Ctrl, character 8 runs BackspaceKey once: "xy" before the caret becomes "x".
  Key(view, Qt::Key_Backspace, QStringLiteral("\b"));
  PumpUntilIdle();
  EXPECT_NE(SourceOf(*doc_).find("<p>xThe bakery"), std::string::npos);
}

TEST_F(ViewKeysTest, ShiftEnterBreaksTheLineEnterStartsABlockCtrlEnterLeavesIt) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  Type(view, "one");
  PumpUntilIdle();
  // Both Enter forms without Ctrl arrive as character 13; OnChar looks at the Shift key to choose
  // InsertLineBreak over NewBlock, so Shift has to be held while the character is handled.
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier,
               [&] { Key(view, Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier); });
  Type(view, "two");
  PumpUntilIdle();
  // The writer puts a line end after a BR.
  EXPECT_NE(SourceOf(*doc_).find("<p>one<br>\r\ntwoThe bakery"), std::string::npos) << SourceOf(*doc_);
  // The caret stands between "two" and "The bakery", so the new block splits the paragraph there
  // and the rest of the text moves into the second one.
  Key(view, Qt::Key_Return, QStringLiteral("\r"));
  PumpUntilIdle();
  // The earlier Shift+Enter is not counted under this opcode, or the total would be two.
  EXPECT_EQ(counter.Count(13), 1);
  EXPECT_NE(SourceOf(*doc_).find("<p>one<br>\r\ntwo</p>\r\n<p>The bakery"), std::string::npos) << SourceOf(*doc_);
  // Ctrl+Enter: the caret goes after the paragraph.
  WithModifier(view, Qt::Key_Control, Qt::ControlModifier,
               [&] { Key(view, Qt::Key_Return, QStringLiteral("\n"), Qt::ControlModifier); });
  // Ctrl+Enter arrives as character 10 and runs ExitBlock, which leaves the caret on the P run
  // itself and not in its text.
  const RunRange& range = view->GetViewSelection()->range;
  EXPECT_EQ(range.start.offset, kOffsetAfter);
  ASSERT_NE(range.start.run, nullptr);
  EXPECT_EQ(range.start.run->tag, TAG_P);
  // AfterKeyEdit beeps for a failed result, so silence means that no edit above returned a
  // failure.
  EXPECT_EQ(beeps, 0);
}

TEST_F(ViewKeysTest, WithCellsSelectedMMergesThemAndOtherCharactersBeep) {
  WritePage("table.html",
            "<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></body></html>");
  auto* view = dynamic_cast<CommandRecordingView*>(
      Open("table.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CommandRecordingView)));
  ASSERT_NE(view, nullptr);
  std::vector<::Run*> cells;
  ::Run* table = nullptr;
  // A std::function, because the lambda calls itself for nested containers. The kind test passes
  // over runs that carry the same tag but are not elements. Cells are collected in document order:
  // a, b, c, d.
  std::function<void(::Run*)> walk = [&](::Run* run) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->tag == TAG_TABLE && child->kind == RUN_ELEMENT) table = child;
      if (child->tag == TAG_TD && child->kind == RUN_ELEMENT) cells.push_back(child);
      if (child->IsContainer()) walk(child);
    }
  };
  walk(doc_->GetBodyRun());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(cells.size(), 4u);
  // Builds the block by hand as two rows of two cells, in place of a drag with the mouse.
  table->SetSelectionData(new CellSelectionData(
      new MarkedCells(std::vector<std::vector<::Run*>>{{cells[0], cells[1]}, {cells[2], cells[3]}})));
  // With the table as both ends of the range, OnChar finds a selected object and handles the
  // character in its cell branch, which returns before anything is put in the typing buffer.
  view->GetViewSelection()->range.SetRunSpan(table, table);
  const std::string before = SourceOf(*doc_);
  Type(view, "m");
  PumpUntilIdle();
  EXPECT_EQ(view->commands, std::vector<UINT>{30162});
  EXPECT_EQ(beeps, 0);
  // Neither a clearing key nor M, so it beeps; the command count must stay at the one merge.
  Type(view, "x");
  PumpUntilIdle();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(view->commands.size(), 1u);
  EXPECT_EQ(SourceOf(*doc_), before);
}

TEST_F(ViewKeysTest, ATableSelectedInLayoutModeTakesOnlyBackspace) {
  WritePage("layout.html", "<html><body><table><tr><td>a</td></tr></table><p>after</p></body></html>");
  auto* view = dynamic_cast<CommandRecordingView*>(
      Open("layout.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CommandRecordingView)));
  ASSERT_NE(view, nullptr);
  view->SetLayoutMode(true);
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ViewItemCursor table;
  // The outer loop stops at the first block that holds a table item. The inner one has no break,
  // so a later table in that same block would win; this page has one table.
  for (int b = 0; b < list->BlockCount() && !table.IsValid(); ++b)
    for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
      if (list->Block(b)->items[static_cast<size_t>(i)]->type == kItemTable) table.Set(list, b, i);
  ASSERT_TRUE(table.IsValid());
  // The table selected whole.
  ViewSelectionController* selection = view->GetViewSelection();
  RECT rect;
  table.GetItem()->GetAbsoluteRect(&rect);
  // SetCaret comes first because it sets up a caret; the two lines after it turn that into a range
  // over the table. OnChar needs layout mode and a selected table item together to take this path.
  selection->SetCaret(table, rect, table.GetItem()->run, 0);
  selection->range.end.offset = -1;
  selection->isRange = 1;
  const std::string before = SourceOf(*doc_);
  view->commands.clear();
  Type(view, "x");
  PumpUntilIdle();
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(view->commands.empty());
  Key(view, Qt::Key_Backspace, QString(QChar(8)));
  PumpUntilIdle();
  // Backspace is sent on as the clear command and not run as a key edit, so with a view that just
  // records commands the source stays the same.
  EXPECT_EQ(view->commands, std::vector<UINT>{57632});
  EXPECT_EQ(SourceOf(*doc_), before);
}

TEST_F(ViewKeysTest, ASelectedImageInTheMiddleOfItsCropTakesTheCharactersAndEnterEndsTheCrop) {
  WritePage("image.html",
            "<html><body><p>Before <img src=\"missing.png\" width=\"60\" height=\"40\"> after</p></body></html>");
  CorvelView* view = Open("image.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  ViewItemCursor image;
  for (int b = 0; b < list->BlockCount() && !image.IsValid(); ++b)
    for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
      if (list->Block(b)->items[static_cast<size_t>(i)]->type == kItemGraphic) image.Set(list, b, i);
  ASSERT_TRUE(image.IsValid());
  auto* graphic = static_cast<ViewItemGraphic*>(image.GetItem());
  RunRange whole;
  whole.SetRunSpan(graphic->run, graphic->run);
  // OnChar offers characters to the image only while it is the selected object, which the next
  // assertion confirms before the crop starts.
  ASSERT_EQ(view->SelectRange(false, 0, whole, true, false), CorvelView::kSelected);
  ASSERT_EQ(view->GetViewSelection()->GetSelectedObjectItem(), graphic);
  const std::string before = SourceOf(*doc_);
  graphic->StartCropping();
  ASSERT_EQ(ViewItemGraphic::CurrentCropImage(), graphic);
  counter.opcodes.clear();
  Type(view, "xy");
  PumpUntilIdle();
  EXPECT_EQ(ViewItemGraphic::CurrentCropImage(), graphic) << "typing leaves the crop going";
  // OnEditKey takes Enter too, and OnChar returns at once. Otherwise NewBlock would run and the
  // opcode list below would not be empty.
  Key(view, Qt::Key_Return, QString(QChar(13)));
  PumpUntilIdle();
  EXPECT_EQ(ViewItemGraphic::CurrentCropImage(), nullptr);
  EXPECT_EQ(graphic->cropping, 0);
  EXPECT_TRUE(counter.opcodes.empty());
  EXPECT_EQ(SourceOf(*doc_), before);
  // Without a crop the characters are typed again.
  view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Before"), 0});
  Type(view, "z");
  PumpUntilIdle();
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 1);
}

// OnKeyUp sends the cancel message for modes 2 and 8 when no window has the mouse capture. In the
// other modes letting Ctrl go just refreshes the cursor.
TEST_F(ViewKeysTest, LettingCtrlGoCancelsOnlyTheDrawingModesThatNeedIt) {
  const struct {
    int mode;
    int cancels;
  } cases[] = {{2, 1}, {8, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    double_.trackingMode = c.mode;
    // Each row opens a fresh view, so cancels starts from zero and the expected number is not a
    // running total.
    auto* view = dynamic_cast<CancelCountingView*>(
        Open("about.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CancelCountingView)));
    ASSERT_NE(view, nullptr);
    // The empty action leaves just the press and the release of Ctrl.
    WithModifier(view, Qt::Key_Control, Qt::ControlModifier, [] {});
    EXPECT_EQ(view->cancels, c.cancels);
    CloseAll();
  }
}

// Pressing or letting go of Shift or Ctrl shows at once the pointer the
// view chooses where the pointer is.
TEST_F(ViewKeysTest, ModifierKeysShowThePointerShapeAtOnce) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  RECT client{0, 0, 0, 0};
  view->GetClientRect(&client);
  // Half the width and a third of the height lie inside the client area, so the view has a shape
  // to choose for that point.
  POINT screen{client.right / 2, client.bottom / 3};
  view->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  view->RefreshCursorShape();
  const HCURSOR shape = ::GetCursor();
  const HCURSOR stale = ::LoadCursor(nullptr, IDC_WAIT);
  // If the stale cursor were the one the view chooses, the checks below would pass even when no
  // key refreshed it.
  ASSERT_NE(shape, stale);
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"Shift", Qt::Key_Shift, Qt::ShiftModifier},
      {"Ctrl", Qt::Key_Control, Qt::ControlModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetCursor(stale);
    HCURSOR pressed = nullptr;
    // The shape is read while the key is still down, then the stale cursor is put back so that the
    // release has to refresh it again by itself.
    WithModifier(view, c.key, c.modifiers, [&] {
      PumpUntilIdle();
      pressed = ::GetCursor();
      ::SetCursor(stale);
    });
    EXPECT_EQ(pressed, shape);
    EXPECT_EQ(::GetCursor(), shape) << "let go";
  }
}

TEST_F(ViewKeysTest, InsertTogglesTheOvertypeIndicatorButTypedTextStillInserts) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  CCmdUI indicator;
  indicator.m_nID = 59140;
  // Has the view update the indicator; its enabled flag then shows whether overtype is on.
  indicator.DoUpdate(view, TRUE);
  EXPECT_FALSE(indicator.m_bEnabled);
  Key(view, Qt::Key_Insert);
  PumpUntilIdle();
  indicator.DoUpdate(view, TRUE);
  EXPECT_TRUE(indicator.m_bEnabled);
  Type(view, "Xy");
  PumpUntilIdle();
  // The typing path does not look at the overtype flag, so "The " is pushed along. Overwriting two
  // characters would give "Xye ba" here.
  EXPECT_EQ(ParagraphStart().substr(0, 6), u"XyThe ");
  Key(view, Qt::Key_Insert);
  PumpUntilIdle();
  indicator.DoUpdate(view, TRUE);
  EXPECT_FALSE(indicator.m_bEnabled);
}

TEST_F(ViewKeysTest, ACommittedInputMethodStringIsOneInsertion) {
  CorvelView* view = OpenAtParagraph();
  ASSERT_NE(view, nullptr);
  double_.typingDelays.clear();
  // Something had placed the candidate list beside a rectangle.
  HIMC context = ImmGetContext(view->m_hWnd);
  ASSERT_NE(context, nullptr);
  // The excluded rectangle runs from (50, 60) to (90, 80), which Qt reports as a position with a
  // width of 40 and a height of 20.
  const CANDIDATEFORM placed{0, CFS_EXCLUDE, {50, 60}, {50, 60, 90, 80}};
  ImmSetCandidateWindow(context, &placed);
  ImmReleaseContext(view->m_hWnd, context);
  EXPECT_EQ(pl::InputMethodQuery(view->m_hWnd, Qt::ImCursorRectangle).toRect(), QRect(50, 60, 40, 20));
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  QInputMethodEvent compose(QString::fromStdU16String(u"\u304B\u3093"), {});
  QApplication::sendEvent(widget, &compose);
  PumpUntilIdle();
  // The composition's start put the input method's windows back at their
  // default place and asked for a typing pause.
  EXPECT_EQ(pl::InputMethodQuery(view->m_hWnd, Qt::ImCursorRectangle).toRect(), QRect(0, 0, 1, 1));
  ASSERT_FALSE(double_.typingDelays.empty());
  QInputMethodEvent commit;
  // The four committed characters arrive as character messages. The first enters OnChar and
  // TypeCharacters gathers the other three from the queue, hence a single insertion.
  commit.setCommitString(QString::fromStdU16String(u"\u6F22\u5B57\u3067\u3059"));
  QApplication::sendEvent(widget, &commit);
  PumpUntilIdle();
  EXPECT_EQ(counter.Count(kInsertTextOpcode), 1);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // paragraph begins with the committed text.
  EXPECT_EQ(ParagraphStart().rfind(u"\u6F22\u5B57\u3067\u3059The bakery", 0), 0u);
}

}  // namespace
