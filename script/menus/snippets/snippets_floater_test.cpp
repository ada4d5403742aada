// The snippets panel in the program's panel manager: showing "snippets" by
// name hosts the panel over the Snippets folder, and its buttons drive it.
#include "script/menus/snippets/snippets_floater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/config/config_file_ops.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/frame_wnd.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/message_box.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippets_panel.h"
#include "script/runtime/script_host.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

class SnippetsFloaterTest : public menus_test::MenusTest {
 protected:
  // The fixture makes real windows and widgets, so the toolkit's application object has to exist
  // before the first test.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    MenusTest::SetUp();
    std::filesystem::create_directories(scratch_ / "run");
    // The XDG base directory rules want the runtime directory open to its owner alone, hence the
    // explicit permissions before the variable points at it.
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    // Answers yes to every question and keeps its text, so a test can count how often the user
    // would have been asked.
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      Messages().push_back(api_test::Utf8(text));
      return IDYES;
    };
    // Written before the menus start and the panel loads: one snippet inside a folder, one at the
    // top level and a key bound to the latter. The tree built from these has three rows.
    WriteConfig("Snippets/Group/a.csn", "<snippet name=\"A\"></snippet>");
    WriteConfig("Snippets/top.csn", "<snippet name=\"Top\"></snippet>");
    WriteConfig("Menus/menus.xml", "<menus>\r\n<shortcut key=\"Cmd+3\" id=\"Snippets*top.csn\"/>\r\n</menus>\r\n");
    StartProgramMenus();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    manager_ = std::make_unique<CFloaterManager>(frame_);
    manager_->Start();
    PumpRoutedUntilIdle();
  }

  // Takes things down in the reverse of their making: the manager while its frame may still exist,
  // then the frame, then the menus. A test that has destroyed the frame itself leaves frame_ null,
  // and that step is skipped.
  void TearDown() override {
    manager_.reset();
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    StopProgramMenus();
    PumpUntilIdle();
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    MenusTest::TearDown();
  }

  // A real click on the button's toolkit push button.
  static void Click(CButton* button) {
    QPushButton* push = pl::WidgetOf(button->m_hWnd)->findChild<QPushButton*>();
    ASSERT_NE(push, nullptr);
    const QPointF middle(push->width() / 2, push->height() / 2);
    // Both halves of the click are sent to the middle of the button, because a push button fires
    // on a release that follows a press inside it. In the release the set of held buttons is
    // already empty.
    QMouseEvent press(QEvent::MouseButtonPress, middle, push->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(push, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, push->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(push, &release);
    PumpRoutedUntilIdle();
  }

  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CFloaterManager> manager_;
};

// The program closes its main window before the panel manager goes at
// exit: the manager then finds its docks and panels' windows gone.
TEST_F(SnippetsFloaterTest, ThePanelManagerOutlivesTheMainWindowAtExit) {
  ValueIn(current_, u"tl.setFloaterVisibility('snippets', true)");
  PumpRoutedUntilIdle();
  ASSERT_TRUE(manager_->IsFloaterVisible(kSnippetsPanelId));
  frame_->DestroyWindow();
  // Cleared so that TearDown does not use the destroyed frame.
  frame_ = nullptr;
  PumpUntilIdle();
  manager_.reset();
  EXPECT_EQ(GetFloaterManager(), nullptr);
}

TEST_F(SnippetsFloaterTest, ShowingSnippetsByNameHostsThePanelWhoseButtonsDriveIt) {
  ASSERT_EQ(GetPanelIdFromName(u"snippets"), kSnippetsPanelId);
  EXPECT_EQ(manager_->FindPanel(kSnippetsPanelId), nullptr) << "made on demand";
  ValueIn(current_, u"tl.setFloaterVisibility('snippets', true)");
  PumpRoutedUntilIdle();
  EXPECT_TRUE(manager_->IsFloaterVisible(kSnippetsPanelId));
  auto* floater = dynamic_cast<SnippetsFloater*>(manager_->FindPanel(kSnippetsPanelId));
  ASSERT_NE(floater, nullptr);
  ASSERT_NE(floater->TreeView(), nullptr);
  EXPECT_EQ(SnippetsPanel::Current(), floater->Panel()) << "the panel tl.snippetPalette drives";
  // GetCount includes the row hidden inside the closed folder: Group is 0, its snippet 1 and Top
  // 2.
  EXPECT_EQ(floater->TreeView()->Tree()->GetCount(), 3) << "Group, its snippet and Top";
  RECT listPlace{}, panelPlace{};
  floater->TreeView()->GetWindowRect(&listPlace);
  floater->GetWindowRect(&panelPlace);
  EXPECT_GT(listPlace.bottom - listPlace.top, 0);
  EXPECT_EQ(listPlace.right - listPlace.left, panelPlace.right - panelPlace.left) << "the list spans the panel";

  // Nothing selected: no rename or removal; without a page no insertion.
  floater->TreeView()->SelectItem(-1, FALSE);
  floater->Panel()->UpdateButtons();
  for (UINT command : {kSnippetInsertCommand, kSnippetRenameCommand, kSnippetRemoveCommand}) {
    ASSERT_NE(floater->Button(command), nullptr);
    EXPECT_FALSE(floater->Button(command)->IsWindowEnabled()) << command;
  }
  // A click on the second row, "Top" (the folder is closed), above the
  // horizontal bar of the panel's small first size.
  const HWND tree = floater->TreeView()->Tree()->m_hWnd;
  // A height of 18 lies two pixels into the second visible row when rows are 16 high. The row
  // selected is nevertheless index 2, because the hidden child of Group keeps index 1.
  panel_test::SendMouse(tree, panel_test::Mouse::kPress, QPoint(40, 16 + 2));
  panel_test::SendMouse(tree, panel_test::Mouse::kRelease, QPoint(40, 16 + 2));
  ASSERT_EQ(floater->TreeView()->Tree()->GetFirstSelected(), 2);
  EXPECT_TRUE(floater->Button(kSnippetRemoveCommand)->IsWindowEnabled());
  EXPECT_TRUE(floater->Button(kSnippetRenameCommand)->IsWindowEnabled());
  EXPECT_FALSE(floater->Button(kSnippetInsertCommand)->IsWindowEnabled()) << "no page takes it";
  Click(floater->Button(kSnippetRemoveCommand));
  // With a single row selected the question comes from deleting that file; the general question
  // for several rows is not asked, so one message is expected.
  EXPECT_EQ(Messages().size(), 1u) << "asked about the one snippet";
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Snippets\\top.csn")));
  EXPECT_EQ(floater->TreeView()->Tree()->GetCount(), 2);

  // The removal left nothing selected, so the new folder goes directly under Snippets, first with
  // a provisional name.
  Click(floater->Button(kSnippetNewFolderCommand));
  ASSERT_NE(floater->TreeView()->Editor(), nullptr) << "the new folder's name is being typed";
  floater->TreeView()->Editor()->SetWindowText(u"Fresh");
  // Ending the edit passes the typed text to the panel, which renames the folder on disk; the file
  // check below therefore covers the whole path from label to file system.
  floater->TreeView()->EndInPlaceEdit();
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Snippets\\Fresh")));
}

TEST_F(SnippetsFloaterTest, WithoutTheProgramsMenusNoPanelIsMadeForTheId) {
  // The test stops the menus itself and starts them again at the end, so that the stop in TearDown
  // has a running set to act on.
  StopProgramMenus();
  EXPECT_EQ(FindFloaterByID(kSnippetsPanelId, true), nullptr);
  StartProgramMenus();
}

}  // namespace
