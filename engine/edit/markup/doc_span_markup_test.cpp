/*
 * Runs the span operations on small pages and compares the resulting markup with an expected
 * string. The shared helper also captures the run tree on both sides of an operation, then undoes
 * and redoes it, so each use proves both the result and that it is a single step. Refused calls
 * are checked against the unchanged tree, and for an empty list against the history's step number
 * as well.
 */
#include "engine/edit/markup/doc_span_markup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Supplies the two helpers the tests share; the page, the document and the undo calls come from
// the base fixture.
class SpanMarkupTest : public EditTestPage {
 protected:
  // The list lives only for the call and is freed whether or not the edit succeeded.
  HRESULT ApplyClass(const RunRange& range, const char16_t* cls) {
    AttrList list;
    list.Init();
    list.SetStringValue(ATTR_CLASS, cls);
    const HRESULT result = ApplySpanMarkup(*doc_, range, TAG_SPAN, list);
    list.Free();
    return result;
  }
  // The page changes as one step that one undo takes back exactly.
  void ExpectOneUndoableStep(const std::function<HRESULT()>& operation, const char* body) {
    // The tree is compared besides the markup, so a difference that the markup does not show would
    // still fail the test.
    const std::string before = Tree();
    ASSERT_EQ(operation(), S_OK);
    EXPECT_EQ(Body(), body);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

// Each case selects from an offset in one text run to an offset in another. In the second, 1 in
// "abc" to 2 in "def" covers "bc" and "de", and the paragraph boundary forces two spans.
TEST_F(SpanMarkupTest, ApplyingAClassSpanWrapsWithoutContinuingOrDissolving) {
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
      {"middle of a text run", "<p>abcdef</p>", u"abcdef", 2, u"abcdef", 4, "<p>ab<span class=\"big\">cd</span>ef</p>"},
      {"one span per paragraph", "<p>abc</p><p>def</p>", u"abc", 1, u"def", 2,
       "<p>a<span class=\"big\">bc</span></p><p><span class=\"big\">de</span>f</p>"},
      {"joins an equal neighbour", "<p><span class=\"big\">ab</span>cd</p>", u"cd", 0, u"cd", 2,
       "<p><span class=\"big\">abcd</span></p>"},
      {"a whole span with another class is copied inside", "<p>x<span class=\"red\">ab</span>y</p>", u"x", 0, u"y", 1,
       "<p><span class=\"big\">x<span class=\"red\">ab</span>y</span></p>"},
      {"part of a span goes inside it", "<p><span class=\"red\">abcd</span></p>", u"abcd", 1, u"abcd", 3,
       "<p><span class=\"red\">a<span class=\"big\">bc</span>d</span></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const RunRange range = Between(c.first, c.firstOffset, c.last, c.lastOffset);
    ExpectOneUndoableStep([&] { return ApplyClass(range, u"big"); }, c.expected);
  }
}

TEST_F(SpanMarkupTest, ACaretGetsAnEmptySpanAndAnEmptyListIsRefused) {
  Open("<p>abc</p>");
  // Both ends at offset 1 select nothing, yet the text is split there and an empty span goes
  // between "a" and "bc".
  const RunRange caret(At(u"abc", 1), At(u"abc", 1), 1);
  ExpectOneUndoableStep([&] { return ApplyClass(caret, u"big"); }, "<p>a<span class=\"big\"></span>bc</p>");

  Open("<p>abc</p>");
  const std::string before = Tree();
  // The step number shows that the empty list was refused before any edit was opened.
  const int steps = doc_->GetHistory().StepNumber();
  AttrList empty;
  empty.Init();
  EXPECT_EQ(ApplySpanMarkup(*doc_, Between(u"abc", 0, u"abc", 2), TAG_SPAN, empty), E_FAIL);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(doc_->GetHistory().StepNumber(), steps);
}

TEST_F(SpanMarkupTest, StrippingKeepsTheChildrenInOrderAndRemovesAnEmptyElement) {
  Open("<p>x<b>a<i>b</i>c</b>y</p>");
  ExpectOneUndoableStep([&] { return StripTag(*doc_, FindTag(TAG_B, 0), true); }, "<p>xa<i>b</i>cy</p>");
  // With no children to describe the result, the edit's range has to come from the neighbours "x"
  // and "y".
  Open("<p>x<b></b>y</p>");
  ExpectOneUndoableStep([&] { return StripTag(*doc_, FindTag(TAG_B, 0), true); }, "<p>xy</p>");
  Open("<p>abc</p>");
  const std::string before = Tree();
  // A text run is not a container, so there is nothing to unwrap.
  EXPECT_EQ(StripTag(*doc_, InText(u"abc"), true), E_FAIL);
  EXPECT_EQ(Tree(), before);
}

TEST_F(SpanMarkupTest, ClassesMoveBetweenBlocksAndSpans) {
  Open("<p><span class=\"big\">abc</span></p><p><span class=\"red\">d</span>ef</p>");
  // The second paragraph holds a span and a text run. Its span is not an only child, so it must
  // keep its class.
  const RunRange range = Between(u"abc", 0, u"ef", 2);
  ExpectOneUndoableStep(
      [&] {
        HoistSpanClasses(*doc_, range);
        return S_OK;
      },
      "<p class=\"big\">abc</p><p><span class=\"red\">d</span>ef</p>");

  Open("<p class=\"big\">abc</p><p class=\"red\">def</p>");
  const std::string original = Body();
  ExpectOneUndoableStep(
      [&] {
        // The range starts and ends in the middle of the words; widening it to blocks is what puts
        // the whole of "abc" and "def" into spans.
        PushClassesIntoSpans(*doc_, Between(u"abc", 1, u"def", 1), true);
        return S_OK;
      },
      "<p><span class=\"big\">abc</span></p><p><span class=\"red\">def</span></p>");
  // Hoisting reverses the push, since each new span is the only child of its paragraph.
  HoistSpanClasses(*doc_, Between(u"abc", 0, u"def", 1));
  EXPECT_EQ(Body(), original);
}

TEST_F(SpanMarkupTest, BlockSpanRaisesTheEndsToSiblingBlocks) {
  Open("<div><p>abc</p></div><p>def</p>");
  RunRange out;
  // The inner P and the second P have different parents, so the start is raised to the DIV, the
  // sibling of the second P.
  ASSERT_TRUE(BlockSpan(Between(u"abc", 0, u"def", 1), out));
  EXPECT_EQ(out.start.run, FindTag(TAG_DIV, 0));
  EXPECT_EQ(out.end.run, FindTag(TAG_P, 1));
  EXPECT_EQ(out.start.offset, kOffsetBefore);
  EXPECT_EQ(out.end.offset, kOffsetAfter);
}

}  // namespace
