/*
 * Checks the nesting state at three levels. A table of cases puts the same question to the writing
 * and the parsing rules, using tags alone. The fixture tests use a small run tree to check which
 * elements Reset opens, how entering and leaving change the stack, and how far exclusions reach.
 * The last test checks the tag that NestingTagOf gives to different sorts of run, which is what
 * CanContainRun passes on to CanContain.
 */
#include "engine/markup/tags/tag_nesting_state.h"

#include <gtest/gtest.h>

#include "engine/markup/tags/markup_test_tree.h"
#include "engine/model/tag_rules/html_tag_rules.h"

#include <vector>

#include "engine/model/names/tag_registry.h"

namespace {

// One question with its two expected answers. They differ where parsing accepts what writing
// refuses: P in B is false for writing and true for parsing.
struct NestingCase {
  const char* what;
  std::vector<int> open;  // outermost first
  int child;
  bool writing;
  bool parsing;
};

TEST(HTMLTagRulesTest, CanContainFollowsTheRuleTables) {
  // The name gets its tag id here, so the table can use it both as a child and as an open element.
  const int runTime = TagNameToId(u"x-widget", false);
  const std::vector<NestingCase> cases = {
      {"P in P", {TAG_BODY, TAG_P}, TAG_P, false, false},
      {"LI in UL", {TAG_BODY, TAG_UL}, TAG_LI, true, true},
      {"TD outside TR", {TAG_BODY, TAG_TABLE}, TAG_TD, false, false},
      {"TD in TR", {TAG_BODY, TAG_TABLE, TAG_TR}, TAG_TD, true, true},
      {"B in BODY", {TAG_BODY}, TAG_B, true, true},
      {"text in BODY", {TAG_BODY}, TAG_CONTENT_CDATA, true, true},
      {"text in TR", {TAG_TABLE, TAG_TR}, TAG_CONTENT_CDATA, false, false},
      {"blank text in TR", {TAG_TABLE, TAG_TR}, TAG_CONTENT_ANY, true, true},
      {"TABLE in P", {TAG_BODY, TAG_P}, TAG_TABLE, false, false},
      {"TITLE in HEAD", {TAG_HTML, TAG_HEAD}, TAG_TITLE, true, true},
      {"P in HEAD", {TAG_HTML, TAG_HEAD}, TAG_P, false, false},
      {"P in B", {TAG_BODY, TAG_B}, TAG_P, false, true},
      {"FORM in TABLE", {TAG_BODY, TAG_TABLE}, TAG_FORM, false, true},
      {"A in A", {TAG_BODY, TAG_A}, TAG_A, false, false},
      {"A inside SPAN inside A", {TAG_BODY, TAG_A, TAG_SPAN}, TAG_A, false, false},
      {"FORM inside DIV inside FORM", {TAG_BODY, TAG_FORM, TAG_DIV}, TAG_FORM, false, false},
      {"INPUT in BUTTON", {TAG_BODY, TAG_BUTTON}, TAG_INPUT, false, false},
      {"IMG in PRE", {TAG_BODY, TAG_PRE}, TAG_IMG, false, false},
      {"OPTION in SELECT", {TAG_BODY, TAG_FORM, TAG_SELECT}, TAG_OPTION, true, true},
      {"P in TD", {TAG_TABLE, TAG_TR, TAG_TD}, TAG_P, true, true},
      {"B in BR", {TAG_BODY, TAG_BR}, TAG_B, false, false},
      {"layer DIV in BODY", {TAG_BODY}, TAG_PSEUDO_XLAYERDIV, true, true},
      {"block group in BODY", {TAG_BODY}, TAG_GROUP_BODY, true, true},
      {"block group in P", {TAG_BODY, TAG_P}, TAG_GROUP_BODY, false, false},
      {"inline group in P", {TAG_BODY, TAG_P}, TAG_GROUP_TEXT, true, true},
      {"lock marker between rows", {TAG_TABLE, TAG_TR}, TAG_QV_BEGINLOCK, true, true},
      {"template region between rows", {TAG_TABLE}, TAG_QVTEMPLATE_EDITABLE, true, true},
      {"run-time tag in BODY", {TAG_BODY}, runTime, true, true},
      {"run-time tag in TR", {TAG_TABLE, TAG_TR}, runTime, false, false},
      {"P in a run-time tag", {TAG_BODY, runTime}, TAG_P, true, true},
      {"nothing open", {}, TAG_TD, true, true},
  };
  for (const NestingCase& c : cases) {
    // The rules are told apart by address, and that comparison also picks the expected column. A
    // new state for each pass keeps the open tags of one case out of the next.
    for (HTMLTagRules* rules : {&WritingTagRules(), &ParsingTagRules()}) {
      TagNestingState state(rules);
      // Tags are entered outermost first, so the last in the list is the one whose content rule is
      // asked; the earlier ones count only through their exclusions.
      for (int tag : c.open) state.EnterTag(tag);
      const bool expected = rules == &WritingTagRules() ? c.writing : c.parsing;
      EXPECT_EQ(state.CanContain(c.child), expected)
          << c.what << (rules == &WritingTagRules() ? " (writing)" : " (parsing)");
    }
  }
}

// Builds one chain, HTML, BODY, TABLE, TR, TD, P and the text "cell", so that the depth expected
// after a Reset can be counted by hand.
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
  // The container of a place in the text is P, so the six open elements are HTML, BODY, TABLE, TR,
  // TD and P. The text itself is not opened.
  state_.Reset(RunPos().Set(text_, 2));
  EXPECT_EQ(state_.Depth(), 6);
  EXPECT_EQ(state_.InnermostTag(), TAG_P);
  EXPECT_EQ(state_.InnermostRun(), p_);
  EXPECT_TRUE(state_.CanContain(TAG_B));
  EXPECT_FALSE(state_.CanContain(TAG_P));

  // The same run gives different containers by offset: inside its start TD is open, while before
  // it only the elements down to TR are.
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
  // Only the start of the range counts. Its container is P, and the walk stops at TD, which leaves
  // two elements.
  state_.Reset(range, TAG_TD);
  EXPECT_EQ(state_.Depth(), 2);
  // An empty position opens nothing and also drops what the earlier Reset had opened. With no
  // element open, even a TD is accepted.
  state_.Reset(RunPos());
  EXPECT_EQ(state_.Depth(), 0);
  EXPECT_TRUE(state_.CanContain(TAG_TD));
}

TEST_F(TagNestingStateTest, WalksEnterAndLeaveElements) {
  state_.ResetToTag(TAG_BODY);
  EXPECT_TRUE(state_.CanContain(TAG_TABLE));
  EXPECT_TRUE(state_.PushElement(table_));
  // TABLE does not take a cell directly; once TR is entered below, the same cell is accepted.
  EXPECT_FALSE(state_.CanContain(TAG_TD));
  EXPECT_TRUE(state_.EnterElement(tr_));
  EXPECT_TRUE(state_.CanContainRun(td_));
  // A refused leave must not change the stack: BODY, TABLE and TR are still open, hence the depth
  // of 3.
  EXPECT_FALSE(state_.LeaveElement(table_));  // not the innermost
  EXPECT_EQ(state_.Depth(), 3);
  EXPECT_TRUE(state_.LeaveElement(tr_));
  // Without a run, the innermost element is left whatever it is: first TABLE, then the BODY entry
  // that ResetToTag made without a run. The fourth call finds the stack empty.
  EXPECT_TRUE(state_.LeaveElement());
  EXPECT_TRUE(state_.LeaveElement());
  EXPECT_FALSE(state_.LeaveElement());
  EXPECT_EQ(state_.Depth(), 0);
}

TEST_F(TagNestingStateTest, ExclusionsReachEveryDescendant) {
  state_.ResetToTag(TAG_BODY);
  state_.EnterTag(TAG_A);
  state_.EnterTag(TAG_SPAN);
  // SPAN is innermost here, so the refusal has to come from the A further out.
  EXPECT_TRUE(state_.IsExcludedChild(TAG_A));
  EXPECT_FALSE(state_.IsExcludedChild(TAG_B));
  EXPECT_FALSE(state_.CanContain(TAG_A));
  EXPECT_TRUE(state_.CanContain(TAG_IMG));
}

TEST_F(TagNestingStateTest, BlockTagsAndClassHoldersComeFromTheRules) {
  // Compares pointers: the state hands on the array of the rules, not a copy.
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
  // An object element is judged by its content tag, so the expected answer is this tag and not
  // TAG_OBJECT.
  static_cast<ElementRun*>(object)->contentTag = TAG_GROUP_BODY;
  ::Run* entity = tree.Text(top, u"\u00a0");
  // A no-break space under a tag other than TEXT_BLANK counts as real text, so it is judged as
  // {CDATA}.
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
