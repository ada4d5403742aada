// What the script layer's lookups make of the program's own objects once
// the runtime's services are installed.
#include "shell/program/wiring/script_runtime_wiring.h"

#include <gtest/gtest.h>

#include "engine/layout/forms/view_item_form.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/win/input/window_input.h"
#include "script/commands/js_focus_restorer.h"
#include "script/menus/menu_host.h"
#include "script/nodes/js_view_lookups.h"

namespace {

// The services are global, so each test wires them before it runs and clears them afterwards;
// otherwise a test's result could depend on the one before.
class ScriptRuntimeWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { WireScriptRuntime(); }
  void TearDown() override { UnwireScriptRuntime(); }
};

TEST_F(ScriptRuntimeWiringTest, FormItemsOfTheLayoutAreFormControlsWithoutAControlUntilPlaced) {
  ViewItemForm item(nullptr, POINT{0, 0}, nullptr, 0);
  EXPECT_TRUE(IsFormControlItem(&item));
  EXPECT_EQ(GetScriptViewServices().itemControl(&item), nullptr);
}

TEST_F(ScriptRuntimeWiringTest, AFocusRestorersFrameLinkEmptiesWhenThePageFrameGoes) {
  auto* frame = new CorvelFrame;
  CFrameWnd* linked = frame;
  LazyPtrArray* watchers = GetFocusRestorerServices().frameWatchers(linked);
  ASSERT_NE(watchers, nullptr);
  // The list takes the address of the local pointer, not the frame, so deleting the frame can
  // write null through it. The local must therefore outlive the frame.
  watchers->Add(&linked);
  delete frame;
  EXPECT_EQ(linked, nullptr);
}

TEST_F(ScriptRuntimeWiringTest, HeldModifierKeysAreLetGo) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // 0x80 is the key-down bit of a keyboard state byte; GetKeyState reports the same state in its
  // high bit, 0x8000.
  keys[VK_SHIFT] = keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  menu_host::ReleaseModifierKeys();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

}  // namespace
