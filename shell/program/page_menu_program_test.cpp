// The Page menu and the workspace's script class in a program run of its
// own, driven by a command file as "-qvjs" runs one: a page outside every
// site is edited in place, so Finish Later and Save and Publish are
// offered and Edit is not, the window's workspace answers for its state and
// history, and Save and Publish writes the page's file.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace page_menu_program_test {

using program_process::ProgramProcess;

TEST(PageMenuProgramTest, ThePageMenuFollowsTheWindowsWorkspace) {
  pl::ScratchFolder scratch("page-menu-program");
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>own page</p></body></html>");
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var manager = CZWorkspaceManager.getManager();"
      "var same = CZWorkspaceManager.getManager(dom).getURL() == manager.getURL();"
      "tl.snapshotString('page-menu.txt', [manager.getState(), same, manager.canGoBackInHistory(),"
      " manager.canProcessEvent('create'), manager.canProcessEvent('finishLater'),"
      " tl.isMenuItemEnabled('TLMenu_Page_FinishLater'), tl.isMenuItemEnabled('TLMenu_Page_Edit'),"
      " tl.isMenuItemEnabled('TLMenu_Page_Publish'), tl.isMenuItemEnabled('TLMenu_Page_SaveAndPublish')].join(' '));"
      // Edited and saved, the page goes back to its file through Page >
      // Save and Publish.
      "var text = dom.getElementsByTagName('P')[0].childNodes[0];"
      "var at = dom.nodeToOffsets(text);"
      "dom.setSelection(at[0], at[0]);"
      "dom.insertText('Changed ');"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("page-menu.htm", script)}), 0) << program.Printed();
  EXPECT_EQ(program.Snapshot("page-menu.txt"), "edit true false true true true false false true");
  const std::string written = program_process::ReadFile(page);
  EXPECT_NE(written.find("<p>Changed own page</p>"), std::string::npos) << written;
}

}  // namespace page_menu_program_test
