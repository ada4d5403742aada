// On an X server without a window manager nobody hands the keyboard to the
// program's window: clicked into on a fresh profile, the editing view still
// takes what is typed, and the page on disk shows it where the click was.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/desktop_session.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace bare_desktop_typing_test {

namespace fs = std::filesystem;
using desktop_session::DesktopSession;
using program_process::ProgramProcess;
using program_process::ReadFile;

TEST(BareDesktopTypingTest, TheEditingViewTakesTypingWithoutAWindowManager) {
  if (!desktop_session::ToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xdotool or xprop is not installed";
  pl::ScratchFolder scratch{"bare-desktop-typing"};
  fs::copy(pl::SourceDir() + "/samples/site", scratch / "site", fs::copy_options::recursive);
  const std::string page = scratch / "site/about.html";
  const std::string original = ReadFile(page);
  DesktopSession desktop{scratch, DesktopSession::Manager::kNone};
  ASSERT_TRUE(desktop.Ready()) << "no X server on " << desktop.Display();
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  for (const std::string& entry : desktop.Environment()) program.AddEnvironment(entry);
  const pid_t child = program.Start({page});
  ASSERT_TRUE(WaitFor([&] { return !desktop.WindowNamed("Quillory - \\[About us").empty(); })) << program.Printed();
  ASSERT_TRUE(desktop.CloseSidebar());

  // Just before the first paragraph's first word.
  ASSERT_TRUE(desktop.ClickPage(138, 357));
  ASSERT_TRUE(desktop.ActAndSettle({"type", "--delay", "100", "Fresh "}));
  // Saved, and with Page > Save and Publish back in the page's file.
  ASSERT_TRUE(desktop.Xdotool({"key", "--delay", "100", "ctrl+s", "alt+p", "s"}));
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  const size_t at = original.find("<p>The bakery");
  ASSERT_NE(at, std::string::npos);
  const std::string expected = std::string(original).insert(at + 3, "Fresh ");
  // The whole page would drown where it differs.
  const auto differs = std::mismatch(expected.begin(), expected.end(), saved.begin(), saved.end()).first;
  const size_t from = static_cast<size_t>(std::max<ptrdiff_t>(differs - expected.begin() - 60, 0));
  EXPECT_EQ(saved.substr(from, 160), expected.substr(from, 160)) << "the page has " << saved.size() << " bytes";
  EXPECT_EQ(saved.size(), expected.size());
  ::kill(child, SIGKILL);
  ProgramProcess::Wait(child);
}

}  // namespace bare_desktop_typing_test
