/*
 * Runs the fix-up on a small page, a BODY whose P holds "hi", with white space added after the P
 * by each test. Touch stands for the edit that reports a range; then either the whole fix-up runs,
 * or Collect and Apply are called one by one. A recording document notes what it is told and when,
 * and one test takes the change back through the edit history. The last test covers the choice of
 * emphasis tags.
 */
#include "engine/model/history/whitespace_fixup.h"

#include <gtest/gtest.h>

#include "engine/model/documents/model_services.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// The markup writer reads it from the internal table, so it must be there.
CString WhitespaceAfter(const ::Run* element) {
  // The ordinary attribute table must not hold it as well, which each use of this helper checks in
  // passing.
  EXPECT_EQ(element->attrs.Lookup(ATTR_WHITESPACE_AFTER_TAG, -1), -1);
  return CString(element->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, u""));
}

CString TextOf(const ::Run* text) {
  CString chars;
  text->AsText()->GetText(chars);
  return chars;
}

struct FixupPage {
  // The tree is declared before the fix-up, so its factory exists when the fix-up takes the
  // pointer.
  FixupPage() : fixup(&WritingTagRules(), &tree.Factory()) {
    top = tree.Top();
    body = tree.Element(top, TAG_BODY);
    p = tree.Element(body, TAG_P);
    tree.Text(p, u"hi");
  }
  void Touch(::Run* run, int from, int to) {
    // Type 2 is also the type AddRange gives the ranges it builds.
    RunRange range;
    range.Set(run, from, run, to, 2);
    fixup.AddRange(range);
  }
  TestTree tree;
  WhitespaceFixup fixup;
  ::Run* top;
  ::Run* body;
  ::Run* p;
};

TEST(WhitespaceFixupTest, SpaceAfterParagraphMovesIntoTheAttributeAndAppends) {
  FixupPage page;
  ::Run* space = page.tree.Text(page.body, u" ");
  page.Touch(space, 0, 1);
  EditHistory history(&page.tree.Factory());
  EXPECT_EQ(RunWhitespaceFixup(page.fixup, history), 0);
  EXPECT_EQ(WhitespaceAfter(page.p), CString(u" "));
  // The run held nothing but white space, so it is unlinked and not left behind empty.
  EXPECT_EQ(page.p->NextRaw(), nullptr);
  // The range is used up, so the second part of the test starts from its own Touch alone.
  EXPECT_FALSE(page.fixup.HasRange());

  ::Run* more = page.tree.Text(page.body, u"\t");
  page.Touch(more, 0, 1);
  EXPECT_EQ(RunWhitespaceFixup(page.fixup, history), 0);
  // The tab is appended to the space moved before; the attribute is not overwritten.
  EXPECT_EQ(WhitespaceAfter(page.p), CString(u" \t"));
}

struct Document : IWhitespaceFixupDocument {
  void NotifyRangeChanged(const RunRange& range, int opcode) override {
    notified = range;
    notifiedOpcode = opcode;
    // Recorded during the call, because by the time the test can look the space is gone. It shows
    // that the notice precedes the change.
    spaceStillThere = body->LastChildRaw()->IsText();
  }
  void SetModified() override { modified = true; }
  ::Run* GetBody() override { return body; }
  RunRange CommittedSelection() override { return committed; }
  void SelectAfterFixup(const RunRange& range) override { selection = range; }
  ::Run* body = nullptr;
  RunRange committed;
  RunRange notified;
  RunRange selection;
  int notifiedOpcode = 0;
  bool spaceStillThere = false;
  bool modified = false;
};

// The document learns of the change before it, and a caret in the moved
// space goes after the paragraph.
TEST(WhitespaceFixupTest, DocumentIsToldAndSelectsAfterTheMovedSpace) {
  Document document;
  FixupPage page;
  document.body = page.body;
  ::Run* space = page.tree.Text(page.body, u" ");
  // The caret is at offset 1, the end of the one-character space, in a run that the fix-up is
  // about to free.
  document.committed.Set(space, 1, space, 1, 2);
  page.Touch(space, 0, 1);
  EditHistory history(&page.tree.Factory());
  EXPECT_EQ(RunWhitespaceFixup(page.fixup, history, &document), 0);
  EXPECT_EQ(document.notifiedOpcode, 45);
  EXPECT_EQ(document.notified.start, RunPos().Set(page.p, kOffsetBefore));
  EXPECT_TRUE(document.spaceStillThere);
  EXPECT_TRUE(document.modified);
  // With its run gone, the caret lands on the place just before it, which is after the paragraph.
  EXPECT_EQ(document.selection.start, RunPos().Set(page.p, kOffsetAfter));

  // Nothing to move: the document hears nothing.
  document.modified = false;
  // Touching "hi" gives a range, but no text follows the paragraph any more, so Collect finds no
  // target.
  page.Touch(page.p->FirstChildRaw(), 0, 1);
  EXPECT_EQ(RunWhitespaceFixup(page.fixup, history, &document), -1);
  EXPECT_FALSE(document.modified);
}

// An edit elsewhere in the touched region (an alignment of the paragraph)
// leaves the caret where it was; one in a word that loses its leading space
// stays on its character.
TEST(WhitespaceFixupTest, TheSelectionKeepsItsCharacters) {
  struct Case {
    int startOffset;  // in "hi" when inWord is false, else in "  word"
    int endOffset;
    bool inWord;
    int expectedStart;
    int expectedEnd;
  };
  // The moved white space is two characters long. In "  word" a caret at 4 goes to 2, and a
  // selection from 1 to 5 becomes 0 to 3, its start held at zero. The caret in "hi" and the one
  // after the whole run do not move.
  for (const Case& c : {Case{1, 1, false, 1, 1}, Case{4, 4, true, 2, 2}, Case{1, 5, true, 0, 3},
                        Case{kOffsetAfter, kOffsetAfter, true, kOffsetAfter, kOffsetAfter}}) {
    Document document;
    FixupPage page;
    document.body = page.body;
    ::Run* hi = page.p->FirstChildRaw();
    ::Run* word = page.tree.Text(page.body, u"  word");
    ::Run* at = c.inWord ? word : hi;
    document.committed.Set(at, c.startOffset, at, c.endOffset, 2);
    // The same range is touched in each case, whether the selection lies in it or not.
    page.Touch(word, 0, 2);
    EditHistory history(&page.tree.Factory());
    ASSERT_EQ(RunWhitespaceFixup(page.fixup, history, &document), 0);
    EXPECT_EQ(document.selection.start, RunPos().Set(at, c.expectedStart)) << c.startOffset;
    EXPECT_EQ(document.selection.end, RunPos().Set(at, c.expectedEnd)) << c.endOffset;
  }
}

TEST(WhitespaceFixupTest, OnlyLeadingSpacesOfAWordMove) {
  FixupPage page;
  ::Run* text = page.tree.Text(page.body, u"  word");
  page.Touch(text, 0, 2);
  // An empty selection is enough here, as just the tree and the attribute are checked.
  ASSERT_TRUE(page.fixup.Collect(RunRange()));
  EXPECT_EQ(page.fixup.Apply(), 0);
  EXPECT_EQ(WhitespaceAfter(page.p), CString(u"  "));
  // The run stays in the tree because it still has characters; only its first two are deleted.
  EXPECT_EQ(TextOf(text), CString(u"word"));
}

TEST(WhitespaceFixupTest, KeepsWhitespaceInsidePreAndWhenNothingFollows) {
  FixupPage page;
  ::Run* pre = page.tree.Element(page.body, TAG_PRE);
  ::Run* inner = page.tree.Element(pre, TAG_P);
  page.tree.Text(inner, u"x");
  ::Run* space = page.tree.Text(pre, u" ");
  page.Touch(space, 0, 1);
  // The inner P is followed by white space, but the PRE above it makes that space content.
  EXPECT_FALSE(page.fixup.Collect(RunRange()));
  EXPECT_EQ(TextOf(space), CString(u" "));

  FixupPage plain;
  ::Run* word = plain.tree.Text(plain.body, u"word");
  plain.Touch(word, 0, 1);
  // Here the P is a candidate, but the text after it starts with a letter, so there is nothing to
  // take.
  EXPECT_FALSE(plain.fixup.Collect(RunRange()));
}

TEST(WhitespaceFixupTest, OpcodeFlagsDecideWhetherRangesAreNoted) {
  EXPECT_TRUE(ShouldNoteEditedRange(122, 122));
  // The flag is on the edit's own opcode; the enclosing 122 would allow the range.
  EXPECT_FALSE(ShouldNoteEditedRange(236, 122));  // 0x80000
  // This time the edit's own opcode is allowed, and the outermost one rules the range out.
  EXPECT_FALSE(ShouldNoteEditedRange(122, 178));  // 0x100000 on the enclosing edit
}

TEST(WhitespaceFixupTest, UndoPutsTheMovedSpaceBack) {
  FixupPage page;
  ::Run* space = page.tree.Text(page.body, u" ");
  EditHistory history(&page.tree.Factory());
  RunRange caret;
  caret.Set(space, 1, space, 1, 2);
  ASSERT_TRUE(history.BeginStep(caret, EditDescriptor(122), caret, false));
  page.Touch(space, 0, 1);
  // Run between BeginStep and EndStep, so the range it saves belongs to the step that is undone
  // below.
  RunWhitespaceFixup(page.fixup, history);
  history.EndStep(false);
  ASSERT_EQ(WhitespaceAfter(page.p), CString(u" "));
  RunRange inBody;
  inBody.Set(page.body, kOffsetInsideEnd, page.body, kOffsetInsideEnd, 2);
  // One step may hold several records, so they are applied until none is left before the undo is
  // ended.
  ASSERT_TRUE(history.BeginUndo(inBody));
  while (history.NextUndoRecord()) history.ApplyUndoRecord();
  history.EndUndo();
  ::Run* p = page.body->FirstChildRaw();
  // The paragraph is fetched from the body again, since undo may have put another run in the place
  // of page.p.
  EXPECT_TRUE(WhitespaceAfter(p).IsEmpty());
  ASSERT_NE(p->NextRaw(), nullptr);
  EXPECT_EQ(TextOf(p->NextRaw()), CString(u" "));
}

TEST(PreferredEmphasisTest, FollowsTheLogicalEmphasisPreference) {
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_B, true), (std::pair<int, int>{TAG_STRONG, TAG_B}));
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_B, false), (std::pair<int, int>{TAG_B, TAG_STRONG}));
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_I, true), (std::pair<int, int>{TAG_EM, TAG_I}));
  // U has no counterpart, so the tag to remove is 0.
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_U, true), (std::pair<int, int>{TAG_U, 0}));
  // Without role settings the preference counts as on.
  const RunModelServices saved = GetRunModelServices();
  GetRunModelServices().usesLogicalEmphasis = nullptr;
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_I), (std::pair<int, int>{TAG_EM, TAG_I}));
  GetRunModelServices().usesLogicalEmphasis = [] { return false; };
  EXPECT_EQ(GetPreferredEmphasisTags(TAG_B), (std::pair<int, int>{TAG_B, TAG_STRONG}));
  GetRunModelServices() = saved;
}

}  // namespace
