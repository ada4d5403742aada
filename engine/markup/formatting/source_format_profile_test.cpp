/*
 * Checks the preference profile against a real settings store kept in a scratch folder. The
 * fixture points the store at that folder before each test, so nothing is shared between tests.
 * The tests write values, load them into a profile and compare what the getters report, then do
 * the same for the line break override and for the rules of tag texts and runs.
 */
#include "engine/markup/formatting/source_format_profile.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "engine/markup/writer/markup_test_runs.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

class SourceFormatProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before the registry key, so the settings are directed to the scratch
    // folder from the start. The last argument 1 replaces a value already in the environment.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    settings_.SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }

  pl::ScratchFolder scratch_;
  pl::Profile settings_;
};

TEST_F(SourceFormatProfileTest, DefaultsAndStoredValues) {
  SourceFormatProfile profile(settings_);
  // The starting values differ from the expected ones, so a getter that wrote nothing would fail
  // the checks.
  DWORD flags = 1;
  int indent = 0, tab = 0, wrap = -1, lineBreak = 0;
  BOOL tabs = TRUE;
  profile.GetFormatFlags(&flags);
  profile.GetIndentSize(&indent);
  profile.GetTabSize(&tab);
  profile.GetUseTabs(&tabs);
  profile.GetWrapColumn(&wrap);
  profile.GetLineBreakType(&lineBreak);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(indent, 2);
  EXPECT_EQ(tab, 4);
  EXPECT_FALSE(tabs);
  // Wrapping is off by default, so the default column 76 is reported as 0.
  EXPECT_EQ(wrap, 0);
  EXPECT_EQ(lineBreak, 3338);

  settings_.WriteProfileBool(kSourceFormatGroup, u"Indent Enabled", false);
  settings_.WriteProfileBool(kSourceFormatGroup, u"Tags Upper Case", true);
  settings_.WriteProfileBool(kSourceFormatGroup, u"Force Attr Case", true);
  settings_.WriteProfileBool(kSourceFormatGroup, u"Line Wrap Enabled", true);
  settings_.WriteProfileInt(kSourceFormatGroup, u"Line Wrap Column", 60);
  settings_.WriteProfileInt(kSourceFormatGroup, u"Line Break Type", 7);
  settings_.WriteProfileInt(kSourceFormatGroup, u"Tab Size", 0);
  // The profile answers from its copy, so the values written above count only after this call.
  profile.Load();
  profile.GetFormatFlags(&flags);
  EXPECT_EQ(flags, kSourceFormatIndentOff | kSourceFormatTagsUpper | kSourceFormatForceAttrCase);
  profile.GetWrapColumn(&wrap);
  EXPECT_EQ(wrap, 60);
  profile.GetLineBreakType(&lineBreak);
  EXPECT_EQ(lineBreak, 3338);  // an unknown code writes CR LF
  profile.GetTabSize(&tab);
  EXPECT_EQ(tab, 1);

  SourceFormatValues values = profile.Values();
  values.lineBreakType = 10;
  values.useTabs = true;
  profile.Save(values);
  // A second profile over the same settings shows that Save reached the store and not just the
  // first profile's copy. Indentation is still off because the values saved were taken from the
  // loaded profile.
  SourceFormatProfile reread(settings_);
  EXPECT_EQ(reread.Values().lineBreakType, 10);
  EXPECT_TRUE(reread.Values().useTabs);
  EXPECT_FALSE(reread.Values().indentEnabled);
}

TEST_F(SourceFormatProfileTest, LineBreakOverride) {
  SourceFormatProfile profile(settings_);
  int mode = 0;
  EXPECT_EQ(profile.GetLineBreakMode(&mode), S_OK);
  EXPECT_EQ(mode, 3338);
  for (auto [given, used] : {std::pair{13, 13}, {10, 10}, {3338, 3338}, {32, 3338}}) {
    EXPECT_EQ(profile.SetLineBreakOverride(given), S_OK);
    profile.GetLineBreakMode(&mode);
    EXPECT_EQ(mode, used);
  }
  EXPECT_EQ(profile.ClearLineBreakOverride(), S_OK);
  profile.GetLineBreakMode(&mode);
  EXPECT_EQ(mode, 3338);
}

TEST_F(SourceFormatProfileTest, RulesOfTagTexts) {
  SourceFormatProfile profile(settings_);
  // The numbers are the line breaks expected before the tag, after it and before its contents;
  // none marks texts that get no rule at all.
  struct Case {
    const char16_t* text;
    int before, after, beforeContents;
    bool none;
  } cases[] = {
      {u"<!DOCTYPE HTML PUBLIC", 0, 1, 0, false},
      {u"<?xml version=\"1.0\"?", 0, 1, 0, false},
      {u"<TABLE border=0", 1, 1, 1, false},
      {u"</td", 1, 1, 0, false},
      {u"<!-- note --", 0, 0, 0, true},
      {u"<?php echo 1", 0, 0, 0, true},
      {u"<unknowntag", 0, 0, 0, true},
      {u"table", 0, 0, 0, true},
      {u"", 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    DWORD rule = 0;
    EXPECT_EQ(profile.GetTagTextFormatRule(nullptr, c.text, &rule), S_OK);
    EXPECT_EQ(rule == kFormatRuleNone, c.none) << pl::ToUtf8(c.text);
    EXPECT_EQ(RuleNewlinesBeforeTag(rule), c.before) << pl::ToUtf8(c.text);
    EXPECT_EQ(RuleNewlinesAfterTag(rule), c.after) << pl::ToUtf8(c.text);
    EXPECT_EQ(RuleNewlinesBeforeContents(rule), c.beforeContents) << pl::ToUtf8(c.text);
  }
  // Run is written with a leading :: below because the test base class has a member of that name,
  // which would hide the type.
  MarkupTestRuns runs;
  ::Run* top = runs.Top();
  DWORD rule = 0;
  profile.GetRunFormatRule(runs.Element(top, TAG_BR), &rule);
  EXPECT_TRUE(rule & kFormatRuleEmpty);
  profile.GetRunFormatRule(runs.Element(top, TAG_SCRIPT), &rule);
  EXPECT_TRUE(rule & kFormatRuleKeepsWhitespace);
  profile.GetRunFormatRule(runs.Text(top, u"x"), &rule);
  EXPECT_EQ(rule, kFormatRuleNone);
}

}  // namespace
