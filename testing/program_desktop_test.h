// The program on a desktop of a test's own, over a copy of the sample site:
// what the tests that drive it with the keyboard and the mouse share.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/desktop_session.h"
#include "testing/event_loop_ping.h"
#include "testing/program_process.h"

namespace desktop_session {

class ProgramDesktopTest : public testing::Test {
 protected:
  explicit ProgramDesktopTest(const char* scratchName) : scratch_(scratchName) {}

  void SetUp() override {
    if (!ToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xdotool or xprop is not installed";
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(desktop_.Ready()) << "no X server with a window manager on " << desktop_.Display() << "\n"
                                  << desktop_.StartLog();
    for (const std::string& entry : desktop_.Environment()) program_.AddEnvironment(entry);
  }
  void TearDown() override {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    program_process::ProgramProcess::Wait(child_);
  }

  void Keys(const std::string& keys) { ASSERT_TRUE(desktop_.Xdotool({"key", "--delay", "100", keys})); }
  // A menu of the bar opened by its access key, down its submenus, and the
  // item chosen by its own key, each key given once the menu it is meant
  // for shows; the screen is kept with each menu open when a folder is
  // named. Done when the menus are gone: a window the item opens may show
  // before that is seen.
  void Menu(const std::vector<std::string>& keys, const std::filesystem::path& screens = {}) {
    std::set<std::string> shown = ProgramWindowIds();
    const std::set<std::string> before = shown;
    Keys("alt+" + keys[0]);
    for (size_t level = 1; level < keys.size(); ++level) {
      ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) >= level; }))
          << "menu " << level << " of Alt+" << keys[0] << " did not open";
      shown.merge(ProgramWindowIds());
      if (!screens.empty()) desktop_.Screenshot(screens / ("menu-" + keys[0] + std::to_string(level) + ".xwd"));
      Keys(keys[level]);
    }
    std::set<std::string> menus;
    std::set_difference(shown.begin(), shown.end(), before.begin(), before.end(), std::inserter(menus, menus.end()));
    ASSERT_TRUE(WaitFor([&] {
      const std::set<std::string> now = ProgramWindowIds();
      return std::none_of(menus.begin(), menus.end(), [&](const std::string& id) { return now.contains(id); });
    })) << "the menus of Alt+"
        << keys[0] << " stayed:" << DescribeWindowsBesides(before);
  }
  // A page opened from a file is edited as a draft: Ctrl+S keeps the
  // draft, Page > Save and Publish writes it back to the file. The item is
  // chosen once the program offers it: a greyed one leaves the menu open.
  void SaveAndPublish() {
    Keys("ctrl+s");
    ASSERT_TRUE(WaitFor([&] {
      return Evaluate("CZWorkspaceManager.getManager().canProcessEvent('saveandpublish')") == "true";
    })) << "Page > Save and Publish is not offered";
    Menu({"p", "s"});
  }
  // Text typed into the page of the active window once the keyboard and
  // the caret are in the page's BODY and the program has taken all input
  // given before; done when the BODY holds the text, read back through the
  // program. A busy program places the caret in a page it has just opened
  // only later, and keys it meets before then land outside the BODY, where
  // the page's file never gets them.
  void TypeIntoPage(const std::string& text) {
    ASSERT_TRUE(WaitFor([&] { return Evaluate(kCaretInBody) == "true"; }))
        << "the keyboard and the caret are not in the page's BODY";
    ASSERT_TRUE(WaitForProgramIdle()) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", text}));
    std::string body;
    ASSERT_TRUE(WaitFor([&] {
      body = Evaluate(kActivePageBody);
      return body.find(text) != std::string::npos;
    })) << "the typed text never reached the page's BODY:\n"
        << body;
  }
  // Whether, within the tests' patience, the X server's keyboard focus is
  // in the active window and that window's event loop took all input given
  // before. The window the window manager names active and the one the
  // server sends typed keys to are two things; while a window shows or
  // goes they may differ, and keys given then miss the window waited on.
  bool WaitForProgramIdle() {
    std::string window;
    if (!WaitFor([&] {
          window = desktop_.FocusWindow();
          return !window.empty() && window == desktop_.ActiveWindow();
        }))
      return false;
    return ping_.Answered(window, kPatience);
  }
  // Alt+F4 once the program shows its main window alone, active, and has
  // taken all input given before: a close given while a step of an
  // earlier command still shows a window of its own goes to that window.
  // The program's exit status.
  int CloseByKeyboard() {
    EXPECT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }))
        << desktop_.ActiveWindowName() << " of " << ProgramWindows() << " windows";
    Keys("alt+F4");
    const int status = program_process::ProgramProcess::Wait(child_);
    child_ = 0;
    return status;
  }
  // The same from the page window's menus when a floating panel or bar has
  // the keyboard: the window whose name matches is brought to the front.
  void SaveAndPublishFromWindow(const std::string& namePattern) {
    const std::string frame = desktop_.WindowNamed(namePattern);
    ASSERT_FALSE(frame.empty()) << namePattern;
    ASSERT_TRUE(desktop_.Xdotool({"windowactivate", "--sync", frame}));
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName();
    SaveAndPublish();
  }
  // The program's windows on the screen: its main window, and one more for
  // each open menu or dialog.
  size_t ProgramWindows() { return ProgramWindowIds().size(); }
  std::set<std::string> ProgramWindowIds() { return desktop_.VisibleWindowsOfClass("uillory"); }
  // The program's windows shown that were not among `before`: told by id,
  // since the start's splash screen may go meanwhile and keep a count level.
  size_t WindowsBesides(const std::set<std::string>& before) {
    const std::set<std::string> now = ProgramWindowIds();
    return static_cast<size_t>(
        std::count_if(now.begin(), now.end(), [&](const std::string& id) { return !before.contains(id); }));
  }
  // Those windows by name and size, for a failure to say what stayed.
  std::string DescribeWindowsBesides(const std::set<std::string>& before) {
    std::string described;
    for (const std::string& id : ProgramWindowIds()) {
      if (before.contains(id)) continue;
      described += "\n  window " + id + " \"" + desktop_.Output({"xdotool", "getwindowname", id}) + "\" " +
                   desktop_.Output({"xdotool", "getwindowgeometry", id});
    }
    return described;
  }

  // Format > Image opened by its keys over the `shown` windows, still and
  // kept as the screenshot given.
  void OpenFormatImageMenu(size_t shown, const std::filesystem::path& screenshot) {
    Keys("alt+o");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Format menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("m");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown + 1; })) << "the Image menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(screenshot);
  }

  // The start's splash screen stays until the first page is open, a while
  // after the main window shows: a window count taken before it went is one
  // too many, and input given meanwhile may be taken late.
  bool WaitForSplashGone() {
    return WaitFor([&] { return ProgramWindows() == 1; });
  }

  // Whether, within the tests' patience, more than half the pixels of the
  // screen's rectangle differ from the face of the active window (read
  // near its top left corner): a picture is drawn there.
  testing::AssertionResult PictureDrawnIn(int left, int top, int right, int bottom) {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const size_t x = geometry.find("X="), y = geometry.find("Y=");
    if (x == std::string::npos || y == std::string::npos) return testing::AssertionFailure() << "no active window";
    const uint32_t face =
        desktop_.ColourAt(std::atoi(geometry.c_str() + x + 2) + 5, std::atoi(geometry.c_str() + y + 2) + 5);
    const size_t area = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
    size_t drawn = 0;
    if (WaitFor([&] {
          drawn = desktop_.PixelsOtherThan(face, left, top, right, bottom);
          return drawn > area / 2;
        }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << drawn << " of " << area << " pixels are not the window's face\n"
                                       << program_.Printed();
  }

  // Where a test leaves its screens: the build folder's "screenshots".
  static std::filesystem::path ScreenshotFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots" / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  // A second start of the program hands the script to the running one,
  // which has run it when the start ends.
  void HandOver(const std::string& name, const std::string& script) {
    ASSERT_EQ(program_.Run({program_.CommandFileSwitch(name, script)}), 0) << program_.Printed();
  }

  // What a script expression answers in the running program, as text,
  // asked through a second start; empty when the program did not answer.
  std::string Evaluate(const std::string& expression) {
    program_.ForgetOutput({"evaluated.txt"});
    if (program_.Run({program_.CommandFileSwitch("evaluate.htm", "var answer; try { answer = '' + (" + expression +
                                                                     "); } catch (e) { answer = 'failed: ' + e; } "
                                                                     "tl.snapshotString('evaluated.txt', answer);")}) !=
        0)
      return std::string();
    return program_.Snapshot("evaluated.txt");
  }
  // The state of the running program's active window ("edit", "browse", ...).
  std::string WorkspaceState() { return Evaluate("CZWorkspaceManager.getManager().getState()"); }
  // The markup of the BODY of the active window's page (the first of the
  // windows' list).
  static constexpr char kActivePageBody[] = "tl.getDocumentList()[0].body.innerHTML";
  // Whether the keyboard is in the active window's page and its caret lies
  // in the page's BODY.
  static constexpr char kCaretInBody[] =
      "tl.getFocus(true) == 'document' && (function () { var node = tl.getDocumentList()[0].getSelectedNode(); "
      "while (node && !(node.nodeType == 1 && node.tagName.toUpperCase() == 'BODY')) node = node.parentNode; "
      "return !!node; })()";

  pl::ScratchFolder scratch_;
  DesktopSession desktop_{scratch_};
  program_process::ProgramProcess program_{pl::BuiltProgramFile(), scratch_};
  pid_t child_ = 0;
  EventLoopPing ping_{desktop_.Display()};
};

}  // namespace desktop_session
