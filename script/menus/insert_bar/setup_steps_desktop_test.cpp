// An insert-bar object that needs setup first, as a user meets it on a
// desktop of his own: inserting it shows its setup steps over the editor
// window; OK is not available while a step is left, the step's link completes
// them, and OK then lets the object go into the page, saved to disk;
// Cancel keeps it out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace setup_steps_desktop_test {

using program_process::ReadFile;

// Three steps, one done; the second step's link, drawn in a colour found
// nowhere else, completes all of them.
constexpr const char* kStepsObject =
    "<html><head><title>Steps</title><script>\n"
    "var done = 1;\n"
    "function getSetupSteps() { return ['Before this goes in:', 'Open a page',"
    " '<a href=\"#\" onClick=\"done = 3; tl.snapshotString(\\'clicked.txt\\', \\'yes\\')\"><font color=\"#FF00FF\" "
    "size=\"7\"><b>MMMM</b></font></a>',"
    " 'Save it']; }\n"
    "function setupStepsCompleted() { return done; }\n"
    "function objectTag() { return '<hr class=\"after-steps\">'; }\n"
    "</script></head><body></body></html>\n";
constexpr uint32_t kLinkColour = 0xFF00FF;
// Inserts the object at the start of the page and saves the page, then
// says so.
constexpr const char* kInsertScript =
    "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
    "dom.insertObject('Steps');"
    "tl.saveDocument(dom);"
    "tl.snapshotString('saved.txt', 'yes');";

class SetupStepsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SetupStepsDesktopTest() : ProgramDesktopTest("setup-steps-desktop") {}

  // The shipped configuration with the object on the bar's first category.
  void WriteProgramFolder() {
    const std::filesystem::path configuration = scratch_ / "program/Configuration";
    std::filesystem::create_directories(configuration.parent_path());
    std::filesystem::copy(pl::SourceDir() + "/config", configuration, std::filesystem::copy_options::recursive);
    scratch_.Write("program/Configuration/Objects/Common/Steps.htm", kStepsObject);
    const std::filesystem::path bar = configuration / "Objects/insertbar.xml";
    std::string text = ReadFile(bar);
    const std::string category = "folder=\"Common\" name=\"Common\">";
    text.insert(text.find(category) + category.size(),
                "<button id=\"Steps\" name=\"Steps\" file=\"Common/Steps.htm\"/>");
    std::filesystem::remove(bar);
    scratch_.Write("program/Configuration/Objects/insertbar.xml", text);
    program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
    program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  }
  // The top left corner of the active dialog's OK button: the first black
  // pixel, from the top, of the column of buttons at its right edge is the
  // frame of OK, the default button.
  bool FindOkButton(int& x, int& y) {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const char* name) {
      const size_t at = geometry.find(name);
      return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + std::strlen(name));
    };
    const int left = value("X="), top = value("Y="), width = value("WIDTH="), height = value("HEIGHT=");
    constexpr int kColumn = 100, kFrame = 8;
    return desktop_.FindColour(0x000000, x, y, left + width - kColumn, top + kFrame, left + width - kFrame,
                               top + height - kFrame);
  }
  bool ClickOk(int x, int y) {
    return desktop_.Xdotool({"mousemove", std::to_string(x + 20), std::to_string(y + 8), "click", "1"});
  }
};

TEST_F(SetupStepsDesktopTest, OkLetsTheObjectInOnlyOnceItsStepsAreDone) {
  WriteProgramFolder();
  const std::string page = scratch_ / "site/about.html";
  // The page stays a draft after the script's save: the window manager's
  // close quits without the reminder of open drafts.
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({page, program_.CommandFileSwitch("steps.htm", kInsertScript)});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Setup Steps")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // OK is not available yet: a click on it leaves the steps open.
  int okX = 0, okY = 0;
  ASSERT_TRUE(FindOkButton(okX, okY));
  ASSERT_TRUE(ClickOk(okX, okY));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_NE(desktop_.ActiveWindowName().find("Setup Steps"), std::string::npos) << desktop_.ActiveWindowName();
  EXPECT_EQ(program_.Snapshot("saved.txt"), "");

  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kLinkColour, x, y)) << "the step's link is not on the screen";
  // The first such pixel is the top of the link's first letter.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 40), std::to_string(y + 16), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return program_.Snapshot("clicked.txt") == "yes"; })) << "the link's script did not run";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(ClickOk(okX, okY));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  // The script's save keeps the page's draft; publishing writes it back.
  ASSERT_TRUE(WaitFor([&] { return program_.Snapshot("saved.txt") == "yes"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  SaveAndPublish();

  std::string saved;
  EXPECT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved.find("<hr class=\"after-steps\">") != std::string::npos;
  })) << saved;
}

TEST_F(SetupStepsDesktopTest, CancelKeepsTheObjectOut) {
  WriteProgramFolder();
  const std::string page = scratch_ / "site/about.html";
  // The page stays a draft after the script's save: the window manager's
  // close quits without the reminder of open drafts.
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({page, program_.CommandFileSwitch("steps.htm", kInsertScript)});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Setup Steps")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  // The script goes on to save the page, which the object stayed out of.
  ASSERT_TRUE(WaitFor([&] { return program_.Snapshot("saved.txt") == "yes"; })) << program_.Printed();
  const std::string saved = ReadFile(page);
  EXPECT_EQ(saved.find("after-steps"), std::string::npos) << saved;
}

}  // namespace setup_steps_desktop_test
