// The interface driver's pages in the common property sheet, as a printing
// program shows them: the Layout page through the document properties with
// a prompt, the About page through the printer's properties, each a real
// sheet on the offscreen display answered as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dlg/printer_properties.h"
#include "platform/dlg/property_sheet.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/print/winspool.h"
#include "platform/win/windows/top_level.h"
#include "printer/support/devmode/private_devmode.h"
#include "printer/support/ui/about_page.h"
#include "printer/support/ui/layout_page.h"
#include "printer/support/ui/layout_rules.h"
#include "printer/support/ui/testing/document_printer_table.h"

namespace {

using ui_testing::kDocumentPrinter;
using ui_testing::PageOf;

// Goes through the button's own click handling, so the page is notified and can enable or disable
// its fields.
void Click(HWND page, int id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }

// The unit chosen in the list as the user chooses it, with its notification.
void ChooseUnit(HWND page, int unit) {
  // This message alone does not notify the page, which would then keep the sides in the old unit.
  SendDlgItemMessageW(page, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(kUnitList, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(page, kUnitList)));
}

// CB_ERR, which is -1, when nothing is selected.
int Selection(HWND page, int id) { return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0)); }

class PropertyPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Applied settings are kept as preferences, so each test gets a registry folder of its own.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    ui_testing::RegisterDocumentPrinter(false);
  }
  void TearDown() override {
    // Dropped here because it refers to locals of a test that has ended.
    pl::SetDialogAutomation(nullptr);
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // The application's block at a resolution.
  static SkellionDevMode Block(int dpi) {
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    block.dm.dmPrintQuality = static_cast<short>(dpi);
    // A public field counts when its flag is set, so the resolution needs both lines.
    block.dm.dmFields |= kDmPrintQuality;
    return block;
  }

  // The block the printer gives a program that asks for its settings.
  static SkellionDevMode NextDefaultBlock() {
    SkellionDevMode next{};
    // With the output flag alone no sheet is shown, and the block reflects the preferences stored
    // so far. A failure is recorded, but the block is still returned, because a function with a
    // result cannot use ASSERT.
    EXPECT_EQ(
        DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kDocumentPrinter), &next.dm, nullptr, DM_OUT_BUFFER),
        IDOK);
    return next;
  }

  // Shows the Layout sheet over the block; the automation gets the sheet and
  // its page.
  template <typename OnPage>
  LONG Prompt(SkellionDevMode& input, SkellionDevMode& output, OnPage onPage) {
    // The lambda refers to `onPage`, which lives as long as this call. That is enough because the
    // sheet is modal, but no other dialog may open after the return until a new automation is set.
    // `onPage` has to close the sheet, or the call does not come back.
    pl::SetDialogAutomation([&](HWND sheet) { onPage(sheet, PageOf(sheet)); });
    return DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kDocumentPrinter), &output.dm, &input.dm,
                               DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  }

  pl::ScratchFolder scratch_{"property-pages"};
};

TEST_F(PropertyPagesTest, LayoutPageShowsTheApplicationsBlock) {
  SkellionDevMode input = Block(300), output{};
  std::u16string title, width, height;
  // The starting values are the opposite of what is expected, so the test fails if the automation
  // never ran.
  bool standard = false, portrait = false, listOn = false, editsOff = false, noApply = false, pictures = false;
  int paper = -1, unit = -1;
  // The values are gathered while the sheet is open and compared afterwards, when its windows are
  // gone.
  const LONG answer = Prompt(input, output, [&](HWND sheet, HWND page) {
    title = dlgtest::TextOf(sheet);
    noApply = GetDlgItem(sheet, ID_APPLY_NOW) == nullptr;
    standard = IsDlgButtonChecked(page, kStandardButton) == BST_CHECKED;
    portrait = IsDlgButtonChecked(page, kPortraitButton) == BST_CHECKED;
    // Paper list and custom fields exclude each other: with a standard paper the list is on and
    // the fields are off.
    listOn = IsWindowEnabled(GetDlgItem(page, kPaperList)) != FALSE;
    editsOff = !IsWindowEnabled(GetDlgItem(page, kCustomWidthEdit)) && !IsWindowEnabled(GetDlgItem(page, kUnitList));
    paper = Selection(page, kPaperList);
    unit = Selection(page, kUnitList);
    width = dlgtest::TextOf(GetDlgItem(page, kCustomWidthEdit));
    height = dlgtest::TextOf(GetDlgItem(page, kCustomHeightEdit));
    pictures = SendDlgItemMessageW(page, 102, STM_GETICON, 0, 0) && SendDlgItemMessageW(page, 103, STM_GETICON, 0, 0);
    SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(title, u"Orvanel Skellion Properties");
  EXPECT_TRUE(noApply);
  // Letter, the seventh standard paper, with the custom 4 by 6 inches.
  EXPECT_TRUE(standard);
  EXPECT_TRUE(portrait);
  EXPECT_TRUE(listOn);
  EXPECT_TRUE(editsOff);
  // Counted from zero, so the seventh entry is 6.
  EXPECT_EQ(paper, 6);
  EXPECT_EQ(unit, kLayoutInches);
  EXPECT_EQ(width, u"4");
  EXPECT_EQ(height, u"6");
  EXPECT_TRUE(pictures);
}

TEST_F(PropertyPagesTest, SwitchingToMillimetresShowsTheSidesInThem) {
  SkellionDevMode input = Block(300), output{};
  std::u16string width, height;
  bool customOn = false;
  Prompt(input, output, [&](HWND sheet, HWND page) {
    // Needed first, as the sheet opens with a standard paper and the custom fields disabled.
    Click(page, kCustomButton);
    customOn = IsWindowEnabled(GetDlgItem(page, kCustomWidthEdit)) && !IsWindowEnabled(GetDlgItem(page, kPaperList));
    ChooseUnit(page, kLayoutMillimetres);
    width = dlgtest::TextOf(GetDlgItem(page, kCustomWidthEdit));
    height = dlgtest::TextOf(GetDlgItem(page, kCustomHeightEdit));
    SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(customOn);
  // 4 and 6 inches times 25.4.
  EXPECT_EQ(width, u"101.6");
  EXPECT_EQ(height, u"152.4");
}

// One run of the sheet: what is typed, how a question is answered, and what must come of it. The
// sides are text because they go into the edit fields as a user types them.
struct ApplyCase {
  const char* name;
  const char16_t* width;  // millimetres
  const char16_t* height;
  int dpi;
  bool standard;
  int answer;  // to a question
  // The first words of the box shown and its caption, or none.
  const char16_t* shown;
  // Null together with `shown` when no box may appear.
  const char16_t* caption;
  // Also tells how the sheet ends: applied closes it with OK, anything else leaves it open.
  bool applied;
  std::uint32_t customWidth;  // when applied
};

// Covers both sides of each limit and both answers. 300 by 420 answered No is not applied, while
// 200 by 440 answered Yes is. A side of 70 mm is refused outright as a custom size, but becomes 75
// mm when a standard paper is chosen.
TEST_F(PropertyPagesTest, ApplyingAsksRefusesOrRaisesAsTheSizeCalls) {
  const ApplyCase cases[] = {
      {"300 by 420 at 300 dpi is large", u"300", u"420", 300, false, IDNO, u"The Custom Page Size and Resolution",
       u"Large Page Size and Resolution", false, 0},
      {"297 by 420 at 300 dpi is not", u"297", u"420", 300, false, IDNO, nullptr, nullptr, true, 297000},
      {"440 mm at 300 dpi is too long", u"200", u"440", 300, false, IDYES, u"The Custom Page Size is larger",
       u"Large Page Size and Resolution", true, 200000},
      {"440 mm at 299 dpi is not", u"200", u"440", 299, false, IDNO, nullptr, nullptr, true, 200000},
      {"70 mm is refused as a custom size", u"70", u"100", 300, false, IDOK, u"The Custom Page Size you entered",
       u"Invalid Custom Page Size", false, 0},
      {"70 mm is raised with a standard paper", u"70", u"100", 300, true, IDOK, nullptr, nullptr, true, 75000},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the boxes counted below belong to this case alone.
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    // An earlier case that was applied has changed the preferences this block is built from. That
    // does no harm, because each case sets the button, the unit and both sides itself.
    SkellionDevMode input = Block(c.dpi), output{};
    bool stayedOpen = false;
    const LONG answer = Prompt(input, output, [&](HWND sheet, HWND page) {
      Click(page, kCustomButton);
      ChooseUnit(page, kLayoutMillimetres);
      SetDlgItemTextW(page, kCustomWidthEdit, c.width);
      SetDlgItemTextW(page, kCustomHeightEdit, c.height);
      // Clicked after the sides are typed, so the page holds a size that is too small while a
      // standard paper is chosen.
      if (c.standard) Click(page, kStandardButton);
      SendMessageW(sheet, WM_COMMAND, IDOK, 0);
      // OK may have destroyed the window already, or ended the dialog with the window still there,
      // so both are asked.
      stayedOpen = IsWindow(sheet) && !pl::DialogEnded(sheet);
      // A sheet that refused has to be cancelled, or the prompt would wait for ever; hence
      // IDCANCEL for such cases below.
      if (stayedOpen) SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(answer, c.applied ? IDOK : IDCANCEL);
    EXPECT_EQ(stayedOpen, !c.applied);
    if (c.shown) {
      // Stops the test at a wrong count, since the first box is read next.
      ASSERT_EQ(boxes.Shown().size(), 1u);
      // A search from the end limited to position 0 finds the words just when the text begins with
      // them, so the rest of the message is left open.
      EXPECT_EQ(boxes.Shown()[0].text.rfind(c.shown, 0), 0u)
          << std::string(boxes.Shown()[0].text.begin(), boxes.Shown()[0].text.end());
      EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
    } else {
      EXPECT_TRUE(boxes.Shown().empty());
    }
    if (c.applied) {
      // In thousandths of a millimetre: the 70 mm kept beside a standard paper comes out as 75000.
      EXPECT_EQ(output.extra.customWidth, c.customWidth);
    }
  }
}

// Follows one custom page of 120 by 180 mm from the sheet to the output block, then through the
// preferences to the next default block, and at last to a device context.
TEST_F(PropertyPagesTest, OkGivesTheNextJobItsPaper) {
  SkellionDevMode input = Block(300), output{};
  ASSERT_EQ(Prompt(input, output,
                   [&](HWND sheet, HWND page) {
                     Click(page, kCustomButton);
                     // Before the sides, since a change of unit would convert whatever the fields
                     // hold.
                     ChooseUnit(page, kLayoutMillimetres);
                     SetDlgItemTextW(page, kCustomWidthEdit, u"120");
                     SetDlgItemTextW(page, kCustomHeightEdit, u"180");
                     SendMessageW(sheet, WM_COMMAND, IDOK, 0);
                   }),
            IDOK);
  EXPECT_EQ(output.dm.dmPaperSize, 256);
  // The public part counts in tenths of a millimetre, the private part in thousandths: 1200 here
  // is 120000 below.
  EXPECT_EQ(output.dm.dmPaperWidth, 1200);
  EXPECT_EQ(output.dm.dmPaperLength, 1800);

  // The printer's next default block has the page, and the driver prints on it.
  const SkellionDevMode next = NextDefaultBlock();
  EXPECT_EQ(next.extra.pageWidth, 120000u);
  EXPECT_EQ(next.extra.pageHeight, 180000u);
  HDC dc = CreateDCW(nullptr, kDocumentPrinter, nullptr, &next.dm);
  ASSERT_NE(dc, nullptr);
  // HORZSIZE and VERTSIZE are whole millimetres, so 120000 in the block must read as 120.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 120);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 180);
  DeleteDC(dc);
}

TEST_F(PropertyPagesTest, CancelLeavesTheOutputAndThePreferences) {
  SkellionDevMode input = Block(300), output{};
  EXPECT_EQ(Prompt(input, output,
                   [&](HWND sheet, HWND page) {
                     Click(page, kCustomButton);
                     // The sheet opens in inches, so this would be stored as 127000 if it got
                     // through.
                     SetDlgItemTextW(page, kCustomWidthEdit, u"5");
                     SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
                   }),
            IDCANCEL);
  // The output began as all zeros, and a block that was written would have its size here.
  EXPECT_EQ(output.dm.dmSize, 0);
  const SkellionDevMode next = NextDefaultBlock();
  // Still the default 4 inches, 4 times 25400.
  EXPECT_EQ(next.extra.customWidth, 101600u);
}

TEST_F(PropertyPagesTest, ForeignBlockOpensNoSheet) {
  SkellionDevMode input = Block(300), output{};
  // The block is good but for this size, so the size alone has to cause the refusal.
  input.dm.dmDriverExtra = 16;
  bool shown = false;
  // An error is negative, which keeps it apart from IDOK and IDCANCEL.
  EXPECT_LT(Prompt(input, output,
                   [&](HWND sheet, HWND) {
                     // Not expected to run; if a sheet opens after all, it is noted and closed so
                     // that the test does not hang.
                     shown = true;
                     SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
                   }),
            0);
  EXPECT_FALSE(shown);
}

TEST_F(PropertyPagesTest, PrinterPropertiesShowAbout) {
  HANDLE printer = nullptr;
  // This route takes a printer handle instead of a name, and the test closes it after the sheet
  // has gone.
  ASSERT_TRUE(OpenPrinterW(kDocumentPrinter, &printer, nullptr));
  std::u16string title, version;
  bool hasIcon = false;
  // Reads the sheet's title and icon from the frame and the version from the page inside it, then
  // ends the sheet with OK.
  pl::SetDialogAutomation([&](HWND sheet) {
    title = dlgtest::TextOf(sheet);
    version = dlgtest::TextOf(GetDlgItem(PageOf(sheet), kVersionEdit));
    hasIcon = SendMessageW(sheet, WM_GETICON, ICON_BIG, 0) != 0;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, printer));
  ClosePrinter(printer);
  EXPECT_EQ(title, u"Orvanel Skellion Properties");
  EXPECT_EQ(version, u"Orvanel Skellion 2.01.2300.0");
  EXPECT_TRUE(hasIcon) << "the header's printer picture";
}

// Brings up the same refusal under several locales and compares the caption. The Dutch case
// expects the English caption, so a language without texts of its own falls back to English.
TEST_F(PropertyPagesTest, TheRefusalSpeaksTheUsersLanguage) {
  const struct {
    const char* locale;
    const char16_t* caption;
  } kCases[] = {
      {"de_DE.UTF-8", u"Ungültige benutzerdefinierte Papiergröße"},
      {"es_ES.UTF-8", u"Tamaño de página personalizado no válido"},
      {"fr_CA.UTF-8", u"Taille de page personnalisée non valide"},
      {"it_IT.UTF-8", u"Formato pagina personalizzato non valido"},
      {"ja_JP.UTF-8", u"無効なユーザー定義サイズ"},
      {"ko_KR.UTF-8", u"잘못된 사용자 지정 용지 크기"},
      {"nl_NL.UTF-8", u"Invalid Custom Page Size"},
  };
  const char* saved = std::getenv("LC_ALL");
  // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
  const std::string restore = saved ? saved : "";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    // Set before the sheet opens, so that its texts are looked up under this locale.
    setenv("LC_ALL", c.locale, 1);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    SkellionDevMode input = Block(300), output{};
    Prompt(input, output, [&](HWND sheet, HWND page) {
      Click(page, kCustomButton);
      ChooseUnit(page, kLayoutMillimetres);
      // The width alone is enough: 70 mm is under the minimum, while the height keeps its
      // converted value.
      SetDlgItemTextW(page, kCustomWidthEdit, u"70");
      SendMessageW(sheet, WM_COMMAND, IDOK, 0);
      // The refusal leaves the sheet open, so it is cancelled; nothing is stored, and the next
      // locale starts from the same defaults.
      SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
  }
  // A variable that was not set is removed again, not left behind as an empty one.
  if (saved) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
