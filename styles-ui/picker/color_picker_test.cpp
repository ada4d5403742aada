/*
 * Drives real modal popups with mouse, key and command messages, and checks the shared palette and
 * the grid arithmetic behind them. Run arms the test's steps and then calls DoModal, so the steps
 * act while the popup is open and the result is compared afterwards. The palette is shared by the
 * whole run, so the fixture resets it before and after each test. Steps whose click should count
 * first wait out the time of the opening click.
 */
#include "styles-ui/picker/color_picker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "images/store/url_object_store.h"
#include "platform/afx/win_app.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/color_font_dialogs.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_text.h"
#include "styles-ui/picker/color_palettes.h"
#include "styles-ui/picker/palette_state.h"
#include "styles-ui/picker/picker_grid.h"
#include "styles-ui/picker/picker_runs.h"

namespace {

class ColorPickerTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Choosing a palette writes to the settings, so they are pointed at the fixture's scratch
    // directory and at a key of their own.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Picker Test");
    UseResourceLibrary();
    LoadStringTables();
    SetURLObjectStore(&store_);
    // A fresh palette has id 0 and no colours, which makes the next picker read the settings again
    // instead of keeping the last test's choice.
    SharedPickerPalette() = PickerPalette();
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // The store is a member of this fixture, so the global pointer to it is cleared before the
    // fixture goes.
    SetURLObjectStore(nullptr);
    SharedPickerPalette() = PickerPalette();
    pl::AppProfile().SetRegistryKey(u"", u"");
    ConfigurationTest::TearDown();
  }

  // Runs a picker over the colour; the steps act on the open popup.
  INT_PTR Run(COLORREF current, const std::function<void(HWND)>& steps) {
    CColorPicker picker(nullptr, current, nullptr, nullptr);
    picker.SetAnchor(100, 80);
    pl::SetDialogAutomation([&](HWND popup) {
      steps(popup);
      // Cancels a popup that the steps left open, as DoModal would otherwise not return. The
      // checks come first because a step may already have ended it or destroyed its window.
      if (::IsWindow(popup) && !pl::DialogEnded(popup)) ::SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR result = picker.DoModal();
    // Copied out because the picker is gone once this method returns, and tests ask about it
    // later.
    noColor_ = picker.NoColorChosen();
    return result;
  }
  static void Mouse(HWND popup, UINT message, int x, int y) {
    ::SendMessageW(popup, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  static SIZE ClientSize(HWND popup) {
    RECT client;
    ::GetClientRect(popup, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return SIZE{client.right, client.bottom};
  }
  // Waits 270 ms: the 250 in which a release counts as the opening click, and 20 to be clearly
  // past them.
  static void WaitOutOpeningClick() { ::Sleep(CColorPicker::kOpeningClickTime + 20); }

  CorvelURLObjectStore store_;
  bool noColor_ = false;
};

TEST_F(ColorPickerTest, PopupSizeFollowsThePaletteRows) {
  // The width is 21 * 10 - 1 = 209 for each palette. The height is rows * 10 + 23, so 12 rows give
  // 143 and 13 give 153; a 13th row is needed from the 253rd colour on.
  const struct {
    int palette;
    int rows;
    SIZE client;
  } cases[] = {{kPaletteColorCubes, 12, {209, 143}},
               {kPaletteContinuousTone, 12, {209, 143}},
               {kPaletteMacOS, 13, {209, 153}},
               {kPaletteGreyRamp, 13, {209, 153}}};
  for (const auto& c : cases) {
    // Applied before the popup opens: once an id is set, opening a picker doesn't go back to the
    // stored palette.
    ApplyPaletteCommand(c.palette);
    EXPECT_EQ(SharedPickerPalette().rows, c.rows) << c.palette;
    SIZE shown{};
    Run(RGB(0, 0, 0), [&](HWND popup) { shown = ClientSize(popup); });
    EXPECT_EQ(shown.cx, c.client.cx) << c.palette;
    EXPECT_EQ(shown.cy, c.client.cy) << c.palette;
  }
}

TEST_F(ColorPickerTest, TheOpeningClickPicksNothingALaterOneItsCell) {
  // The point (35, 30) is column 3 of row 0, so cell 3. The same release is sent twice, and only
  // the wait between them changes what it does; the first must arrive within 250 ms of the
  // opening.
  const INT_PTR result = Run(RGB(0, 0, 0), [](HWND popup) {
    Mouse(popup, WM_MOUSEMOVE, 35, 30);
    Mouse(popup, WM_LBUTTONUP, 35, 30);
    EXPECT_FALSE(pl::DialogEnded(popup)) << "released within 250 ms";
    WaitOutOpeningClick();
    Mouse(popup, WM_LBUTTONUP, 35, 30);
  });
  EXPECT_EQ(result, static_cast<INT_PTR>(CColorPicker::kPickedFlag | BuiltInPalette(kPaletteColorCubes)[3]));
}

TEST_F(ColorPickerTest, HoverShowsTheCellAndEmptyCellsAreBlackAndPickNothing) {
  ApplyPaletteCommand(kPaletteGreyRamp);
  std::vector<std::u16string> texts;
  const INT_PTR result = Run(RGB(0, 0, 0), [&](HWND popup) {
    WaitOutOpeningClick();
    const HWND text = ::GetDlgItem(popup, CColorPicker::kHoverText);
    // Column 1 of row 0, so cell 1.
    Mouse(popup, WM_MOUSEMOVE, 15, 30);
    texts.push_back(dlgtest::TextOf(text));
    // Column 10 and row (150 - 24) / 10 = 12 make cell 12 * 21 + 10 = 262, which lies past the
    // ramp's colours. The hover text then shows the black that CellColor gives for such a cell,
    // though a click there picks nothing.
    Mouse(popup, WM_MOUSEMOVE, 100, 150);  // the last row's empty cells
    texts.push_back(dlgtest::TextOf(text));
    Mouse(popup, WM_LBUTTONUP, 100, 150);
    EXPECT_FALSE(pl::DialogEnded(popup)) << "an empty cell holds no colour";
    Mouse(popup, WM_LBUTTONUP, 5, 150);
  });
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"#FEFEFE", u"#000000"}));
  // Column 0 of row 12 is cell 12 * 21 = 252. The greys fall by one a cell, as cell 1 is 0xFE, so
  // this one is 255 - 252 = 3.
  EXPECT_EQ(result, static_cast<INT_PTR>(CColorPicker::kPickedFlag | RGB(3, 3, 3))) << "cell 252";
}

TEST_F(ColorPickerTest, SwitchingBetweenPalettesResizesTheOpenPopup) {
  std::vector<SIZE> sizes;
  std::vector<int> ids;
  Run(RGB(0, 0, 0), [&](HWND popup) {
    // The second kPaletteMacOS chooses the current palette again and must leave the popup as it
    // is. The toggle comes last and must change neither the id nor the size.
    for (const int command : {kPaletteMacOS, kPaletteMacOS, kPaletteColorCubes, kPaletteWebSafeToggle}) {
      ::SendMessageW(popup, WM_COMMAND, static_cast<WPARAM>(command), 0);
      sizes.push_back(ClientSize(popup));
      ids.push_back(SharedPickerPalette().id);
    }
  });
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[0].cy, 153);
  EXPECT_EQ(sizes[1].cy, 153);
  EXPECT_EQ(sizes[2].cy, 143);
  EXPECT_EQ(ids, (std::vector<int>{kPaletteMacOS, kPaletteMacOS, kPaletteColorCubes, kPaletteColorCubes}));
  EXPECT_TRUE(SharedPickerPalette().webSafe);
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Color Picker", u"palette ID", 0), static_cast<UINT>(kPaletteColorCubes));
  // The default asked for is 0, so a 1 can only come from a stored value.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Color Picker", u"webSafe", 0), 1u);
}

TEST_F(ColorPickerTest, WebSafeSnappingShowsAndReturnsSnappedColours) {
  // The settings are written directly and not through ApplyPaletteCommand, so the shared palette
  // still has id 0 and the picker has to load both values itself when it opens.
  pl::AppProfile().WriteProfileInt(u"Color Picker", u"webSafe", 1);
  pl::AppProfile().WriteProfileInt(u"Color Picker", u"palette ID", kPaletteGreyRamp);
  std::u16string shown;
  const INT_PTR result = Run(RGB(0, 0, 0), [&](HWND popup) {
    WaitOutOpeningClick();
    Mouse(popup, WM_MOUSEMOVE, 35, 30);  // grey 0xFC
    shown = dlgtest::TextOf(::GetDlgItem(popup, CColorPicker::kHoverText));
    Mouse(popup, WM_LBUTTONUP, 35, 30);
  });
  EXPECT_EQ(SharedPickerPalette().id, kPaletteGreyRamp) << "the stored palette";
  // Web-safe levels are 0x33 apart: 0xFC is 3 away from 0xFF and 0x30 away from 0xCC, so it snaps
  // up. The text and the result must agree on the snapped colour.
  EXPECT_EQ(shown, u"#FFFFFF");
  EXPECT_EQ(result, static_cast<INT_PTR>(CColorPicker::kPickedFlag | RGB(0xFF, 0xFF, 0xFF)));
}

TEST_F(ColorPickerTest, NoColourAndCancelEndThePopup) {
  const INT_PTR none = Run(RGB(1, 2, 3), [](HWND popup) {
    WaitOutOpeningClick();
    RECT button;
    ::GetWindowRect(::GetDlgItem(popup, CColorPicker::kNoColorButton), &button);
    // A point 5 pixels inside the button, turned into the popup's client coordinates. The release
    // goes to the popup and not to the button, because the popup keeps the mouse and finds the
    // button under the point.
    POINT at{button.left + 5, button.top + 5};
    ::ScreenToClient(popup, &at);
    Mouse(popup, WM_LBUTTONUP, at.x, at.y);
  });
  // The current colour comes back without the picked flag in its top byte; NoColorChosen tells the
  // caller what it means.
  EXPECT_EQ(none, static_cast<INT_PTR>(RGB(1, 2, 3)));
  EXPECT_TRUE(noColor_);
  const INT_PTR cancelled = Run(RGB(1, 2, 3), [](HWND popup) {
    WaitOutOpeningClick();
    Mouse(popup, WM_LBUTTONUP, 2, 12);  // the strip, left of every button
  });
  // IDCANCEL is 2, a value that a picked colour can't have: even RGB(2, 0, 0) comes back with 0x02
  // in its top byte.
  EXPECT_EQ(cancelled, IDCANCEL);
  EXPECT_FALSE(noColor_);
}

// The keys go through the popup's own loop, as the user's keys do: each
// step posts them and lets the loop run, which offers them to the windows
// of the application's thread first.
TEST_F(ColorPickerTest, KeysOnTheButtonsActAsTheirClicks) {
  CWinApp application;
  // A key let go on the no-colour button; a Cancel behind it would end a
  // popup that the key left open.
  CColorPicker none(nullptr, RGB(1, 2, 3), nullptr, nullptr);
  none.SetAnchor(100, 80);
  pl::SetDialogAutomation([&](HWND popup) {
    WaitOutOpeningClick();
    const HWND button = ::GetDlgItem(popup, CColorPicker::kNoColorButton);
    ::SetFocus(button);
    ::PostMessageW(button, WM_KEYUP, 'A', 0);
    ::PostMessageW(popup, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(none.DoModal(), static_cast<INT_PTR>(RGB(1, 2, 3)));
  EXPECT_TRUE(none.NoColorChosen());

  // Space on the system dialog button opens that dialog over the hidden
  // popup, whose colour comes back marked as picked.
  CColorPicker picker(nullptr, RGB(1, 2, 3), nullptr, nullptr);
  picker.SetAnchor(100, 80);
  HWND popup = nullptr;
  bool popupHidden = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The automation is called for two dialogs, first the popup and then the system dialog that
    // the posted key opens. The popup's handle, still null on the first call, tells them apart.
    if (!popup) {
      popup = dialog;
      WaitOutOpeningClick();
      const HWND button = ::GetDlgItem(popup, CColorPicker::kSystemDialogButton);
      ::SetFocus(button);
      ::PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
      // Returns with the key only posted, so that the popup's loop can run and take it.
      return;
    }
    popupHidden = !::IsWindowVisible(popup);
    ::SetDlgItemTextW(dialog, kColorRedBox, u"200");
    ::SetDlgItemTextW(dialog, kColorBlueBox, u"7");
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // Red and blue were typed in, while green keeps the 2 of the current colour that the system
  // dialog started from.
  EXPECT_EQ(picker.DoModal(), static_cast<INT_PTR>(CColorPicker::kPickedFlag | RGB(200, 2, 7)));
  EXPECT_TRUE(popupHidden);
  EXPECT_FALSE(picker.NoColorChosen());
}

TEST_F(ColorPickerTest, CellsUnderPointsClampIntoTheGrid) {
  // Points 9 and 10 pixels along fall on either side of a cell's edge: (10, 34) is column 1 of row
  // 1, cell 22. Points outside clamp: x 300 gives column 20, and y 900 gives the last row, which
  // starts at cell 11 * 21 = 231 with 12 rows and at 252 with 13.
  const struct {
    POINT at;
    int rows;
    int cell;
  } cases[] = {{{0, 24}, 12, 0},    {{9, 33}, 12, 0},    {{10, 34}, 12, 22},  {{208, 30}, 12, 20},
               {{300, 30}, 12, 20}, {{5, 900}, 12, 231}, {{5, 900}, 13, 252}, {{55, 152}, 13, 257}};
  for (const auto& c : cases) EXPECT_EQ(PickerCellAt(c.at, c.rows), c.cell) << c.at.x << "," << c.at.y;
  // Cell 22 has its square at 10, 34 to 19, 43, and the frame lies one pixel outside it on each
  // side.
  const RECT frame = PickerCellFrame(22);
  EXPECT_EQ(frame.left, 9);
  EXPECT_EQ(frame.top, 33);
  EXPECT_EQ(frame.right, 20);
  EXPECT_EQ(frame.bottom, 44);
}

TEST_F(ColorPickerTest, APaletteFileIsUsedOnlyWhenItReadsWell) {
  // The length of 14 is given because the data holds zero bytes, at which a plain literal would
  // end. The two files differ only in their second byte.
  scratch_.Write("good.aco", std::string("\0\1\0\1\0\0\x12\0\x34\0\x56\0\0\0", 14));
  scratch_.Write("bad.aco", std::string("\0\2\0\1\0\0\x12\0\x34\0\x56\0\0\0", 14));
  CColorPicker::SetPaletteFile(CString(pl::FromNative(scratch_ / "bad.aco")));
  PreparePickerPalette();
  EXPECT_EQ(SharedPickerPalette().id, kPaletteColorCubes) << "refused: the stored palette";
  // Reset because a palette that already has colours stops the file from being tried.
  SharedPickerPalette() = PickerPalette();
  CColorPicker::SetPaletteFile(CString(pl::FromNative(scratch_ / "good.aco")));
  PreparePickerPalette();
  EXPECT_EQ(SharedPickerPalette().id, kPaletteFromFile);
  EXPECT_EQ(SharedPickerPalette().colours, std::vector<COLORREF>{RGB(0x12, 0x34, 0x56)});
  // One colour still takes a whole row: (1 + 20) / 21 = 1.
  EXPECT_EQ(SharedPickerPalette().rows, 1);
}

TEST_F(ColorPickerTest, TheViewCommandsPickerIsCentredOnItsAnchor) {
  RECT placed{};
  // RunColorPickerAt makes its own picker, so the automation is armed here and not through Run.
  // The click at (5, 30) is in cell 0.
  pl::SetDialogAutomation([&](HWND popup) {
    ::GetWindowRect(popup, &placed);
    WaitOutOpeningClick();
    Mouse(popup, WM_LBUTTONUP, 5, 30);
  });
  // Starts as a colour other than the expected one, so that an answer that is never written shows.
  COLORREF chosen = RGB(9, 9, 9);
  EXPECT_EQ(RunColorPickerAt(nullptr, POINT{400, 300}, RGB(0, 0, 0), &chosen), IDOK);
  // The result is plain black: the picked flag is masked off before the colour reaches the caller.
  EXPECT_EQ(chosen, RGB(0, 0, 0));
  EXPECT_NEAR((placed.left + placed.right) / 2, 400, 3);
  EXPECT_NEAR((placed.top + placed.bottom) / 2, 300, 3);
}

}  // namespace
