/*
 * Checks the apply functions on small pages by comparing the body's markup before and after. The
 * fixture opens a page, finds runs by tag or by text, builds a caret or a range from them and
 * applies a class through ApplyStyleToSelection. The cases cover the choice between an element and
 * SPANs, removal, inherited classes, lists, FONT and the undo history.
 */
#include "styles-ui/panel/style_apply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/model/history/edit_history.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "styles-ui/panel/testing/style_page_test.h"

namespace {

class StyleApplyTest : public StylePageTest {
 protected:
  // The body's markup without line breaks.
  std::string Body() {
    std::string source = SourceOf(*doc_);
    const std::size_t open = source.find("<body>");
    const std::size_t close = source.find("</body>");
    // The 6 is the length of "<body>", so the slice starts just behind the tag and ends before
    // "</body>".
    std::string body = source.substr(open + 6, close - open - 6);
    std::erase_if(body, [](char c) { return c == '\r' || c == '\n'; });
    return body;
  }
  ::Run* Find(::Run* from, const std::function<bool(::Run*)>& test) {
    // Tests a run before its children and the children in order, so the first match in document
    // order is returned, or null when there is none.
    if (test(from)) return from;
    for (::Run* child = from->FirstChildRaw(); child; child = child->NextRaw())
      if (::Run* found = Find(child, test)) return found;
    return nullptr;
  }
  ::Run* TextRun(std::u16string_view chars) {
    // Matches by part of the text, so the characters given should be unique on the page; otherwise
    // the first run that has them is taken.
    return Find(doc_->GetRootRun(), [&](::Run* run) {
      return run->IsText() && run->AsText()->text &&
             std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos;
    });
  }
  ::Run* Tag(int tag) {
    return Find(doc_->GetRootRun(), [&](::Run* run) { return run->IsTagged() && run->tag == tag; });
  }
  RunRange Caret(std::u16string_view chars, int offset) {
    const RunPos at{TextRun(chars), offset};
    return RunRange(at, at, 1);
  }
  RunRange Around(int tag) {
    RunRange range;
    range.SetRunSpan(Tag(tag), Tag(tag));
    return range;
  }
  bool Apply(const RunRange& range, const char16_t* value, bool newSpan = false) {
    StyleApplyRequest request;
    request.attributeId = ATTR_CLASS;
    request.value = value;
    request.newSpan = newSpan;
    return ApplyStyleToSelection(*doc_, request, &range);
  }
};

TEST_F(StyleApplyTest, CaretInParagraphClassesTheParagraphAsOneUndoStep) {
  OpenPage("", "<p>first words</p>");
  const int before = doc_->GetHistory().UndoCount();
  // The caret stands in plain text of a P without a class, so ChooseTargetElement climbs to the P
  // and no SPAN is made.
  ASSERT_TRUE(Apply(Caret(u"first", 3), u"note"));
  EXPECT_EQ(Body(), "<p class=\"note\">first words</p>");
  EXPECT_EQ(doc_->GetHistory().UndoCount(), before + 1);
  EditHistory& history = doc_->GetHistory();
  RunRange selection;
  doc_->GetSelection(&selection);
  // One BeginUndo and EndUndo pair brings the old markup back, which shows that the whole apply is
  // a single step.
  ASSERT_TRUE(history.BeginUndo(selection));
  while (history.NextUndoRecord()) history.ApplyUndoRecord();
  history.EndUndo();
  EXPECT_EQ(Body(), "<p>first words</p>");
}

TEST_F(StyleApplyTest, CaretInBareBodyTextMakesAParagraphFirst) {
  OpenPage("", "bare words");
  ASSERT_TRUE(Apply(Caret(u"bare", 2), u"note"));
  const std::string body = Body();
  // rfind from position 0 is a test for the beginning. Checking the two ends of the body leaves
  // room for further attributes on the P.
  EXPECT_EQ(body.rfind("<p class=\"note\"", 0), 0u) << body;
  EXPECT_TRUE(body.ends_with(">bare words</p>")) << body;
}

TEST_F(StyleApplyTest, SelectedElementsTakeTheClassOrGoThroughSpans) {
  struct Case {
    const char* body;
    int tag;
    bool shift;
    const char* expected;
  };
  // IMG and TABLE are no character wrappers and take the class themselves. B and SPAN are, so a
  // new SPAN goes around them, and with newSpan set the IMG is wrapped as well.
  const Case cases[] = {
      {"<p>a<img src=\"x.gif\">b</p>", TAG_IMG, false, "<p>a<img src=\"x.gif\" class=\"note\">b</p>"},
      {"<table><tr><td>c</td></tr></table>", TAG_TABLE, false, "<table class=\"note\"><tr><td>c</td></tr></table>"},
      {"<p>a<b>bold</b>c</p>", TAG_B, false, "<p>a<span class=\"note\"><b>bold</b></span>c</p>"},
      // A selected SPAN keeps its own attributes: a new span carries the class.
      {"<p>a<span>inner</span>c</p>", TAG_SPAN, false, "<p>a<span class=\"note\"><span>inner</span></span>c</p>"},
      {"<p>a<img src=\"x.gif\">b</p>", TAG_IMG, true, "<p>a<span class=\"note\"><img src=\"x.gif\"></span>b</p>"},
  };
  for (const Case& c : cases) {
    OpenPage("", c.body);
    ASSERT_TRUE(Apply(Around(c.tag), u"note", c.shift));
    EXPECT_EQ(Body(), c.expected) << c.body;
  }
}

TEST_F(StyleApplyTest, ClassesAlreadyInheritedMakeNoSpan) {
  OpenPage("", "<div class=\"x\"><p>one two</p></div>");
  RunRange range(RunPos{TextRun(u"one"), 0}, RunPos{TextRun(u"one"), 3}, 1);
  // The P has no class of its own, so the span path runs in full; the DIV's x then makes
  // DropInheritedClass remove what was added. The second page has x as one name of two.
  ASSERT_TRUE(Apply(range, u"x"));
  EXPECT_EQ(Body(), "<div class=\"x\"><p>one two</p></div>");
  OpenPage("", "<div class=\"a x\"><p>one two</p></div>");
  range = RunRange(RunPos{TextRun(u"one"), 0}, RunPos{TextRun(u"one"), 3}, 1);
  ASSERT_TRUE(Apply(range, u"x"));
  EXPECT_EQ(Body(), "<div class=\"a x\"><p>one two</p></div>");
}

TEST_F(StyleApplyTest, AnEmptyClassRemovesTheSpanOrTheAttribute) {
  OpenPage("", "<p>a<span class=\"note\">inside</span>b</p>");
  // The SPAN has a class, so it is the target and goes as an element, while the P in the second
  // half loses just the attribute.
  ASSERT_TRUE(Apply(Caret(u"inside", 2), u""));
  EXPECT_EQ(Body(), "<p>ainsideb</p>");
  OpenPage("", "<p class=\"note\">words</p>");
  ASSERT_TRUE(Apply(Caret(u"words", 2), u""));
  EXPECT_EQ(Body(), "<p>words</p>");
}

TEST_F(StyleApplyTest, CssBoldAndItalicTakeTheOldElementsOff) {
  const struct {
    int attribute;
    const char* body;
    int tag;
  } cases[] = {{ATTR_BOLD, "<p>a<strong>bold</strong>c</p>", TAG_STRONG},
               {ATTR_ITALIC, "<p>a<i>slant</i>c</p>", TAG_I}};
  for (const auto& c : cases) {
    OpenPage("", c.body);
    StyleApplyRequest request;
    request.attributeId = c.attribute;
    const RunRange range = Around(c.tag);
    // The request's value is left empty, so the old elements go and no SPAN is added in their
    // place.
    ASSERT_TRUE(ApplyStyleToSelection(*doc_, request, &range));
    EXPECT_EQ(Body().find("<strong>"), std::string::npos) << Body();
    EXPECT_EQ(Body().find("<i>"), std::string::npos) << Body();
  }
}

TEST_F(StyleApplyTest, SpansGoInsideListsAndFontFormsOfTheAttributeGo) {
  OpenPage("", "<ul><li>one</li><li>two</li></ul><p>x</p>");
  RunRange range(RunPos{Tag(TAG_UL), kOffsetInsideStart}, RunPos{TextRun(u"x"), 1}, 1);
  // The start just inside the UL steps into its first item, which is why the class ends on the LI
  // elements and not on the UL.
  ASSERT_TRUE(Apply(range, u"note"));
  EXPECT_EQ(Body(), "<ul><li class=\"note\">one</li><li class=\"note\">two</li></ul><p class=\"note\">x</p>");

  OpenPage("", "<p>a<font color=\"red\" face=\"Arial\">warm</font>b</p>");
  StyleApplyRequest request;
  request.attributeId = ATTR_COLOR;
  request.value = u"blue";
  // The assignment yields range itself, whose address stays valid during the call. FONT must lose
  // its color and keep its face.
  ASSERT_TRUE(ApplyStyleToSelection(*doc_, request, &(range = Around(TAG_FONT))));
  EXPECT_EQ(Body().find("red"), std::string::npos) << Body();
  EXPECT_NE(Body().find("face=\"Arial\""), std::string::npos) << Body();
}

TEST_F(StyleApplyTest, RangeEndsStepIntoListContainers) {
  OpenPage("", "<ul><ol><li>one</li></ol><li>two</li><ol><li>three</li></ol></ul>");
  RunRange range(RunPos{Tag(TAG_UL), kOffsetInsideStart}, RunPos{Tag(TAG_UL), kOffsetInsideEnd}, 1);
  TrimRangeEnds(range);
  // Tag finds the first LI of the page, the one in the nested OL, so both ends have to pass
  // through two lists.
  EXPECT_EQ(range.start.run, Tag(TAG_LI));
  EXPECT_EQ(range.end.run, TextRun(u"three")->parent);
  // Ends that stand in text are in no list container and must come back unchanged.
  const RunRange inText(RunPos{TextRun(u"one"), 1}, RunPos{TextRun(u"two"), 2}, 1);
  range = inText;
  TrimRangeEnds(range);
  EXPECT_EQ(range, inText);
}

TEST_F(StyleApplyTest, ANewStyleFirstRecordsTheSelectionAsItsOwnStep) {
  OpenPage("", "<p>words</p>");
  const RunRange caret = Caret(u"words", 2);
  // RecordSelectionBeforeNewStyle reads the document's own selection, so the caret is committed
  // first.
  doc_->CommitSelection(caret);
  const int before = doc_->GetHistory().UndoCount();
  RecordSelectionBeforeNewStyle(*doc_);
  ASSERT_EQ(doc_->GetHistory().UndoCount(), before + 1);
  EXPECT_EQ(doc_->GetHistory().GetNewestStepDescriptor()->GetOpcode(), kEditOpcodeCompound);
  EXPECT_EQ(Body(), "<p>words</p>");
}

}  // namespace
