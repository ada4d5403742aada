// The colour picker in the running program: Format > Color... opens it over
// the editing view and a swatch colours the selected text as one edit; the
// Formatting toolbar's colour item opens it below itself and its eyedropper
// takes the colour off the screen; menu buttons drop the script menus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/windows/window_automation.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_color_picker.h"
#include "shell/controls/buttons/menu_button.h"
#include "shell/controls/testing/button_window.h"
#include "styles-ui/picker/color_picker.h"
#include "testing/running_program.h"

namespace {

constexpr UINT kUndo = 57643;
constexpr UINT kFormatColor = 30278;

// Each test arms OnPicker first and sends the command or click afterwards: the popup is modal, so
// the steps that will act on it must be in place before it opens.
class ColorPickerProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The tracker belongs to the class and not to one button, so it would outlive the test that
    // set it. Dropping it here works even when a test stops at a failed assertion.
    CMenuButton::SetMenuTracker(nullptr);
    RunningProgramTest::TearDown();
  }

  // Gives null when the page, the view, the text or the selection fails, so callers assert on the
  // result before using it. The word must begin a text run, because the range counts from the
  // run's start: "Start" selects characters 0 to 5 of "Start here".
  CorvelView* OpenAndSelect(const std::u16string& word) {
    frame_ = OpenPage("colour.html", "<html><head><title>t</title></head><body><p>Start here</p></body></html>");
    CorvelView* view = frame_ ? GetActiveCorvelView() : nullptr;
    if (!view) return nullptr;
    ::Run* text = FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), word);
    if (!text) return nullptr;
    const RunRange range({text, 0}, {text, static_cast<int>(word.size())}, 2);
    if (!view->SelectRunRange(range)) return nullptr;
    // What the scripts of the menus and toolbars read.
    view->GetCorvelDocument()->CommitSelection(range);
    return view;
  }
  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // The 6 is the length of the tag itself, so the text returned begins just inside the body and
    // stops before its closing tag.
    const size_t start = source.find("<body>") + 6;
    return source.substr(start, source.find("</body>") - start);
  }
  // The popup, once it shows, is acted on by the steps, after the opening
  // click's time; the popups seen are kept.
  void OnPicker(const std::function<void(HWND)>& steps) {
    // The steps are copied because the popup opens after this method has returned. What a step
    // captures by reference must still live then.
    pl::SetDialogAutomation([this, steps](HWND popup) {
      // Dialogs without the preview control are not the picker; they are neither counted nor acted
      // on.
      if (!::GetDlgItem(popup, CColorPicker::kPreview)) return;
      RECT placed;
      ::GetWindowRect(popup, &placed);
      // Noted before the steps run, since a step may end the popup.
      popups_.push_back(placed);
      ::Sleep(CColorPicker::kOpeningClickTime + 20);
      steps(popup);
    });
  }
  static void Mouse(HWND popup, UINT message, int x, int y) {
    ::SendMessageW(popup, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  // The editing view's colour command, as Format > Color... runs it.
  void FormatColor() {
    frame_->SendMessage(WM_COMMAND, kFormatColor, 0);
    PumpUntilIdle();
  }

  CZCorvelFrame* frame_ = nullptr;
  std::vector<RECT> popups_;
};

TEST_F(ColorPickerProgramTest, FormatColorPicksASwatchForTheSelectionAsOneEdit) {
  CorvelView* view = OpenAndSelect(u"Start");
  ASSERT_NE(view, nullptr);
  const std::string before = Body(view);
  // Row 6, column 1 of the colour cubes: pure red.
  OnPicker([](HWND popup) { Mouse(popup, WM_LBUTTONUP, 15, 24 + 60 + 5); });
  // The armed click at (15, 89) falls in column 15 / 10 = 1 and row (89 - 24) / 10 = 6, which is
  // cell 6 * 21 + 1 = 127.
  FormatColor();
  ASSERT_EQ(popups_.size(), 1u) << "the picker opened";
  RECT shownView;
  view->GetWindowRect(&shownView);
  // The centres are compared, with 3 pixels of play because halving the sizes rounds.
  EXPECT_NEAR((popups_[0].left + popups_[0].right) / 2, (shownView.left + shownView.right) / 2, 3);
  EXPECT_NEAR((popups_[0].top + popups_[0].bottom) / 2, (shownView.top + shownView.bottom) / 2, 3);
  EXPECT_NE(Body(view).find("<span style=\"color: #FF0000\">Start</span>"), std::string::npos) << Body(view);

  frame_->SendMessage(WM_COMMAND, kUndo, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), before) << "one undo takes the colour back";
}

TEST_F(ColorPickerProgramTest, TheToolbarColourOpensThePickerBelowItAndTheEyedropperSamplesTheScreen) {
  CorvelView* view = OpenAndSelect(u"Start");
  ASSERT_NE(view, nullptr);
  JSToolbarWnd* formatting = nullptr;
  // The list can hold the toolbars of other frames, so the frame is matched first. A toolbar that
  // is missing or of another type leaves null for the assertion below.
  for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
    if (toolbars->Frame() == frame_)
      formatting = dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(u"TL_Toolbar_Text"));
  ASSERT_NE(formatting, nullptr);
  formatting->UpdateItems(true, false);
  auto* colour = dynamic_cast<JSToolbarColorPicker*>(formatting->FindItemWnd(u"TL_Toolbar_Text_TextColor"));
  ASSERT_NE(colour, nullptr);
  std::u16string sampledText;
  OnPicker([&](HWND popup) {
    // The point is given in client coordinates past the right and bottom edges. The popup still
    // handles it, as it keeps the mouse while it is open.
    RECT client;
    ::GetClientRect(popup, &client);
    // Off the popup: the eyedropper over the screen (the offscreen display
    // reads white).
    Mouse(popup, WM_MOUSEMOVE, client.right + 40, client.bottom + 40);
    // Read between the move and the release, because the release picks the colour and ends the
    // popup.
    sampledText = dlgtest::TextOf(::GetDlgItem(popup, CColorPicker::kHoverText));
    Mouse(popup, WM_LBUTTONUP, client.right + 40, client.bottom + 40);
  });
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kPress, QPoint(3, 3));
  controls_test::SendMouse(colour->m_hWnd, controls_test::Mouse::kRelease, QPoint(3, 3));
  PumpUntilIdle();
  ASSERT_EQ(popups_.size(), 1u) << "the toolbar's colour opened the picker";
  RECT item;
  ::GetWindowRect(colour->m_hWnd, &item);
  EXPECT_EQ(popups_[0].left, item.left);
  // A rectangle's bottom is the first row below it, so equal values mean that the popup touches
  // the item without covering it.
  EXPECT_EQ(popups_[0].top, item.bottom) << "below the item";
  EXPECT_EQ(sampledText, u"#FFFFFF");
  EXPECT_EQ(colour->color, RGB(255, 255, 255)) << "the sampled colour on the button";
}

// The tracker is a lambda without captures and can't reach a test's locals, so it records through
// this static list. The list lives for the whole run, which is why the test clears it first.
std::vector<UINT>& DroppedItems() {
  static std::vector<UINT> items;
  return items;
}

TEST_F(ColorPickerProgramTest, MenuButtonsDropScriptMenusByName) {
  ASSERT_NE(OpenAndSelect(u"Start"), nullptr);
  DroppedItems().clear();
  // Only the first item's command is kept, which is enough to tell one menu from another. An item
  // that opens a submenu would be recorded as -1 cast to UINT.
  CMenuButton::SetMenuTracker(
      [](CMenuButton*, HMENU popup, const RECT&) { DroppedItems().push_back(::GetMenuItemID(popup, 0)); });
  CMenuButton button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{4, 4, 40, 28}, frame_, 2300));
  button.SetScriptMenu(u"TLMenu_Format", 0, true);
  EXPECT_TRUE(button.IsWindowEnabled());
  controls_test::SendMouse(button.m_hWnd, controls_test::Mouse::kPress, QPoint(5, 5));
  controls_test::SendMouse(button.m_hWnd, controls_test::Mouse::kRelease, QPoint(5, 5));
  PumpUntilIdle();
  // The expected number is looked up by the command's name. The comparison is with a list of one,
  // so a menu dropped twice fails as well as a wrong one.
  const int bold = ProgramMenuManager()->GetCommandFlags(u"TLMenu_Format_Bold");
  EXPECT_EQ(DroppedItems(), std::vector<UINT>{static_cast<UINT>(bold)}) << "the Format menu, found by name";
  // The window is a child of the frame, which outlives this local button, so it is destroyed
  // before the object goes.
  button.DestroyWindow();
}

}  // namespace
