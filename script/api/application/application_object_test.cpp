// The application object of every window: the product name, the version
// put into the interface language's numbered text, and the script of the
// interface language by the user-interface character set.
#include <gtest/gtest.h>

#include <string>

#include "foundation/encodings/code_pages.h"
#include "script/api/api_test_fixture.h"

namespace {

using api_test::ScriptApiTest;

class ApplicationObjectTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    UseResourceLibrary();
    charSet_ = GetUICharSet();
  }
  void TearDown() override {
    OverrideUICharSet(charSet_);
    ScriptApiTest::TearDown();
  }
  int charSet_ = 0;
};

TEST_F(ApplicationObjectTest, EveryWindowsApplicationObjectNamesTheProgramAndItsVersion) {
  CorvelDoc* first = OpenPage("first.htm", "<html><body><p>one</p></body></html>");
  CorvelDoc* second = OpenPage("second.htm", "<html><body><p>two</p></body></html>");
  for (CorvelDoc* page : {first, second}) {
    EXPECT_EQ(Evaluate(page, u"[tl.appName, tl.appVersion, tl.systemScript].join('|')"),
              "Quillory|qvl-en-US 3.11.0.2419|en");
    EXPECT_EQ(Evaluate(page, u"tl === app && app === App && App === tessaline"), "true");
    EXPECT_EQ(Evaluate(page, u"typeof tl.testFailed + ' ' + typeof tl.getOfficePrintInfo"), "function function")
        << "the object is of the application class, with its natives";
  }
  EXPECT_EQ(Evaluate(first, u"tl.appName = 'x'; tl.appName"), "Quillory") << "read-only";
}

TEST_F(ApplicationObjectTest, TheSystemScriptFollowsTheInterfaceCharacterSet) {
  const struct {
    int charSet;
    const char* script;
  } cases[] = {{128, "ja"}, {129, "ko"}, {136, "zh_tw"}, {134, "zh_cn"}, {0, "en"}, {238, "en"}};
  int made = 0;
  for (const auto& row : cases) {
    OverrideUICharSet(row.charSet);
    // The object is made with its window.
    CorvelDoc* page = OpenPage("script" + std::to_string(++made) + ".htm", "<html><body><p>x</p></body></html>");
    EXPECT_EQ(Evaluate(page, u"tl.systemScript"), row.script) << row.charSet;
  }
}

}  // namespace
