/*
 * Checks the text-run queries on a small tree whose tags are set by hand, so that the blank mark
 * and the characters can disagree.
 */
#include "engine/model/runs/text_run_queries.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

TEST(TextRunQueries, LengthAndBlankTag) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* word = tree.Text(top, u"word");
  ::Run* spaces = tree.Text(top, u"  ");
  ::Run* blank = tree.Text(top, u" \n");
  word->tag = TEXT_NONBLANK;
  spaces->tag = TEXT_NONBLANK;
  blank->tag = TEXT_BLANK;
  ::Run* element = tree.Element(top, TAG_P);
  struct Case {
    const ::Run* run;
    int length;
    bool blankTagged;
  } cases[] = {
      {word, 4, false},
      {spaces, 2, false},  // blanks, but not marked so
      {blank, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(TextLength(c.run), c.length);
    EXPECT_EQ(IsBlankTaggedText(c.run), c.blankTagged);
  }
  // Neither an element nor null counts as blank text, and null is answered before any member is
  // read.
  EXPECT_FALSE(IsBlankTaggedText(element));
  EXPECT_FALSE(IsBlankTaggedText(nullptr));
}

}  // namespace
