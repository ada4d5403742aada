// The decorations of the administration pages on real windows: the notice
// box and the title bar that take a placeholder's place, the heading with
// its etched line, and the page base that puts the title bar on a page of
// the program's templates.
#include <gtest/gtest.h>

#include <QImage>

#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/controls/alert_box.h"
#include "server/admin/controls/text_separator.h"
#include "server/admin/controls/title_text.h"
#include "shell/controls/testing/button_window.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

using controls_test::Grab;
using controls_test::PixelOf;

// The id given to each placeholder made here; the notice box's text or the title bar carries it
// on.
constexpr int kPlaceholderId = 1201;
// Written out again, because alert_box.cpp keeps its own constants in an unnamed namespace. A
// change of colour there has to be made here too.
constexpr COLORREF kAlertFace = RGB(255, 255, 204);
constexpr COLORREF kTitleFace = RGB(204, 204, 255);
constexpr COLORREF kTitleEdge = RGB(153, 153, 255);

class DecorationsTest : public ConfigurationTest {
 protected:
  // The window classes and the resource library are set up before the parent, the first window a
  // test has.
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    UseResourceLibrary();
    parent_ = std::make_unique<controls_test::ParentWindow>();
  }
  void TearDown() override {
    // The parent window goes while the base fixture's configuration is still in place.
    parent_.reset();
    ConfigurationTest::TearDown();
  }

  // A plain static of the parent, as a template makes it.
  void Placeholder(const char16_t* text, RECT place) {
    ::CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE | SS_LEFT, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, parent_->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPlaceholderId)), nullptr, nullptr);
  }
  // Counts direct children only, so the text and icon inside a notice box do not add to the
  // number.
  int ChildCount() const {
    int count = 0;
    for (HWND child = ::GetWindow(parent_->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
  }

  std::unique_ptr<controls_test::ParentWindow> parent_;
};

TEST_F(DecorationsTest, TheNoticeBoxLeavesTheIconItsHeightAndFramesTallerTexts) {
  struct Case {
    int height;
    int boxTop, boxHeight;
  };
  // The placeholder's top is 40. At 20 high, (32 - 20) / 2 = 6 is added on both sides, so the top
  // is 40 - 6 - 8 and the height 20 + 12 + 16 = 48. From 32 on only the margins count: 32 + 16 =
  // 48, 33 + 16 = 49, 40 + 16 = 56.
  for (const Case& c : {Case{20, 40 - 14, 48}, Case{40, 40 - 8, 56}, Case{32, 40 - 8, 48}, Case{33, 40 - 8, 49}}) {
    SCOPED_TRACE(c.height);
    Placeholder(u"Changes reach the server when you press OK.", RECT{100, 40, 300, 40 + c.height});
    AlertBox box(AlertBox::kWarningKind);
    box.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
    ASSERT_NE(box.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgItem(parent_->m_hWnd, kPlaceholderId), nullptr) << "the placeholder goes";
    EXPECT_EQ(ChildCount(), 1);
    // The width does not depend on the height: 48 more on the left for the icon, 8 more on the
    // right.
    EXPECT_EQ(dlgtest::ClientRectOf(box.m_hWnd), (RECT{100 - 48, c.boxTop, 308, c.boxTop + c.boxHeight}));
    // The text keeps the placeholder's id and its place, fitted to its words
    // and centred where the placeholder was.
    const HWND text = ::GetDlgItem(box.m_hWnd, kPlaceholderId);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(text)), "Changes reach the server when you press OK.");
    const RECT shown = dlgtest::ClientRectOf(text);
    // The box starts at 52, so the text's 100 to 300 become 48 to 248.
    EXPECT_EQ(shown.left, 48);
    EXPECT_EQ(shown.right, 248);
    EXPECT_LE(dlgtest::Height(shown), c.height);
    // Compares the middles, in box coordinates. At 20 high the box's top is 26, so the
    // placeholder's middle is 14 + 10 = 24. The pixel of tolerance covers a difference that does
    // not halve evenly.
    EXPECT_NEAR((shown.top + shown.bottom) / 2.0, (40 - c.boxTop) + c.height / 2.0, 1.0);
    // Leaves the parent empty, so the next round's count of one child holds.
    box.DestroyWindow();
  }
}

TEST_F(DecorationsTest, WithoutAPlaceholderNothingIsMadeAndTheTextStillTakes) {
  AlertBox box(AlertBox::kInformationKind);
  box.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
  // There is no text child, so the text is stored and no window is touched.
  box.SetText(u"No window to show it in.");
  EXPECT_EQ(box.m_hWnd, nullptr);
  TitleText title;
  title.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
  EXPECT_EQ(title.m_hWnd, nullptr);
  TitleText::ReplaceControl(parent_.get(), kPlaceholderId);
  EXPECT_EQ(ChildCount(), 0);
}

TEST_F(DecorationsTest, ATextGivenBeforeIsKeptAndSetTextPutsTheTextBackInItsPlace) {
  Placeholder(u"From the template", RECT{100, 40, 300, 100});
  AlertBox given(AlertBox::kWarningKind);
  // Set before creation, so the box has a text and does not read the placeholder's.
  given.SetText(u"Given before");
  given.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
  const HWND text = ::GetDlgItem(given.m_hWnd, kPlaceholderId);
  EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(text)), "Given before");
  const RECT fitted = dlgtest::ClientRectOf(text);
  EXPECT_LT(dlgtest::Height(fitted), 60) << "a short text in a tall place is fitted";
  given.SetText(u"A longer notice that may need every line the template gave it");
  EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(text)), "A longer notice that may need every line the template gave it");
  // The whole place again, not a fitted one. At 60 high nothing is missing, so the top is the
  // margin of 8 and the bottom 8 + 60 = 68.
  EXPECT_EQ(dlgtest::ClientRectOf(text), (RECT{48, 8, 248, 68}));
  given.DestroyWindow();

  Placeholder(u"From the template", RECT{100, 40, 300, 60});
  // This box is given no text, so it takes the placeholder's. The kind -1 has no icon, which makes
  // no difference to the text.
  AlertBox taken(-1);
  taken.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
  EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(taken.m_hWnd, kPlaceholderId))), "From the template");
}

TEST_F(DecorationsTest, TheNoticeBoxShowsItsKindsIconOnItsYellowFace) {
  // The value 2 is neither of the named kinds: its box must have the icon child, but no icon in
  // it.
  for (int kind : {AlertBox::kWarningKind, AlertBox::kInformationKind, 2}) {
    SCOPED_TRACE(kind);
    Placeholder(u"Notice", RECT{100, 40, 300, 60});
    AlertBox box(kind);
    box.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
    HWND icon = nullptr;
    // The text carries the placeholder's id, so the child with another id is the icon.
    for (HWND child = ::GetWindow(box.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::GetDlgCtrlID(child) != kPlaceholderId) icon = child;
    ASSERT_NE(icon, nullptr);
    // Margin 8 and size 32 give 8 to 40 both ways.
    EXPECT_EQ(dlgtest::ClientRectOf(icon), (RECT{8, 8, 40, 40}));
    EXPECT_EQ(::SendMessageW(icon, STM_GETICON, 0, 0) != 0, kind != 2);

    const QImage shown = Grab(box.m_hWnd);
    // The box is 256 by 48 here. Column 44 lies past the icon's right edge at 40 and before the
    // text's left edge at 48.
    EXPECT_EQ(PixelOf(shown, 44, 44), kAlertFace) << "inside, between icon and text";
    EXPECT_NE(PixelOf(shown, 0, 0), kAlertFace) << "the corners are round";
    // The mode is set to opaque first, so that finding it transparent afterwards shows the box
    // changed it.
    const HDC dc = ::GetDC(box.m_hWnd);
    ::SetBkMode(dc, OPAQUE);
    // Asks as the icon itself would, with the DC in wParam and the control in lParam.
    const auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(box.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(icon)));
    // Reads the colour from the brush itself, apart from what was painted above.
    LOGBRUSH described{};
    ASSERT_TRUE(brush && ::GetObjectW(brush, sizeof(described), &described));
    EXPECT_EQ(described.lbColor, kAlertFace);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    ::ReleaseDC(box.m_hWnd, dc);
    box.DestroyWindow();
  }
}

TEST_F(DecorationsTest, TheTitleBarTakesThePlaceholdersPlaceAndALowOneGrowsBelowIt) {
  // The bottom edge is drawn one row above the bottom the text needs: in
  // a low control that is below the window, so its rows stay the face.
  struct Case {
    int height;
    int row;
    COLORREF colour;
  };
  // At 24 high the edge shows on row 22, the last but one. At 6 high even the last row, 5, is
  // still the face.
  for (const Case& c : {Case{24, 22, kTitleEdge}, Case{6, 5, kTitleFace}}) {
    SCOPED_TRACE(c.height);
    Placeholder(u"Users", RECT{10, 10, 300, 10 + c.height});
    TitleText title;
    title.CreateFromPlaceholder(parent_.get(), kPlaceholderId);
    ASSERT_NE(title.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgItem(parent_->m_hWnd, kPlaceholderId), title.m_hWnd) << "the same id";
    // The window keeps the placeholder's rectangle at both heights: the low one still ends at 16.
    EXPECT_EQ(dlgtest::ClientRectOf(title.m_hWnd), (RECT{10, 10, 300, 10 + c.height}));
    EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(title.m_hWnd)), "Users");
    const QImage shown = Grab(title.m_hWnd);
    EXPECT_EQ(PixelOf(shown, 150, 0), kTitleEdge);
    EXPECT_EQ(PixelOf(shown, 0, c.height / 2), kTitleEdge) << "the left end is square";
    EXPECT_EQ(PixelOf(shown, 1, 1), kTitleFace);
    EXPECT_EQ(PixelOf(shown, 150, c.row), c.colour);
    title.DestroyWindow();
  }
}

TEST_F(DecorationsTest, ATitleBarWithoutAnOwnerGoesWithItsWindow) {
  Placeholder(u"Page", RECT{10, 10, 300, 30});
  TitleText::ReplaceControl(parent_.get(), kPlaceholderId);
  // ReplaceControl is called without keeping an object, so the bar is looked up by the id it took
  // over.
  const HWND title = ::GetDlgItem(parent_->m_hWnd, kPlaceholderId);
  ASSERT_NE(title, nullptr);
  // The permanent map gives the C++ object attached to the handle. The cast tells the new bar from
  // the plain static that had the same id.
  EXPECT_NE(dynamic_cast<TitleText*>(CWnd::FromHandlePermanent(title)), nullptr);
  ::DestroyWindow(title);  // the sanitizer sees it freed
  EXPECT_EQ(ChildCount(), 0);
}

TEST_F(DecorationsTest, TheSeparatorDrawsItsEtchedLineAfterItsText) {
  Placeholder(u"Roles", RECT{10, 10, 300, 30});
  CTextSeparator separator;
  // The separator attaches to the existing static instead of replacing it, so text and size stay
  // as the placeholder was made.
  ASSERT_TRUE(separator.SubclassDlgItem(kPlaceholderId, parent_.get()));
  const QImage shown = Grab(separator.m_hWnd);
  const HDC dc = ::GetDC(separator.m_hWnd);
  // The text is measured in the control's own font; with another one, text.cx would not mark where
  // the drawn words end.
  const HGDIOBJ former = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(separator.SendMessage(WM_GETFONT)));
  SIZE text{};
  ::GetTextExtentPoint32W(dc, u"Roles", 5, &text);
  ::SelectObject(dc, former);
  ::ReleaseDC(separator.m_hWnd, dc);
  // Twenty pixels past the text both lines have begun: the dark one at half the text's height, the
  // light one on the row below.
  EXPECT_EQ(PixelOf(shown, text.cx + 20, text.cy / 2), RGB(172, 168, 153));
  EXPECT_EQ(PixelOf(shown, text.cx + 20, text.cy / 2 + 1), RGB(255, 255, 255));
  // Five pixels past the text the light line's row looks like the row two further down, which has
  // no line.
  EXPECT_EQ(PixelOf(shown, text.cx + 5, text.cy / 2 + 1), PixelOf(shown, text.cx + 5, text.cy / 2 + 3))
      << "the light line starts a pixel later";
  // Detached before the separator goes out of scope; the window stays with the parent, which is
  // destroyed in TearDown.
  separator.UnsubclassWindow();
}

TEST_F(DecorationsTest, AnAdministrationPageGetsItsTitleBarFromItsTemplate) {
  AdminListPage page(28012);
  ASSERT_TRUE(page.CreatePage(parent_.get(), RECT{0, 0, 400, 150}));
  const HWND title = ::GetDlgItem(page.m_hWnd, AdminListPage::kTitlePlaceholderId);
  ASSERT_NE(title, nullptr);
  EXPECT_NE(dynamic_cast<TitleText*>(CWnd::FromHandlePermanent(title)), nullptr);
  // The words come from the template's control 11611, so they show that its text was carried over
  // to the bar.
  EXPECT_EQ(pl::ToUtf8(dlgtest::TextOf(title)), "Invisible Elements");
  page.DestroyWindow();
}

}  // namespace
