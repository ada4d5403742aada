// A test script run by "-qvjs" in an automated run of the real program: it
// reads the application object's properties and the Office natives, which
// find no automation servers here, then records a failure, which ends the
// run at once as failed.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace test_failure_program_test {

using program_process::ProgramProcess;
using program_process::ReadFile;

TEST(TestFailureProgramTest, AFailedScriptLeavesItsRecordAndEndsTheRunWithCodeOne) {
  pl::ScratchFolder scratch{"test-failure"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  const std::string script =
      "tl.snapshotString('application.txt', [tl.appName, tl.appVersion, tl.systemScript,"
      " tl.getOfficePrintInfo('C:\\\\docs\\\\letter.DOC') === null,"
      " tl.wordSaveAsHTML('C:\\\\docs\\\\letter.doc')[0] === '', tl.canImportWord()].join('|'));"
      "tl.testFailed(12, '<');"
      "tl.snapshotString('after.txt', 'the run went on');";
  EXPECT_EQ(program.Run({"-at", program.CommandFileSwitch("fail.htm", script)}), 1) << program.Printed();
  EXPECT_EQ(program.Snapshot("application.txt"), "Quillory|qvl-en-US 3.11.0.2419|en|true|true|false");
  EXPECT_EQ(ReadFile(program.Output("results.xml")),
            "\xEF\xBB\xBF<error>\n    <err_code>12</err_code>\n    <err_text>&lt;</err_text>\n</error>\n");
  EXPECT_FALSE(program.Output("app_finished").empty());
  EXPECT_NE(ReadFile(program.Output("testenv.xml")).find("<test_env>"), std::string::npos);
  EXPECT_TRUE(program.Output("after.txt").empty()) << "nothing runs after the failure";
}

}  // namespace test_failure_program_test
