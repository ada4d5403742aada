// The grid dialog over the program's preferences model: what it stores is
// in the registry file afterwards and reaches the active editor frame.
#include "shell/app/prefs/store/editor_dialog_bindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/editors/grid_settings_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// A namespace-level list, because the receiver is a plain function pointer and its lambda
// therefore cannot capture the fixture.
std::vector<GridValues> gridsHandedToFrame;

class EditorDialogBindingsTest : public ConfigurationTest {
 protected:
  // The model, the service table and the receiver outlive a single test, so each test starts by
  // resetting the grids and installing both again.
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    UseResourceLibrary();
    // Directs the registry to the fixture's scratch directory; the final 1 replaces a value the
    // environment may already have.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    GetPrefsModel().grids.values() = GridValues{};
    gridsHandedToFrame.clear();
    InstallEditorDialogServices();
    SetActiveEditorFrameGridUpdate([](const GridValues& grids) { gridsHandedToFrame.push_back(grids); });
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetActiveEditorFrameGridUpdate(nullptr);
    RemoveEditorDialogServices();
    GetPrefsModel().grids.values() = GridValues{};
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }
};

TEST_F(EditorDialogBindingsTest, GridDialogStoresThePreferencesAndHandsThemToTheActiveFrame) {
  // Stands in for the user: types a spacing of 16, ticks the visible box and presses OK.
  pl::SetDialogAutomation([](HWND dialog) {
    SetDlgItemTextW(dialog, CorvelDialogGridSettings::kSpacing, u"16");
    CheckDlgButton(dialog, CorvelDialogGridSettings::kVisible, BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  });
  CorvelDialogGridSettings dialog(nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);

  // Exactly one handover is expected. It is an ASSERT because the next lines index element 0.
  ASSERT_EQ(gridsHandedToFrame.size(), 1u);
  EXPECT_EQ(gridsHandedToFrame[0].resolution, 16.0);
  EXPECT_TRUE(gridsHandedToFrame[0].visible);
  // The automation never touches the colour, so the default must survive the trip into the dialog
  // and back.
  EXPECT_EQ(gridsHandedToFrame[0].color.text, u"#CCCC99");

  // A fresh record loaded from the registry, not the model, shows that the values were really
  // written.
  GridPrefs stored;
  stored.Load();
  EXPECT_EQ(stored.values(), gridsHandedToFrame[0]) << "the registry holds what the frame was handed";
}

TEST_F(EditorDialogBindingsTest, WithoutAnActiveFrameReceiverTheGridIsOnlyStored) {
  // Undoes the receiver from SetUp, so assignGrids meets a null pointer and must skip the handover
  // while still updating the model.
  SetActiveEditorFrameGridUpdate(nullptr);
  GridDialogValues settings;
  settings.spacing = 7;
  GetEditorDialogServices().assignGrids(settings);
  EXPECT_TRUE(gridsHandedToFrame.empty());
  EXPECT_EQ(GetPrefsModel().grids.resolution, 7.0);
}

}  // namespace
