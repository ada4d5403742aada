// The document's editing keys over real pages: Enter splits the block it is
// in, Shift+Enter breaks the line, Ctrl+Enter leaves the block, Backspace
// deletes one step or the range; each is one undoable edit.
#include "engine/edit/keys/doc_key_removals.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

class DocKeyEditsTest : public EditTestPage {
 protected:
  DocKeyEditsTest() { InstallDocumentKeyEdits(); }
  RunRange Caret(std::u16string_view chars, int offset) {
    const RunPos at = At(chars, offset);
    return RunRange(at, at, 2);
  }
};

TEST_F(DocKeyEditsTest, EnterSplitsParagraphsHeadingsAndListEntriesAtTheCaret) {
  const struct {
    const char* body;
    const char16_t* text;
    int offset;
    const char* expected;
  } cases[] = {
      {"<p>abcd</p>", u"abcd", 2, "<p>ab</p><p>cd</p>"},
      {"<h2>Title</h2>", u"Title", 5, "<h2>Title</h2><h2></h2>"},
      {"<ul><li>one two</li></ul>", u"one two", 4, "<ul><li>one </li><li>two</li></ul>"},
      {"<p>a<b>bold</b>c</p>", u"bold", 2, "<p>a<b>bo</b></p><p><b>ld</b>c</p>"},
  };
  for (const auto& c : cases) {
    Open(c.body);
    KeepSourceLayout();
    RunRange caret = Caret(c.text, c.offset);
    ASSERT_EQ(doc_->NewBlock(caret), S_OK) << c.body;
    EXPECT_EQ(Body(), c.expected) << c.body;
    EXPECT_TRUE(caret.IsCollapsed());
    // The caret starts the second piece.
    ASSERT_NE(caret.start.run, nullptr);
    EXPECT_EQ(caret.start.offset, kOffsetInsideStart);
    Undo();
    EXPECT_EQ(Body(), c.body) << "one edit, undone whole";
  }
}

TEST_F(DocKeyEditsTest, EnterOutsideASplittableBlockFailsAndChangesNothing) {
  Open("text<div>in a division</div>");
  RunRange caret = Caret(u"text", 2);
  EXPECT_EQ(doc_->NewBlock(caret), E_FAIL);
  RunRange inDiv = Caret(u"in a", 2);
  EXPECT_EQ(doc_->NewBlock(inDiv), E_FAIL);
  EXPECT_EQ(Body(), "text<div>in a division</div>");
}

TEST_F(DocKeyEditsTest, ShiftEnterInsertsALineBreakWithTheCaretAfterIt) {
  Open("<p>abcd</p>");
  KeepSourceLayout();
  RunRange caret = Caret(u"abcd", 2);
  ASSERT_EQ(doc_->InsertLineBreak(caret), S_OK);
  EXPECT_NE(Body().find("ab<br>"), std::string::npos) << Body();
  EXPECT_TRUE(caret.IsCollapsed());
  ASSERT_NE(caret.start.run, nullptr);
  EXPECT_EQ(caret.start.run->tag, TAG_BR);
  EXPECT_EQ(caret.start.offset, kOffsetAfter);
}

TEST_F(DocKeyEditsTest, CtrlEnterPutsTheCaretAfterTheEnclosingBlock) {
  Open("<div><p>abcd</p></div>tail");
  RunRange caret = Caret(u"abcd", 2);
  ASSERT_EQ(doc_->ExitBlock(caret), S_OK);
  EXPECT_EQ(caret.start.run, FindTag(TAG_P, 0));
  EXPECT_EQ(caret.start.offset, kOffsetAfter);
  EXPECT_TRUE(caret.IsCollapsed());
  RunRange outside = Caret(u"tail", 1);
  EXPECT_EQ(doc_->ExitBlock(outside), E_FAIL);
  EXPECT_EQ(Body(), "<div><p>abcd</p></div>tail");
}

TEST_F(DocKeyEditsTest, BackspaceDeletesOneStepAtACaretAndTheWholeRangeOtherwise) {
  Open("<p>abcd</p><p>efgh</p>");
  KeepSourceLayout();
  RunRange caret = Caret(u"abcd", 2);
  ASSERT_EQ(doc_->BackspaceKey(caret, 0), S_OK);
  EXPECT_EQ(Body(), "<p>acd</p><p>efgh</p>");
  RunRange range = Between(u"acd", 1, u"efgh", 2);
  range.SetType(2);
  ASSERT_EQ(doc_->BackspaceKey(range, 0), S_OK);
  EXPECT_EQ(Body(), "<p>agh</p>");
  // At the start of the body there is nothing to take back.
  Open("<p>xy</p>");
  RunRange start = Caret(u"xy", 0);
  EXPECT_LT(doc_->BackspaceKey(start, 0), 0);
}

TEST_F(DocKeyEditsTest, AMarginSelectionTakesTheWholeBlocksAtItsEnds) {
  Open("<p>abcd</p><p>efgh</p><p>ijkl</p>");
  KeepSourceLayout();
  RunRange lines = Between(u"abcd", 1, u"efgh", 2);
  lines.SetType(2);
  ASSERT_EQ(doc_->BackspaceKey(lines, 1), S_OK);
  EXPECT_EQ(Body(), "<p>ijkl</p>");
}

// Typing over a selection replaces it; both are one step of the history.
TEST_F(DocKeyEditsTest, TextTypedOverASelectionReplacesItInOneEdit) {
  const struct {
    const char* body;
    const char16_t* from;
    int start;
    const char16_t* to;
    int end;
    const char* expected;
  } cases[] = {
      {"<p>abcd</p>", u"abcd", 1, u"abcd", 3, "<p>aXd</p>"},
      {"<p>ab<b>cd</b>ef</p>", u"ab", 1, u"ef", 1, "<p>aXf</p>"},
      {"<table><tr><td>one</td><td>two</td></tr></table>", u"two", 0, u"two", 3,
       "<table><tr><td>one</td><td>X</td></tr></table>"},
  };
  for (const auto& c : cases) {
    Open(c.body);
    KeepSourceLayout();
    RunRange range(At(c.from, c.start), At(c.to, c.end), 2);
    const int steps = doc_->GetHistory().UndoCount();
    ASSERT_EQ(doc_->InsertText(range, u"X", 1), S_OK) << c.body;
    EXPECT_EQ(Body(), c.expected) << c.body;
    EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1) << c.body;
    Undo();
    EXPECT_EQ(Body(), c.body) << c.body;
  }
}

// The line break kept after a block's end tag is the one each new block
// takes: ten Returns give ten lines, not a growing run of blank ones.
TEST_F(DocKeyEditsTest, EachNewBlockTakesOneLineOfTheSource) {
  Open("<h1>About us</h1>\r\n<p>x</p>");
  RunRange caret = Caret(u"About us", 8);
  std::string expected = "<h1>About us</h1>\r\n";
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(doc_->NewBlock(caret), S_OK);
    expected += "<h1></h1>\r\n";
  }
  EXPECT_EQ(Body(), expected + "<p>x</p>");
}

}  // namespace
