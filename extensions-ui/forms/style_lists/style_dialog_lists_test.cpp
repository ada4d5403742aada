/*
 * Checks the style dialog's list helpers against combo boxes created on the offscreen platform,
 * reading the results back with window messages. The fixture loads the resource library so that
 * numbered texts resolve, and stands in for the editor's font list through the application
 * neighbours. That callback, the palette and the colour mode are shared by the whole program, so
 * they are put back after use.
 */
#include "extensions-ui/forms/style_lists/style_dialog_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "foundation/drawing/app_colors.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/color_button.h"

namespace {

// Real combo boxes on the offscreen platform, their texts from the
// program's resource library.
class StyleDialogListsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // Without the library the text ids would have no strings behind them to compare.
    UseResourceLibrary();
  }
  void TearDown() override {
    // The callback is global; left set, it would feed its fonts to later tests.
    GetApplicationNeighbours().frameFontNames = nullptr;
    ConfigurationTest::TearDown();
  }
  static std::vector<std::string> Items(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT takes no buffer size, so items read here must stay under 64 characters.
      char16_t text[64] = {};
      ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(pl::ToUtf8(text));
    }
    return items;
  }
  static std::string EditText(HWND combo) {
    char16_t text[64] = {};
    ::GetWindowTextW(combo, text, 64);
    return pl::ToUtf8(text);
  }

  dlgtest::Owner owner_;
};

TEST_F(StyleDialogListsTest, TheParagraphFormatAndSizeListsComeFromTheNumberedTexts) {
  const HWND formats = owner_.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 120, 200);
  ::SendMessageW(formats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"left over"));
  // The item added beforehand must vanish: the fill starts by emptying the box.
  FillParagraphFormatCombo(formats);
  EXPECT_EQ(Items(formats), (std::vector<std::string>{"None", "Paragraph", "Heading 1", "Heading 2", "Heading 3",
                                                      "Heading 4", "Heading 5", "Heading 6", "Preformatted"}));
  std::vector<LRESULT> data;
  for (int i = 0; i < 9; ++i) data.push_back(::SendMessageW(formats, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  // Ties each shown text to its tag id; 88 to 93 are the six headings, which the table derives by
  // adding to TAG_H1.
  EXPECT_EQ(data, (std::vector<LRESULT>{262, 183, 88, 89, 90, 91, 92, 93, 189}));

  const HWND sizes = owner_.Make(u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, 11, 120, 200);
  FillSizeCombo(sizes);
  const std::vector<std::string> items = Items(sizes);
  // Stops here on a short list, since the checks below index up to 21.
  ASSERT_EQ(items.size(), 22u);
  EXPECT_EQ(items[0], "None");
  EXPECT_EQ(items[1], "1");
  EXPECT_EQ(items[8], "+1");
  EXPECT_EQ(items[21], "-7");
}

TEST_F(StyleDialogListsTest, TheFontListShowsEachEntrysFirstNameAndDropsDownWideEnough) {
  // Four entries for four cases: a list cut at its comma, a single name, an empty entry that is
  // dropped, and a leading comma that does not cut.
  GetApplicationNeighbours().frameFontNames = [](CStringArray& names) {
    names.Add(u"Verdana, Arial, Helvetica, sans-serif");
    names.Add(u"Georgia");
    names.Add(u"");
    names.Add(u",Courier");
    return true;
  };
  // The box is just 40 wide, so the width check below can pass only if the list was widened beyond
  // it.
  const HWND fonts = owner_.Make(u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, 12, 40, 200);
  FillFontListCombo(fonts, u"Default Font");
  EXPECT_EQ(Items(fonts), (std::vector<std::string>{"Default Font", "Verdana", "Georgia", ",Courier"}));
  const LRESULT dropped = ::SendMessageW(fonts, CB_GETDROPPEDWIDTH, 0, 0);
  EXPECT_GT(dropped, 40) << "wider than the box for its widest name";
  // A second fill without a first text must leave no "Default Font" behind.
  FillFontListCombo(fonts, nullptr);
  EXPECT_EQ(Items(fonts).front(), "Verdana");
}

TEST_F(StyleDialogListsTest, ATextIsSelectedWhenListedAndElseTyped) {
  const HWND sizes = owner_.Make(u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, 13, 120, 200);
  FillSizeCombo(sizes);
  // None is 0, 1 to 7 take indexes 1 to 7, and +1 starts at 8, so +3 is at 10.
  EXPECT_EQ(SelectComboItemOrSetText(sizes, u"+3"), 10);
  EXPECT_EQ(::SendMessageW(sizes, CB_GETCURSEL, 0, 0), 10);
  EXPECT_EQ(SelectComboItemOrSetText(sizes, u"12px"), -1);
  EXPECT_EQ(EditText(sizes), "12px");
  // A null text skips the search and clears the "12px" typed before.
  EXPECT_EQ(SelectComboItemOrSetText(sizes, nullptr), -1);
  EXPECT_EQ(EditText(sizes), "");
}

TEST_F(StyleDialogListsTest, AColourButtonTakesTheProgramsPaletteAndTheApplicationsColours) {
  CorvelApp app;
  CPalette palette;
  SetAppColorMode(1);
  SetAppPalette(&palette);
  CColorButton button;
  InitColorButtonDefaults(&button);
  EXPECT_EQ(button.palette, &palette);
  EXPECT_EQ(button.customColors, app.customColors);
  // The palette is a local object, so the global pointer to it has to go before the test ends.
  SetAppPalette(nullptr);
  SetAppColorMode(0);
}

}  // namespace
