// The FTP compatibility dialog on real windows: OK writes both check boxes
// back, Cancel after a change leaves the settings as they were.
#include "extensions-ui/sites/server_compatibility.h"

#include <gtest/gtest.h>

#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// Runs the dialog without a user. A callback registered before DoModal presses the controls once
// the window is there.
class ServerCompatibilityTest : public ConfigurationTest {
 protected:
  // The base fixture comes first; the dialog classes and the resource library must be in place
  // before a test creates a dialog.
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    UseResourceLibrary();
  }
  void TearDown() override {
    // The callback is shared by the program, so it is removed here to keep it from driving a later
    // test's dialog.
    pl::SetDialogAutomation(nullptr);
    ConfigurationTest::TearDown();
  }
  // Clicks both boxes, then ends the dialog with the button.
  void FlipBothAndEnd(int button, bool* shownOptimization, bool* shownRename) {
    // The pointers are captured by value, so the bools behind them must live until the dialog has
    // run. The box states are taken before the clicks. The clicks are sent and finish at once,
    // while the closing command is posted and so handled after them.
    pl::SetDialogAutomation([=](HWND dialog) {
      *shownOptimization = ::IsDlgButtonChecked(dialog, CServerCompatibility::kOptimizationBox) == BST_CHECKED;
      *shownRename = ::IsDlgButtonChecked(dialog, CServerCompatibility::kAlternateRenameBox) == BST_CHECKED;
      for (int box : {CServerCompatibility::kOptimizationBox, CServerCompatibility::kAlternateRenameBox})
        ::SendMessageW(::GetDlgItem(dialog, box), BM_CLICK, 0, 0);
      ::PostMessageW(dialog, WM_COMMAND, button, 0);
    });
  }
};

TEST_F(ServerCompatibilityTest, OkWritesTheBoxesAndCancelKeepsTheSettings) {
  // Both rows start from 1 and 0: OK must store the flipped 0 and 1, Cancel must leave 1 and 0.
  struct Case {
    int button;
    int optimization;
    int rename;
  } const cases[] = {{IDOK, 0, 1}, {IDCANCEL, 1, 0}};
  for (const Case& c : cases) {
    int optimization = 1;
    int rename = 0;
    // Both shown values start as the opposite of what is expected, so the checks fail if the
    // callback never ran.
    bool shownOptimization = false;
    bool shownRename = true;
    FlipBothAndEnd(c.button, &shownOptimization, &shownRename);
    CServerCompatibility dialog(nullptr, &optimization, &rename);
    EXPECT_EQ(dialog.DoModal(), c.button);
    EXPECT_TRUE(shownOptimization);
    EXPECT_FALSE(shownRename);
    EXPECT_EQ(optimization, c.optimization);
    EXPECT_EQ(rename, c.rename);
  }
  // The site pages' form: true only for OK.
  bool optimization = true;
  bool rename = false;
  bool shownOptimization = false;
  bool shownRename = false;
  FlipBothAndEnd(IDCANCEL, &shownOptimization, &shownRename);
  EXPECT_FALSE(EditServerCompatibility(nullptr, optimization, rename));
  EXPECT_TRUE(optimization);
  EXPECT_FALSE(rename);
  // The cancelled run left true and false, so flipping now has to give false and true.
  FlipBothAndEnd(IDOK, &shownOptimization, &shownRename);
  EXPECT_TRUE(EditServerCompatibility(nullptr, optimization, rename));
  EXPECT_FALSE(optimization);
  EXPECT_TRUE(rename);
}

}  // namespace
