/*
 * Exercises the scope counting, the error report, the running order and the registry lookups
 * without loading a translator file. Translators are built by hand with only their information
 * filled in, and the script host's message box is replaced by one that records its text. Since the
 * state under test is process-wide, the fixture clears it around each test.
 */
#include "script/translators/translation_scope.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "script/runtime/script_host.h"
#include "script/testing/utf8_text.h"
#include "script/translators/translators.h"

namespace {

using script_testing::Text;

// Texts of the message boxes asked for, in order; it outlives a single test, so SetUp empties it.
std::vector<CString> g_shown;

class TranslationScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      g_shown.push_back(text);
      return 1;
    };
    GetTranslatorList().clear();
  }
  // The host table and the translators last for the whole process, so a test's replacements must
  // be undone here or the next test would inherit them.
  void TearDown() override {
    GetScriptHostServices() = ScriptHostServices{};
    UnloadTranslators();
  }

  // The path is only a label made from the class name; no test here opens it.
  static std::unique_ptr<JSFilterDoc> Make(const char16_t* className, const char16_t* title, int priority = 50) {
    auto translator = std::make_unique<JSFilterDoc>(CString(className) + u".htm");
    translator->info.className = className;
    translator->info.title = title;
    translator->info.priority = priority;
    return translator;
  }

  void Register(const char16_t* className, const char16_t* title, int priority) {
    GetTranslatorList().push_back(Make(className, title, priority));
  }
};

// Walks a nested pair of scopes and checks that translation stops at the first close while the
// report waits for the second.
TEST_F(TranslationScopeTest, AnyEndTurnsTranslationOffAndTheReportWaitsForDepthZero) {
  BeginJSDeferredUpdates();
  BeginJSDeferredUpdates();
  EXPECT_TRUE(IsTranslationScopeOpen());
  EnterTranslatorScript();
  // The scope is still open by its flag, but a running translator script blocks translation until
  // it is left.
  EXPECT_FALSE(IsTranslationScopeOpen());
  LeaveTranslatorScript();
  AddTranslatorError(u"first failed");
  EndJSDeferredUpdates();
  EXPECT_FALSE(IsTranslationScopeOpen());
  // Depth went from 2 to 1, so the error added above is held back.
  EXPECT_EQ(GetTranslationScopeDepth(), 1);
  EXPECT_TRUE(g_shown.empty());
  EndJSDeferredUpdates();
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_NE(g_shown[0].Find(u"first failed\n"), -1) << Text(g_shown[0]);
  // The errors stay: every later outermost close shows them again, unless
  // the report is suspended.
  BeginJSDeferredUpdates();
  EndJSDeferredUpdates();
  EXPECT_EQ(g_shown.size(), 2u);
  SuspendTranslatorErrorReport();
  BeginJSDeferredUpdates();
  EndJSDeferredUpdates();
  EXPECT_EQ(g_shown.size(), 2u);
  ResumeTranslatorErrorReport();
  // Unloaded translators take their errors with them.
  UnloadTranslators();
  BeginJSDeferredUpdates();
  EndJSDeferredUpdates();
  EXPECT_EQ(g_shown.size(), 2u);
}

// Three translators share priority 5, so class name decides among them: "Alpha" and "alpha" tie
// when case is ignored and keep their order of registration, and "beta" follows although it was
// registered first. Priority 10 comes last.
TEST_F(TranslationScopeTest, TranslatorsRunByPriorityThenClassName) {
  Register(u"Ten", u"ten", 10);
  Register(u"beta", u"beta", 5);
  Register(u"Alpha", u"alpha", 5);
  Register(u"alpha", u"second alpha", 5);
  SortTranslators();
  std::string order;
  for (const auto& t : GetTranslatorList()) order += Text(t->info.title) + ",";
  EXPECT_EQ(order, "alpha,second alpha,beta,ten,");
}

TEST_F(TranslationScopeTest, RegistryLookups) {
  Register(u"AspTranslator", u"ASP", 1);
  EXPECT_FALSE(IsUniqueTranslator(*Make(u"Other", u"asp")));
  EXPECT_FALSE(IsUniqueTranslator(*Make(u"ASPTRANSLATOR", u"New")));
  EXPECT_TRUE(IsUniqueTranslator(*Make(u"Php", u"PHP")));
  // Lookup by title is exact, while the uniqueness checks above ignore case, so "asp" clashes with
  // "ASP" but does not find it.
  EXPECT_NE(FindTranslatorByTitle(u"ASP"), nullptr);
  EXPECT_EQ(FindTranslatorByTitle(u"asp"), nullptr);
  EXPECT_TRUE(DocumentUsesAnyTranslator({u"x", u"AspTranslator"}));
  EXPECT_FALSE(DocumentUsesAnyTranslator({u"asptranslator"}));
  const struct {
    const char16_t* extension;
    bool translator;
  } cases[] = {{u".htm", true}, {u".HTML", true}, {u".htm~", false}, {u".ht", false}, {u"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsTranslatorFileExtension(c.extension), c.translator) << Text(c.extension);
}

}  // namespace
