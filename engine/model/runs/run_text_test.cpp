/*
 * Pins down the text and markup editing of runs: how buffers grow, when the change flags are
 * cleared, how the blank and non-blank tags follow the characters, and what the scanning functions
 * return at the edges. The runs are made directly by a factory and belong to no tree; the fixture
 * keeps a list of them and frees them at the end. Expected numbers depend on the 32 spare
 * characters added at each growth, so a change to that reserve shows up here.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

class RunTextTest : public ::testing::Test {
 protected:
  RunTextTest() : factory_(65536) {}
  ::Run* NewText(const char16_t* chars) {
    ::Run* run = factory_.CreateText(1);
    // Null gives a run that has never had a buffer, which differs from one whose text was deleted.
    if (chars) run->InsertText(0, chars, -1);
    made_.push_back(run);
    return run;
  }
  ~RunTextTest() override {
    // The runs are freed in the destructor body, while the factory member that made them still
    // exists.
    for (::Run* run : made_) factory_.Free(run);
  }
  RunFactory factory_;
  std::vector<::Run*> made_;
};

TEST_F(RunTextTest, FirstInsertionAllocatesCountPlus32AndTerminates) {
  ::Run* run = NewText(nullptr);
  EXPECT_EQ(run->AsText()->text, nullptr);
  EXPECT_EQ(run->InsertText(0, u"abc", 3), 3);
  // 3 characters plus 32 spare.
  EXPECT_EQ(run->AsText()->capacity, 35);
  EXPECT_EQ(run->AsText()->text[3], 0);
  EXPECT_EQ(Chars(run), u"abc");

  // Growth only when needed, again to the need plus 32.
  run->InsertText(-1, u"0123456789012345678901234567890", -1);
  // Appending 31 characters makes 34, which still fits into 35. The next two make 36, so the
  // buffer is replaced with room for 36 + 32 = 68.
  EXPECT_EQ(run->AsText()->capacity, 35);
  EXPECT_EQ(run->InsertText(1, u"XY", 2), 2);
  EXPECT_EQ(run->AsText()->capacity, 36 + 32);
  EXPECT_EQ(Chars(run).substr(0, 6), u"aXYbc0");
  EXPECT_EQ(run->AsText()->text[run->AsText()->length], 0);
}

TEST_F(RunTextTest, FirstTextTakesExactlyItsLengthAndGrowsOnTheFirstEdit) {
  ::Run* run = NewText(nullptr);
  // These are the two change bits; setting them first shows that storing the first text clears
  // them.
  run->flags = 0x9;
  EXPECT_TRUE(run->SetFirstText(u"  "));
  EXPECT_EQ(run->AsText()->capacity, 2);
  EXPECT_EQ(run->AsText()->text[2], 0);
  EXPECT_EQ(run->tag, TEXT_BLANK);
  EXPECT_EQ(run->flags & 0x9, 0u);
  // Only a run without text takes a first text.
  EXPECT_FALSE(run->SetFirstText(u"x"));
  EXPECT_EQ(Chars(run), u"  ");
  EXPECT_EQ(run->InsertText(1, u"ab", 2), 2);
  // The first text left no spare room (capacity 2), so reaching 4 characters forces a new buffer.
  EXPECT_EQ(run->AsText()->capacity, 4 + 32);
  EXPECT_EQ(Chars(run), u" ab ");
  EXPECT_EQ(run->tag, TEXT_NONBLANK);

  ::Run* empty = NewText(nullptr);
  EXPECT_TRUE(empty->SetFirstText(u""));
  EXPECT_EQ(empty->AsText()->text, nullptr);
}

TEST_F(RunTextTest, InsertionEdgeCases) {
  ::Run* run = NewText(u"hello");
  // The extra high bit stands by to show that only bits 0 and 3 are cleared.
  run->flags = 0x9 | 0x10000;
  // A count of 0 returns before the flags are touched; the refused insertion on the next line is
  // what clears them.
  EXPECT_EQ(run->InsertText(0, u"x", 0), 0);
  EXPECT_EQ(run->InsertText(6, u"x", 1), 0);  // past the end
  EXPECT_EQ(run->flags, 0x10000u);            // a change attempt clears bits 0 and 3
  EXPECT_EQ(run->InsertText(5, u"!", -1), 1);
  EXPECT_EQ(Chars(run), u"hello!");
  // Characters of the run itself may be inserted into it.
  EXPECT_EQ(run->InsertText(0, run->AsText()->text + 1, 4), 4);
  // "ello" was read from offset 1 of the same buffer that the insertion then shifted or replaced.
  EXPECT_EQ(Chars(run), u"ellohello!");
  CString all;
  run->GetText(all);
  EXPECT_EQ(all, CString(u"ellohello!"));
  run->PrependText(CString(u">"));
  EXPECT_EQ(Chars(run), u">ellohello!");
}

TEST_F(RunTextTest, SubtypeFollowsBlankness) {
  ::Run* run = NewText(nullptr);
  // A run without characters starts as blank.
  EXPECT_EQ(run->tag, TEXT_BLANK);
  run->InsertText(0, u"   ", 3);
  EXPECT_EQ(run->tag, TEXT_BLANK);
  run->InsertText(-1, u"a", 1);
  EXPECT_EQ(run->tag, TEXT_NONBLANK);
  // Removing the "a" at offset 3 leaves three blanks, so the tag turns back.
  run->DeleteText(3, 1);
  EXPECT_EQ(run->tag, TEXT_BLANK);

  ::Run* entity = NewText(nullptr);
  entity->tag = TEXT_ENTITY;
  entity->InsertText(0, u"   ", 3);
  // An entity keeps its tag for blank and for non-blank text alike.
  EXPECT_EQ(entity->tag, TEXT_ENTITY);
  entity->InsertText(0, u"a", 1);
  EXPECT_EQ(entity->tag, TEXT_ENTITY);
}

TEST_F(RunTextTest, DeleteRules) {
  ::Run* run = NewText(u"abcde");
  // Only 3 characters follow offset 2, so asking for 10 deletes nothing.
  EXPECT_EQ(run->DeleteText(2, 10), 0);
  EXPECT_EQ(Chars(run), u"abcde");
  EXPECT_EQ(run->DeleteText(-1, 1), 0);
  EXPECT_EQ(run->DeleteText(6, 1), 0);
  EXPECT_EQ(run->DeleteText(5, -1), 0);  // nothing remains
  EXPECT_EQ(run->DeleteText(1, 1), 1);
  EXPECT_EQ(Chars(run), u"acde");
  // A negative count deletes to the end: "cde" goes and the terminator moves up to offset 1.
  EXPECT_EQ(run->DeleteText(1, -1), 3);
  EXPECT_EQ(Chars(run), u"a");
  EXPECT_EQ(run->AsText()->text[1], 0);
  ::Run* five = NewText(u"12345");
  EXPECT_EQ(five->DeleteText(2, -1), 3);
  EXPECT_EQ(Chars(five), u"12");
}

TEST_F(RunTextTest, SpansOffsetsAndBlanks) {
  ::Run* run = NewText(u" \tab c\r\n");
  const char16_t* at = nullptr;
  // The text has 8 characters: a blank, a tab, "ab" at 2, a blank at 4, "c" at 5, then CR and LF.
  EXPECT_EQ(run->GetTextSpan(2, &at, 2), 2);
  EXPECT_EQ(std::u16string_view(at, 2), u"ab");
  EXPECT_EQ(run->GetTextSpan(2, &at, -1), 6);
  EXPECT_EQ(run->GetTextSpan(99, &at, 3), 0);
  // Offset 99 is clamped to 8, so the pointer rests on the terminator.
  EXPECT_EQ(at, run->AsText()->text + 8);
  EXPECT_EQ(run->TextLengthFrom(3), 5);
  EXPECT_EQ(run->TextLengthFrom(8), 0);
  EXPECT_EQ(run->TextLengthFrom(-2), 0);
  EXPECT_EQ(run->NextTextOffset(2, 3), 5);
  // A negative step counts as 1, so the result is 3. From offset 7 the next would be 8, the
  // length, and gives -1.
  EXPECT_EQ(run->NextTextOffset(2, -4), 3);
  EXPECT_EQ(run->NextTextOffset(7, 1), -1);
  EXPECT_EQ(run->NextTextOffset(-1, 1), -1);
  EXPECT_EQ(run->SkipWhitespace(0), 2);
  EXPECT_EQ(run->SkipWhitespace(4), 5);
  EXPECT_EQ(run->SkipWhitespace(6), -1);
  EXPECT_EQ(run->SkipWhitespace(-1), -1);
  EXPECT_EQ(run->CountNonBlankChars(), 3);
  // The previous count comes back, so the first call returns 0 although 3 is stored.
  EXPECT_EQ(run->UpdateNonBlankCount(), 0);
  EXPECT_EQ(run->NonBlankCountCache(), 3);
  // The cache stays as taken while the text changes, until taken again;
  // a count of 0 keeps no record.
  run->DeleteText(0, -1);
  EXPECT_EQ(run->NonBlankCountCache(), 3);
  EXPECT_EQ(run->UpdateNonBlankCount(), 3);
  EXPECT_EQ(run->NonBlankCountCache(), 0);
  EXPECT_EQ(run->side, nullptr);

  ::Run* none = NewText(nullptr);
  EXPECT_EQ(none->GetTextSpan(0, &at, 1), 0);
  // Without a buffer the span is empty and its pointer null.
  EXPECT_EQ(at, nullptr);
}

TEST_F(RunTextTest, NextWordScansWordsAndHyphens) {
  ::Run* run = NewText(u"  well-known words");
  int offset = 0;
  const char16_t* word = nullptr;
  char16_t at = 0, ending = 0;
  EXPECT_EQ(run->NextWord(offset, &word, &at, &ending), 5);
  EXPECT_EQ(std::u16string_view(word, 5), u"well-");
  EXPECT_EQ(at, u' ');
  EXPECT_EQ(ending, u'-');
  // Two blanks and "well-" take offsets 0 to 6, so the scan resumes at 7, on the "k".
  EXPECT_EQ(offset, 7);
  EXPECT_EQ(run->NextWord(offset, &word, &at, &ending), 5);
  EXPECT_EQ(std::u16string_view(word, 5), u"known");
  EXPECT_EQ(ending, u' ');
  EXPECT_EQ(run->NextWord(offset, &word, &at, &ending), 5);
  // The last word stops at the end of the text, so there is no ending character; offset 18 is the
  // length, and only the next call reports -1.
  EXPECT_EQ(ending, 0);
  EXPECT_EQ(offset, 18);
  EXPECT_EQ(run->NextWord(offset, &word, &at, &ending), 0);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(word, run->AsText()->text + 18);
  EXPECT_EQ(at, 0);
}

TEST_F(RunTextTest, MarkupStringEdits) {
  ::Run* directive = factory_.CreateDirective();
  made_.push_back(directive);
  directive->flags = 0x9;
  EXPECT_EQ(directive->InsertMarkupText(0, CString(u"!-- c --")), 8);
  EXPECT_EQ(directive->flags, 0x9u);  // appending keeps the bits
  EXPECT_EQ(directive->InsertMarkupText(3, CString(u"x")), 1);
  EXPECT_EQ(directive->flags, 0u);
  EXPECT_EQ(directive->AsDirective()->markup, CString(u"!--x c --"));
  // A negative offset appends, here the "!" behind "!--x c --".
  EXPECT_EQ(directive->InsertMarkupText(-5, CString(u"!")), 1);
  EXPECT_EQ(directive->InsertMarkupText(2, CString()), 0);
  EXPECT_EQ(directive->DeleteMarkupText(3, 1), 1);
  EXPECT_EQ(directive->AsDirective()->markup, CString(u"!-- c --!"));
  // Offset 50 is clamped to the length 9, where nothing is left to delete.
  EXPECT_EQ(directive->DeleteMarkupText(50, 2), 0);
  // From offset 7 the last two characters go, leaving the 7 of "!-- c -" for the checks below.
  EXPECT_EQ(directive->DeleteMarkupText(7, -1), 2);
  const char16_t* at = nullptr;
  EXPECT_EQ(directive->GetMarkupTextSpan(4, &at, -1), 3);
  EXPECT_EQ(std::u16string_view(at, 3), u"c -");
  EXPECT_EQ(directive->MarkupLengthFrom(5), 2);
  EXPECT_EQ(directive->MarkupLengthFrom(7), 0);

  ::Run* verbatim = factory_.CreateVerbatim();
  made_.push_back(verbatim);
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the "c" would become part of the escape. The tab and the control character are
  // dropped.
  verbatim->SetDisplayText(
      CString(u"a\tb\x0001"
              u"c\x00e9"));
  EXPECT_EQ(verbatim->AsVerbatim()->displayText, CString(u"abc\x00e9"));
}

}  // namespace
