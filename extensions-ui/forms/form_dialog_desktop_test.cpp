// A command's form dialog as a user reaches it on a desktop of his own:
// Edit > Special Character... opens the command's form over the editor
// window, Return takes the first sign, and the page written back to its
// file with Page > Save and Publish holds it; a command's tree of pages answers a click on one of them;
// Alt with a label's access key works on the label's control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace form_dialog_desktop_test {

using program_process::ReadFile;

class FormDialogDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  FormDialogDesktopTest() : ProgramDesktopTest("form-dialog-desktop") {}
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(FormDialogDesktopTest, TheSignChosenInTheCommandsFormIsSavedWithThePage) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();

  Keys("alt+e");
  Keys("s");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Special Characters"))
      << "Edit > Special Character... did not open the form: " << desktop_.ActiveWindowName() << "\n"
      << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();

  SaveAndPublish();
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  EXPECT_EQ(Count(saved, "&copy;"), Count(original, "&copy;") + 1) << saved;
}

// A command of the user's configuration whose form holds a tree of pages;
// a page clicked is written down by the form's script.
constexpr const char* kTreeCommand =
    "<!-- menu-location: none -->\n<html><head><title>Pick a Page</title><script>\n"
    "function commandButtons() { return ['Close', 'window.close()']; }\n"
    "function picked(tree) { var n = tree.selectedNodes;\n"
    "  tl.snapshotString('picked.txt', (n.length ? n[0].getAttribute('value') : 'none') + ';'); }\n"
    "</script></head><body><form><QV:TREECONTROL name=\"pages\" size=\"5\" style=\"width:260px\" "
    "onChange=\"picked(this)\"><QV:TREECOLUMN value=\"Page\" width=\"160\"></QV:TREECOLUMN>"
    "<QV:TREECOLUMN value=\"Kind\" width=\"80\"></QV:TREECOLUMN><QV:TREENODE value=\"Home|page\" state=\"expanded\" "
    "selected=\"selected\"><QV:TREENODE value=\"About|page\"></QV:TREENODE></QV:TREENODE>"
    "<QV:TREENODE value=\"News|folder\"></QV:TREENODE></QV:TREECONTROL></form></body></html>\n";

TEST_F(FormDialogDesktopTest, AClickOnAPageInACommandsTreeReachesItsScript) {
  const std::filesystem::path configuration = scratch_ / "program/Configuration";
  std::filesystem::create_directories(configuration.parent_path());
  std::filesystem::copy(pl::SourceDir() + "/config", configuration, std::filesystem::copy_options::recursive);
  scratch_.Write("program/Configuration/Commands/Pick a Page.htm", kTreeCommand);
  program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
  program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  child_ = program_.Start(
      {scratch_ / "site/about.html", program_.CommandFileSwitch("pick.htm", "tl.runCommand('Pick a Page.htm');")});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Pick a Page")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The selected first page is drawn in the highlight colour; the page
  // below it is the next row.
  // Looked for inside the dialog: the sidebar marks the open page in the
  // same colour.
  const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
  const auto value = [&](const std::string& name) {
    const size_t at = geometry.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
  };
  const int left = value("X"), top = value("Y");
  ASSERT_GE(left, 0) << geometry;
  ASSERT_GE(top, 0) << geometry;
  constexpr uint32_t kHighlight = 0x000080;
  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kHighlight, x, y, left, top, left + value("WIDTH"), top + value("HEIGHT")))
      << "no selected row of a tree in the dialog";
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 20), std::to_string(y + 16 + 8), "click", "1"}));
  std::string picked;
  WaitFor([&] {
    picked = program_.Snapshot("picked.txt");
    return !picked.empty();
  });
  EXPECT_EQ(picked, "About|page;");
}

// A command of the user's configuration whose labels carry access keys; OK
// writes down what the form holds.
constexpr const char* kLabelsCommand =
    "<!-- menu-location: none -->\n<html><head><title>Sign Up</title><script>\n"
    "function commandButtons() { return ['OK', 'written()', 'Cancel', 'window.close()']; }\n"
    "function written() { var f = document.forms[0];\n"
    "  tl.snapshotString('form.txt', 'other=' + f.other.value + ';name=' + f.name.value + ';agree=' + "
    "f.agree.checked);\n"
    "  window.close(); }\n"
    "</script></head><body><form><p>Other: <input type=\"text\" name=\"other\"></p>"
    "<p><label for=\"name\" accesskey=\"n\">Name</label> <input type=\"text\" id=\"name\" name=\"name\"></p>"
    "<p><label for=\"agree\" accesskey=\"a\">Agreed</label> <input type=\"checkbox\" id=\"agree\" name=\"agree\">"
    "</p></form></body></html>\n";

TEST_F(FormDialogDesktopTest, AltWithALabelsAccessKeyWorksOnTheLabelsControl) {
  const std::filesystem::path configuration = scratch_ / "program/Configuration";
  std::filesystem::create_directories(configuration.parent_path());
  std::filesystem::copy(pl::SourceDir() + "/config", configuration, std::filesystem::copy_options::recursive);
  scratch_.Write("program/Configuration/Commands/Sign Up.htm", kLabelsCommand);
  program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
  program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  child_ = program_.Start(
      {scratch_ / "site/about.html", program_.CommandFileSwitch("sign.htm", "tl.runCommand('Sign Up.htm');")});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Sign Up")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The focus starts in the first field; the keys move it to the named
  // field and check the box, so the typing lands in the named field.
  Keys("alt+a");
  Keys("alt+n");
  for (const char* key : {"z", "e", "d"}) Keys(key);
  Keys("Return");
  std::string form;
  WaitFor([&] {
    form = program_.Snapshot("form.txt");
    return !form.empty();
  });
  EXPECT_EQ(form, "other=;name=zed;agree=true") << program_.Printed();
}

}  // namespace form_dialog_desktop_test
