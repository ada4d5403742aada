// The style drop-down's list filled in idle passes in a real combo box on
// the offscreen platform, with the style panel's class names as a double;
// and what its entries preview: heading rules, font-size limits and a text
// colour that stands out from its background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/view/services/view_services_double.h"
#include "engine/view/styles/style_entries.h"
#include "engine/view/styles/style_preview_colors.h"
#include "engine/view/styles/wysiwyg_css_combo.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Returns its own vector by reference, so a test can set the names after the combo box has been
// constructed.
class NamesDouble : public StyleClassNames {
 public:
  const std::vector<CString>& ClassNames() const override { return names; }
  // Replaces the earlier names; Make(3) gives class0, class1 and class2.
  void Make(int count) {
    names.clear();
    for (int i = 0; i < count; ++i)
      names.push_back(CString(u"class" + std::u16string(pl::FromUtf8(std::to_string(i)))));
  }
  std::vector<CString> names;
};

class StyleComboTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  // The combo box takes the names in its constructor, so names_ has to be declared before combo_.
  // Destruction runs in reverse, which keeps the names and the services double alive until the
  // combo box is gone.
  StyleComboTest() : combo_(names_) {
    parent_.CreateEx(0, nullptr, u"dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
    combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 210, 200}, &parent_, 100);
    combo_.AddString(u"(first)");  // the dialog's first entry
  }
  ~StyleComboTest() override {
    // Destroying the parent also destroys the child combo window. The messages this leaves are
    // pumped here, while the members still exist.
    parent_.DestroyWindow();
    PumpUntilIdle();
  }
  // Runs the registered idle step until it asks for no more, at most limit.
  int RunIdle(int limit) {
    // Counts the last pass too, the one that returns false. The limit is needed because a list
    // without class names never stops asking.
    int passes = 0;
    while (combo_.idleHandle && passes < limit) {
      ++passes;
      if (!combo_.OnIdle(passes)) break;
    }
    return passes;
  }

  ViewServicesDouble services_;
  NamesDouble names_;
  CWnd parent_;
  WYSIWYG_CSS_Combo combo_;
};

// The third pass adds the last name and the closing entries together, so three names take three
// passes, not four. The seven entries are the first one, three names and three closing ones, with
// the dashes at index 4. The first entry's text is replaced along the way.
TEST_F(StyleComboTest, OneNameAPassThenTheClosingEntries) {
  names_.Make(3);
  combo_.StartFilling();
  ASSERT_NE(combo_.idleHandle, nullptr);
  EXPECT_EQ(RunIdle(10), 3);
  EXPECT_TRUE(combo_.listComplete);
  EXPECT_EQ(combo_.idleHandle, nullptr) << "no longer registered";
  ASSERT_EQ(combo_.GetCount(), 7);
  CString text;
  combo_.GetLBText(0, text);
  EXPECT_EQ(text, LookupLocalizedString(u"pi/textCSSNoStyle"));
  EXPECT_FALSE(text.IsEmpty());
  combo_.GetLBText(3, text);
  EXPECT_EQ(text, u"class2");
  combo_.GetLBText(4, text);
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(text.SpanIncluding(u"-"), text) << "a line of dashes";
  EXPECT_TRUE(services_.waitCursorCodes.empty()) << "few names: no wait cursor";
  EXPECT_EQ(combo_.GetCurSel(), -1) << "the first entry's text is no longer listed";
  EXPECT_FALSE(combo_.OnIdle(99)) << "a complete list wants no more calls";
}

TEST_F(StyleComboTest, TheEntryChosenWhileFillingStaysChosenCaseCounting) {
  names_.names = {u"Note", u"note", u"tail"};
  combo_.StartFilling();
  ASSERT_TRUE(combo_.OnIdle(1));
  ASSERT_TRUE(combo_.OnIdle(2));
  // Index 0 is the first entry, so after two passes "Note" is at 1 and "note" at 2. The last pass
  // has to keep the choice; a search that ignored case would stop at 1.
  combo_.SetCurSel(2);  // the user picks "note"
  EXPECT_FALSE(combo_.OnIdle(3));
  ASSERT_TRUE(combo_.listComplete);
  EXPECT_EQ(combo_.GetCurSel(), 2) << "not \"Note\"";
}

// The list is emptied before filling starts. The exception is thrown as a pointer, in the MFC
// manner, and the count of 0 shows that no name was added before it.
TEST_F(StyleComboTest, WithoutItsFirstEntryTheIdleStepIsAnInvalidArgument) {
  names_.Make(2);
  combo_.DeleteString(0);
  combo_.StartFilling();
  EXPECT_THROW(combo_.OnIdle(1), CInvalidArgException*);
  EXPECT_EQ(combo_.GetCount(), 0);
}

TEST_F(StyleComboTest, TheSeparatorIsTheShortestRunOfDashesAsWideAsTheAttachText) {
  NamesDouble none;
  const WYSIWYG_CSS_Combo unmade(none);
  EXPECT_EQ(unmade.SeparatorText(), u"---------------------") << "no window: 21 dashes";

  const CString line = combo_.SeparatorText();
  ASSERT_FALSE(line.IsEmpty());
  EXPECT_EQ(line.SpanIncluding(u"-"), line);
  const CString probe(LookupLocalizedString(u"pi/textCSSAttachStylesheet"));
  ASSERT_FALSE(probe.IsEmpty());
  HDC dc = ::GetDC(combo_.m_hWnd);
  // The text has to be measured in the combo box's own font, or the widths would not be comparable
  // with its separator. A null result means that the control uses the system font, and the
  // context's font is then left as it is.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(combo_.SendMessage(WM_GETFONT));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  auto width = [dc](const CString& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
  };
  // The two checks together fix the length: this one rules out a line that is too short, the next
  // one a line with a dash to spare.
  EXPECT_GE(width(line), width(probe));
  EXPECT_LT(width(line.Left(line.GetLength() - 1)), width(probe)) << "one dash fewer would be too short";
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(combo_.m_hWnd, dc);
}

// Finishing the list directly must give the same closing entries as the idle passes, 124 entries
// in all, and must end the idle registration. The codes 1 and -1 show one wait cursor begun and
// ended, not one for each name.
TEST_F(StyleComboTest, ManyMissingNamesCompleteInOneGoWithTheWaitCursor) {
  names_.Make(120);
  combo_.StartFilling();
  combo_.CompleteList();
  EXPECT_TRUE(combo_.listComplete);
  EXPECT_EQ(combo_.GetCount(), 1 + 120 + 3);
  EXPECT_EQ(services_.waitCursorCodes, (std::vector<int>{1, -1}));
  EXPECT_EQ(combo_.idleHandle, nullptr);
}

// An empty set of names is taken as not ready yet: each pass returns true, adds nothing and leaves
// the step registered.
TEST_F(StyleComboTest, WithoutClassNamesTheIdleStepKeepsAsking) {
  combo_.StartFilling();
  for (int pass = 0; pass < 5; ++pass) EXPECT_TRUE(combo_.OnIdle(pass));
  EXPECT_FALSE(combo_.listComplete);
  EXPECT_EQ(combo_.GetCount(), 1);
  EXPECT_NE(combo_.idleHandle, nullptr);
}

// The lower bound proves the contrast and the upper one that the colour moves no further than it
// needs to. Red below 255 shows that the text went darker, the only way open from white.
TEST(StylePreviewColors, WhiteOnWhiteMovesTowardsBlackUntilTheGapIsReached) {
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF shown = ContrastingTextColor(white, white);
  const double gap = std::fabs(Luminance(white) - Luminance(shown));
  EXPECT_GE(gap, 0.17);
  EXPECT_LT(gap, 0.2) << "it stops as soon as the gap is reached";
  EXPECT_LT(GetRValue(shown), 255);

  // The expected gap depends on the background: 0.3 for the dark pairs and 0.17 on white.
  struct Case {
    COLORREF text;
    COLORREF background;
    double threshold;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(0, 0, 0), 0.3},        // dark on dark: towards white
      {RGB(200, 0, 0), RGB(210, 10, 10), 0.3},  // a dark red pair
      {RGB(250, 250, 0), RGB(255, 255, 255), 0.17},
  };
  for (const Case& c : cases) {
    const COLORREF moved = ContrastingTextColor(c.text, c.background);
    // The small tolerance allows for floating-point rounding when a colour lands right at the
    // threshold.
    EXPECT_GE(std::fabs(Luminance(c.background) - Luminance(moved)), c.threshold - 1e-9) << c.text;
  }
  EXPECT_EQ(ContrastingTextColor(RGB(0, 0, 0), white), RGB(0, 0, 0)) << "enough contrast: unchanged";
}

// The heading name is read from the string table, so the test holds in whatever language is
// loaded. The sizes cover both limits, 18 for the field and 100 for the list, and values below
// them, which pass unchanged.
TEST(StyleEntries, HeadingEntriesPreviewTheHeadingRuleAndFontSizesAreLimited) {
  const CString h2(LookupLocalizedString(u"heading/h2"));
  ASSERT_FALSE(h2.IsEmpty());
  EXPECT_EQ(HeadingLevelOf(h2), 2);
  EXPECT_EQ(PreviewSelector(h2), u"h2");
  EXPECT_EQ(PreviewSelector(u"note"), u".note");
  EXPECT_EQ(HeadingLevelOf(u"note"), 0);
  EXPECT_EQ(LimitPreviewFontSize(40, true), 18);
  EXPECT_EQ(LimitPreviewFontSize(40, false), 40);
  EXPECT_EQ(LimitPreviewFontSize(140, false), 100);
  EXPECT_EQ(LimitPreviewFontSize(12, true), 12);
}

}  // namespace

TEST_F(StyleComboTest, TheDropDownGivesEachEntryItsShareOfTheHeight) {
  // Without the program's main window the drop-down is 200 high.
  EXPECT_EQ(combo_.DropDownHeight(), kDefaultDropDownHeight);
  names_.Make(3);
  combo_.StartFilling();
  RunIdle(10);
  ASSERT_TRUE(combo_.listComplete);
  const int entries = combo_.GetCount();
  ASSERT_EQ(entries, 1 + 3 + 3);
  // With seven entries the integer division gives 200 / 7 = 28, so each must be at least 30 high.
  EXPECT_GE(combo_.GetItemHeight(0), kDefaultDropDownHeight / entries + 2);
}
