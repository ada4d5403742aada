/*
 * Checks tag and attribute lookups against the built-in tables and the run-time registries. The
 * tag registry lives as long as the process and no test here empties it, so a name added by one
 * test stays known to the next. For that reason run-time ids are compared with the first run-time
 * id or with each other, not with fixed numbers.
 */
#include "engine/model/names/tag_registry.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/builtin_names.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/name_id_map.h"
#include "engine/model/names/pair_table.h"

namespace {

// Building a string view from a null pointer is undefined, so a missing name is given a text that
// makes the comparison fail and print instead.
std::u16string_view Name(const char16_t* name) { return name ? name : u"(none)"; }

TEST(TagRegistryTest, BuiltInTableMatchesItsIds) {
  struct Case {
    CORVEL_TAG_ID id;
    std::u16string_view name;
  };
  for (const Case& c : std::vector<Case>{{0, u"{INVALID_TAG_ID}"},
                                         {1, u"A"},
                                         {21, u"blockEnd"},
                                         {145, u"QV:TOGGLEVISIBILITY"},
                                         {151, u"QVTemplate:If"},
                                         {183, u"P"},
                                         {245, u"UL"},
                                         {253, u"{#CUSTOMOBJ}"},
                                         {261, u"{ANY}"},
                                         {268, u"}BODYTEXT{"},
                                         {275, u"}TEXT{"}})
    EXPECT_EQ(Name(TagIdToName(c.id)), c.name) << c.id;
  // 276 is the first id past the table; ids that neither the table nor the registry covers have no
  // name.
  EXPECT_EQ(TagIdToName(276), nullptr);
  EXPECT_EQ(TagIdToName(4095), nullptr);
  EXPECT_EQ(TagIdToName(-1), nullptr);
}

TEST(TagRegistryTest, EveryBuiltInNameFindsItsIdExactly) {
  for (CORVEL_TAG_ID id = 1; id < kBuiltInTagCount; ++id) {
    ASSERT_EQ(TagNameToId(kBuiltInTagNames[id], true), id) << id;
    // The folded lookup also shows that no two built-in names differ only in case, since one of
    // them would then come back with a different id.
    ASSERT_EQ(TagNameToId(kBuiltInTagNames[id], false), id) << id;
  }
  // 275 is the count the built-in tag maps pass: the 276 table entries less id 0, which is not
  // added.
  EXPECT_EQ(NameIdMap::BucketsFor(275), 409);
  EXPECT_EQ(NameIdMap::BucketsFor(324), 409);
  EXPECT_EQ(NameIdMap::BucketsFor(100000), 7919);
}

TEST(TagRegistryTest, CaseRulesOfNameLookup) {
  EXPECT_EQ(TagNameToId(u"p", false), TAG_P);
  const CORVEL_TAG_ID lowerP = TagNameToId(u"p", true);
  EXPECT_GE(lowerP, kFirstRunTimeTagId);  // the built-in name is P
  EXPECT_EQ(Name(TagIdToName(lowerP)), u"p");

  EXPECT_EQ(TagNameToId(u"QVTemplate:If", false), TAG_QVTEMPLATE_IF);
  const CORVEL_TAG_ID lowerIf = TagNameToId(u"qvtemplate:if", false);
  EXPECT_GE(lowerIf, kFirstRunTimeTagId);
  // Both lookups end at one run-time entry: the exact map lacks this spelling, while the folded
  // map finds the built-in tag and BuiltInId refuses it.
  EXPECT_EQ(TagNameToId(u"qvtemplate:if", true), lowerIf);
  EXPECT_FALSE(IsKnownTagName(u"qvtemplate:if"));
  EXPECT_TRUE(IsKnownTagName(u"QVTemplate:If"));
  EXPECT_TRUE(IsKnownTagName(u"table"));
  EXPECT_FALSE(IsKnownTagName(u"blink2"));
}

TEST(TagRegistryTest, RunTimeNamesKeepTheirFirstSpelling) {
  const CORVEL_TAG_ID id = TagNameToId(u"MyWidget", false);
  EXPECT_GE(id, kFirstRunTimeTagId);
  // The first call fixed the spelling and the id; later calls in other cases find that entry and
  // leave its text alone.
  EXPECT_EQ(TagNameToId(u"MYWIDGET", true), id);
  EXPECT_EQ(TagNameToId(u"mywidget", false), id);
  EXPECT_EQ(Name(TagIdToName(id)), u"MyWidget");
  EXPECT_NE(TagNameToId(u"OtherWidget", false), id);
}

TEST(TagRegistryTest, WriteNamesAndPredicates) {
  EXPECT_EQ(Name(TagIdToWriteName(TAG_PSEUDO_XLAYERDIV)), u"div");
  EXPECT_EQ(Name(TagIdToWriteName(TAG_PSEUDO_XLAYERDIVREL)), u"div");
  EXPECT_EQ(Name(TagIdToWriteName(TAG_PSEUDO_XLAYERSPAN)), u"span");
  EXPECT_EQ(Name(TagIdToWriteName(TAG_PSEUDO_CUSTOMOBJ)), u"qv:custom");
  EXPECT_EQ(Name(TagIdToWriteName(TAG_PSEUDO_LIBITEM)), u"qv:libitem");
  EXPECT_EQ(Name(TagIdToWriteName(TAG_TABLE)), u"TABLE");
  CString upper;
  GetUpperCaseTagName(upper, TAG_CODECOLORING);
  EXPECT_EQ(upper, CString(u"CODECOLORING"));

  EXPECT_TRUE(IsTemplateTagId(149));
  EXPECT_TRUE(IsTemplateTagId(161));
  EXPECT_FALSE(IsTemplateTagId(162));
  EXPECT_TRUE(IsInstanceTagId(166));
  EXPECT_TRUE(IsPrivateTagId(TAG_QV_EDITABLE));
  EXPECT_TRUE(IsPrivateTagId(TAG_QVTINSTANCE_PARAM));
  // The predicate works on the name stored for the id, so a tag registered a moment ago is judged
  // like a built-in one.
  EXPECT_TRUE(IsPrivateTagId(TagNameToId(u"qv:something", false)));
  EXPECT_FALSE(IsPrivateTagId(TAG_P));
  EXPECT_FALSE(IsAppServerTagId(TAG_BQ));  // two characters only
  EXPECT_TRUE(IsAppServerTagId(TagNameToId(u"bqField", false)));
  EXPECT_TRUE(TagHasLibraryText(TAG_QV_TABBEDOUTLINE, true));
  // With the flag off the shortcut for this tag is skipped and the service decides.
  EXPECT_FALSE(TagHasLibraryText(TAG_QV_TABBEDOUTLINE, false));
}

TEST(TagRegistryTest, LibraryTextComesFromTheInstalledService) {
  // The accessor gives access to shared state, so the whole set is copied first and put back at
  // the end. The checks between are EXPECT, which go on after a failure, so the restoring line is
  // still reached.
  RunModelServices saved = GetRunModelServices();
  GetRunModelServices().tagHasLibraryText = [](int tag) { return tag == TAG_FORM; };
  EXPECT_TRUE(TagHasLibraryText(TAG_FORM, false));
  EXPECT_FALSE(TagHasLibraryText(TAG_P, true));
  GetRunModelServices() = saved;
}

TEST(TagRegistryTest, ParseTagIdListSkipsEmptyNames) {
  int* list = ParseTagIdList(u"P,,UL");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], TAG_P);
  EXPECT_EQ(list[1], TAG_UL);
  EXPECT_EQ(list[2], kIdListEnd);
  PoolFree(list);

  // The leading, doubled and trailing commas give empty names, which take no slot, so the end mark
  // comes third.
  int* edges = ParseTagIdList(u",td,,NewTag,");
  ASSERT_NE(edges, nullptr);
  EXPECT_EQ(edges[0], TAG_TD);
  EXPECT_GE(edges[1], kFirstRunTimeTagId);
  EXPECT_EQ(edges[2], kIdListEnd);
  PoolFree(edges);

  // An empty list still gets a block with the end mark in it, which leaves null to mean that the
  // pool had no memory.
  int* empty = ParseTagIdList(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], kIdListEnd);
  PoolFree(empty);
}

TEST(AttrRegistryTest, BuiltInNamesAndTheMappedStretch) {
  EXPECT_EQ(Name(AttrIdToName(327)), u"{ABSOLUTELY-POSITIONED}");
  EXPECT_EQ(Name(AttrIdToName(0)), u"#INVALID_ATTR_ID");
  EXPECT_EQ(Name(AttrIdToName(ATTR_HREF)), u"HREF");
  EXPECT_EQ(Name(AttrIdToName(357)), u"showEditButton");
  EXPECT_EQ(AttrIdToName(358), nullptr);
  EXPECT_EQ(GetAttrName(ATTR_ID), AttrIdToName(ATTR_ID));

  for (int id = ATTR_ABOVE; id <= ATTR_Z_INDEX; ++id) {
    // Names that repeat in the table (CLASS and class) find the first id.
    ASSERT_EQ(AttrNameToId(kBuiltInAttrNames[id], true, false), id) << id;
  }
  EXPECT_EQ(AttrNameToId(u"href", false, false), ATTR_HREF);
  EXPECT_EQ(AttrNameToId(u"href", true, false), 0);
  EXPECT_EQ(AttrNameToId(u"class", false, false), ATTR_CLASS);

  // Names outside the maps go to the run-time registry.
  EXPECT_EQ(AttrNameToId(u"ABBR", false, false), 0);
  // The last argument asks for registration: without it ABBR stayed at 0, with it the name gets an
  // id that abbr then finds, case ignored.
  const int abbr = AttrNameToId(u"ABBR", false, true);
  EXPECT_GE(abbr, kFirstRunTimeAttrId);
  EXPECT_EQ(AttrNameToIdAdding(u"abbr", false), abbr);
  // Built-in id 327 gives this name, but the name does not lead back to it: the lookup registers a
  // separate run-time id.
  const int pseudo = AttrNameToIdIgnoringCase(u"{ABSOLUTELY-POSITIONED}", true);
  EXPECT_NE(pseudo, ATTR_ABSOLUTELY_POSITIONED);
  EXPECT_GE(pseudo, kFirstRunTimeAttrId);
  CString upper;
  GetUpperCaseAttrName(upper, ATTR_HTTP_EQUIV);
  EXPECT_EQ(upper, CString(u"HTTP-EQUIV"));
}

}  // namespace
