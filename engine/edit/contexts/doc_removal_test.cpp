/*
 * Checks removals on small pages built from markup, comparing the resulting tree as a short shape
 * string such as P(abef). Cases go through RemoveRangeFromDocument or DeleteStepAtCaret, or drive
 * a RemoveRangeContext directly when they need arguments those functions fix, such as a separate
 * result range. Many also undo the edit and compare the whole tree with the one before. The last
 * part sets up a guard that treats SPAN elements as locked objects.
 */
#include "engine/edit/contexts/doc_removal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/contexts/remove_range_context.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/win/system/message_box.h"

namespace {

// Shared by the range tests and, through DeleteStepTest, by the keystroke tests.
class RemovalTest : public EditTestPage {
 protected:
  // Removes the range as one edit, then checks that one undo brings back
  // exactly the tree before and one redo the tree after.
  HRESULT RemoveAndCheckUndo(RunRange range, std::string* shape) {
    const std::string before = Tree();
    const HRESULT result = RemoveRangeFromDocument(*doc_, range, 23);
    *shape = Shape();
    const std::string after = Tree();
    // Undo runs only after success; a failed removal must have left the tree as it was, with no
    // help from the test.
    if (result == S_OK) {
      Undo();
      EXPECT_EQ(Tree(), before);
      Redo();
      EXPECT_EQ(Tree(), after);
    } else {
      EXPECT_EQ(after, before);
    }
    return result;
  }
};

// The first block survives and takes in what is left of the last: head cut at 2 and tail cut at 2
// give he and il, joined as heil in the H1. A paragraph wholly inside the range, such as mid,
// disappears.
TEST_F(RemovalTest, RangesLoseWhatTheyCoverAndJoinTheBlocksTheySpan) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* startText;
    int startOffset;
    const char16_t* endText;
    int endOffset;
    const char* shape;
  };
  const Case cases[] = {
      {"middle of a text run", "<p>abcdef</p>", u"abcdef", 2, u"abcdef", 4, "P(abef)"},
      {"across two text runs of a block", "<p>ab<b>cd</b>ef</p>", u"ab", 1, u"ef", 1, "P(af)"},
      {"middle of one P to middle of the next", "<p>abc</p><p>def</p>", u"abc", 1, u"def", 1, "P(aef)"},
      {"three paragraphs", "<p>abc</p><p>mid</p><p>def</p>", u"abc", 2, u"def", 2, "P(abf)"},
      {"into a heading keeps the first block", "<h1>head</h1><p>tail</p>", u"head", 2, u"tail", 2, "H1(heil)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    RunRange range(At(c.startText, c.startOffset), At(c.endText, c.endOffset), 1);
    std::string shape;
    EXPECT_EQ(RemoveAndCheckUndo(range, &shape), S_OK);
    EXPECT_EQ(shape, c.shape);
  }
}

TEST_F(RemovalTest, TheMiddleOfOneTextRunGoesAndThePiecesMergeIntoOneRun) {
  Open("<p>abcdef</p>");
  RunRange range(At(u"abcdef", 2), At(u"abcdef", 4), 1);
  ASSERT_EQ(RemoveRangeFromDocument(*doc_, range, 23), S_OK);
  ::Run* p = FindTag(TAG_P, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->GetFirstChild(), nullptr);
  // First and last child being the same run shows that ab and ef were merged, not left as two
  // neighbours.
  EXPECT_EQ(p->GetFirstChild(), p->GetLastChild());
  EXPECT_TRUE(range.IsCollapsed());
  // The range passed in comes back as the caret and must stand on the merged run, not on a piece
  // that was freed by the merge.
  EXPECT_EQ(range.start.run, p->GetFirstChild());
}

// A collapsed range covers nothing, which is reported as E_FAIL rather than as a success without
// effect.
TEST_F(RemovalTest, NothingToRemoveFailsAndChangesNothing) {
  Open("<p>abc</p>");
  const std::string before = Tree();
  RunRange range(At(u"abc", 1), At(u"abc", 1), 1);
  EXPECT_EQ(RemoveRangeFromDocument(*doc_, range, 23), E_FAIL);
  EXPECT_EQ(Tree(), before);
}

// With a place given for it, the emptied list at the range's start is detached and handed to the
// caller, who then has to free it.
TEST_F(RemovalTest, AnEmptiedStartListIsHandedBackWhenAsked) {
  Open("<ul><li>one</li></ul><p>two</p>");
  KeepSourceLayout();
  ::Run* ul = FindTag(TAG_UL, 0);
  ::Run* body = doc_->GetBodyRun();
  RunRange range(RunPos{ul, kOffsetInsideStart}, At(u"two", 0), 1);
  ::Run* removed = nullptr;
  // Built by hand because RemoveRangeFromDocument passes null for the handed-back list.
  RemoveRangeContext context(WritingTagRules(), doc_->GetWritingEncoder(), doc_->GetRunFactory(), nullptr, range, range,
                             doc_, false, &removed);
  ASSERT_EQ(Perform(context), S_OK);
  ASSERT_EQ(removed, ul);
  EXPECT_EQ(removed->parent, nullptr);
  doc_->GetRunFactory().Free(removed);
  EXPECT_EQ(FindTag(TAG_UL, 0), nullptr);
  EXPECT_NE(Shape().find("two"), std::string::npos);
  (void)body;
}

// The result range is put on the newline after the LI, which goes with its list. Its ends must be
// moved off that text before it is freed or handed back, or they would point at a run no longer in
// the page.
TEST_F(RemovalTest, ARangeOnARemovedListsBlankTextLeavesItFirst) {
  struct Case {
    const char* name;
    const char* body;
    bool fromList;  // from inside the list to the paragraph, else the other way
    bool handBack;
    const char* shape;
  };
  const Case cases[] = {
      {"end list freed", "<p>abc</p><ul><li>de</li>\n</ul>", false, false, "P(ae)"},
      {"end list freed though hand-back asked", "<p>abc</p><ul><li>de</li>\n</ul>", false, true, "P(ae)"},
      {"start list freed", "<ul><li>de</li>\n</ul><p>abc</p>", true, false, "P(bc)"},
      {"start list handed back", "<ul><li>de</li>\n</ul><p>abc</p>", true, true, "P(bc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    const std::string before = Tree();
    ::Run* ul = FindTag(TAG_UL, 0);
    ASSERT_NE(ul, nullptr);
    ::Run* blank = ul->GetLastChild();
    // The case needs the newline to be a text run of its own, last in the list.
    ASSERT_TRUE(blank && blank->IsText());
    const RunRange range = c.fromList ? RunRange(RunPos{ul, kOffsetInsideStart}, At(u"abc", 1), 1)
                                      : RunRange(At(u"abc", 1), At(u"de", 1), 1);
    const RunRange onBlank(RunPos{blank, 0}, RunPos{blank, 1}, 1);
    ::Run* removed = nullptr;
    RemoveRangeContext context(WritingTagRules(), doc_->GetWritingEncoder(), doc_->GetRunFactory(), nullptr, range,
                               onBlank, doc_, false, c.handBack ? &removed : nullptr);
    ASSERT_EQ(Perform(context), S_OK);
    EXPECT_EQ(Shape(), c.shape);
    // Only a list at the start of the range is handed back; one at its end is freed even when a
    // place was given.
    EXPECT_EQ(removed, c.handBack && c.fromList ? ul : nullptr);
    for (const RunPos& end : {context.ResultRange().start, context.ResultRange().end}) {
      ASSERT_NE(end.run, nullptr);
      EXPECT_NE(end.run, blank);
      EXPECT_NE(end.run, ul);
    }
    // The handed-back list is freed before the undo, which must still restore the page exactly.
    if (removed) doc_->GetRunFactory().Free(removed);
    Undo();
    EXPECT_EQ(Tree(), before);
  }
}

// The groups as the editing view's scan records them: the page's toggle
// tags in order, the first opening the group and the last ending it.
void RecordToggleGroup(CorvelDoc& doc, const std::vector<::Run*>& tags) {
  auto* group = new ToggleVisibilityGroup;
  group->LinkInto(doc.ToggleGroups());
  for (::Run* tag : tags) {
    group->AddMember(CString(tag->GetAttributeByName(u"mode", u"")), tag);
    tag->SetToggleGroup(group);
  }
  // The tags must not be empty, since front and back are read unchecked; the caller asserts three
  // of them first.
  group->firstTag = group->startTag = tags.front();
  group->endTag = tags.back();
}

// Only the first section has select set to all. Taking just the c of its bc therefore removes the
// whole group and leaves a and f, while taking the d of de in the second section removes that
// letter alone. A range that only partly touches the first section grows to the group's far end as
// well. Without the extend flag nothing grows.
TEST_F(RemovalTest, ARangeIntoASelectAllSectionTakesTheWholeGroup) {
  struct Case {
    const char* name;
    const char16_t* startText;
    int startOffset;
    const char16_t* endText;
    int endOffset;
    bool extend;
    const char* shape;
  };
  const Case cases[] = {
      {"inside the select-all section", u"bc", 1, u"bc", 2, true, "DIV(af)"},
      {"without the extend flag", u"bc", 1, u"bc", 2, false,
       "DIV(aQV:TOGGLEVISIBILITY/bQV:TOGGLEVISIBILITY/deQV:TOGGLEVISIBILITY/f)"},
      {"inside a section without it", u"de", 0, u"de", 1, true,
       "DIV(aQV:TOGGLEVISIBILITY/bcQV:TOGGLEVISIBILITY/eQV:TOGGLEVISIBILITY/f)"},
      {"from before the group into the section", u"a", 0, u"bc", 1, true, "DIV(f)"},
      {"from the section past the group", u"bc", 1, u"f", 1, true, "DIV(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(
        "<div>a<qv:togglevisibility mode=\"one\" select=\"all\"/>bc<qv:togglevisibility mode=\"two\"/>de"
        "<qv:togglevisibility mode=\"end\"/>f</div>");
    KeepSourceLayout();
    std::vector<::Run*> tags;
    while (::Run* tag = FindTag(TAG_QV_TOGGLEVISIBILITY, static_cast<int>(tags.size()))) tags.push_back(tag);
    // Each search asks for the tag with the index of the next free slot, so the loop ends by
    // itself; the count shows that the markup was parsed as three separate tags.
    ASSERT_EQ(tags.size(), 3u);
    RecordToggleGroup(*doc_, tags);
    const std::string before = Tree();
    const RunRange range(At(c.startText, c.startOffset), At(c.endText, c.endOffset), 1);
    RemoveRangeContext context(WritingTagRules(), doc_->GetWritingEncoder(), doc_->GetRunFactory(), nullptr, range,
                               range, doc_, c.extend, nullptr);
    ASSERT_EQ(Perform(context), S_OK);
    EXPECT_EQ(Shape(), c.shape);
    Undo();
    EXPECT_EQ(Tree(), before);
  }
}

// Runs one keystroke with an empty limit, so the whole body is open to the step.
class DeleteStepTest : public RemovalTest {
 protected:
  std::string Step(RunPos caret, bool backward) {
    const std::string before = Tree();
    RunRange at(caret, caret, 1);
    const HRESULT result = DeleteStepAtCaret(*doc_, at, RunRange(), backward);
    // Read before the undo, so the caller gets the page after the keystroke. When the step fails,
    // the unchanged shape is returned and shows up in the comparison.
    const std::string shape = Shape();
    if (result == S_OK) {
      const std::string after = Tree();
      Undo();
      EXPECT_EQ(Tree(), before);
      Redo();
      EXPECT_EQ(Tree(), after);
    }
    return shape;
  }
};

// Blanks go together outside PRE but singly inside it: from ab and three blanks, a backspace
// leaves ab in a P and ab with two blanks in a PRE. At a block edge the step joins the blocks and
// takes no letter, so ab and cd become abcd from either side. Images, line breaks, form controls
// and active-content groups go whole in one step.
TEST_F(DeleteStepTest, OneKeystrokeTakesOneStepOfContent) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* text;
    int offset;
    bool backward;
    const char* shape;
  };
  const Case cases[] = {
      {"backspace takes a character", "<p>ab</p>", u"ab", 2, true, "P(a)"},
      {"backspace takes the blanks after ab", "<p>ab   </p>", u"ab", 5, true, "P(ab)"},
      {"one blank in PRE", "<pre>ab   </pre>", u"ab", 5, true, "PRE(ab  )"},
      {"backspace takes an image whole", "<p>a<img src=\"x.gif\">b</p>", u"b", 0, true, "P(ab)"},
      {"backspace takes a BR whole", "<p>a<br>b</p>", u"b", 0, true, "P(ab)"},
      {"backspace takes a SELECT whole", "<p>a<select><option>x</option></select>b</p>", u"b", 0, true, "P(ab)"},
      {"backspace at a paragraph start joins", "<p>ab</p><p>cd</p>", u"cd", 0, true, "P(abcd)"},
      {"delete at a paragraph end joins", "<p>ab</p><p>cd</p>", u"ab", 2, false, "P(abcd)"},
      {"delete takes a character", "<p>abc</p>", u"abc", 1, false, "P(ac)"},
      {"backspace takes an active-content group whole",
       "<p>a<script>x</script><noscript><object data=\"m.swf\"></object></noscript>b</p>", u"b", 0, true, "P(ab)"},
      {"delete takes an active-content group whole",
       "<p>a<script>x</script><noscript><object data=\"m.swf\"></object></noscript>b</p>", u"a", 1, false, "P(ab)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    EXPECT_EQ(Step(At(c.text, c.offset), c.backward), c.shape);
  }
}

TEST_F(DeleteStepTest, AnNbspEntityIsACharacterNotABlank) {
  Open("<p>ab&nbsp;&nbsp;</p>");
  KeepSourceLayout();
  ::Run* p = FindTag(TAG_P, 0);
  const std::string before = Shape();
  // The caret stands at the paragraph's inside end, not in a text run, so the walk has to find the
  // entity by itself.
  Step(RunPos{p, kOffsetInsideEnd}, true);
  // One of the two entities goes, not both.
  EXPECT_NE(Shape(), before);
  int entities = 0;
  for (::Run* run = p->GetFirstChild(); run; run = run->GetNextSibling())
    if (run->IsEntity(u"&nbsp;")) ++entities;
  // Were the entities treated as white space, one step would take both and the count would be 0.
  EXPECT_EQ(entities, 1);
}

// The factory is given 0, 1 and 2 in turn, and each time the removal must fail after the page has
// already changed. Rolling back then has to bring back the whole tree, including the second
// paragraph with its nested B.
TEST_F(RemovalTest, AFailureMidWalkIsReportedAndRollingBackRestoresThePage) {
  for (int successes = 0; successes < 3; ++successes) {
    SCOPED_TRACE(successes);
    Open("<p>abc</p><p>def<b>gh</b>ij</p>");
    KeepSourceLayout();
    const std::string before = Tree();
    FailingInsertFactory partly(doc_->GetRunFactory(), successes);
    const RunRange range(At(u"abc", 1), At(u"def", 1), 1);
    RemoveRangeContext context(WritingTagRules(), doc_->GetWritingEncoder(), partly, nullptr, range, range, doc_, false,
                               nullptr);
    // The edit is opened and rolled back by hand here, because RemoveRangeFromDocument uses the
    // page's own factory and does its own rollback.
    ASSERT_EQ(doc_->BeginEdit(range, EditDescriptor(23)), S_OK);
    EXPECT_EQ(doc_->PerformEdit(&context), E_FAIL);
    EXPECT_TRUE(context.Changed());
    EXPECT_EQ(doc_->RollBackEdit(), S_OK);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(RemovalTest, ARangeFromAfterABlockInADivIsNotJoined) {
  // The rest of the second paragraph would otherwise become loose text
  // beside the first.
  Open("<div><p>abc</p>xy<p>def</p></div>");
  KeepSourceLayout();
  // The start lies after the first P and not inside it, so xy and d go while ef keeps its own
  // paragraph.
  RunRange range(RunPos{FindTag(TAG_P, 0), kOffsetAfter}, At(u"def", 1), 1);
  std::string shape;
  EXPECT_EQ(RemoveAndCheckUndo(range, &shape), S_OK);
  EXPECT_EQ(shape, "DIV(P(abc)P(ef))");
}

// The selection covers two letters in a paragraph outside the removed range. It must come back
// with the same run and offsets although two paragraphs before it were joined.
TEST_F(RemovalTest, AGivenResultRangeStaysOnItsContent) {
  Open("<p>abc</p><p>def</p><p>keep</p>");
  KeepSourceLayout();
  const RunRange range(At(u"abc", 1), At(u"def", 1), 1);
  ::Run* keep = InText(u"keep");
  const RunRange selection(RunPos{keep, 1}, RunPos{keep, 3}, 1);
  RemoveRangeContext context(WritingTagRules(), doc_->GetWritingEncoder(), doc_->GetRunFactory(), nullptr, range,
                             selection, doc_, false, nullptr);
  ASSERT_EQ(doc_->BeginEdit(range, EditDescriptor(23)), S_OK);
  ASSERT_EQ(doc_->PerformEdit(&context), S_OK);
  doc_->EndEdit();
  EXPECT_EQ(context.ResultRange(), selection);
  EXPECT_EQ(Shape(), "P(aef)P(keep)");
}

// The caret is inside a FORM with no content, so ExtendForward finds nothing to take in it and
// widens the step to the form itself. Neither paragraph beside it is meant to supply the step's
// content.
TEST_F(DeleteStepTest, DeleteBeforeAnEmptyFormTakesTheForm) {
  Open("<p>ab</p><form></form><p>cd</p>");
  KeepSourceLayout();
  ::Run* form = FindTag(TAG_FORM, 0);
  ASSERT_NE(form, nullptr);
  Step(RunPos{form, kOffsetInsideStart}, false);
  EXPECT_EQ(FindTag(TAG_FORM, 0), nullptr);
}

// Locked objects: the SPAN elements of the page, which a deletion takes
// whole or not at all.
class LockedSpans final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange* range) override {
    // The copy is what the return value is measured against: true means at least one end was
    // moved.
    const RunRange before = *range;
    if (Run* span = range->start.FindEnclosingTag(TAG_SPAN, false)) range->start.Set(span, kOffsetBefore);
    if (Run* span = range->end.FindEnclosingTag(TAG_SPAN, false)) range->end.Set(span, kOffsetAfter);
    return !(before == *range);
  }
  bool HasLockedObjects() const override { return true; }
};

// Reports no locked regions but does offer locked objects, so only the widening over whole objects
// is put to the test.
class LockedSpanGuard final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return false; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  // The guard keeps ownership; the pointer is good only as long as the guard lives.
  LockedRegionQueries* Regions() override { return &spans_; }

 private:
  LockedSpans spans_;
};

// The end at 1 in cd is moved to after the SPAN, so the range takes b and the whole SPAN. What is
// left, a and ef, merges to aef.
TEST_F(RemovalTest, ARangePartlyOverALockedObjectTakesTheWholeObject) {
  Open("<p>ab<span>cd</span>ef</p>");
  KeepSourceLayout();
  doc_->SetRegionGuard(std::make_unique<LockedSpanGuard>());
  EXPECT_TRUE(doc_->HasLockedObjects());
  RunRange range(At(u"ab", 1), At(u"cd", 1), 1);
  std::string shape;
  EXPECT_EQ(RemoveAndCheckUndo(range, &shape), S_OK);
  EXPECT_EQ(shape, "P(aef)");
}

}  // namespace
