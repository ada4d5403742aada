// A frameset page whose frame shows another frameset page: what building
// the inner page met (a frame source that is not there, a frameset given
// rows of its own) is told by the running program once it is idle.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/program/wiring/direct_edit_workspace_wiring.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace frameset_notices_program_test {

class FramesetNoticesProgramTest : public RunningProgramTest {};

TEST_F(FramesetNoticesProgramTest, ANestedPagesNoticesAreToldAtIdle) {
  std::ofstream(PagePath("main.html")) << "<html><head><title>Main</title></head><body><p>Main</p></body></html>";
  std::ofstream(PagePath("inner.html"))
      << "<html><head><title>Inner</title></head><frameset rows=\"50%\"><frame src=\"gone.html\">"
         "<frame src=\"main.html\"></frameset></html>";
  std::ofstream(PagePath("outer.html"))
      << "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame src=\"inner.html\">"
         "<frame src=\"main.html\"></frameset></html>";
  // Opened where no workspace takes it (a workspace would ask for one of
  // its frames), the whole frameset is in the editor.
  UnwireDirectEditWorkspace();
  CDocument* opened = app_->OpenDocumentFile(CString(pl::FromUtf8(PagePath("outer.html"))));
  WireDirectEditWorkspace();
  ASSERT_NE(opened, nullptr);
  for (int round = 0; round < 20 && messages_.find("two rows") == std::string::npos; ++round) {
    PumpUntilIdle();
    for (LONG count = 0; app_->OnIdle(count) && count < 200; ++count) {
    }
  }
  EXPECT_NE(messages_.find("has been given two rows"), std::string::npos) << messages_;
  EXPECT_NE(messages_.find("gone.html could not be found"), std::string::npos) << messages_;
}

}  // namespace frameset_notices_program_test
