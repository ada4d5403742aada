// Style sets outlive edits of the sheets they were computed from: a removed
// rule or selector must leave them readable and say they are stale.
#include <gtest/gtest.h>

#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/history/style_tables.h"

namespace {

struct StalePage {
  StalePage() {
    style = page.Style(nullptr, u"h1, p { color: red }\np { margin-top: 1px }\n");
    p = page.Element(page.Element(nullptr, TAG_BODY), TAG_P);
  }
  SmartPointer<StyleSet> Computed() { return page.Table().GetComputedStyle(p, kStyleLayout); }
  std::string Color(const StyleSet& set) {
    CString text;
    return set.GetPropertyText(STYLE_PROP_COLOR, text) ? U8(text.View()) : std::string("<none>");
  }

  StyleTestPage page;
  ::Run* style;
  ::Run* p;
};

TEST(StyleSetStale, ARemovedRuleLeavesHeldSetsReadableAndStale) {
  StalePage page;
  SmartPointer<StyleSet> held = page.Computed();
  ASSERT_EQ(held->GetCount(), 2);
  EXPECT_FALSE(held->IsStale());
  auto root = page.page.Table().GetStyleFolder(true);
  StyleFolder& sheet = *root->GetChild(0);
  ASSERT_TRUE(sheet.RemoveRule(sheet.GetRuleAt(0)));
  // The set still reads what it was computed from.
  EXPECT_EQ(page.Color(*held), "red");
  CString selector;
  bool isInline = true;
  held->GetItem(0)->GetSelectorText(selector, isInline);
  EXPECT_EQ(selector, CString(u"p"));
  EXPECT_FALSE(isInline);
  EXPECT_TRUE(held->GetItem(0)->IsStale());
  EXPECT_FALSE(held->GetItem(1)->IsStale());
  EXPECT_TRUE(held->IsStale());
  // Writing through it changes nothing: the rule is not in any sheet.
  EXPECT_FALSE(held->SetDeclaration(STYLE_PROP_COLOR, CString(u"blue"), sheet));
  Rule* removed = const_cast<Rule*>(held->GetItem(0)->GetRule());
  EXPECT_FALSE(sheet.SetDeclaration(removed, 0, STYLE_PROP_COLOR, CString(u"blue")));
  // A fresh query knows the rule is gone.
  EXPECT_EQ(page.Color(*page.Computed()), "<none>");
  sheet.WriteBack();
  EXPECT_EQ(pl::ToUtf8(GetStyleElementText(*page.style)), "p { margin-top: 1px }\n");
}

TEST(StyleSetStale, ASplitRuleLeavesOtherSetsOnTheRemovedSelectorStale) {
  StalePage page;
  SmartPointer<StyleSet> held = page.Computed();
  SmartPointer<StyleSet> editing = page.page.Table().GetComputedStyle(page.p, kStyleOwnRules | kStyleNoCache);
  auto root = page.page.Table().GetStyleFolder(true);
  StyleFolder& sheet = *root->GetChild(0);
  // "p" is split off "h1, p": its selector leaves the first rule.
  ASSERT_TRUE(editing->SetDeclaration(STYLE_PROP_COLOR, CString(u"blue"), sheet));
  EXPECT_FALSE(editing->IsStale());
  EXPECT_EQ(page.Color(*editing), "blue");
  EXPECT_TRUE(held->GetItem(0)->IsStale());
  CString selector;
  bool isInline = false;
  held->GetItem(0)->GetSelectorText(selector, isInline);
  EXPECT_EQ(selector, CString(u"p"));
  EXPECT_EQ(page.Color(*held), "red");
  // Replacing a selector list leaves the same trace.
  SmartPointer<StyleSet> fresh = page.Computed();
  ASSERT_FALSE(fresh->IsStale());
  Rule* split = const_cast<Rule*>(fresh->GetItem(0)->GetRule());
  ASSERT_TRUE(split->SetSelectorText(CString(u"p, q")));
  EXPECT_TRUE(fresh->IsStale());
  sheet.WriteBack();
  EXPECT_EQ(pl::ToUtf8(GetStyleElementText(*page.style)),
            "h1 { color: red }\np, q { color: blue }\np { margin-top: 1px }\n");
}

}  // namespace
