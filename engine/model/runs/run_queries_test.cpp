/*
 * Checks the questions that can be asked of a run from its place in the tree: what sort of element
 * it is, which ancestor encloses it, which character set its fonts imply, and which stray tags
 * surround it. It also covers the one operation here that rewrites text, moving a line break to
 * the front of a run while keeping a range on the same characters. Each test builds a small tree
 * below a fresh top run, and some replace hooks in the shared neighbours table, which the fixture
 * saves first and restores at the end.
 */
#include "engine/model/runs/run_queries.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

class RunQueriesTest : public ::testing::Test {
 protected:
  RunQueriesTest() : saved(GetModelNeighbours()) { top = tree.Top(); }
  // The table is shared by reference, so a hook left in place would change the results of tests
  // that run later.
  ~RunQueriesTest() override { GetModelNeighbours() = saved; }

  TestTree tree;
  ModelNeighbours saved;
  ::Run* top;
};

TEST_F(RunQueriesTest, ElementPredicates) {
  struct Case {
    ::Run* run;
    bool block;
    bool positioning;
    bool positioned;
  };
  ::Run* hr = tree.EmptyTag(top, TAG_HR);
  ::Run* br = tree.EmptyTag(top, TAG_BR);
  ::Run* p = tree.Element(top, TAG_P);
  ::Run* span = tree.Element(top, TAG_SPAN);
  ::Run* item = tree.Element(top, TAG_ITEMTEMPLATE);
  ::Run* td = tree.Element(top, TAG_TD);
  ::Run* layer = tree.Element(top, TAG_PSEUDO_XLAYERSPAN);
  ::Run* absolute = tree.Element(top, TAG_DIV);
  // The flag is kept among the internal attributes, apart from those in attrs. It makes the DIV
  // positioned but not a positioning element; in the table below only the TD is both.
  absolute->internalAttrs.SetString(ATTR_ABSOLUTELY_POSITIONED, u"1");
  ::Run* objectTd = tree.ObjectElement(top, TAG_TD);
  ::Run* text = tree.Text(top, u"x");
  ::Run* fieldSet = tree.Element(top, TAG_FIELDSET);
  ::Run* legend = tree.Element(fieldSet, TAG_LEGEND);
  // The columns are block, positioning and positioned. The object element with tag TD answers
  // false to all three although a plain TD answers true, so the kind of run counts as well as its
  // tag.
  const Case cases[] = {
      {hr, true, false, false},    {br, false, false, false},      {p, true, false, false},
      {span, false, false, false}, {item, true, false, false},     {td, true, true, true},
      {layer, true, false, true},  {absolute, true, false, true},  {objectTd, false, false, false},
      {text, false, false, false}, {fieldSet, true, false, false}, {legend, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run->IsBlockElement(false), c.block) << c.run->tag;
    EXPECT_EQ(c.run->IsPositioningElement(), c.positioning) << c.run->tag;
    EXPECT_EQ(c.run->IsPositionedElement(), c.positioned) << c.run->tag;
  }
  // With true the tag first goes through this hook, so SPAN is judged as DIV and counts as a
  // block; with false the hook has no effect.
  GetModelNeighbours().mapThirdPartyTag = [](int tag) { return tag == TAG_SPAN ? TAG_DIV : tag; };
  EXPECT_TRUE(span->IsBlockElement(true));
  EXPECT_FALSE(span->IsBlockElement(false));
}

TEST_F(RunQueriesTest, EntityTemplateAndImpliedPredicates) {
  ::Run* nbsp = tree.Text(top, u"\u00a0");
  // A text run becomes an entity by its tag, while the entity's name is held in an internal
  // attribute. The comparison below ignores case.
  nbsp->tag = TEXT_ENTITY;
  nbsp->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME, u"&nbsp;");
  EXPECT_TRUE(nbsp->IsEntity(u"&NBSP;"));
  EXPECT_FALSE(nbsp->IsEntity(u"&amp;"));

  ::Run* root = tree.Element(top, TAG_QV_TEMPLATE);
  ::Run* editable = tree.Element(root, TAG_QVTEMPLATE_EDITABLE);
  ::Run* repeat = tree.Element(editable, TAG_QVTINSTANCE_REPEAT);
  ::Run* param = tree.EmptyTag(repeat, TAG_QVTINSTANCE_PARAM);
  EXPECT_TRUE(root->IsTemplateRoot());
  EXPECT_TRUE(editable->IsEditableRegion());
  EXPECT_TRUE(repeat->IsTemplateRegionTag());
  // A PARAM is template markup but does not open a region, so the two predicates differ for it.
  EXPECT_FALSE(param->IsTemplateRegionTag());
  EXPECT_TRUE(param->IsTemplateMarkup());
  EXPECT_FALSE(tree.Element(top, TAG_P)->IsTemplateMarkup());
  // From the innermost run each search climbs past the other template elements to its own kind:
  // repeat is one step up, editable two and root three.
  EXPECT_EQ(param->FindTemplateRoot(), root);
  EXPECT_EQ(param->FindEditableRegion(), editable);
  EXPECT_EQ(param->FindRepeatRegion(), repeat);
  EXPECT_TRUE(param->IsInTemplateRegion());
  // The root holds the regions without being inside one.
  EXPECT_FALSE(root->IsInTemplateRegion());

  // The root's path comes from SRC, whereas a reference on another template element comes from
  // TEMPLATE.
  root->attrs.SetStringValue(ATTR_SRC, u"main.qvt");
  editable->attrs.SetStringValue(ATTR_TEMPLATE, u"/Templates/a.qvt");
  CString path;
  root->GetTemplatePath(path);
  EXPECT_EQ(path.View(), u"main.qvt");
  editable->GetTemplateRef(path);
  EXPECT_EQ(path.View(), u"/Templates/a.qvt");

  ::Run* implied = tree.Element(top, TAG_TBODY);
  implied->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
  // Omitting the start tag alone is not enough; an element is implied only when both of its tags
  // are omitted.
  EXPECT_FALSE(implied->IsImpliedElement());
  implied->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
  EXPECT_TRUE(implied->IsImpliedElement());
}

TEST_F(RunQueriesTest, AncestorSearches) {
  // top: [TABLE: [TR: [TD: [FORM: [TH: [B: "x"]]]]]]
  ::Run* table = tree.Element(top, TAG_TABLE);
  ::Run* tr = tree.Element(table, TAG_TR);
  ::Run* td = tree.Element(tr, TAG_TD);
  ::Run* form = tree.Element(td, TAG_FORM);
  ::Run* th = tree.Element(form, TAG_TH);
  ::Run* b = tree.Element(th, TAG_B);
  ::Run* x = tree.Text(b, u"x");
  // The parsed lists belong to the caller and go back through PoolFree at the end of the test.
  int* cells = ParseTagIdList(u"TD,TH");
  int* forms = ParseTagIdList(u"FORM");
  EXPECT_EQ(x->FindEnclosingElement(), b);
  EXPECT_EQ(x->FindAncestorOfKind(RUN_CONTAINER), top);
  EXPECT_EQ(x->FindAncestorWithTag(TAG_TR), tr);
  EXPECT_EQ(x->FindAncestorInTagSet(cells), th);
  // The climb from x meets B, TH and then FORM, which stops it before TD is reached. TH lies below
  // FORM and is therefore still found.
  EXPECT_EQ(x->FindAncestorTagBefore(TAG_TD, TAG_FORM), nullptr);
  EXPECT_EQ(x->FindAncestorTagBefore(TAG_TH, TAG_FORM), th);
  EXPECT_EQ(x->FindAncestorTagBeforeSet(TAG_TABLE, forms), nullptr);
  EXPECT_EQ(b->FindAncestorInSetBefore(cells, forms), th);
  // The starting run is not tested against the stop set: the search from the FORM itself passes on
  // to the TD above it.
  EXPECT_EQ(form->FindAncestorInSetBefore(cells, forms), td);
  EXPECT_EQ(x->AncestorDistance(b), 1);
  // Steps are counted upwards: B 1, TH 2, FORM 3, TD 4, TR 5, TABLE 6.
  EXPECT_EQ(x->AncestorDistance(table), 6);
  EXPECT_EQ(x->AncestorDistance(x), 0);
  EXPECT_EQ(FindEnclosingCell(RunPos{x, 0}), th);
  // A position before the FORM still lies in the TD, while one before the TABLE lies in no cell.
  EXPECT_EQ(FindEnclosingCell(RunPos{form, kOffsetBefore}), td);
  EXPECT_EQ(FindEnclosingCell(RunPos{table, kOffsetBefore}), nullptr);
  ::Run* object = tree.ObjectElement(b, TAG_OBJECT);
  ::Run* inside = tree.Text(object, u"y");
  // Object elements have a search of their own; the ordinary tag search passes over them even when
  // the tag matches.
  EXPECT_EQ(inside->FindAncestorObjectTag(TAG_OBJECT), object);
  EXPECT_EQ(inside->FindAncestorWithTag(TAG_OBJECT), nullptr);
  PoolFree(cells);
  PoolFree(forms);
}

TEST_F(RunQueriesTest, NestedTreesAreClimbedInModeOne) {
  ::Run* div = tree.Element(top, TAG_DIV);
  ::Run* host = tree.EmptyTag(div, TAG_IMG);
  ::Run* nestedTop = tree.Nest(host);
  ::Run* rendered = tree.Text(nestedTop, u"r");
  // By default the top of a nested tree ends the climb, so nothing outside it is found.
  EXPECT_EQ(rendered->FindEnclosingElement(), nullptr);
  NestedWalkModeScope mode(1);
  EXPECT_EQ(rendered->FindEnclosingElement(), div);
  // In mode 1 the climb continues above the host. The distance counts DIV and top only; neither
  // the nested top nor its host adds a step.
  EXPECT_EQ(rendered->AncestorDistance(top), 2);
}

TEST_F(RunQueriesTest, FontFacesDecideTheCharacterSet) {
  GetModelNeighbours().fontFaceCharSet = [](const char16_t* face) {
    const std::u16string_view name(face);
    return name == u"Arial" ? 0 : name == u"Tahoma" ? 222 : -1;
  };
  struct Case {
    const char16_t* outerFace;
    const char16_t* innerFace;
    int defaultCharSet;
    int expected;
  };
  // Faces in a list are trimmed and tried in order: " Arial , Tahoma" gives 0 from its first name,
  // while "Unknown,Tahoma" moves on to the second and gives 222.
  const Case cases[] = {
      {nullptr, u" Arial , Tahoma", 7, 0},
      {nullptr, u"Unknown,Tahoma", 7, 222},
      {u"Tahoma", u"", 7, 222},        // an empty FACE does not decide
      {u"Tahoma", nullptr, 7, 222},    // nor does a FONT without FACE
      {u"Arial", u"Nothing", 7, 7},    // an unknown face decides: the default
      {nullptr, u"Nothing", -1, 128},  // without a default, the run's own
      {nullptr, nullptr, 5, 5},
  };
  for (const Case& c : cases) {
    ::Run* outer = tree.Element(top, TAG_FONT);
    if (c.outerFace) outer->attrs.SetStringValue(ATTR_FACE, c.outerFace);
    ::Run* inner = tree.Element(outer, TAG_FONT);
    if (c.innerFace) inner->attrs.SetStringValue(ATTR_FACE, c.innerFace);
    ::Run* text = tree.Text(tree.Element(inner, TAG_B), u"t");
    // This is the run's own character set, the last resort when the default is -1. The B between
    // text and FONT shows that the climb passes other elements.
    text->AsText()->charSet = 128;
    EXPECT_EQ(text->FontFaceCharSet(c.defaultCharSet), c.expected);
    // The query comes before the update, because the update stores its result in the run and would
    // replace the 128 that the query may fall back on.
    EXPECT_EQ(text->UpdateCharSet(c.defaultCharSet), c.expected);
    EXPECT_EQ(text->AsText()->charSet, c.expected);
  }
}

TEST_F(RunQueriesTest, LineBreakMovesToTheFrontOfItsRun) {
  ::Run* text = tree.Text(top, u"ab\n \tcd");
  // The blanks "\n \t" at offsets 2 to 4 move to the front and one blank stays in their place. The
  // start moves from 1 to 1 + 3 = 4; the end, inside the moved part, goes from 4 to 4 - 2 = 2.
  RunRange range({text, 1}, {text, 4}, 2);
  int moved = 0;
  CString movedText;
  ASSERT_TRUE(text->HoistLineBreak(&moved, &movedText, &range));
  EXPECT_EQ(Chars(text), u"\n \tab cd");
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(movedText.View(), u"\n \t");
  EXPECT_EQ(range.start, (RunPos{text, 4}));  // still before "b"
  EXPECT_EQ(range.end, (RunPos{text, 2}));    // still before the tab

  ::Run* first = tree.Text(top, u"\nx");
  // A break already at the front is left alone and reported as not moved.
  EXPECT_FALSE(first->HoistLineBreak(&moved, &movedText, nullptr));
  EXPECT_EQ(Chars(first), u"\nx");
}

TEST_F(RunQueriesTest, LineBreakIsPulledFromTheNextRun) {
  ::Run* text = tree.Text(top, u"word");
  ::Run* next = tree.Text(top, u" \n  more");
  // The two characters " \n" leave the next run and one blank replaces them, so the end before "o"
  // moves from 5 to 5 - 2 + 1 = 4. The start gains the two characters now in front of it: 2 + 2 =
  // 4.
  RunRange range({text, 2}, {next, 5}, 2);
  int moved = 0;
  CString movedText;
  ASSERT_TRUE(text->HoistLineBreak(&moved, &movedText, &range));
  EXPECT_EQ(Chars(text), u" \nword");
  EXPECT_EQ(Chars(next), u"   more");
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(range.start, (RunPos{text, 4}));
  EXPECT_EQ(range.end, (RunPos{next, 4}));
  // Leading blanks without a line feed stay where they are.
  ::Run* plain = tree.Text(top, u"p");
  ::Run* noBreak = tree.Text(top, u"  q");
  EXPECT_FALSE(plain->HoistLineBreak(&moved, &movedText, nullptr));
  EXPECT_EQ(Chars(plain), u"p");
  EXPECT_EQ(Chars(noBreak), u"  q");
}

TEST_F(RunQueriesTest, InvalidMarkupMessages) {
  EXPECT_EQ(InvalidMarkupMessageId(2), InvalidMarkupMessageId(1));
  EXPECT_EQ(InvalidMarkupMessageId(0), 8604);
  EXPECT_EQ(InvalidMarkupMessageId(10), 8602);
  // Codes outside the known range, negative ones included, share the message for unknown codes.
  EXPECT_EQ(InvalidMarkupMessageId(11), 8612);
  EXPECT_EQ(InvalidMarkupMessageId(-1), 8612);
  CString first;
  CString second;
  // The results are ignored on purpose: without string resources both texts are empty, and the
  // comparison still holds.
  GetInvalidMarkupMessage(1, first);
  GetInvalidMarkupMessage(2, second);
  EXPECT_EQ(first.View(), second.View());
}

TEST_F(RunQueriesTest, ListItemParents) {
  ::Run* ul = tree.Element(top, TAG_UL);
  ::Run* before = tree.Text(ul, u"lead");
  ::Run* li = tree.Element(ul, TAG_LI);
  ::Run* after = tree.Text(ul, u"trail");
  ::Run* dl = tree.Element(top, TAG_DL);
  ::Run* dt = tree.Element(dl, TAG_DT);
  ::Run* dd = tree.Element(dl, TAG_DD);
  ::Run* inDl = tree.Text(dl, u"x");
  ::Run* inDiv = tree.Text(tree.Element(top, TAG_DIV), u"y");
  // Loose content in a list belongs to the nearest item before it, so "trail" gets the LI and
  // "lead", with no item before it, gets null. In a DL the nearest DT or DD counts, here the DD.
  EXPECT_EQ(after->GetListItemParent(), li);
  EXPECT_EQ(before->GetListItemParent(), nullptr);
  EXPECT_EQ(li->GetListItemParent(), ul);
  EXPECT_EQ(inDl->GetListItemParent(), dd);
  EXPECT_EQ(dt->GetListItemParent(), dl);
  // Outside a list the answer is the plain parent.
  EXPECT_EQ(inDiv->GetListItemParent(), inDiv->parent);
  EXPECT_EQ(top->GetListItemParent(), nullptr);
}

TEST_F(RunQueriesTest, StrayTagPairs) {
  int* tags = ParseTagIdList(u"B,I");
  int* repeated = ParseTagIdList(u"B,B");
  ::Run* open = tree.Verbatim(top, u"<b>");
  tree.Verbatim(top, u"<i>");
  tree.Verbatim(top, u"</I>");
  ::Run* text = tree.Text(top, u"bold");
  tree.Verbatim(top, u"</b >");
  EXPECT_EQ(text->FindStrayTagPair(tags), open);
  EXPECT_EQ(text->FindStrayTagPair(repeated), nullptr);
  // From the start tag itself the I pair closes first: any count back at 0
  // ends the search, and its tag is not the start tag's.
  EXPECT_EQ(open->FindStrayTagPair(tags), nullptr);

  ::Run* single = tree.Top();
  ::Run* lone = tree.Verbatim(single, u"<B class=x>");
  tree.Text(single, u"x");
  tree.Verbatim(single, u"</b>");
  // Asked from the start tag itself, the search returns that run; attributes in the tag do not
  // hinder the match.
  EXPECT_EQ(lone->FindStrayTagPair(tags), lone);

  ::Run* other = tree.Top();
  tree.Verbatim(other, u"<b>");
  ::Run* crossed = tree.Text(other, u"x");
  tree.Verbatim(other, u"</i>");
  // The tag open before the text and the one closed after it differ, so there is no pair.
  EXPECT_EQ(crossed->FindStrayTagPair(tags), nullptr);

  ::Run* third = tree.Top();
  tree.Verbatim(third, u"<b>");
  ::Run* broken = tree.Text(third, u"x");
  tree.Verbatim(third, u"<i><b>");
  tree.Verbatim(third, u"</b>");
  // Another B is opened between the text and the only </b>, so the B before the text has no end
  // tag left.
  EXPECT_EQ(broken->FindStrayTagPair(tags), nullptr);
  PoolFree(tags);
  PoolFree(repeated);
}

}  // namespace
