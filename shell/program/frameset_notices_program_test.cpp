// A frameset page whose frame shows another frameset page: what building
// the inner page met (a frame source that is not there, a frameset given
// rows of its own) is told by the running program once it is idle.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/testing/desktop_session.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace frameset_notices_program_test {

using program_process::ProgramProcess;
using program_process::ReadFile;

TEST(FramesetNoticesProgramTest, ANestedPagesNoticesAreToldAtIdle) {
  pl::ScratchFolder scratch{"frameset-notices"};
  ProgramProcess process{pl::BuiltProgramFile(), scratch};
  scratch.Write("pages/main.html", "<html><head><title>Main</title></head><body><p>Main</p></body></html>");
  scratch.Write("pages/inner.html",
                "<html><head><title>Inner</title></head><frameset rows=\"50%\"><frame src=\"gone.html\">"
                "<frame src=\"main.html\"></frameset></html>");
  const std::string outer =
      scratch.Write("pages/outer.html",
                    "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame src=\"inner.html\">"
                    "<frame src=\"main.html\"></frameset></html>");
  // Message boxes of an automated test are written down, not shown.
  const pid_t child = process.Start({outer, "-at"});
  std::string told;
  desktop_session::WaitFor([&] {
    told = ReadFile(process.Output("messages.xml"));
    return told.find("gone.html") != std::string::npos && told.find("two rows") != std::string::npos;
  });
  ::kill(child, SIGKILL);
  ProgramProcess::Wait(child);
  EXPECT_NE(told.find("has been given two rows"), std::string::npos) << told << process.Printed();
  EXPECT_NE(told.find("gone.html could not be found"), std::string::npos) << told;
}

}  // namespace frameset_notices_program_test
