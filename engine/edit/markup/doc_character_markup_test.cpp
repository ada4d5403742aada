/*
 * These tests open small pages, run one formatting operation on a range and compare the markup
 * that results. Ranges are named by the text of a run and an offset into it, and point into the
 * open page, so each is taken after Open. Tables of cases share a loop, and the stricter ones go
 * through ExpectOneUndoableStep, which compares tree dumps across an undo and a redo. The rest
 * cover carets, refused ranges, empty cells, locked content and the script text left in the
 * history.
 */
#include "engine/edit/markup/doc_character_markup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/value_pool.h"

namespace {

class CharacterMarkupTest : public EditTestPage {
 protected:
  // Runs the operation; the page must change as one step that one undo
  // takes back exactly and one redo puts back exactly.
  void ExpectOneUndoableStep(const std::function<HRESULT()>& operation, const char* body) {
    const std::string before = Tree();
    // A failed assertion leaves only this helper; the caller's loop goes on to its next case,
    // which opens a page of its own.
    ASSERT_EQ(operation(), S_OK);
    EXPECT_EQ(Body(), body);
    const std::string after = Tree();
    // Just one undo is made, so an operation that left two steps behind would not get back to the
    // first dump.
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

// Covers joining, dissolving and splitting for B. The nesting rule shows where paragraphs are
// involved: B ends up inside each paragraph and not around it.
TEST_F(CharacterMarkupTest, ApplyingATagWrapsAsFewElementsAsTheNestingRulesAllow) {
  // The range runs from firstOffset in the run whose text is first to lastOffset in the run whose
  // text is last; both may be the same run.
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    int firstOffset;
    const char16_t* last;
    int lastOffset;
    const char* expected;
  };
  // Offsets count characters from 0 and the end is exclusive: 2 to 4 in "abcdef" selects "cd".
  // From 1 in "abc" to 2 in "def" selects "bc" and "de", which lie in two paragraphs and so need
  // two elements.
  const Case cases[] = {
      {"joins an equal neighbour", "<p><b>x</b>y</p>", u"y", 0, u"y", 1, "<p><b>xy</b></p>"},
      {"middle of a text run", "<p>abcdef</p>", u"abcdef", 2, u"abcdef", 4, "<p>ab<b>cd</b>ef</p>"},
      {"one B per paragraph", "<p>abc</p><p>def</p>", u"abc", 1, u"def", 2, "<p>a<b>bc</b></p><p><b>de</b>f</p>"},
      {"an inner B dissolves", "<p>ab<b>cd</b>ef</p>", u"ab", 0, u"ef", 2, "<p><b>abcdef</b></p>"},
      {"an inner I stays inside", "<p>ab<i>cd</i>ef</p>", u"ab", 1, u"ef", 1, "<p>a<b>b<i>cd</i>e</b>f</p>"},
      {"a range starting in a B continues it", "<p><b>abc</b>def</p>", u"abc", 1, u"def", 2, "<p><b>abcde</b>f</p>"},
      {"a B around a paragraph is repaired", "<div><b>x<p>y</p>z</b></div>", u"x", 0, u"z", 1,
       "<div><b>x</b><p><b>y</b></p><b>z</b></div>"},
      {"inside a B changes nothing visible", "<p><b>abcdef</b></p>", u"abcdef", 1, u"abcdef", 3,
       "<p><b>abcdef</b></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const RunRange range = Between(c.first, c.firstOffset, c.last, c.lastOffset);
    // Force is false, so it is the extent of the range alone that sends these cases to the range
    // form.
    ExpectOneUndoableStep([&] { return ApplyCharacterMarkup(*doc_, range, TAG_B, nullptr, nullptr, false); },
                          c.expected);
  }
}

TEST_F(CharacterMarkupTest, NamedAnchorsAreNeverDissolved) {
  // A link over a named anchor keeps the anchor; an empty named anchor
  // survives the clean-up that drops other empty elements.
  Open("<p>ab<a name=\"here\">cd</a>ef</p>");
  // The list has to stay alive through the call that takes its address, and is freed right after
  // it.
  AttrList link;
  link.Init();
  link.SetStringValue(ATTR_HREF, u"x.html");
  const RunRange range = Between(u"ab", 0, u"ef", 2);
  ASSERT_EQ(ApplyCharacterMarkup(*doc_, range, TAG_A, &link, nullptr, false), S_OK);
  link.Free();
  const std::string body = Body();
  // Looks for the two pieces separately, so the test does not fix how the link is laid out around
  // the anchor.
  EXPECT_NE(body.find("<a name=\"here\">cd</a>"), std::string::npos) << body;
  EXPECT_NE(body.find("href=\"x.html\""), std::string::npos) << body;

  Open("<p>ab<a name=\"empty\"></a>cd</p>");
  // The range goes from the start of "ab" to the end of "cd" and so spans the empty anchor between
  // them.
  ASSERT_EQ(ApplyCharacterMarkup(*doc_, Between(u"ab", 0, u"cd", 2), TAG_B, nullptr, nullptr, false), S_OK);
  EXPECT_NE(Body().find("<a name=\"empty\"></a>"), std::string::npos) << Body();
}

// Goes through the three outcomes at a caret: a pending tag that leaves the page alone, an
// attribute that has to edit it, and a forced empty element.
TEST_F(CharacterMarkupTest, ACaretChangesOnlyTheFormattingState) {
  Open("<p>abc</p>");
  const std::string before = Tree();
  const int steps = doc_->GetHistory().StepNumber();
  const RunRange caret(At(u"abc", 1), At(u"abc", 1), 1);
  EXPECT_EQ(doc_->GetDocState().GetCharacterTag(caret, TAG_B), 0);
  EXPECT_EQ(ApplyCharacterMarkup(*doc_, caret, TAG_B, nullptr, nullptr, false), S_OK);
  EXPECT_EQ(Tree(), before);
  // The page is unchanged, yet the step number has grown: choosing bold at a caret is a history
  // step of its own.
  EXPECT_GT(doc_->GetHistory().StepNumber(), steps);
  // The text typed next is bold.
  EXPECT_EQ(doc_->GetDocState().GetCharacterTag(caret, TAG_B), 1);
  // Clearing a colour at a caret is also kept in the state only, so the tree still matches.
  EXPECT_EQ(RemoveFontMarkup(*doc_, caret, TAG_FONT, ATTR_COLOR, nullptr, false), S_OK);
  EXPECT_EQ(Tree(), before);

  // A property the formatting state does not keep is put at the caret as
  // an empty FONT, inside the caret's own bracket.
  const std::string plain = Tree();
  // BGCOLOR is not among face, size and colour, so it falls to the default case and edits the page
  // even though force is false.
  EXPECT_EQ(ApplyFontMarkup(*doc_, caret, TAG_FONT, ATTR_BGCOLOR, u"yellow", nullptr, false, false), S_OK);
  EXPECT_EQ(Body(), "<p>a<font bgcolor=\"yellow\"></font>bc</p>");
  EXPECT_EQ(doc_->Undo(caret, 0), S_OK);
  EXPECT_EQ(Tree(), plain);

  // With force the caret gets an empty element instead (the undo put back
  // copies of the runs, so the caret is taken again).
  const RunRange again(At(u"abc", 1), At(u"abc", 1), 1);
  EXPECT_EQ(ApplyCharacterMarkup(*doc_, again, TAG_B, nullptr, nullptr, true), S_OK);
  EXPECT_EQ(Body(), "<p>a<b></b>bc</p>");
}

// A default range has no runs at its ends and is therefore neither an extent nor a caret. Applying
// and removing both have to report that instead of doing nothing.
TEST_F(CharacterMarkupTest, ARangeWithNoEndsIsRefused) {
  Open("<p>abc</p>");
  EXPECT_EQ(ApplyCharacterMarkup(*doc_, RunRange(), TAG_B, nullptr, nullptr, false), E_INVALIDARG);
  EXPECT_EQ(RemoveCharacterMarkup(*doc_, RunRange(), TAG_B, nullptr), E_INVALIDARG);
}

TEST_F(CharacterMarkupTest, RemovingATagSplitsTheElementsAroundTheRange) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    int firstOffset;
    const char16_t* last;
    int lastOffset;
    const char* expected;
  };
  const Case cases[] = {
      {"middle of a B", "<p><b>abcdef</b></p>", u"abcdef", 2, u"abcdef", 4, "<p><b>ab</b>cd<b>ef</b></p>"},
      {"a whole B", "<p>x<b>abc</b>y</p>", u"x", 0, u"y", 1, "<p>xabcy</p>"},
      {"B inside an I", "<p><i>a<b>bcd</b>e</i></p>", u"bcd", 1, u"bcd", 2, "<p><i>a<b>b</b>c<b>d</b>e</i></p>"},
      {"a B around a paragraph", "<div><b>x<p>y</p>z</b></div>", u"x", 0, u"z", 1, "<div>x<p>y</p>z</div>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const RunRange range = Between(c.first, c.firstOffset, c.last, c.lastOffset);
    ExpectOneUndoableStep([&] { return RemoveCharacterMarkup(*doc_, range, TAG_B, nullptr); }, c.expected);
  }
}

// ISMAP has a meaning only for an image inside a link, so it has to go together with the A.
TEST_F(CharacterMarkupTest, RemovingALinkTakesTheImageMapsServerSideFlag) {
  Open("<p><a href=\"m.html\">a<img src=\"m.gif\" ismap>b</a></p>");
  ASSERT_EQ(RemoveCharacterMarkup(*doc_, Between(u"a", 0, u"b", 1), TAG_A, nullptr), S_OK);
  EXPECT_EQ(Body(), "<p>a<img src=\"m.gif\">b</p>");
}

TEST_F(CharacterMarkupTest, FontPropertiesAreSetAndClearedOnFontElements) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    int firstOffset;
    // Chooses between applying and removing; the removing cases leave value empty because it is
    // not passed on.
    const char16_t* last;
    int lastOffset;
    bool apply;
    int attr;
    const char16_t* value;
    const char* expected;
  };
  // In the first case the range covers "cd", so that piece loses its colour but keeps size 3, and
  // its neighbours keep both. A FONT left without attributes disappears. Blue inside red nests
  // instead of splitting the outer element, while a face for the whole of a FONT is added to that
  // element.
  const Case cases[] = {
      {"remove COLOR from the middle leaves three pieces", "<p><font color=\"red\" size=\"3\">abcdef</font></p>",
       u"abcdef", 2, u"abcdef", 4, false, ATTR_COLOR, u"",
       "<p><font color=\"red\" size=\"3\">ab</font><font size=\"3\">cd</font><font color=\"red\" size=\"3\">ef</font>"
       "</p>"},
      {"removing the only attribute dissolves", "<p>x<font color=\"red\">abc</font>y</p>", u"x", 0, u"y", 1, false,
       ATTR_COLOR, u"", "<p>xabcy</p>"},
      {"a new colour wraps the selection", "<p>abcdef</p>", u"abcdef", 2, u"abcdef", 4, true, ATTR_COLOR, u"blue",
       "<p>ab<font color=\"blue\">cd</font>ef</p>"},
      {"another colour nests inside", "<p><font color=\"red\">abcdef</font></p>", u"abcdef", 2, u"abcdef", 4, true,
       ATTR_COLOR, u"blue", "<p><font color=\"red\">ab<font color=\"blue\">cd</font>ef</font></p>"},
      {"a face on a whole FONT joins its size", "<p>x<font size=\"2\">abc</font>y</p>", u"abc", 0, u"abc", 3, true,
       ATTR_FACE, u"Arial", "<p>x<font size=\"2\" face=\"Arial\">abc</font>y</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const RunRange range = Between(c.first, c.firstOffset, c.last, c.lastOffset);
    ExpectOneUndoableStep(
        [&] {
          return c.apply ? ApplyFontMarkup(*doc_, range, TAG_FONT, c.attr, c.value, nullptr, false, false)
                         : RemoveFontMarkup(*doc_, range, TAG_FONT, c.attr, nullptr, false);
        },
        c.expected);
  }
}

// The page says "red" and the call says "RED": colour values that differ only in case count as
// equal, so no inner FONT appears and the old spelling stays.
TEST_F(CharacterMarkupTest, TheSameColourAgainChangesNothing) {
  Open("<p><font color=\"red\">abcdef</font></p>");
  const std::string before = Body();
  EXPECT_EQ(
      ApplyFontMarkup(*doc_, Between(u"abcdef", 2, u"abcdef", 4), TAG_FONT, ATTR_COLOR, u"RED", nullptr, false, false),
      S_OK);
  EXPECT_EQ(Body(), before);
}

// An element with nothing in it would normally be dropped by the clean-up; here it has to stay, as
// the place for text typed into the cell.
TEST_F(CharacterMarkupTest, TheContentOfAnEmptyCellGetsAnEmptyElementThatStays) {
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"empty cell", "<table><tr><td></td></tr></table>", "<td><b></b></td>"},
      {"cell with an empty paragraph", "<table><tr><td><p></p></td></tr></table>", "<td><p><b></b></p></td>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    ::Run* td = FindTag(TAG_TD, 0);
    // Both ends are on the cell itself, in the second case too, where the B must still land in the
    // innermost block, the paragraph.
    const RunRange inside(RunPos{td, kOffsetInsideStart}, RunPos{td, kOffsetInsideEnd}, 1);
    const std::string before = Tree();
    // With force the range form is taken however the two ends compare.
    ASSERT_EQ(ApplyCharacterMarkup(*doc_, inside, TAG_B, nullptr, nullptr, true), S_OK);
    EXPECT_NE(Body().find(c.expected), std::string::npos) << Body();
    Undo();
    EXPECT_EQ(Tree(), before);
  }
}

// The range ends just inside the second paragraph, before "def", so none of its text is covered.
// The paragraph must come out unchanged, without even an empty FONT.
TEST_F(CharacterMarkupTest, AFontPropertyNeverWrapsTheBlockHoldingTheEnd) {
  Open("<p>abc</p><p>def</p>");
  const RunRange range(At(u"abc", 0), RunPos{FindTag(TAG_P, 1), kOffsetInsideStart}, 1);
  ASSERT_EQ(ApplyFontMarkup(*doc_, range, TAG_FONT, ATTR_COLOR, u"red", nullptr, false, false), S_OK);
  EXPECT_EQ(Body(), "<p><font color=\"red\">abc</font></p><p>def</p>");
}

// The lock opens in a paragraph and closes in a table cell. "cd" and "ef" lie within it and must
// stay unwrapped, while "ab" before it and "gh" after it take the colour.
TEST_F(CharacterMarkupTest, LockedContentReachingIntoATableIsNotWrapped) {
  Open("<p>ab<qv:beginlock>cd</p><table><tr><td>ef<qv:endlock>gh</td></tr></table>");
  const RunRange range(At(u"ab", 0), At(u"gh", 2), 1);
  ASSERT_EQ(ApplyFontMarkup(*doc_, range, TAG_FONT, ATTR_COLOR, u"red", nullptr, false, false), S_OK);
  const std::string body = Body();
  EXPECT_EQ(body.find("<font color=\"red\">cd"), std::string::npos) << body;
  EXPECT_EQ(body.find("<font color=\"red\">ef"), std::string::npos) << body;
  EXPECT_NE(body.find("<font color=\"red\">ab</font>"), std::string::npos) << body;
  EXPECT_NE(body.find("<font color=\"red\">gh</font>"), std::string::npos) << body;
}

// Checks the recorded script text only, not the page. Bold and underline use different opcodes but
// must read as the same call with another tag name.
TEST_F(CharacterMarkupTest, EachOperationIsRecordedAsTheScriptCallThatRepeatsIt) {
  struct Case {
    const char* name;
    std::function<HRESULT(const RunRange&)> operation;
    const char16_t* script;
  };
  const Case cases[] = {
      {"bold", [&](const RunRange& r) { return ApplyCharacterMarkup(*doc_, r, TAG_B, nullptr, nullptr, false); },
       u"tl.getDocumentDOM().applyCharacterMarkup('b');"},
      {"underline", [&](const RunRange& r) { return ApplyCharacterMarkup(*doc_, r, TAG_U, nullptr, nullptr, false); },
       u"tl.getDocumentDOM().applyCharacterMarkup('u');"},
      {"not italic", [&](const RunRange& r) { return RemoveCharacterMarkup(*doc_, r, TAG_I, nullptr); },
       u"tl.getDocumentDOM().removeCharacterMarkup('i');"},
      {"colour",
       [&](const RunRange& r) {
         return ApplyFontMarkup(*doc_, r, TAG_FONT, ATTR_COLOR, u"blue", nullptr, false, false);
       },
       u"tl.getDocumentDOM().applyFontMarkup('color', 'blue');"},
      {"no face", [&](const RunRange& r) { return RemoveFontMarkup(*doc_, r, TAG_FONT, ATTR_FACE, nullptr, false); },
       u"tl.getDocumentDOM().removeFontMarkup('face');"},
      {"caret bold",
       [&](const RunRange& r) {
         // Collapses the shared range to its start, which sends the call down the caret path.
         const RunRange caret(r.start, r.start, 1);
         return ApplyCharacterMarkup(*doc_, caret, TAG_B, nullptr, nullptr, false);
       },
       u"tl.getDocumentDOM().applyCharacterMarkup('b');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<p><i><font face=\"Arial\">abcdef</font></i></p>");
    ASSERT_EQ(c.operation(Between(u"abcdef", 1, u"abcdef", 3)), S_OK);
    // For the caret case this has to be the descriptor of the operation, not that of the bracket
    // around the state change.
    const EditDescriptor* recorded = doc_->GetHistory().GetNewestStepDescriptor();
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->GetScriptText(), CString(c.script));
  }
}

}  // namespace
