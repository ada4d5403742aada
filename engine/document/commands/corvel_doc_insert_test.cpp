/*
 * Opens a small page and inserts text, entities and whole runs into it, then compares the
 * document's source with the expected markup. The page is written to a scratch folder and opened
 * before each test, so the tests share no edits. Insert calls change the range handed to them, so
 * it is read back to see where the caret or the new content ended up. The history's undo count and
 * Undo show how many steps an insertion made.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

class CorvelDocInsert : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage))); }

  std::string Source() { return SourceOf(doc_); }
  ::Run* FirstOf(int tag) {
    // Looks at the body's direct children alone, so a tag nested deeper gives null.
    for (::Run* run = doc_.GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw())
      if (run->IsTagged() && run->tag == tag) return run;
    return nullptr;
  }
  // The offset is a character index in a text run, or one of the kOffset places for an element.
  static RunRange Caret(::Run* run, int offset) { return RunRange(RunPos{run, offset}, RunPos{run, offset}, 2); }
  // Gives an empty string unless both ends lie in one text run, so a range that spans runs fails
  // the comparison.
  static std::u16string Covered(const RunRange& range) {
    if (range.start.run != range.end.run || !range.start.run->IsText()) return u"";
    const TextRun* text = range.start.run->AsText();
    return std::u16string(text->text + range.start.offset, range.end.offset - range.start.offset);
  }

  static constexpr const char* kPage = "<html><body><p>abcd</p><div></div></body></html>";
  // Members are destroyed in reverse order, so the document goes while its services and scratch
  // folder still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_insert"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocInsert, TextJoinsTheTextItLandsInAndIsOneUndoableEdit) {
  ::Run* text = FirstOf(TAG_P)->FirstChildRaw();
  RunRange range = Caret(text, 2);
  ASSERT_EQ(doc_.InsertText(range, u"XY", 2), S_OK);
  EXPECT_EQ(Source(), "<html><body><p>abXYcd</p><div></div></body></html>");
  // The caret at 2 has become the range 2 to 4, around the two new characters.
  EXPECT_EQ(Covered(range), u"XY");
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);

  // In an empty element the text is a run of its own.
  RunRange inside = Caret(FirstOf(TAG_DIV), kOffsetInsideStart);
  ASSERT_EQ(doc_.InsertText(inside, u"new", 3), S_OK);
  ASSERT_NE(inside.start.run, nullptr);
  EXPECT_EQ(inside.start.run, inside.end.run);
  EXPECT_EQ(inside.start.run->parent, FirstOf(TAG_DIV));
  EXPECT_EQ(Source(), "<html><body><p>abXYcd</p><div>new</div></body></html>");

  // Each insertion was made outside an open edit and is a step of its own, so two undos are needed
  // to reach the first page.
  EXPECT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Source(), kPage);
  // Null characters and a zero length are both refused.
  EXPECT_EQ(doc_.InsertText(range, nullptr, 2), E_FAIL);
  EXPECT_EQ(doc_.InsertText(range, u"x", 0), E_FAIL);
}

TEST_F(CorvelDocInsert, InsideAnOpenEditTheInsertionJoinsItsStep) {
  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(103)), S_OK);
  RunRange first = Caret(FirstOf(TAG_P)->FirstChildRaw(), 0);
  ASSERT_EQ(doc_.InsertText(first, u">", 1), S_OK);
  RunRange second = Caret(FirstOf(TAG_DIV), kOffsetInsideEnd);
  ASSERT_EQ(doc_.InsertText(second, u"<", 1), S_OK);
  ASSERT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  // A typed ">" is written as it is, while "<" has to become a reference.
  EXPECT_EQ(Source(), "<html><body><p>>abcd</p><div>&lt;</div></body></html>");
  EXPECT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Source(), kPage);
}

TEST_F(CorvelDocInsert, EntitiesAreRunsOfTheirOwnWrittenAsTheirName) {
  const struct {
    const char16_t* chars;
    const char16_t* name;
    const char* written;
  } cases[] = {
      {u"\u00A9", u"&copy;", "&copy;"},
      {u"\u00A0", u"nbsp", "&nbsp;"},
  };
  for (const auto& c : cases) {
    // Reopened for each case, because the insertion before it has split "abcd" and offset 2 must
    // fall in the whole text again.
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage)));
    ::Run* text = FirstOf(TAG_P)->FirstChildRaw();
    RunRange range = Caret(text, 2);
    // The name is taken with or without its "&" and ";", as the two cases show.
    ASSERT_EQ(doc_.InsertEntity(range, c.chars, 1, c.name), S_OK) << c.written;
    ::Run* entity = range.start.run;
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->tag, TEXT_ENTITY);
    EXPECT_EQ(entity->PrevRaw(), text);
    EXPECT_EQ(Source(), std::string("<html><body><p>ab") + c.written + "cd</p><div></div></body></html>");
  }
  RunRange range = Caret(FirstOf(TAG_DIV), kOffsetInsideStart);
  // An entity without a name is refused.
  EXPECT_EQ(doc_.InsertEntity(range, u"x", 1, CString()), E_FAIL);
}

// A run the rules allow nowhere at the place is refused and stays the
// caller's; the page is left as it was.
TEST_F(CorvelDocInsert, ARunThatMayNotStandThereIsRefused) {
  ::Run* cell = doc_.GetRunFactory().CreateElement(TAG_TD, nullptr, nullptr);
  ASSERT_NE(cell, nullptr);
  RunRange range = Caret(FirstOf(TAG_P)->FirstChildRaw(), 1);
  EXPECT_EQ(doc_.InsertRunAtRange(range, cell, TRUE, FALSE), E_FAIL);
  EXPECT_EQ(cell->parent, nullptr);
  EXPECT_EQ(Source(), kPage);
  // The refusal leaves no step in the history.
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  doc_.GetRunFactory().Free(cell);
}

// A block inserted in a paragraph's text splits the paragraph.
TEST_F(CorvelDocInsert, ABlockSplitsTheParagraphItIsPutIn) {
  ::Run* table = doc_.GetRunFactory().CreateElement(TAG_TABLE, nullptr, nullptr);
  RunRange range = Caret(FirstOf(TAG_P)->FirstChildRaw(), 2);
  ASSERT_EQ(doc_.InsertRunAtRange(range, table, TRUE, TRUE), S_OK);
  EXPECT_EQ(table->parent, doc_.GetBodyRun());
  EXPECT_EQ(range.start.run, table);
  EXPECT_EQ(range.end.run, table);
  // The commit lays out the new block on lines of its own.
  EXPECT_EQ(Source(), "<html><body><p>ab</p>\n<table></table>\n<p>cd</p>\n<div></div></body></html>");
  // One undo takes back the split, the table and the new line breaks together.
  EXPECT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Source(), kPage);

  // A text run merged into the text at the place is gone; after set, the
  // caret follows the characters it brought.
  ::Run* text = doc_.GetRunFactory().CreateText(0);
  text->InsertText(0, u"Z", 1);
  range = Caret(FirstOf(TAG_P)->FirstChildRaw(), 1);
  ASSERT_EQ(doc_.InsertRunAtRange(range, text, TRUE, TRUE), S_OK);
  EXPECT_EQ(Covered(range), u"Z");
  EXPECT_EQ(Source(), "<html><body><p>aZbcd</p><div></div></body></html>");
}

}  // namespace
