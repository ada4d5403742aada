// A frameset page in the program as a user works with it: on a desktop of
// its own with a window manager, the frameset shows and the user chooses
// which frame's page to edit, the larger one proposed; that page is typed
// into and written back to its file; a frameset whose numbers are out of
// all measure opens and shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/event_loop_ping.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace frameset_desktop_test {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

class FramesetDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  FramesetDesktopTest() : ProgramDesktopTest("frameset-desktop") {}

  // Starts the program on a frameset page: the frameset shows and the
  // user is asked which of its frames to edit.
  void Open(const fs::path& page) {
    // A frame's page is edited as a draft: quitting asks nothing of it.
    program_.QuitWithoutDraftsReminder();
    child_ = program_.Start({page.string()});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Choose a Frame")) << desktop_.ActiveWindowName();
    // The chosen frame's outline keeps the screen from being still: the
    // dialog's event loop tells when it takes keys.
    ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  }
  // The page on disk once it holds the text.
  std::string SavedHolding(const fs::path& page, const std::string& text) {
    SaveAndPublish();
    std::string now;
    WaitFor([&] {
      now = ReadFile(page);
      return now.find(text) != std::string::npos;
    });
    return now;
  }
};

TEST_F(FramesetDesktopTest, TheLargerFrameIsProposedAndItsPageIsEditedAndWrittenBack) {
  const fs::path frames = scratch_ / "site/frames";
  const std::string nav = ReadFile(frames / "nav.html");
  Open(frames / "index.html");
  Keys("Return");
  // The frame's page is edited, its frameset named with it.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Site map (main.html)]")) << desktop_.ActiveWindowName();
  TypeIntoPage("Quill");
  EXPECT_NE(SavedHolding(frames / "main.html", "Quill").find("Quill"), std::string::npos) << program_.Printed();
  EXPECT_EQ(ReadFile(frames / "nav.html"), nav);
}

TEST_F(FramesetDesktopTest, AFramesetOutOfAllMeasureShowsAndCancellingTheChoiceOpensNothing) {
  const fs::path page = scratch_ / "site/frames/huge.html";
  std::ofstream(page, std::ios::binary)
      << "<html><head><title>Huge</title></head><frameset rows=\"*,*,*\" border=\"2000000000\">"
         "<frameset cols=\"2000000000,2000000000,*\" border=\"1e12\"><frame src=\"nav.html\"><frame src=\"main.html\">"
         "<frame src=\"nav.html\"></frameset><frame src=\"main.html\"><frame src=\"nav.html\"></frameset></html>";
  Open(page);
  EXPECT_EQ(::kill(child_, 0), 0) << program_.Printed();
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Huge]")) << desktop_.ActiveWindowName();
  EXPECT_EQ(WorkspaceState(), "browse");
  // Closed from the window manager with nothing to save, it ends well.
  Keys("alt+F4");
  EXPECT_EQ(ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace frameset_desktop_test
