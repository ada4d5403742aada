// The Formatting toolbar's text colour in the running program: the item is
// there with its picture and swatch, and a click on it opens the colour
// popup below it, started on the item's colour.
#include <gtest/gtest.h>

#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_color_picker.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scripted_color_picker.h"
#include "testing/running_program.h"

namespace {

using controls_test::PickerScript;
using controls_test::ScriptedColorPicker;

// Runs the program with the scripted colour picker installed, so a test can read from PickerScript
// how the popup was started.
class ToolbarColorProgramTest : public RunningProgramTest {
 protected:
  // The program comes up before the picker is installed, and TearDown undoes the two in reverse
  // order.
  void SetUp() override {
    RunningProgramTest::SetUp();
    ScriptedColorPicker::Install();
  }
  void TearDown() override {
    ScriptedColorPicker::Remove();
    RunningProgramTest::TearDown();
  }
  // Walks the live toolbar sets for the one that belongs to the frame. The result is null when no
  // set does, when the id is unknown or when the window found is not a JSToolbarWnd.
  JSToolbarWnd* Toolbar(CFrameWnd* frame, const char16_t* id) {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
      if (toolbars->Frame() == frame) return dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(id));
    return nullptr;
  }
};

TEST_F(ToolbarColorProgramTest, TheFormattingToolbarsColourItemOpensThePopupBelowItself) {
  CZCorvelFrame* frame = OpenPage("colour.html", "<html><body><p>first word</p></body></html>");
  ASSERT_NE(frame, nullptr);
  JSToolbarWnd* formatting = Toolbar(frame, u"TL_Toolbar_Text");
  ASSERT_NE(formatting, nullptr) << "the program docks the Formatting toolbar";
  // Refreshes the items directly, so the enabled state and colour checked below do not depend on
  // an idle turn having run.
  formatting->UpdateItems(true, false);
  auto* colour = dynamic_cast<JSToolbarColorPicker*>(formatting->FindItemWnd(u"TL_Toolbar_Text_TextColor"));
  ASSERT_NE(colour, nullptr) << "the Formatting toolbar has the text colour";
  EXPECT_TRUE(colour->IsWindowEnabled());
  EXPECT_EQ(colour->isFlat, 1);
  EXPECT_NE(colour->normalImage.image, nullptr) << "with its picture";
  ASSERT_NE(colour->swatchRect, nullptr);
  EXPECT_EQ(colour->color, kNoColor) << "plain text has no colour of its own";

  // Press and release fall on the same point inside the button, which makes them one complete
  // click.
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kPress, QPoint(3, 3));
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kRelease, QPoint(3, 3));
  PumpUntilIdle();
  ASSERT_EQ(PickerScript::Get().runs.size(), 1u);
  // GetWindowRect answers in screen coordinates, so the anchor is compared as a screen point: the
  // item's left edge and its bottom edge.
  RECT item;
  ::GetWindowRect(colour->m_hWnd, &item);
  EXPECT_EQ(PickerScript::Get().runs[0].anchor.x, item.left);
  EXPECT_EQ(PickerScript::Get().runs[0].anchor.y, item.bottom) << "the popup opens below the item";
  EXPECT_EQ(PickerScript::Get().runs[0].parent, colour);
}

}  // namespace
