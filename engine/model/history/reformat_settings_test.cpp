/*
 * Tests the loading of settings, the width of leading blanks and the rule lookup for directives. A
 * fake profile gives fixed values and records what it was asked, and a fake wrapped stage gives an
 * answer that cannot be confused with the profile's. The loading test works on a registry in a
 * scratch folder; the other tests need no stored preferences.
 */
#include "engine/model/history/reformat_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/format_profile.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

class FakeProfile : public IHTMLFormatProfile {
 public:
  // Bit 0 is set, which must turn indentOn off.
  HRESULT GetFormatFlags(DWORD* flags) override { return *flags = 0x3, S_OK; }
  HRESULT GetIndentSize(int* size) override { return *size = 2, S_OK; }
  HRESULT GetTabSize(int* size) override { return *size = 4, S_OK; }
  // Deliberately not a plain TRUE: tabsOn looks at bit 0 alone, and 3 has it set.
  HRESULT GetUseTabs(BOOL* useTabs) override { return *useTabs = 3, S_OK; }
  HRESULT GetWrapColumn(int* column) override { return *column = 76, S_OK; }
  HRESULT GetLineBreakType(int* type) override { return *type = 10, S_OK; }
  HRESULT GetRunFormatRule(const Run*, DWORD* rule) override { return *rule = 0x42, S_OK; }
  HRESULT GetTagTextFormatRule(const DocTypeInfo* docType, const char16_t* tagText, DWORD* rule) override {
    // Copied into a string of its own, because the text comes from a local of FormatRuleForRun
    // that is gone when the test looks.
    asked = tagText;
    askedDocType = docType;
    *rule = asked == u"<?php echo 1" ? 0x2211 : kFormatRuleNone;
    return S_OK;
  }
  HRESULT GetLineBreakMode(int* mode) override { return *mode = 10, S_OK; }
  HRESULT SetLineBreakOverride(int) override { return S_OK; }
  HRESULT ClearLineBreakOverride() override { return S_OK; }

  std::u16string asked;
  const DocTypeInfo* askedDocType = nullptr;
};

// Returns S_FALSE and 0x77, so a test can tell whether the result and the rule came from here or
// from the profile.
class WrappedStage : public FormatRuleScanner {
 public:
  HRESULT GetRunFormatRule(const Run*, DWORD* rule) override {
    ++calls;
    *rule = 0x77;
    return S_FALSE;
  }
  int calls = 0;
};

class ReformatSettingsTest : public ::testing::Test {
 protected:
  // Directs the preferences to an empty scratch folder, so the first load finds nothing stored and
  // must use the defaults.
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  // The profile object and the environment are shared by the process, so both are reset for the
  // tests that follow.
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  pl::ScratchFolder scratch_;
};

TEST_F(ReformatSettingsTest, LoadsPreferencesAndProfileValues) {
  FakeProfile profile;
  ReformatSettings settings;
  settings.profile = &profile;
  LoadReformatSettings(settings);
  EXPECT_TRUE(settings.encodeEntitiesInAttributes);
  EXPECT_TRUE(settings.ignoreInCell);
  EXPECT_EQ(settings.formatFlags, 0x3u);
  EXPECT_EQ(settings.indentSize, 2);
  EXPECT_EQ(settings.tabWidth, 4);
  EXPECT_EQ(settings.wrapColumn, 76);
  EXPECT_EQ(settings.lineBreakType, 10);
  EXPECT_FALSE(settings.indentOn);  // bit 0 of the flags is set
  EXPECT_TRUE(settings.tabsOn);
  EXPECT_EQ(GetHeuristicVersion(), 3);

  // Each value written differs from its default, so the second load passes only if it reads the
  // stored entries.
  pl::AppProfile().WriteProfileBool(u"Source Format", u"Ignore In Cell", false);
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Encode Entities in Attribute Values", false);
  pl::AppProfile().WriteProfileInt(u"Source Format", u"HeuristicVersion", 5);
  LoadReformatSettings(settings);
  EXPECT_FALSE(settings.ignoreInCell);
  EXPECT_FALSE(settings.encodeEntitiesInAttributes);
  EXPECT_EQ(GetHeuristicVersion(), 5);
}

TEST(LeadingWhitespaceWidthTest, TabsAdvanceToTheNextStop) {
  ReformatSettings settings;
  settings.tabWidth = 4;
  // The width goes 4, 5, 6 and then 8: the second tab moves to the next stop and does not add 4.
  EXPECT_EQ(settings.LeadingWhitespaceWidth(u"\t  \tx"), 8);
  // Three spaces and a tab also end at 4, since the tab fills only the one column left.
  EXPECT_EQ(settings.LeadingWhitespaceWidth(u"   \t"), 4);
  // Counting stops at the x, so the blanks after it do not matter.
  EXPECT_EQ(settings.LeadingWhitespaceWidth(u" x \t"), 1);
  EXPECT_EQ(settings.LeadingWhitespaceWidth(u""), 0);
  EXPECT_EQ(settings.LeadingWhitespaceWidth(nullptr), 0);
}

TEST(FormatRuleForRunTest, DirectivesAreLookedUpByTheirOpeningText) {
  RunFactory factory(4096);
  FakeProfile profile;
  ReformatSettings settings;
  settings.profile = &profile;
  // A made-up address that is only compared, never dereferenced, by the fake.
  settings.docType = reinterpret_cast<const DocTypeInfo*>(0x8);
  WrappedStage wrapped;
  DWORD rule = 0;

  ::Run* pi = factory.CreateDirective();
  pi->tag = 2;
  pi->AsDirective()->markup = u"php echo 1";
  EXPECT_EQ(FormatRuleForRun(wrapped, settings, pi, &rule), S_FALSE);  // the wrapped stage's result
  EXPECT_EQ(profile.asked, u"<?php echo 1");
  EXPECT_EQ(profile.askedDocType, settings.docType);
  EXPECT_EQ(rule, 0x2211u);
  // Markup that already starts with "<?" must be passed on unchanged, without a second "<?".
  pi->AsDirective()->markup = u"<?php echo 1>";  // kept its brackets
  FormatRuleForRun(wrapped, settings, pi, &rule);
  EXPECT_EQ(profile.asked, u"<?php echo 1>");

  ::Run* comment = factory.CreateDirective();
  // Type 0 gets "<!" in front; the fake knows no rule for that text and reports none.
  comment->tag = 0;
  comment->AsDirective()->markup = u"-- note --";
  FormatRuleForRun(wrapped, settings, comment, &rule);
  EXPECT_EQ(profile.asked, u"<!-- note --");
  EXPECT_EQ(rule, kFormatRuleNone);

  ::Run* server = factory.CreateDirective();
  server->tag = 4096;  // a server block keeps the wrapped answer
  // Emptied so that the check below proves the profile was not asked again; the comment's text
  // would otherwise still be here.
  profile.asked.clear();
  FormatRuleForRun(wrapped, settings, server, &rule);
  EXPECT_EQ(rule, 0x77u);
  EXPECT_TRUE(profile.asked.empty());
  // The wrapped stage runs once per lookup, also for the three whose rule was then replaced.
  EXPECT_EQ(wrapped.calls, 4);
  factory.Free(pi);
  factory.Free(comment);
  factory.Free(server);
}

}  // namespace
