// Insert > Behavior in the running program: the pop-up shows the actions
// folder as its menu file and its subfolders make it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/testing/behavior_actions_folder.h"
#include "extensions-ui/behaviors/testing/behavior_program_test.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/fs/test_files.h"
#include "platform/menu/menu.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "shell/program/wiring/behavior_actions_popup.h"

// Named: the program tests share unity batches.
namespace behavior_actions_popup_program_test {

namespace fs = std::filesystem;

// A title, "-" for a separator, "(disabled)" after a greyed item's text,
// and a submenu's items in brackets.
std::string Described(HMENU menu) {
  std::string text;
  for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
    if (!text.empty()) text += ", ";
    const UINT state = ::GetMenuState(menu, position, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      text += "-";
      continue;
    }
    char16_t label[256] = {};
    ::GetMenuStringW(menu, position, label, 255, MF_BYPOSITION);
    text += pl::ToUtf8(CString(label).View());
    if (state & MF_GRAYED) text += " (disabled)";
    if (HMENU submenu = ::GetSubMenu(menu, position)) text += " [" + Described(submenu) + "]";
  }
  return text;
}

class BehaviorActionsPopupProgramTest : public BehaviorProgramTest {
 protected:
  void AdjustConfiguration(const fs::path& program) override { behavior_testing::WriteActionsFolder(program); }

  // Insert opened, as a person opens it: the pop-up it holds is filled.
  HMENU OpenInsertMenu() {
    JSMenuManager* menus = ProgramMenuManager();
    HMENU insert = menus ? menus->FindMenu(u"TLMenu_Insert") : nullptr;
    if (!insert) return nullptr;
    app_->m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(insert), 0);
    return menus->FindMenu(kBehaviorActionsPopupId);
  }
};

TEST_F(BehaviorActionsPopupProgramTest, ThePopupIsTheActionsFolderAsItsMenuFileAndFoldersMakeIt) {
  ASSERT_TRUE(OpenPage("page.htm", "<html><body><p>Words</p></body></html>"));
  HMENU popup = OpenInsertMenu();
  ASSERT_NE(popup, nullptr);
  const std::string none = pl::ToUtf8(LoadNumberedText(3017).View());
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(Described(popup), "aardvark [" + none + " (disabled)], Go To Page, Page Effects [Show Note], " +
                                  "Popup Message, -, Later [" + none + " (disabled)]")
      << messages_;
}

}  // namespace behavior_actions_popup_program_test
