/*
 * Checks how nesting rules combine their lists, how attribute rules are looked up, and how the
 * array of run-time rules maps ids to slots. The first two tests build small rules on the stack,
 * with lists ended by -1. The attribute test also asks the built-in writing rules and adds a name
 * to the registry. The last test stores a rule in a DTDInfo and checks that its answers change.
 */
#include "engine/model/tag_rules/valid_tag_info.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/tag_rules/dtd_info.h"
#include "platform/base/objects/afxexcept.h"

namespace {

TEST(ValidTagInfoTest, ContentModelsDescendIntoGroups) {
  const ContentModelEntry inner[] = {{TAG_B, nullptr}, {-1, nullptr}};
  const ContentModelEntry group[] = {{TAG_I, nullptr}, {kContentGroup, inner}, {-1, nullptr}};
  const ContentModelEntry model[] = {{TAG_P, nullptr}, {kContentGroup, group}, {TAG_UL, nullptr}, {-1, nullptr}};
  EXPECT_TRUE(ContentModelAllows(TAG_B, model));
  EXPECT_TRUE(ContentModelAllows(TAG_I, model));
  EXPECT_TRUE(ContentModelAllows(TAG_UL, model));
  EXPECT_FALSE(ContentModelAllows(TAG_LI, model));
  EXPECT_TRUE(ContentModelAllows(TAG_CONTENT_ANY, nullptr));
  const ContentModelEntry anything[] = {{TAG_CONTENT_ANY, nullptr}, {-1, nullptr}};
  EXPECT_TRUE(ContentModelAllows(TAG_LI, anything));
}

TEST(ValidTagInfoTest, AllowedListsAddAndBothDeniedListsRefuse) {
  const ContentModelEntry model[] = {{TAG_B, nullptr}, {TAG_I, nullptr}, {-1, nullptr}};
  const int extra[] = {TAG_U, -1};
  const int extra2[] = {TAG_S, -1};
  const int deniedB[] = {TAG_B, TAG_I, -1};
  const int deniedI[] = {TAG_I, TAG_U, -1};
  // The lists are given in the order allowed, denied, attributeRules, allowed2, denied2. U is
  // added by the first allowed list and stands in one denied list only, so it stays allowed; P is
  // in no allowing list.
  ValidTagInfo rule{TAG_SPAN, 0, model, extra, deniedB, nullptr, extra2, deniedI};
  EXPECT_TRUE(rule.Allows(TAG_B));   // in one denied list only
  EXPECT_FALSE(rule.Allows(TAG_I));  // in both
  EXPECT_TRUE(rule.Allows(TAG_U));
  EXPECT_TRUE(rule.Allows(TAG_S));
  EXPECT_FALSE(rule.Allows(TAG_P));
}

TEST(ValidTagInfoTest, AttributeRules) {
  const ValidTagInfo& td = WritingDTDInfo().RuleFor(TAG_TD);
  const AttributeRule nowrap = td.GetAttributeRule(ATTR_NOWRAP, nullptr);
  EXPECT_EQ(nowrap.flags, kAttrRuleBoolean);
  const AttributeRule width = td.GetAttributeRule(ATTR_WIDTH, nullptr);
  EXPECT_EQ(width.attrId, ATTR_WIDTH);
  EXPECT_EQ(width.flags, kAttrRuleKnown);
  const AttributeRule added = td.GetAttributeRule(0, u"data-made-up");
  EXPECT_GE(added.attrId, 0x10000);
  EXPECT_EQ(added.flags, kAttrRuleOnTheFly);
  EXPECT_EQ(added.value, added.attrId);
  EXPECT_EQ(AttrNameToId(u"DATA-MADE-UP", false, false), added.attrId);

  const AttributeRule rules[] = {{ATTR_CHECKED, kAttrRuleOnTheFly, 0, 0}, {-1, 0, 0, 0}};
  ValidTagInfo rule;
  rule.attributeRules = rules;
  EXPECT_TRUE(rule.IsAttributeRegisteredOnTheFly(ATTR_CHECKED));
  EXPECT_FALSE(rule.IsAttributeRegisteredOnTheFly(ATTR_NAME));
}

TEST(ValidTagInfoTest, RunTimeArrayHoldsRulesFrom4096) {
  ValidTagArray array;
  array.ReserveIds(kFirstRunTimeTagId + 2);
  EXPECT_EQ(array.GetSize(), 3);
  array.ReserveIds(kFirstRunTimeTagId);  // never shrinks
  EXPECT_EQ(array.GetSize(), 3);
  array.ElementAt(kFirstRunTimeTagId + 1) = new ValidTagInfo{kFirstRunTimeTagId + 1, kTagRuleEmpty};
  EXPECT_EQ(array.GetAt(kFirstRunTimeTagId + 1)->flags, kTagRuleEmpty);
  EXPECT_EQ(array.GetAt(kFirstRunTimeTagId), nullptr);
  EXPECT_EQ(array.Find(kFirstRunTimeTagId + 9), nullptr);
  for (int bad : {TAG_P, kFirstRunTimeTagId + 3}) {
    try {
      array.GetAt(bad);
      // Reached only when GetAt does not throw: P is not a run-time id, and the other id is one
      // past the last slot.
      ADD_FAILURE() << bad;
    } catch (CInvalidArgException* e) {
      // MFC exceptions are thrown by pointer, and the catcher has to free them with Delete.
      e->Delete();
    }
  }
  ValidTagArray copy;
  copy.CopyFrom(array);
  ASSERT_NE(copy.GetAt(kFirstRunTimeTagId + 1), nullptr);
  // Different pointers show that the record was duplicated; with a shared one both arrays would
  // delete the same record.
  EXPECT_NE(copy.GetAt(kFirstRunTimeTagId + 1), array.GetAt(kFirstRunTimeTagId + 1));
  EXPECT_EQ(copy.GetAt(kFirstRunTimeTagId + 1)->tagId, kFirstRunTimeTagId + 1);
}

TEST(ValidTagInfoTest, DescriptorsUseTheRunTimeRulesTheyHold) {
  DTDInfo dtd(BuiltInRuleTable(RuleTableKind::kWriting), nullptr);
  const int id = kFirstRunTimeTagId + 5;
  // Until a rule is stored, the id falls back to the unlisted rule.
  EXPECT_FALSE(dtd.HasOwnRule(id));
  EXPECT_TRUE(dtd.RuleFor(id).flags & kTagRuleUnlisted);
  dtd.runTimeTags.ReserveIds(id);
  dtd.runTimeTags.ElementAt(id) = new ValidTagInfo{id, kTagRuleEmpty};
  EXPECT_TRUE(dtd.HasOwnRule(id));
  EXPECT_TRUE(dtd.RuleFor(INVALID_TAG_ID).flags & kTagRuleInvalid);
  EXPECT_EQ(CString(dtd.publicId), u"-//W3C//DTD HTML 3.2 Draft//EN");
  EXPECT_EQ(CString(dtd.name), u"HTML 3.2 Draft");
}

}  // namespace
