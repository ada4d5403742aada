/*
 * Exercises the tag rules through their public answers: layout formats, tag groups, nesting and
 * exclusion, optional tags, custom-tag specifications and tests on runs of an element tree. Most
 * cases read the shared WritingTagRules() object, while the configured-list case builds its own
 * rules from changed list texts. Expected values come either from fixed samples or from walking
 * the underlying tables and comparing them with the predicates. Specifications go into one
 * program-wide table, so the cases that enter them use a fixture that empties it afterwards. Names
 * looked up with TagNameToId can add run-time ids beyond the built-in ones, and several cases
 * depend on such ids.
 */
#include "engine/model/tag_rules/html_tag_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// Copies the ids before the end mark. A null list gives an empty vector, so callers can pass a
// rule's optional lists without testing them first.
std::vector<int> Ids(const int* list) {
  std::vector<int> ids;
  for (; list && *list != kIdListEnd; ++list) ids.push_back(*list);
  return ids;
}

// Walks every rule of both tables, since the parsing table differs from the writing one in some
// content models and allowed lists.
TEST(HTMLTagRulesTest, RuleTablesNameOnlyBuiltInTags) {
  for (const DTDInfo* dtd : {&WritingDTDInfo(), &ParsingDTDInfo()}) {
    for (int id = 0; id < kBuiltInTagCount; ++id) {
      const ValidTagInfo& rule = dtd->RuleFor(id);
      // Groups nest inside content models, so an explicit stack holds the models still to be
      // walked. A null model is popped and passed over by the loop condition below.
      std::vector<const ContentModelEntry*> models{rule.contentModel};
      while (!models.empty()) {
        const ContentModelEntry* model = models.back();
        models.pop_back();
        // An entry with tag id -1 ends a model. A kContentGroup entry is no tag itself but points
        // to a nested model, so it is exempt from the range check.
        for (const ContentModelEntry* e = model; e && e->tagId != -1; ++e) {
          EXPECT_TRUE(e->tagId < kBuiltInTagCount || e->tagId == kContentGroup) << "rule of " << id;
          if (e->nested) models.push_back(e->nested);
        }
      }
      // An id past the built-in range here would mean that a name in a rule text was not known as
      // a built-in tag.
      for (const int* list : {rule.allowed, rule.allowed2, rule.denied, rule.denied2})
        for (int tag : Ids(list)) EXPECT_LT(tag, kBuiltInTagCount) << "rule of " << id;
    }
  }
}

// Mixes named flags with plain numbers, so that renumbering a constant also shows up here. 0x3800
// is 0x800, 0x1000 and 0x2000 together, the same three bits as kTagFormatKeepsWhitespace.
TEST(HTMLTagRulesTest, FormatFlags) {
  const HTMLTagRules& rules = WritingTagRules();
  EXPECT_TRUE(rules.GetTagFormat(TAG_SCRIPT).flags & 0x2000);
  EXPECT_TRUE(rules.GetTagFormat(TAG_STYLE).flags & kTagFormatRawText);
  EXPECT_TRUE(rules.GetTagFormat(TAG_BR).flags & 0x100);
  EXPECT_TRUE(rules.GetTagFormat(TAG_IMG).flags & kTagFormatEmpty);
  EXPECT_TRUE(rules.GetTagFormat(TAG_PRE).flags & 0x3800);
  // Equality under the mask also proves that the preformatted bit is off: TEXTAREA gives 0x3000,
  // not 0x3800.
  EXPECT_EQ(rules.GetTagFormat(TAG_TEXTAREA).flags & kTagFormatKeepsWhitespace,
            kTagFormatRawText | kTagFormatDecodedRawText);
  EXPECT_TRUE(rules.GetTagFormat(TAG_BODY).flags & 0x8000);
  EXPECT_EQ(rules.GetTagFormat(TAG_P).flags, 0u);
  EXPECT_EQ(rules.GetTagFormat(TAG_P).newlinesBeforeTag, 1);
  // B has no row in the format table and therefore keeps the empty record, as does a tag first met
  // at run time.
  EXPECT_EQ(rules.GetTagFormat(TAG_B), TagFormat{});
  EXPECT_EQ(rules.GetTagFormat(TagNameToId(u"x-widget", false)), TagFormat{});
}

// The quick answers for built-in tags agree with the lists for every tag,
// beyond the built-in ones too.
void ExpectGroupsAnswerAsTheirLists(const HTMLTagRules& rules) {
  // Pairs each predicate with the list it must agree with, so one loop can check them all.
  const struct {
    const char* name;
    bool (HTMLTagRules::*ask)(int) const;
    const int* list;
  } groups[] = {
      {"paragraph breakers", &HTMLTagRules::IsParagraphBreaker, rules.ParagraphBreakers()},
      {"inline", &HTMLTagRules::IsInlineTag, rules.InlineTags()},
      {"block", &HTMLTagRules::IsBlockTag, rules.BlockTags()},
      {"block containers", &HTMLTagRules::IsBlockContainerTag, rules.BlockContainers()},
      {"opaque", &HTMLTagRules::IsOpaqueTag, rules.OpaqueTags()},
      {"boundaries", &HTMLTagRules::IsBoundaryTag, rules.BoundaryTags()},
      {"content items", &HTMLTagRules::IsContentItemTag, rules.ContentItems()},
  };
  for (const auto& group : groups) {
    const std::vector<int> ids = Ids(group.list);
    // The range starts below zero because -1 ends the lists and must not count as a member, and
    // runs 40 ids past the built-in tags to reach those given out at run time.
    for (int tag = -2; tag < kBuiltInTagCount + 40; ++tag)
      EXPECT_EQ((rules.*group.ask)(tag), std::find(ids.begin(), ids.end(), tag) != ids.end())
          << group.name << " " << tag;
  }
}

// Samples the default groups by single members, by order and by size, then compares each predicate
// with its whole list.
TEST(HTMLTagRulesTest, TagGroupsHoldTheirDefaultContents) {
  const HTMLTagRules& rules = WritingTagRules();
  const std::vector<int> inlineTags = Ids(rules.InlineTags());
  // Must be an ASSERT: the next check forms begin() + 6, which is not valid on a shorter vector.
  ASSERT_GE(inlineTags.size(), 6u);
  EXPECT_EQ(std::vector<int>(inlineTags.begin(), inlineTags.begin() + 6),
            (std::vector<int>{TAG_CONTENT_ANY, TAG_CONTENT_CDATA, TAG_GROUP_TEXT, TAG_TT, TAG_I, TAG_B}));
  EXPECT_TRUE(rules.IsInlineTag(TAG_PSEUDO_XTREMORIX));
  EXPECT_TRUE(rules.IsParagraphBreaker(TAG_TABLE));
  EXPECT_FALSE(rules.IsParagraphBreaker(TAG_H1));
  EXPECT_TRUE(rules.IsBlockTag(TAG_ITEMTEMPLATE));
  EXPECT_TRUE(rules.IsBlockTag(TAG_BODY));
  EXPECT_EQ(Ids(rules.BlockTags()).size(), 37u);
  EXPECT_TRUE(rules.IsBlockContainerTag(TAG_PSEUDO_XLAYERSPAN));
  EXPECT_FALSE(rules.IsBlockContainerTag(TAG_P));
  EXPECT_TRUE(rules.IsOpaqueTag(TAG_QV_LIBITEM));
  EXPECT_TRUE(rules.IsBoundaryTag(TAG_QV_DECORATION));
  ExpectGroupsAnswerAsTheirLists(rules);
  // Compares the whole vector, so the order of the content items is fixed as well as their
  // membership.
  EXPECT_EQ(Ids(rules.ContentItems()),
            (std::vector<int>{TAG_GROUP_TEXT, TAG_BR, TAG_IMG, TAG_APPLET, TAG_BUTTON, TAG_HR, TAG_INPUT, TAG_ISINDEX,
                              TAG_SELECT, TAG_TEXTAREA, TAG_EMBED, TAG_OBJECT, TAG_TABLE}));
  EXPECT_FALSE(rules.IsBlockTag(-1));

  // These tests are free functions over the program-wide lists and do not depend on a rules
  // object.
  EXPECT_TRUE(IsCharacterTag(TAG_FONT));
  EXPECT_FALSE(IsCharacterTag(TAG_P));
  EXPECT_TRUE(IsParagraphTag(TAG_CAPTION));
  EXPECT_TRUE(IsListTag(TAG_DIR));
  EXPECT_TRUE(IsTableCellTag(TAG_TH));
  EXPECT_TRUE(IsEnclosureStopTag(TAG_PSEUDO_XLAYERSPAN));
  EXPECT_TRUE(IsLayerTag(TAG_PSEUDO_XLAYERSPANREL));
  EXPECT_FALSE(IsLayerTag(TAG_DIV));
}

// Builds a rules object from its own list texts; fields of the texts that are not assigned keep
// their defaults.
TEST(HTMLTagRulesTest, ConfiguredListsReplaceTheDefaults) {
  TagRuleListTexts texts = DefaultTagRuleListTexts();
  // The empty item between the commas is skipped, so the text yields exactly P and UL.
  texts.blockTags = u"P,,UL";
  // A tag the program learns at run time may stand in a configured list.
  const int widget = TagNameToId(u"x-listed-widget", false);
  // The id has to lie past the built-in tags, or the checks below would not show that a predicate
  // finds members outside the built-in range.
  ASSERT_GE(widget, kBuiltInTagCount);
  texts.opaqueTags = u"SELECT,x-listed-widget";
  HTMLTagRules rules(&WritingDTDInfo(), 1252, HTMLTagRules::kDefaultFlags, &texts);
  EXPECT_EQ(Ids(rules.BlockTags()), (std::vector<int>{TAG_P, TAG_UL}));
  EXPECT_EQ(Ids(rules.OpaqueTags()), (std::vector<int>{TAG_SELECT, widget}));
  EXPECT_TRUE(rules.IsOpaqueTag(widget));
  EXPECT_FALSE(rules.IsBlockTag(TAG_DIV));
  // Repeats the full comparison because one of the lists now holds a run-time id.
  ExpectGroupsAnswerAsTheirLists(rules);
  EXPECT_EQ(rules.GetCodePage(), 1252);
  EXPECT_EQ(rules.GetFlags(), 0x36000003u);
}

// Recomputes the expected answer for each pair from the rule's two denied lists and compares it
// with Excludes.
TEST(HTMLTagRulesTest, AChildIsExcludedOnlyWhereBothDeniedListsOfTheParentsRuleHoldIt) {
  const HTMLTagRules& rules = WritingTagRules();
  int excluded = 0;
  for (int parent = 0; parent < kBuiltInTagCount; ++parent) {
    const ValidTagInfo& rule = rules.ContentRuleOf(parent);
    const std::vector<int> denied = Ids(rule.denied);
    const std::vector<int> denied2 = Ids(rule.denied2);
    for (int child = 0; child < kBuiltInTagCount + 2; ++child) {
      // The lists are searched for what the child nests as, not for its own id, because a custom
      // or unknown tag is judged as another tag.
      const int nested = rules.NestedAs(child);
      const bool expected = std::find(denied.begin(), denied.end(), nested) != denied.end() &&
                            std::find(denied2.begin(), denied2.end(), nested) != denied2.end();
      EXPECT_EQ(rules.Excludes(parent, child), expected) << parent << " " << child;
      excluded += expected ? 1 : 0;
    }
  }
  // Without this count the test would also pass if no rule denied anything.
  EXPECT_GT(excluded, 0);
}

// The answers follow the flags in the rule rows: LI shares a row with an optional end tag, TBODY
// may lose both tags, and HEAD and SCRIPT carry no class flag.
TEST(HTMLTagRulesTest, ClassHoldersAndOptionalTags) {
  const HTMLTagRules& rules = WritingTagRules();
  EXPECT_TRUE(rules.AcceptsClass(TAG_P));
  EXPECT_TRUE(rules.AcceptsClass(TAG_BODY));
  EXPECT_FALSE(rules.AcceptsClass(TAG_HEAD));
  EXPECT_FALSE(rules.AcceptsClass(TAG_SCRIPT));
  EXPECT_TRUE(rules.IsEndTagOptional(TAG_LI));
  EXPECT_FALSE(rules.IsEndTagOptional(TAG_B));
  EXPECT_TRUE(rules.IsStartTagOptional(TAG_TBODY));
  EXPECT_FALSE(rules.IsStartTagOptional(TAG_TABLE));
}

// Tag names with the template prefix are case-sensitive: the lower-case spelling gets a run-time
// id and nests as plain text.
TEST(HTMLTagRulesTest, TemplateTagsInTheWrongCaseAreUnknownTags) {
  const int lower = TagNameToId(u"qvtemplate:if", false);
  ASSERT_GE(lower, kFirstRunTimeTagId);
  const HTMLTagRules& rules = WritingTagRules();
  EXPECT_EQ(rules.NestedAs(lower), TAG_GROUP_TEXT);
  EXPECT_EQ(rules.NestedAs(TAG_QVTEMPLATE_IF), TAG_QVTEMPLATE_IF);
  // A TR's content is the row group, which has no text, so the misspelt tag is refused. The proper
  // QVTemplate:If is in the list of tags allowed anywhere and is accepted.
  EXPECT_FALSE(rules.Allows(TAG_TR, lower));
  EXPECT_TRUE(rules.Allows(TAG_TR, TAG_QVTEMPLATE_IF));
  EXPECT_EQ(rules.GetTagFormat(TagNameToId(u"qvtemplate:expr", false)), TagFormat{});
  EXPECT_TRUE(rules.GetTagFormat(TAG_QVTEMPLATE_EXPR).flags & kTagFormatEmpty);
}

// Base for cases that enter custom-tag specifications into the program's table.
class TagRulesWithSpecsTest : public ::testing::Test {
 protected:
  // The table is shared by the whole program, so entries left behind would change the answers seen
  // by later tests.
  ~TagRulesWithSpecsTest() override { GetThirdPartyTagTable().RemoveAll(); }

  // Registers the name, enters a specification for its id and returns the id. INVALID_TAG_ID as
  // the equivalent means that no standard tag stands in for the custom one. Calling it again with
  // the same name adds a newer entry for the same id.
  int AddSpec(const char16_t* name, int contentModel, BOOL emptyTag, int equivalent) {
    const int id = TagNameToId(name, false);
    GetThirdPartyTagTable().Enter(new ThirdPartyTagEntry(0, id, contentModel, FALSE, FALSE, FALSE, FALSE, emptyTag, u"",
                                                         u"", u"", 16, 16, equivalent, u""));
    return id;
  }
};

// Covers the block, marker and head models, and a marker whose equivalent is INPUT.
TEST_F(TagRulesWithSpecsTest, RunTimeTagsNestAsTheirSpecificationsSay) {
  const HTMLTagRules& rules = WritingTagRules();
  const int block = AddSpec(u"x-panel", kSpecBlockModel, FALSE, INVALID_TAG_ID);
  const int marker = AddSpec(u"x-marker", kSpecMarkerModel, TRUE, INVALID_TAG_ID);
  const int head = AddSpec(u"x-meta", kSpecHeadModel, TRUE, INVALID_TAG_ID);
  const int input = AddSpec(u"x-input", kSpecMarkerModel, TRUE, TAG_INPUT);
  EXPECT_FALSE(rules.Allows(TAG_P, block));
  EXPECT_TRUE(rules.Allows(TAG_BODY, block));
  EXPECT_TRUE(rules.Allows(TAG_TR, marker));
  EXPECT_TRUE(rules.Allows(TAG_HEAD, head));
  EXPECT_FALSE(rules.Allows(TAG_P, head));
  EXPECT_TRUE(rules.Allows(TAG_P, input));
  // The tag is judged as INPUT, which stands among BUTTON's exclusions, although BUTTON otherwise
  // holds flow content.
  EXPECT_FALSE(rules.Allows(TAG_BUTTON, input));
  // The standard tag's rule also governs what the custom tag holds.
  EXPECT_FALSE(rules.Allows(input, TAG_B));
  // The empty flag follows the specification's emptyTag argument, as neither tag has a built-in
  // format record.
  EXPECT_TRUE(rules.GetTagFormat(marker).flags & kTagFormatEmpty);
  EXPECT_FALSE(rules.GetTagFormat(block).flags & kTagFormatEmpty);
}

// Tags are mapped without a look-up while no table holds a specification,
// so a specification entered later, in the program's table or beside a
// table of its own, must still be seen, and one removed no longer.
TEST_F(TagRulesWithSpecsTest, TagsMapThroughTheSpecificationsEnteredAtTheTime) {
  // Registering the name alone enters no specification, so the tag still maps to itself.
  const int custom = TagNameToId(u"x-cell", false);
  EXPECT_EQ(MapThirdPartyTag(custom), custom);
  EXPECT_EQ(FindThirdPartyTagSpec(custom), nullptr);
  AddSpec(u"x-cell", kSpecBlockModel, FALSE, TAG_TD);
  EXPECT_EQ(MapThirdPartyTag(custom), TAG_TD);
  AddSpec(u"x-cell", kSpecBlockModel, FALSE, TAG_TH);
  EXPECT_EQ(MapThirdPartyTag(custom), TAG_TH) << "the newest entry of the tag";
  {
    // The inner scope destroys this table before the next check, so both its presence and its end
    // are shown to leave the program's mapping alone.
    ThirdPartyTagTable other;
    other.Enter(new ThirdPartyTagEntry(0, TAG_P, kSpecBlockModel, FALSE, FALSE, FALSE, FALSE, FALSE, u"", u"", u"", 16,
                                       16, TAG_DIV, u""));
    EXPECT_EQ(MapThirdPartyTag(TAG_P), TAG_P) << "another table is not the program's";
  }
  EXPECT_EQ(MapThirdPartyTag(custom), TAG_TH) << "the other table's end leaves the program's entries";
  GetThirdPartyTagTable().RemoveAll();
  EXPECT_EQ(MapThirdPartyTag(custom), custom);
  EXPECT_EQ(FindThirdPartyTagSpec(custom), nullptr);
  AddSpec(u"x-cell", kSpecBlockModel, FALSE, TAG_TD);
  EXPECT_EQ(MapThirdPartyTag(custom), TAG_TD) << "entered again after the table was emptied";
}

// Builds one run for each kind of element and checks four run predicates against a table of
// expected answers.
TEST(HTMLTagRulesTest, RunTestsOfElements) {
  TestTree tree;
  ::Run* top = tree.Top();
  const HTMLTagRules& rules = WritingTagRules();
  ::Run* b = tree.Element(top, TAG_B);
  ::Run* named = tree.Element(top, TAG_A);
  // The name attribute is what separates this A from the link below: a named anchor is no inline
  // wrapper, a plain one is.
  named->SetAttribute(ATTR_NAME, u"here", nullptr);
  ::Run* link = tree.Element(top, TAG_A);
  ::Run* center = tree.Element(top, TAG_CENTER);
  ::Run* p = tree.Element(top, TAG_P);
  ::Run* absolute = tree.Element(top, TAG_SPAN);
  // Positioning is marked in the internal attributes. It turns an ordinary SPAN into a boundary
  // and makes it count as a layer.
  absolute->internalAttrs.SetString(ATTR_ABSOLUTELY_POSITIONED, u"1");
  ::Run* layerSpan = tree.Element(top, TAG_PSEUDO_XLAYERSPAN);
  ::Run* table = tree.Element(top, TAG_TABLE);
  ::Run* form = tree.Element(top, TAG_FORM);
  ::Run* layer = tree.Element(top, TAG_LAYER);
  ::Run* text = tree.Text(top, u"x");

  struct Case {
    ::Run* run;
    bool inlineWrapper, boundaryOrPositioned, layerOrPositioned, tableOrLayerOrPositioned;
  };
  // TABLE and FORM tell the predicates apart: both are boundaries, neither is a layer, and only
  // TABLE satisfies the last test.
  const Case cases[] = {
      {b, true, false, false, false},       {named, false, false, false, false}, {link, true, false, false, false},
      {center, true, false, false, false},  {p, false, false, false, false},     {absolute, false, true, true, true},
      {layerSpan, false, true, true, true}, {table, false, true, false, true},   {form, false, true, false, false},
      {layer, false, true, true, true},     {text, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A tag without a name gives null, which must not reach the conversion, so such a run is
    // labelled as text.
    const std::string name = pl::ToUtf8(TagIdToName(c.run->tag) ? TagIdToName(c.run->tag) : u"text");
    EXPECT_EQ(rules.IsInlineWrapper(c.run, nullptr), c.inlineWrapper) << name;
    EXPECT_EQ(rules.IsBoundaryOrPositioned(c.run, nullptr), c.boundaryOrPositioned) << name;
    EXPECT_EQ(rules.IsLayerOrPositioned(c.run, nullptr), c.layerOrPositioned) << name;
    EXPECT_EQ(rules.IsTableOrLayerOrPositioned(c.run, nullptr), c.tableOrLayerOrPositioned) << name;
  }
}

}  // namespace
