/*
 * Runs the merge pass on small pages and compares the body that results, and in two tests the
 * selection as well. Clean opens the page and merges over the whole body. Tests that need a
 * position inside the page call Open themselves, since a run can be looked up only once the page
 * is there.
 */
#include "engine/edit/markup/character_merge_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

class MergePassTest : public EditTestPage {
 protected:
  // The pass over the whole body, keeping the selection given.
  std::string Clean(const std::string& body, RunRange* selection = nullptr, bool noMerge = false) {
    Open(body);
    RunRange whole;
    whole.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
    // Without a selection the result range is the body itself, whose ends lie in no inline element
    // and so protect none from being dropped.
    RunRange kept = selection ? *selection : whole;
    CharacterMergePass pass(WritingTagRules(), doc_->GetRunFactory(), noMerge);
    EXPECT_EQ(pass.Run(whole, kept), 1);
    if (selection) *selection = kept;
    return Body();
  }
};

TEST_F(MergePassTest, EqualNeighboursJoinAndEmptyElementsGo) {
  struct Case {
    const char* name;
    const char* body;
    const char* cleaned;
  };
  const Case cases[] = {
      {"equal neighbours join", "<p><b>x</b><b>y</b></p>", "<p><b>xy</b></p>"},
      {"different attributes stay apart", "<p><b class=\"a\">x</b><b>y</b></p>", "<p><b class=\"a\">x</b><b>y</b></p>"},
      {"an empty link goes", "<p>x<a href=\"h\"></a>y</p>", "<p>xy</p>"},
      {"an empty named anchor stays", "<p>x<a name=\"n\"></a>y</p>", "<p>x<a name=\"n\"></a>y</p>"},
      {"white space alone is unwrapped and kept", "<p>x<i> </i>y</p>", "<p>x y</p>"},
      {"white space alone in PRE is kept", "<pre>x<i> </i>y</pre>", "<pre>x<i> </i>y</pre>"},
      {"a FONT alone in a B joins the FONT before it",
       "<p><font color=\"red\">a</font><b><font color=\"red\">b</font></b></p>",
       "<p><font color=\"red\">a<b>b</b></font></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Clean(c.body), c.cleaned);
  }
}

TEST_F(MergePassTest, NoMergeStillDropsEmptyElements) {
  // The two B elements stop at the noMerge test, while the U has no child and never reaches it.
  EXPECT_EQ(Clean("<p><b>x</b><b>y</b><u></u></p>", nullptr, true), "<p><b>x</b><b>y</b></p>");
}

TEST_F(MergePassTest, AnElementHoldingTheSelectionIsKept) {
  Open("<p>x<b></b>y</p>");
  ::Run* b = FindTag(TAG_B, 0);
  // This caret is all that keeps the B, which has no content and no name.
  RunRange caret(RunPos{b, kOffsetInsideStart}, RunPos{b, kOffsetInsideStart}, 1);
  RunRange whole;
  whole.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
  CharacterMergePass pass(WritingTagRules(), doc_->GetRunFactory(), false);
  pass.Run(whole, caret);
  EXPECT_EQ(Body(), "<p>x<b></b>y</p>");
  EXPECT_EQ(caret.start.run, b);
}

TEST_F(MergePassTest, TheSelectionStaysOnItsCharactersThroughAJoin) {
  Open("<p><b>xy</b><b>zw</b></p>");
  ::Run* second = InText(u"zw");
  // Offsets 0 to 2 cover zw in the second B, the one that dissolves. Its text run moves whole into
  // the first B, so the pointer stays good for the checks below.
  RunRange selection(RunPos{second, 0}, RunPos{second, 2}, 1);
  RunRange whole;
  whole.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
  CharacterMergePass pass(WritingTagRules(), doc_->GetRunFactory(), false);
  pass.Run(whole, selection);
  EXPECT_EQ(Body(), "<p><b>xyzw</b></p>");
  EXPECT_TRUE(pass.Changed());
  // The start may come back as the place after xy, which is the same spot, so it is normalised
  // forward before the runs are compared.
  RunPos start = selection.start;
  start.NormalizeForward();
  EXPECT_EQ(start.run, second);
  EXPECT_EQ(selection.end.run, second);
}

}  // namespace
