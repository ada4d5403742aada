// The Page menu and the workspace's script class in a program run of its
// own, driven by a command file as "-qvjs" runs one: a page outside every
// site is edited in place, so Finish Later is offered and Edit is not, and
// the window's workspace answers for its state and history.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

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
      " tl.isMenuItemEnabled('TLMenu_Page_Publish')].join(' '));"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("page-menu.htm", script)}), 0) << program.Printed();
  EXPECT_EQ(program.Snapshot("page-menu.txt"), "edit true false true true true false false");
}

}  // namespace page_menu_program_test
