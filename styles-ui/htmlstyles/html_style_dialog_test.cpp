// The HTML style dialog on its template: what it shows of a style and what
// OK keeps; the placeholders stand for no font and no size, the paragraph
// controls follow the kind, the tag menu toggles the other tags, and a
// refused colour or an empty name keeps the dialog open.
#include "styles-ui/htmlstyles/html_style_dialog.h"

#include <gtest/gtest.h>

#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "styles-ui/sheet/testing/style_sheet_dialog_test.h"

namespace {

class HStyleDialogTest : public StyleSheetDialogTest {
 protected:
  static bool Enabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  static bool Checked(CWnd& dialog, int id) { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
  static void Press(CWnd& dialog, int id) { ::SendMessageW(::GetDlgItem(dialog.m_hWnd, id), BM_CLICK, 0, 0); }
  static HStyle Heading() {
    HStyle style;
    style.name = u"Heading";
    style.font = u"Courier";
    style.size = u"+2";
    style.color = u"#ff0000";
    style.tags = (1u << 1) | (1u << 7);
    style.format = 3;
    style.align = 2;
    return style;
  }
};

TEST_F(HStyleDialogTest, TheDialogShowsTheStyleAndOkKeepsWhatItLeft) {
  HStyleNewDialog dialog(nullptr, Heading());
  RunModal<HStyleNewDialog>(dialog, [&](HStyleNewDialog& shown) {
    EXPECT_EQ(TextOf(shown, HStyleNewDialog::kNameField), u"Heading");
    EXPECT_EQ(TextOf(shown, HStyleNewDialog::kFontBox), u"Courier");
    EXPECT_EQ(TextOf(shown, HStyleNewDialog::kSizeBox), u"+2");
    EXPECT_EQ(TextOf(shown, HStyleNewDialog::kColorField), u"#ff0000");
    EXPECT_FALSE(Checked(shown, HStyleNewDialog::kBoldBox));
    EXPECT_TRUE(Checked(shown, HStyleNewDialog::kItalicBox));
    EXPECT_TRUE(Checked(shown, HStyleNewDialog::kParagraphButton));
    EXPECT_TRUE(Checked(shown, HStyleNewDialog::kCenterButton));
    EXPECT_TRUE(Checked(shown, HStyleNewDialog::kReplaceBox));
    EXPECT_EQ(::SendMessageW(::GetDlgItem(shown.m_hWnd, HStyleNewDialog::kFormatBox), CB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(Enabled(shown, HStyleNewDialog::kFormatBox));

    // The tag menu's items toggle the other tags: code off, keyboard on.
    Click(shown, static_cast<int>(HStyleNewDialog::TagCommand(7)));
    Click(shown, static_cast<int>(HStyleNewDialog::TagCommand(10)));
    // The menu shows them checked as they now are.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(HStyleNewDialog::kTagMenu));
    HMENU tags = ::GetSubMenu(menu.m_hMenu, 0);
    shown.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tags), 0);
    EXPECT_TRUE(::GetMenuState(tags, HStyleNewDialog::TagCommand(10), MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(::GetMenuState(tags, HStyleNewDialog::TagCommand(7), MF_BYCOMMAND) & MF_CHECKED);
    Press(shown, HStyleNewDialog::kBoldBox);
    Press(shown, HStyleNewDialog::kReplaceBox);
    // The placeholder entries stand for none.
    TypeInto(shown, HStyleNewDialog::kFontBox, LookupNumberedString(4037));
    TypeInto(shown, HStyleNewDialog::kSizeBox, LookupNumberedString(4037));
    // A selection style greys the paragraph's controls.
    Press(shown, HStyleNewDialog::kSelectionButton);
    EXPECT_FALSE(Enabled(shown, HStyleNewDialog::kFormatBox));
    EXPECT_FALSE(Enabled(shown, HStyleNewDialog::kLeftButton));
    Click(shown, IDOK);
  });
  const HStyle& kept = dialog.Style();
  EXPECT_EQ(kept.name, CString(u"Heading"));
  EXPECT_TRUE(kept.font.IsEmpty());
  EXPECT_TRUE(kept.size.IsEmpty());
  EXPECT_EQ(kept.color, CString(u"#ff0000"));
  EXPECT_EQ(kept.tags, (1u << 0) | (1u << 1) | (1u << 10));
  EXPECT_TRUE(kept.selectionStyle);
  EXPECT_FALSE(kept.replace);
  // Kept as the dialog had them; a selection style never writes them.
  EXPECT_EQ(kept.format, 3);
  EXPECT_EQ(kept.align, 2);
  EXPECT_EQ(FormatHStyles({kept}), CString(u"<qv:style name=\"Heading\" type=\"char\" apply=\"add\" color=\"#ff0000\" "
                                           u"bold italic keyboard />\n"));
}

TEST_F(HStyleDialogTest, AnEmptyNameOrARefusedColourKeepsTheDialogOpen) {
  HStyleNewDialog dialog(nullptr, Heading());
  RunModal<HStyleNewDialog>(dialog, [&](HStyleNewDialog& shown) {
    TypeInto(shown, HStyleNewDialog::kNameField, u"  ");
    Click(shown, IDOK);
    EXPECT_FALSE(pl::DialogEnded(shown.m_hWnd)) << "no name";
    ASSERT_EQ(boxes_.size(), 1u);
    TypeInto(shown, HStyleNewDialog::kNameField, u"Named");
    TypeInto(shown, HStyleNewDialog::kColorField, u"#zz");
    Click(shown, IDOK);
    EXPECT_FALSE(pl::DialogEnded(shown.m_hWnd)) << "a refused colour";
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(TextOf(shown, HStyleNewDialog::kColorField), u"#ff0000") << "the last good colour is back";
    Click(shown, IDOK);
    EXPECT_TRUE(pl::DialogEnded(shown.m_hWnd));
  });
  EXPECT_EQ(dialog.Style().name, CString(u"Named"));
  EXPECT_EQ(dialog.Style().color, CString(u"#ff0000"));
}

// The justify alignment a file may hold has no button: it stays unless
// another is chosen.
TEST_F(HStyleDialogTest, AJustifiedStyleStaysJustified) {
  HStyle justified = Heading();
  justified.align = 4;
  HStyleNewDialog dialog(nullptr, justified);
  RunModal<HStyleNewDialog>(dialog, [&](HStyleNewDialog& shown) {
    EXPECT_FALSE(Checked(shown, HStyleNewDialog::kLeftButton) || Checked(shown, HStyleNewDialog::kCenterButton) ||
                 Checked(shown, HStyleNewDialog::kRightButton));
    Click(shown, IDOK);
  });
  EXPECT_EQ(dialog.Style().align, 4);
}

}  // namespace
