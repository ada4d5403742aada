// Window > Tasks in the running program: its check mark follows the Tasks
// panel as the menu asks when it opens, and choosing it hides a shown panel
// and shows a hidden one.
#include <gtest/gtest.h>

#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_interp.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace tasks_check_program_test {

using TasksCheckLookRoadTest = RunningProgramTest;

TEST_F(TasksCheckLookRoadTest, WindowTasksIsCheckedWhileTheTasksPanelShows) {
  CFloaterManager* panels = GetFloaterManager();
  JSMenuManager* menus = ProgramMenuManager();
  ASSERT_TRUE(panels && menus);
  const auto checked = [&] {
    CorvelView* shown = GetActiveCorvelView();
    SetJSCurrentDocument(shown ? shown->GetCorvelDocument() : nullptr);
    return menus->IsCommandChecked(static_cast<UINT>(menus->GetCommandFlags(u"TLMenu_Window_Tasks")));
  };
  ASSERT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
  ASSERT_TRUE(panels->IsFloaterVisible(kTaskHelpPanelId)) << "shown at first start";
  EXPECT_TRUE(checked());

  RunMenuCommandIn(GetActiveCorvelView()->GetCorvelDocument(), u"TLMenu_Window_Tasks");
  EXPECT_FALSE(panels->IsFloaterVisible(kTaskHelpPanelId)) << "a checked item hides its panel";
  EXPECT_FALSE(checked());

  RunMenuCommandIn(GetActiveCorvelView()->GetCorvelDocument(), u"TLMenu_Window_Tasks");
  EXPECT_TRUE(panels->IsFloaterVisible(kTaskHelpPanelId));
  EXPECT_TRUE(checked());

  // Closed with the side bar, unchecked again.
  RunMenuCommandIn(GetActiveCorvelView()->GetCorvelDocument(), u"TLMenu_Window_Sidebar");
  EXPECT_FALSE(panels->IsFloaterVisible(kTaskHelpPanelId));
  EXPECT_FALSE(checked());
}

}  // namespace tasks_check_program_test
