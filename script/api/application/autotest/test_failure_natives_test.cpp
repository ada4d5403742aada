// The failure hook of automated test scripts: the record appended to the
// run's results and the end of the run, in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/autotest/test_failure_natives.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;

class TestFailureNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    page_ = OpenPage("failing.htm", "<html><body><p>x</p></body></html>");
  }
  std::filesystem::path Output(const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == name) return entry.path();
    return {};
  }

  CorvelApp app_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(TestFailureNativesTest, TheRecordHoldsTheCodeAndTheTextAsGiven) {
  EXPECT_EQ(api_test::Utf8(TestFailureRecord(u"12", u"&lt;")),
            "<error>\n    <err_code>12</err_code>\n    <err_text>&lt;</err_text>\n</error>\n");
}

TEST_F(TestFailureNativesTest, ArgumentsThatDoNotParseWriteNothingAndTheRunGoesOn) {
  const std::string error = Evaluate(page_, u"tl.testFailed(12)", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "testFailed"))), std::string::npos)
      << error;
  EXPECT_TRUE(Output("results.xml").empty());
}

// The failure ends the process with code 1 and no shutdown; the results, the
// finished marker and the environment record are on disk afterwards.
TEST_F(TestFailureNativesTest, AFailureIsRecordedAndEndsTheRunAsFailed) {
  const struct {
    const char16_t* call;
    const char* record;
  } cases[] = {
      {u"tl.testFailed(12, '<')", "<error>\n    <err_code>12</err_code>\n    <err_text>&lt;</err_text>\n</error>\n"},
      {u"tl.testFailed('a<b', 'caf&#233; & \u00e9')",
       "<error>\n    <err_code>a&lt;b</err_code>\n    <err_text>caf&#233; &amp; &eacute;</err_text>\n</error>\n"},
  };
  app_.SetAutomatedTest(TRUE);
  std::string expected = "\xEF\xBB\xBF";
  for (const auto& row : cases) {
    EXPECT_EXIT(Evaluate(page_, row.call), ::testing::ExitedWithCode(1), "") << api_test::Utf8(row.call);
    expected += row.record;
    EXPECT_EQ(pl::ScratchFolder::Read(Output("results.xml").string()), expected)
        << "appended after one byte-order mark";
  }
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_NE(pl::ScratchFolder::Read(Output("testenv.xml").string()).find("<test_env>"), std::string::npos);
  app_.SetAutomatedTest(FALSE);
}

}  // namespace
