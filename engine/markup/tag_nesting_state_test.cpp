#include "engine/markup/tag_nesting_state.h"

#include <gtest/gtest.h>

#include "engine/markup/html_tag_rules.h"
#include "engine/markup/markup_test_tree.h"

namespace {

class TagNestingStateTest : public ::testing::Test {
 protected:
  TagNestingStateTest() {
    top_ = tree_.Top();
    html_ = tree_.Element(top_, TAG_HTML);
    body_ = tree_.Element(html_, TAG_BODY);
    table_ = tree_.Element(body_, TAG_TABLE);
    tr_ = tree_.Element(table_, TAG_TR);
    td_ = tree_.Element(tr_, TAG_TD);
    p_ = tree_.Element(td_, TAG_P);
    text_ = tree_.Text(p_, u"cell");
  }

  MarkupTestTree tree_;
  ::Run* top_;
  ::Run* html_;
  ::Run* body_;
  ::Run* table_;
  ::Run* tr_;
  ::Run* td_;
  ::Run* p_;
  ::Run* text_;
  TagNestingState state_{&WritingTagRules()};
};

TEST_F(TagNestingStateTest, ResetOpensTheElementsAroundAPosition) {
  state_.Reset(RunPos().Set(text_, 2));
  EXPECT_EQ(state_.Depth(), 6);
  EXPECT_EQ(state_.InnermostTag(), TAG_P);
  EXPECT_EQ(state_.InnermostRun(), p_);
  EXPECT_TRUE(state_.CanContain(TAG_B));
  EXPECT_FALSE(state_.CanContain(TAG_P));

  state_.Reset(RunPos().Set(td_, kOffsetInsideStart));
  EXPECT_EQ(state_.InnermostTag(), TAG_TD);
  EXPECT_TRUE(state_.CanContain(TAG_P));

  state_.Reset(RunPos().Set(td_, kOffsetBefore));
  EXPECT_EQ(state_.InnermostTag(), TAG_TR);
  EXPECT_TRUE(state_.CanContain(TAG_TD));
  EXPECT_FALSE(state_.CanContain(TAG_CONTENT_CDATA));
}

TEST_F(TagNestingStateTest, TheOutermostTagBoundsTheReset) {
  state_.Reset(RunPos().Set(text_, 0), TAG_TABLE);
  EXPECT_EQ(state_.Depth(), 4);  // TABLE, TR, TD, P
  RunRange range;
  range.Set(p_, kOffsetInsideStart, p_, kOffsetInsideEnd, 2);
  state_.Reset(range, TAG_TD);
  EXPECT_EQ(state_.Depth(), 2);
  state_.Reset(RunPos());
  EXPECT_EQ(state_.Depth(), 0);
  EXPECT_TRUE(state_.CanContain(TAG_TD));
}

TEST_F(TagNestingStateTest, WalksEnterAndLeaveElements) {
  state_.ResetToTag(TAG_BODY);
  EXPECT_TRUE(state_.CanContain(TAG_TABLE));
  EXPECT_TRUE(state_.PushElement(table_));
  EXPECT_FALSE(state_.CanContain(TAG_TD));
  EXPECT_TRUE(state_.EnterElement(tr_));
  EXPECT_TRUE(state_.CanContainRun(td_));
  EXPECT_FALSE(state_.LeaveElement(table_));  // not the innermost
  EXPECT_EQ(state_.Depth(), 3);
  EXPECT_TRUE(state_.LeaveElement(tr_));
  EXPECT_TRUE(state_.LeaveElement());
  EXPECT_TRUE(state_.LeaveElement());
  EXPECT_FALSE(state_.LeaveElement());
  EXPECT_EQ(state_.Depth(), 0);
}

TEST_F(TagNestingStateTest, ExclusionsReachEveryDescendant) {
  state_.ResetToTag(TAG_BODY);
  state_.EnterTag(TAG_A);
  state_.EnterTag(TAG_SPAN);
  EXPECT_TRUE(state_.IsExcludedChild(TAG_A));
  EXPECT_FALSE(state_.IsExcludedChild(TAG_B));
  EXPECT_FALSE(state_.CanContain(TAG_A));
  EXPECT_TRUE(state_.CanContain(TAG_IMG));
}

TEST_F(TagNestingStateTest, BlockTagsAndClassHoldersComeFromTheRules) {
  EXPECT_EQ(state_.BlockTags(), WritingTagRules().BlockTags());
  EXPECT_TRUE(state_.IsClassHolder(TAG_DIV));
  EXPECT_FALSE(state_.IsClassHolder(TAG_TITLE));
}

TEST(NestingTagOfTest, RunsAreJudgedByWhatTheyAre) {
  MarkupTestTree tree;
  ::Run* top = tree.Top();
  const HTMLTagRules& rules = WritingTagRules();
  ::Run* object = tree.Factory().CreateObjectElement(TAG_OBJECT, nullptr, nullptr);
  top->AppendChild(object);
  static_cast<ElementRun*>(object)->contentTag = TAG_GROUP_BODY;
  ::Run* entity = tree.Text(top, u"\u00a0");
  entity->tag = TEXT_ENTITY;
  struct Case {
    const ::Run* run;
    int expected;
  };
  const Case cases[] = {
      {tree.Text(top, u"words"), TAG_CONTENT_CDATA},
      {tree.Text(top, u" \t\n"), TAG_CONTENT_ANY},
      {entity, TAG_CONTENT_CDATA},
      {tree.EmptyTag(top, TAG_BR), TAG_BR},
      {tree.Element(top, TAG_UL), TAG_UL},
      {tree.Element(top, TAG_QV_LIBITEM), TAG_CONTENT_ANY},
      {object, TAG_GROUP_BODY},
      {tree.Directive(top, u"-- note --"), TAG_CONTENT_ANY},
      {top, TAG_CONTENT_ANY},
      {nullptr, TAG_CONTENT_ANY},
  };
  for (const Case& c : cases) EXPECT_EQ(NestingTagOf(rules, c.run), c.expected);
}

}  // namespace
