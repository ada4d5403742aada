// The program's Site menu in a program run of its own, driven by a command
// file as "-qvjs" runs one: Work Offline switches the program off the web
// and back, and the choice is what the next run starts with.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace work_offline_program_test {

using program_process::ProgramProcess;

TEST(WorkOfflineProgramTest, WorkOfflineSwitchesTheProgramOffTheWebAndBack) {
  pl::ScratchFolder scratch{"work-offline"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  const std::string toggle =
      "var before = tl.isCZOnline();"
      "var enabled = tl.isMenuItemEnabled('TLMenu_Site_WorkOffline');"
      "tl.doMenuCommand('TLMenu_Site_WorkOffline');"
      "var switched = tl.isCZOnline();"
      "tl.doMenuCommand('TLMenu_Site_WorkOffline');"
      "tl.snapshotString('online.txt', enabled + ' ' + before + ' ' + switched + ' ' + tl.isCZOnline());"
      "tl.doMenuCommand('TLMenu_Site_WorkOffline');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({"-at", program.CommandFileSwitch("offline.htm", toggle)}), 0) << program.Printed();
  // An unattended run starts online.
  EXPECT_EQ(program.Snapshot("online.txt"), "true true false true");
  // The run ended offline: the preference keeps that for the next one.
  const std::string settings = program_process::ReadFile(scratch / "registry/user.reg");
  const size_t stored = settings.find("\"Work Offline\"");
  ASSERT_NE(stored, std::string::npos) << settings;
  EXPECT_EQ(settings.substr(stored, settings.find('\n', stored) - stored), "\"Work Offline\"=\"TRUE\"");
}

}  // namespace work_offline_program_test
