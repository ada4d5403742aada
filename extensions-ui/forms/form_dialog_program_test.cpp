// The form dialog in the running program, driven by a command file as "-qvjs"
// runs one: Edit > Special Character... opens the shipped command's form
// as a modal dialog; the command's copy here answers the test hook, so the
// dialog closes as OK right after onLoad, and OK writes the first sign into
// the page, which is saved to disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace form_dialog_program_test {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

// The shipped configuration in a program folder of the test's own, whose
// copy of the command answers the test hook as told.
void WriteProgramFolder(pl::ScratchFolder& scratch, const std::string& hookAnswer) {
  const fs::path configuration = scratch / "program/Configuration";
  fs::create_directories(configuration.parent_path());
  fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
  const fs::path command = configuration / "Commands/Special Characters.htm";
  std::string text = ReadFile(command);
  const std::string scriptEnd = "</script>";
  text.insert(text.find(scriptEnd), "function QV_testScript() { return " + hookAnswer + "; }\n");
  fs::remove(command);
  scratch.Write("program/Configuration/Commands/Special Characters.htm", text);
}

ProgramProcess StartedOver(pl::ScratchFolder& scratch) {
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  program.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch / "program"));
  program.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  return program;
}

TEST(FormDialogProgramTest, TheCommandsFormClosesAsOkAndWritesIntoThePage) {
  struct Case {
    const char* hook;
    bool written;
  } cases[] = {{"true", true}, {"false", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    pl::ScratchFolder scratch("form-dialog-program");
    WriteProgramFolder(scratch, c.hook);
    ProgramProcess program = StartedOver(scratch);
    const std::string page = scratch.Write("pages/page.htm", "<html><body><p>Made by us</p></body></html>");
    const std::string script =
        "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
        "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
        "dom.setSelection(at[0], at[0]);"
        "var enabled = tl.isMenuItemEnabled('TLMenu_Edit_SpecialCharacter');"
        "tl.doMenuCommand('TLMenu_Edit_SpecialCharacter');"
        "tl.saveDocument(dom);"
        "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
        "tl.snapshotString('form-dialog.txt', String(enabled));"
        "tl.quitApplication();";
    ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("form-dialog.htm", script)}), 0) << program.Printed();
    EXPECT_EQ(program.Snapshot("form-dialog.txt"), "true");
    const std::string saved = ReadFile(page);
    EXPECT_EQ(saved.find("<p>&copy;Made by us</p>") != std::string::npos, c.written) << saved;
    EXPECT_NE(saved.find("Made by us"), std::string::npos) << saved;
  }
}

}  // namespace form_dialog_program_test
