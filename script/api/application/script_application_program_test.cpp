// The toolbar natives of a page ask the application's toolbar set of the
// running program, whatever name the script passes.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace script_application_program_test {

TEST(ScriptApplicationProgramTest, ToolbarNativesReadTheProgramsToolbarSet) {
  pl::ScratchFolder scratch{"script-application"};
  program_process::ProgramProcess process{pl::BuiltProgramFile(), scratch};
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>page</p></body></html>");
  const std::string script =
      "var d = tl.openDocument('" + program_process::ProgramFileAddress(page) +
      "'); var ids = d.getToolbarIdArray('any');"
      " tl.snapshotString('toolbars.txt', ids.join() + '=' + d.getToolbarLabel(ids[0])); tl.quitApplication();";
  process.Run({"-at", process.CommandFileSwitch("toolbars.htm", script)});
  const std::string noted = process.Snapshot("toolbars.txt");
  // The browser dialog's toolbars, made only when asked for, are listed too.
  EXPECT_EQ(noted,
            "Browser_Dialog_Address_Toolbar,Browser_Dialog_Address_Toolbar_NoFileBrowser,Browser_Dialog_Toolbar,"
            "Browser_Dialog_Toolbar_NoHome,TL_Toolbar_Objects,TLToolbar_Edit,TL_Toolbar_Text,TL_Toolbar_Image,"
            "Browser_Toolbar,Browser_Address_Toolbar,InBox_Toolbar=Address")
      << process.Printed();
}

}  // namespace script_application_program_test
