/*
 * Drives a colour button in real windows by messages, with a scripted picker answering in place of
 * the popup. The fixture installs that picker before each test and removes it afterwards. A test
 * makes a ColourParent, then a button inside it, queues answers in the shared PickerScript and
 * sends mouse or key input. It then compares the colours the parent was told of, the runs the
 * script recorded, the button's state and pixels grabbed from its window. The script outlives a
 * single loop turn, so the table tests clear its runs for each case.
 */
#include "shell/controls/buttons/color_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/monitors.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"
#include "shell/controls/testing/scripted_color_picker.h"

namespace {

using controls_test::Cancel;
using controls_test::Colour;
using controls_test::FakePicture;
using controls_test::Mouse;
using controls_test::NoColour;
using controls_test::PickerScript;
using controls_test::ScriptedColorPicker;

constexpr UINT kButtonId = 41;

// A top-level window at a place of the screen, counting the clicks its
// colour button reports.
class ColourParent : public CWnd {
 public:
  ColourParent(int x, int y, int width = 60, int height = 30) {
    gdi::EnsureGuiApplication();
    CreateEx(0, nullptr, u"colours", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr);
  }
  ~ColourParent() override { DestroyWindow(); }
  std::vector<DWORD> clicks;
  // Not owned. Make sets it only after Create has returned, so a notification sent during creation
  // is not counted.
  CColorButton* button = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // As the framework routes it: the button's own object first.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED && button &&
        reinterpret_cast<HWND>(lParam) == button->m_hWnd) {
      // The colour is read while the notification is being handled, so the tests also prove that
      // the button stores the new colour before it tells its parent.
      clicks.push_back(button->color);
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
};

class ColorButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    // A press that opened a popup in an earlier test never saw its release
    // here; a button still held would read as a drag over the button.
    const BYTE released[256] = {};
    SetKeyboardState(released);
    ScriptedColorPicker::Install();
  }
  // GoogleTest runs this even after a failed ASSERT, so the scripted picker does not stay
  // installed for the next test.
  void TearDown() override { ScriptedColorPicker::Remove(); }

  // The checks here are EXPECT because GoogleTest's ASSERT macros return without a value and do
  // not compile in a function that returns one. The caller owns the button, and parent keeps only
  // a plain pointer to it.
  static std::unique_ptr<CColorButton> Make(ColourParent& parent, int width = 40, int height = 20) {
    auto button = std::make_unique<CColorButton>();
    EXPECT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, RECT{0, 0, width, height},
                               &parent, kButtonId));
    parent.button = button.get();
    return button;
  }
  static void Click(CColorButton& button) {
    controls_test::SendMouse(button.m_hWnd, Mouse::kPress, QPoint(3, 3));
    controls_test::SendMouse(button.m_hWnd, Mouse::kRelease, QPoint(3, 3));
  }
  // Takes the monitor nearest to the screen's origin. cbSize has to be set before the call, or
  // GetMonitorInfo fails. The result is the whole monitor and not its work area, so the expected
  // anchors count the space under a taskbar too.
  static RECT Screen() {
    const RECT anywhere{0, 0, 1, 1};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfo(MonitorFromRect(&anywhere, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcMonitor;
  }
};

// Picking the colour already shown is silent, while picking no colour is reported even when none
// was shown: red on red gives no click, none on none gives one.
TEST_F(ColorButtonTest, TheParentHearsOfAChangedColourAndAlwaysOfNoColour) {
  constexpr DWORD kRed = RGB(255, 0, 0);
  struct Case {
    const char* name;
    DWORD shown;
    controls_test::PickerAnswer answer;
    std::vector<DWORD> clicks;
    DWORD after;
  } cases[] = {
      {"the shown colour", kRed, Colour(255, 0, 0), {}, kRed},
      {"another colour", kRed, Colour(0, 0, 255), {RGB(0, 0, 255)}, RGB(0, 0, 255)},
      {"no colour", kRed, NoColour(), {kNoColor}, kNoColor},
      {"no colour again", kNoColor, NoColour(), {kNoColor}, kNoColor},
      {"a colour where none was", kNoColor, Colour(0, 0, 0), {RGB(0, 0, 0)}, RGB(0, 0, 0)},
      {"cancelled", kRed, Cancel(), {}, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourParent parent(50, 50);
    auto button = Make(parent);
    button->color = c.shown;
    // The runs of the case before would otherwise still be there, and the check for exactly one
    // run would fail from the second case on.
    PickerScript::Get().runs.clear();
    PickerScript::Get().answers = {c.answer};
    Click(*button);
    EXPECT_EQ(parent.clicks, c.clicks);
    EXPECT_EQ(button->color, c.after);
    EXPECT_EQ(button->isOpen, 0);
    // This has to be an ASSERT, since the next lines index the first run.
    ASSERT_EQ(PickerScript::Get().runs.size(), 1u);
    EXPECT_EQ(PickerScript::Get().runs[0].initial, c.shown) << "the popup starts on the shown colour";
    EXPECT_EQ(PickerScript::Get().runs[0].parent, button.get());
  }
}

TEST_F(ColorButtonTest, AKeyOpensThePopupAndTheWellShowsOnlyTheFaceWithoutAColour) {
  ColourParent parent(50, 50);
  auto button = Make(parent);
  button->color = RGB(0, 0, 255);
  // The point (20, 10) is the middle of the 40 by 20 button. It lies inside the colour area, (3,
  // 3) to (37, 17), and left of the drop-down mark, which starts at x = 31.
  EXPECT_EQ(controls_test::PixelOf(controls_test::Grab(button->m_hWnd), 20, 10), RGB(0, 0, 255));
  PickerScript::Get().answers = {NoColour()};
  button->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(parent.clicks, std::vector<DWORD>{kNoColor});
  // The mask drops the top byte, so that a palette flag in the application colour cannot upset the
  // comparison with a plain RGB pixel.
  EXPECT_EQ(controls_test::PixelOf(controls_test::Grab(button->m_hWnd), 20, 10), GetAppColor(0) & 0x00FFFFFF);
}

// The parent is a borderless popup window with the button in its corner, so the button's top left
// is the case's point and its bottom lies 20 lower. On a monitor 1920 wide and 1080 high with a
// 200 by 150 popup, a button at x = 1870 gives the anchor x = 1720. One at y = 1050 puts the popup
// above itself, at y = 900. The edge cases need a popup wider than 50 and taller than 10, or it
// would fit without moving.
TEST_F(ColorButtonTest, ThePopupOpensBelowTheButtonAndStaysOnItsMonitor) {
  const RECT screen = Screen();
  const int w = PickerScript::Get().width, h = PickerScript::Get().height;
  struct Case {
    const char* name;
    POINT at;
    POINT anchor;
  } cases[] = {
      {"room below", {100, 100}, {100, 120}},
      {"at the right edge", {screen.right - 50, 100}, {screen.right - w, 120}},
      {"at the bottom", {100, screen.bottom - 30}, {100, screen.bottom - 30 - h}},
      {"both", {screen.right - 50, screen.bottom - 30}, {screen.right - w, screen.bottom - 30 - h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickerScript::Get().runs.clear();
    ColourParent parent(c.at.x, c.at.y);
    auto button = Make(parent);
    Click(*button);
    ASSERT_EQ(PickerScript::Get().runs.size(), 1u);
    EXPECT_EQ(PickerScript::Get().runs[0].anchor.x, c.anchor.x);
    EXPECT_EQ(PickerScript::Get().runs[0].anchor.y, c.anchor.y);
  }
}

TEST_F(ColorButtonTest, AClickQueuedWhileThePopupOpensDoesNotReachIt) {
  ColourParent parent(50, 50);
  auto button = Make(parent);
  // The second click of a double click is still queued when the first opens
  // the popup.
  button->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  // A sent message is handled at once, ahead of the posted one, so the popup opens with the second
  // press still in the queue.
  button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  // Whatever is still queued is delivered now. A press that had survived the popup would open a
  // second one and make the count 2.
  PumpUntilIdle();
  EXPECT_EQ(PickerScript::Get().runs.size(), 1u);
}

// Each case hovers first and then ends the hover in its own way. Both isHover and the mouse
// capture must be gone afterwards, since a capture left behind would keep other windows from
// getting the mouse.
TEST_F(ColorButtonTest, AFlatButtonDropsItsHoverFrameOnLeavingDisablingOrAHeldButton) {
  struct Case {
    const char* name;
    void (*leave)(CColorButton&);
  } cases[] = {
      {"left", [](CColorButton& b) { controls_test::SendMouse(b.m_hWnd, Mouse::kMove, QPoint(-5, -5)); }},
      {"disabled",
       [](CColorButton& b) {
         // The move that follows lies inside the button, so only its disabled state can end the
         // hover.
         b.EnableWindow(FALSE);
         b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
       }},
      {"held",
       [](CColorButton& b) {
         // The primary button went down elsewhere and is dragged over it.
         BYTE keys[256];
         GetKeyboardState(keys);
         // The high bit marks a key as down. Only this entry of the thread's key state changes,
         // and it is cleared again after the move so that later cases start with the button up.
         keys[VK_LBUTTON] = 0x80;
         SetKeyboardState(keys);
         controls_test::SendMouse(b.m_hWnd, Mouse::kMoveHeld, QPoint(6, 6));
         keys[VK_LBUTTON] = 0;
         SetKeyboardState(keys);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourParent parent(50, 50);
    auto button = Make(parent);
    button->isFlat = 1;
    const QImage plain = controls_test::Grab(button->m_hWnd);
    controls_test::SendMouse(button->m_hWnd, Mouse::kMove, QPoint(5, 5));
    EXPECT_EQ(button->isHover, 1);
    EXPECT_EQ(::GetCapture(), button->m_hWnd);
    const QImage hover = controls_test::Grab(button->m_hWnd);
    EXPECT_NE(hover, plain);
    // The flat frame's upper line reaches the top edge at x = 2, the first pixel there that is not
    // part of the cut corner.
    EXPECT_EQ(controls_test::PixelOf(hover, 2, 0), GetAppColor(3) & 0x00FFFFFF) << "highlight on top";
    c.leave(*button);
    EXPECT_EQ(button->isHover, 0);
    EXPECT_NE(::GetCapture(), button->m_hWnd);
    if (button->IsWindowEnabled()) {
      EXPECT_EQ(controls_test::Grab(button->m_hWnd), plain);
    }
  }
}

TEST_F(ColorButtonTest, PicturesSizeTheButtonAndTakeTheColourInTheirSwatch) {
  // The pictures are declared before the button and so outlive it, which matters because the
  // button keeps pointers to them, as the last checks show.
  FakePicture normal({16, 12}, RGB(0, 255, 0)), hover({16, 12}, RGB(255, 255, 0));
  ColourParent parent(50, 50);
  auto button = Make(parent);
  button->isFlat = 1;  // as on a toolbar: the picture inside the frame
  const RECT swatch{2, 8, 14, 11};
  EXPECT_TRUE(button->SetImages(&normal, nullptr, nullptr, &hover, &swatch));
  RECT window;
  button->GetWindowRect(&window);
  // The flat frame takes 2 pixels on each side, so a picture 16 wide gives a button 20 wide.
  EXPECT_EQ(window.right - window.left, 16 + 4);
  EXPECT_EQ(window.bottom - window.top, 12 + 4);
  button->color = RGB(0, 0, 255);
  QImage face = controls_test::Grab(button->m_hWnd);
  EXPECT_EQ(controls_test::PixelOf(face, 2 + 5, 2 + 2), RGB(0, 255, 0)) << "the picture at the margins";
  // Counted from the picture's corner this is (5, 9), inside the swatch, which covers x from 2 to
  // 13 and y from 8 to 10. The point (5, 2) checked before lies above it.
  EXPECT_EQ(controls_test::PixelOf(face, 2 + 5, 2 + 9), RGB(0, 0, 255)) << "the colour in the swatch";
  button->color = kNoColor;
  face = controls_test::Grab(button->m_hWnd);
  EXPECT_EQ(controls_test::PixelOf(face, 2 + 5, 2 + 9), RGB(0, 255, 0)) << "no colour leaves the picture";

  // A null normal picture clears only that one.
  EXPECT_FALSE(button->SetImages(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(button->normalImage.image, nullptr);
  EXPECT_EQ(button->hoverImage.image, &hover);
  ASSERT_NE(button->swatchRect, nullptr);
  EXPECT_EQ(button->swatchRect->top, 8);
}

}  // namespace
