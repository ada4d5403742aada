// A tree in a command's form, in the running program: a row opened or
// closed by its box or the arrow keys writes its node's STATE and runs the
// tree's onNodeExpand or onNodeCollapse, and columns the user resizes
// leave their widths in the columns' WIDTH.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/forms/js_mfc_dialog.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/windows/window_class_name.h"
#include "script/api/forms/form_edits.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace form_tree_events_program_test {

constexpr char kTreeCommand[] =
    "<!-- menu-location: none -->\n<html><head><title>Tree Events</title><script>\n"
    "function commandButtons() { return ['Close', 'window.close()']; }\n"
    "function heard(tree, what) { tree.setAttribute('heard', (tree.getAttribute('heard') || '') + what + ';'); }\n"
    "</script></head><body><form><QV:TREECONTROL name=\"pages\" size=\"5\" style=\"width:260px\" "
    "onNodeExpand=\"heard(this, 'expand')\" onNodeCollapse=\"heard(this, 'collapse')\">"
    "<QV:TREECOLUMN value=\"Page\" width=\"160\"></QV:TREECOLUMN><QV:TREECOLUMN value=\"Kind\" width=\"80\">"
    "</QV:TREECOLUMN><QV:TREENODE value=\"Home|page\" state=\"expanded\"><QV:TREENODE value=\"About|page\">"
    "</QV:TREENODE></QV:TREENODE><QV:TREENODE value=\"News|folder\"></QV:TREENODE></QV:TREECONTROL></form>"
    "</body></html>\n";

class FormTreeEventsProgramTest : public RunningProgramTest {
 protected:
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    std::ofstream(configuration / "Commands/Tree Events.htm") << kTreeCommand;
  }

  // The kit's tree window shown below the window: a script's change of the
  // form makes its controls again, and the former ones go once idle.
  static HWND TreeKitBelow(HWND window) {
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      char16_t name[64] = {};
      ::GetClassNameW(child, name, 63);
      if (std::u16string(name) == kTreeKitClass) return child;
      if (HWND found = TreeKitBelow(child)) return found;
    }
    return nullptr;
  }
  static std::string AttributeOf(::Run* run, int attr) {
    const char16_t* value = run ? run->GetAttribute(attr, nullptr, false) : nullptr;
    return value ? pl::ToUtf8(value) : std::string("(none)");
  }
  static std::string Heard(::Run* tree) {
    const char16_t* value = tree->GetAttributeByName(u"heard", nullptr);
    return value ? pl::ToUtf8(value) : std::string();
  }
  // A left click in the row's open/close box.
  static void ClickBox(HWND tree, int item) {
    RECT row{};
    ASSERT_TRUE(::SendMessageW(tree, kTreeKitGetRowRect, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)));
    const LPARAM at = MAKELPARAM(6, (row.top + row.bottom) / 2);
    ::SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(tree, WM_LBUTTONUP, 0, at);
    dlgtest::Pump();
  }
};

TEST_F(FormTreeEventsProgramTest, RowsOpenedAndClosedAndColumnsResizedAreWrittenIntoTheTreeAndHeardByItsScript) {
  ASSERT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
  bool ran = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (ran || pl::DialogEnded(dialog)) return;
    auto* view = dynamic_cast<JSMfcView*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, JSMfcDialog::kFormViewId)));
    if (!view) return;
    ran = true;
    const std::vector<::Run*> trees = ElementsBelow(view->GetCorvelDocument()->GetRootRun(), {TAG_QV_TREECONTROL});
    ASSERT_EQ(trees.size(), 1u);
    ::Run* tree = trees[0];
    const std::vector<::Run*> nodes = ElementsBelow(tree, {TAG_QV_TREENODE});
    ASSERT_EQ(nodes.size(), 3u);
    const auto kit = [&] { return TreeKitBelow(view->m_hWnd); };
    ASSERT_NE(kit(), nullptr);
    ASSERT_TRUE(::SendMessageW(kit(), kTreeKitIsExpanded, 0, 0));

    // Home's box closes it, and again opens it.
    ClickBox(kit(), 0);
    EXPECT_FALSE(::SendMessageW(kit(), kTreeKitIsExpanded, 0, 0));
    EXPECT_EQ(AttributeOf(nodes[0], ATTR_STATE), "collapsed");
    EXPECT_EQ(Heard(tree), "collapse;");
    ClickBox(kit(), 0);
    EXPECT_TRUE(::SendMessageW(kit(), kTreeKitIsExpanded, 0, 0));
    EXPECT_EQ(AttributeOf(nodes[0], ATTR_STATE), "expanded");
    EXPECT_EQ(Heard(tree), "collapse;expand;");
    // A row without rows below has nothing to open.
    ClickBox(kit(), 2);
    EXPECT_EQ(AttributeOf(nodes[2], ATTR_STATE), "(none)");
    EXPECT_EQ(Heard(tree), "collapse;expand;");
    // Left on Home, the caret's row, closes it.
    ::SetFocus(kit());
    ::SendMessageW(kit(), kTreeKitSetCaret, 0, 0);
    ::SendMessageW(kit(), WM_KEYDOWN, VK_LEFT, 0);
    dlgtest::Pump();
    EXPECT_EQ(AttributeOf(nodes[0], ATTR_STATE), "collapsed");
    EXPECT_EQ(Heard(tree), "collapse;expand;collapse;");

    // The first column's head dragged to 200 pixels.
    QHeaderView* header = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* found = qobject_cast<QHeaderView*>(widget); found && found->isVisible()) header = found;
    ASSERT_NE(header, nullptr);
    header->resizeSection(0, 200);
    dlgtest::Pump();
    const std::vector<::Run*> columns = ElementsBelow(tree, {TAG_QV_TREECOLUMN});
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(AttributeOf(columns[0], ATTR_WIDTH), "200");
    EXPECT_EQ(AttributeOf(columns[1], ATTR_WIDTH), "80");
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  RunCommandFile("tree.htm", "tl.runCommand('Tree Events.htm');");
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(ran) << "the command's form opened" << messages_;
}

}  // namespace form_tree_events_program_test
