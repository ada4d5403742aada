/*
 * Tests the masked bitmap button: how style and theme set its frame, how it sizes itself, what it
 * paints, and how hover, latch, toggle and menu clicks change its state. The fixture replaces the
 * idle services with a list the tests can count and switches the theme through a fake binding.
 * Most tests drive real child windows with mouse messages; the look of every style is also
 * compared with stored reference pictures.
 */
#include "shell/controls/buttons/button_bitmap_masked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "platform/base/time/clock.h"
#include "platform/fs/test_files.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;
using controls_test::FakePicture;
using controls_test::kGreen;
using controls_test::kRed;
using controls_test::kWhite;
using controls_test::Mouse;

// Counts the BM_SETCHECK messages reaching the window, then lets the base class handle them, so
// that repeated SetCheck calls can be told from real changes.
class CheckCountingMaskedButton : public CButtonBitmapMasked {
 public:
  int checkMessages = 0;

 protected:
  LRESULT OnSetCheck(WPARAM, LPARAM) {
    ++checkMessages;
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckCountingMaskedButton, CButtonBitmapMasked)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
END_MESSAGE_MAP()

// The application's idle queue as the buttons see it.
struct IdleQueue {
  // One list serves all the static functions, because the services take plain function pointers
  // that carry no object. It outlives each test, so SetUp has to clear it.
  static std::vector<IdleHandler*>& Handlers() {
    static std::vector<IdleHandler*> handlers;
    return handlers;
  }
  static HRESULT Add(IdleHandler* handler, int, IdleRegistration* out) {
    // The registration is the list size after the push, so the first handler gets 1 and 0 is never
    // handed out.
    Handlers().push_back(handler);
    *out = Handlers().size();
    return 0;
  }
  // The slot is emptied rather than erased: erasing would shift later handlers and make their
  // registrations point at the wrong entries.
  static void Remove(IdleRegistration registration) { Handlers()[registration - 1] = nullptr; }
  // Handlers added and not yet removed; emptied slots still take up room in the list, so its size
  // would count too many.
  static int Live() {
    int n = 0;
    for (IdleHandler* h : Handlers()) n += h != nullptr;
    return n;
  }
};

BOOL AppIsThemed() { return TRUE; }

class MaskedButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    IdleQueue::Handlers().clear();
    ControlServices services;
    services.addIdleHandler = &IdleQueue::Add;
    services.removeIdleHandler = &IdleQueue::Remove;
    InstallControlServices(services);
  }
  // The theme binding and the services are global, so both are put back lest they leak into the
  // next test.
  void TearDown() override {
    SetTheme(false);
    ResetControlServices();
  }
  // Off installs a default binding without the theme query; on installs one that claims every
  // function was bound and answers that the application is themed.
  static void SetTheme(bool on) {
    ThemeBinding binding;
    if (on) binding.isAppThemed = &AppIsThemed, binding.allSevenBound = true;
    SetThemeBinding(binding);
  }
  // The control id is 2000 + x, so buttons placed at different x under one parent have different
  // ids. EXPECT_TRUE is used because ASSERT_TRUE can only return from a void function.
  std::unique_ptr<CButtonBitmapMasked> Make(controls_test::ParentWindow& parent, int style, int x) {
    auto button = std::make_unique<CButtonBitmapMasked>();
    EXPECT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{x, 10, x + 30, 40}, &parent, 2000 + x));
    button->SetButtonStyle(style);
    button->SetImages(&picture_, nullptr, nullptr, nullptr);
    return button;
  }

  pl::VirtualClock clock_;
  FakePicture picture_{{16, 16}, kRed};
};

TEST_F(MaskedButtonTest, ActiveThemeTurnsStyleOneIntoTheToolbarFaceKeepingItsFrame) {
  SetTheme(true);
  ASSERT_EQ(IsXPThemeActive(), 2);
  // The default style is settled in the constructor, so the theme has to be on before the button
  // is made. The plain button further down is built after switching it off for the same reason.
  CButtonBitmapMasked themed;
  EXPECT_EQ(themed.style, 6);
  EXPECT_EQ(themed.frameWidth, 1);
  // Only a requested 1 is replaced. It becomes style 6 but keeps a frame of 1, whereas asking for
  // 6 outright gives a frame of 2, so the style alone does not tell the frame width.
  struct Case {
    int requested, style, frame;
  } cases[] = {{1, 6, 1}, {2, 2, 3}, {0, 0, 0}, {3, 3, 1}, {4, 4, 2}, {5, 5, 2}, {6, 6, 2}, {7, 7, 3}, {9, 9, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    themed.SetButtonStyle(c.requested);
    EXPECT_EQ(themed.style, c.style);
    EXPECT_EQ(themed.frameWidth, c.frame);
    EXPECT_EQ(themed.frameHeight, c.frame);
  }
  SetTheme(false);
  CButtonBitmapMasked plain;
  EXPECT_EQ(plain.style, 1);
}

// How tall a line of the button's font is laid out, never less than the
// font's height.
int LineOf(CWnd& button) {
  const HDC dc = ::GetDC(button.m_hWnd);
  // A null font means the window uses the system font; the DC's own default is then measured
  // instead.
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(button.SendMessage(WM_GETFONT));
  const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // DT_CALCRECT draws nothing and only grows the rectangle to the height the line needs.
  RECT line{0, 0, 1000, 0};
  ::DrawTextW(dc, u"X", 1, &line, DT_CALCRECT | DT_SINGLELINE);
  // The font belongs to the button, so it is taken out of the DC before the DC is released.
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(button.m_hWnd, dc);
  EXPECT_GE(line.bottom - line.top, metrics.tmHeight);
  return static_cast<int>(line.bottom - line.top);
}

TEST_F(MaskedButtonTest, SizesToPictureCaptionFrameAndMargins) {
  controls_test::ParentWindow parent;
  auto button = Make(parent, 0, 10);
  RECT r;
  button->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 16);
  EXPECT_EQ(r.bottom - r.top, 16);
  // 16 doubled plus two gaps of 3 gives 38.
  button->SetCaption(u"Go", 2);  // below the picture: twice its height and two gaps
  button->GetWindowRect(&r);
  EXPECT_EQ(r.bottom - r.top, 38);
  button->SetButtonStyle(2);
  // The first and third margins add to the width, 1 + 3 = 4, and the second and fourth to the
  // height, 2 + 4 = 6. The other 6 in the sums below is the frame of 3 on both sides.
  button->SetMargins(1, 2, 3, 4);
  button->GetWindowRect(&r);
  EXPECT_EQ(r.bottom - r.top, 38 + 6 + 6);
  button->SetCaption(u"Go somewhere far", 2);  // wider than the picture
  button->GetWindowRect(&r);
  const int textWidth = r.right - r.left - 6 - 4;
  // With the caption below, the width is that of the wider part. Only a text wider than the
  // picture makes textWidth the text's own width, which the next check relies on.
  ASSERT_GT(textWidth, 16);
  button->SetCaption(u"Go somewhere far", 0);  // beside: picture, two gaps and the text
  button->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 16 + 2 * 3 + textWidth + 6 + 4);
  EXPECT_EQ(r.bottom - r.top, std::max(16, LineOf(*button)) + 6 + 6);
  CButtonBitmapMasked empty;
  ASSERT_TRUE(empty.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &parent, 3001));
  empty.SetButtonStyle(2);  // nothing to show: the frame alone
  empty.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 6);
  // A caption without a picture: as high as its line, within the frame.
  empty.SetCaption(u"Refresh", 0);
  empty.GetWindowRect(&r);
  EXPECT_EQ(r.bottom - r.top, LineOf(empty) + 6);
}

TEST_F(MaskedButtonTest, CheckedLooksUseTheHighlightOrTheHoverColour) {
  Canvas probe(2, 2, kWhite);
  const COLORREF highlight = GetAppColor(3), face = GetAppColor(0);
  // The hover colour replaces the highlight on a checked toggle, and the theme brings back the
  // plain face. A check without the toggle flag does not alter the fill.
  struct Case {
    const char* name;
    bool themed, toggle, checked, pressed, hoverBackground;
    COLORREF fill;
  } cases[] = {
      {"checked toggle", false, true, true, false, false, highlight},
      {"checked toggle, hover colour", false, true, true, false, true, RGB(1, 2, 3)},
      {"checked toggle, themed", true, true, true, false, false, face},
      {"unchecked toggle", false, true, false, false, false, face},
      {"checked but not a toggle", false, false, true, false, false, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTheme(c.themed);
    CButtonBitmapMasked button;
    button.SetButtonStyle(3);  // a frame the theme does not replace
    button.SetImages(&picture_, nullptr, nullptr, nullptr);
    button.toggle = c.toggle;
    button.checked = c.checked;
    if (c.hoverBackground) button.SetHoverBackgroundColor(RGB(1, 2, 3));
    // The green start colour is none of the expected ones, so a pixel left unpainted fails the
    // test. (2,2) lies inside the frame of 1 but outside the 16 x 16 picture centred in 30 x 30,
    // so it shows the fill.
    Canvas canvas(30, 30, kGreen);
    button.Paint(&canvas.dc, RECT{0, 0, 30, 30}, c.pressed, FALSE);
    EXPECT_EQ(canvas.At(2, 2), c.fill);
    EXPECT_EQ(canvas.At(15, 15), kRed);  // the picture, centred
  }
}

TEST_F(MaskedButtonTest, HoverFollowsTheMouseButNotWhileAnyMaskedButtonIsHeld) {
  controls_test::ParentWindow parent;
  auto first = Make(parent, 3, 10);
  auto second = Make(parent, 3, 60);
  controls_test::SendMouse(first->m_hWnd, Mouse::kPress, QPoint(5, 5));
  // The held state is shared by all masked buttons, which is how a press on the first keeps the
  // second from lighting up.
  EXPECT_TRUE(CButtonBitmapMasked::AnyButtonHeld());
  controls_test::SendMouse(second->m_hWnd, Mouse::kMoveHeld, QPoint(5, 5));
  EXPECT_FALSE(second->hovering);
  controls_test::SendMouse(first->m_hWnd, Mouse::kRelease, QPoint(5, 5));
  EXPECT_FALSE(CButtonBitmapMasked::AnyButtonHeld());
  controls_test::SendMouse(second->m_hWnd, Mouse::kMove, QPoint(5, 5));
  EXPECT_TRUE(second->hovering);
  EXPECT_EQ(IdleQueue::Live(), 1);  // polled from idle time while hot
  // A point outside the button ends the hover, and the idle handler must go with it or it would
  // keep polling.
  second->OnHover(-5, -5);
  EXPECT_FALSE(second->hovering);
  EXPECT_EQ(IdleQueue::Live(), 0);
  // Styles without hover tracking never light up.
  auto framed = Make(parent, 1, 110);
  controls_test::SendMouse(framed->m_hWnd, Mouse::kMove, QPoint(5, 5));
  EXPECT_FALSE(framed->hovering);
}

TEST_F(MaskedButtonTest, ALatchShowsHotOnlyThroughItsCheckedLook) {
  controls_test::ParentWindow parent;
  auto latch = Make(parent, 6, 10);
  latch->SetLatch(TRUE);
  latch->SetCheck(TRUE);
  EXPECT_FALSE(latch->hovering);
  // The state index is 4 while the latch is checked and 3 once it is unchecked and hot.
  EXPECT_EQ(latch->StateIndex(FALSE, FALSE), 4);
  controls_test::SendMouse(latch->m_hWnd, Mouse::kMove, QPoint(5, 5));
  EXPECT_FALSE(latch->hovering);
  latch->SetCheck(FALSE);
  // Unchecking alone makes the latch hot; no mouse message comes in between.
  EXPECT_TRUE(latch->hovering);
  EXPECT_EQ(latch->StateIndex(FALSE, FALSE), 3);
  latch->OnHover(-5, -5);  // leaving changes nothing either
  EXPECT_TRUE(latch->hovering);
  // A click latches it; a checked latch ignores the next press.
  controls_test::SendMouse(latch->m_hWnd, Mouse::kPress, QPoint(5, 5));
  controls_test::SendMouse(latch->m_hWnd, Mouse::kRelease, QPoint(5, 5));
  EXPECT_TRUE(latch->GetCheck());
  controls_test::SendMouse(latch->m_hWnd, Mouse::kPress, QPoint(5, 5));
  controls_test::SendMouse(latch->m_hWnd, Mouse::kRelease, QPoint(5, 5));
  EXPECT_TRUE(latch->GetCheck());
}

TEST_F(MaskedButtonTest, SetCheckSendsTheCheckMessageOncePerChange) {
  controls_test::ParentWindow parent;
  CheckCountingMaskedButton button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 40, 40}, &parent, 2001));
  // From unchecked, only the first, third and fifth calls change the state, which makes three
  // messages. The click below adds the fourth by unchecking the toggle.
  for (BOOL state : {TRUE, TRUE, FALSE, FALSE, TRUE}) button.SetCheck(state);
  EXPECT_EQ(button.checkMessages, 3);
  button.SetToggle(TRUE);
  controls_test::SendMouse(button.m_hWnd, Mouse::kPress, QPoint(5, 5));
  controls_test::SendMouse(button.m_hWnd, Mouse::kRelease, QPoint(5, 5));
  EXPECT_FALSE(button.GetCheck());
  EXPECT_EQ(button.checkMessages, 4);
}

// A drop-down menu button as derived classes make one.
class MenuLikeButton : public CButtonBitmapMasked {
 protected:
  // Lets a click flip the check without toggle or latch being set, and also flip back a latch
  // marked as not unchecking, as the menu cases below show.
  bool IsMenuButton() const override { return true; }
};

TEST_F(MaskedButtonTest, AClickFlipsTogglesLatchesAndMenuButtonsReleasedInside) {
  // Each row gives the flags, the check before the click, the release point and the check expected
  // after it. The press is at (5,5) in every row, and (50,50) lies outside even the 30 x 30
  // rectangle the button is created with.
  struct Case {
    const char* name;
    bool toggle, latch, noUncheck, menu, checked;
    QPoint release;
    bool after;
  } cases[] = {
      {"toggle", true, false, false, false, false, {5, 5}, true},
      {"toggle released outside", true, false, false, false, false, {50, 50}, false},
      {"latch", false, true, false, false, true, {5, 5}, false},
      {"latch that does not uncheck", false, true, true, false, true, {5, 5}, true},
      {"menu latch that does not uncheck", false, true, true, true, true, {5, 5}, false},
      {"menu button", false, false, false, true, false, {5, 5}, true},
      {"plain button", false, false, false, false, false, {5, 5}, false},
  };
  controls_test::ParentWindow parent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CButtonBitmapMasked> button =
        c.menu ? std::make_unique<MenuLikeButton>() : std::make_unique<CButtonBitmapMasked>();
    ASSERT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 40, 40}, &parent, 2100));
    // The style matters here: a checked latch of style 1 is unchecked by a click, while the style
    // 6 latch tested above ignores the press.
    button->SetButtonStyle(1);
    button->SetImages(&picture_, nullptr, nullptr, nullptr);
    button->SetToggle(c.toggle);
    button->SetLatch(c.latch);
    button->SetNoUncheck(c.noUncheck);
    button->SetCheck(c.checked);
    controls_test::SendMouse(button->m_hWnd, Mouse::kPress, QPoint(5, 5));
    controls_test::SendMouse(button->m_hWnd, Mouse::kRelease, c.release);
    EXPECT_EQ(button->GetCheck() != 0, c.after);
  }
}

// Each frame style, plain, checked and hot, with and without the theme.
QImage GrabRow() {
  controls_test::ParentWindow parent;
  FakePicture picture({16, 16}, kRed);
  // Declared after the parent and the picture, so the buttons are destroyed before both.
  std::vector<std::unique_ptr<CButtonBitmapMasked>> buttons;
  for (int style = 0; style < 8; ++style) {
    for (int look = 0; look < 3; ++look) {
      auto button = std::make_unique<CButtonBitmapMasked>();
      // Columns run by style, then look, and start 17 apart: style 0 plain is at 4, style 1 plain
      // at 55 and style 7 hot at 395.
      const int x = 4 + (style * 3 + look) * 17;
      button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{x, 4, x + 16, 20}, &parent, 4000 + style * 3 + look);
      button->SetButtonStyle(style);
      button->SetImages(&picture, nullptr, nullptr, nullptr);
      button->SetToggle(TRUE);
      if (look == 1) button->SetCheck(TRUE);
      // Set directly, so the hot look needs no mouse message and also appears on styles that do
      // not track hover.
      if (look == 2) button->hovering = TRUE;
      buttons.push_back(std::move(button));
    }
  }
  return controls_test::Grab(parent.m_hWnd);
}

// The row is kept as a picture in the source tree and must come out the
// same on every run; QUILLORY_UPDATE_PAINT_REFERENCES writes it anew.
TEST_F(MaskedButtonTest, ARowOfButtonsInEveryStyleLooksTheSameEachTime) {
  const bool update = std::getenv("QUILLORY_UPDATE_PAINT_REFERENCES") != nullptr;
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed);
    // Has to come before GrabRow, since the buttons take the theme into account as they are made
    // and styled.
    SetTheme(themed);
    const QImage first = GrabRow();
    const QImage second = GrabRow();
    // Two fresh rows must match before either is held against the stored picture, so an unstable
    // drawing is told apart from a changed one.
    EXPECT_EQ(first, second);
    const std::string reference =
        pl::SourceDir() + "/shell/controls/testdata/button-row" + (themed ? "-themed" : "") + ".png";
    // The saved file is read back below, so an updating run still fails if it could not be
    // written.
    if (update) {
      std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
      EXPECT_TRUE(first.save(QString::fromStdString(reference)));
    }
    // Image equality also compares the pixel format, so the loaded file is converted first. A
    // missing file stays a null image and stops the test at the assertion.
    const QImage expected = QImage(QString::fromStdString(reference)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << reference;
    EXPECT_EQ(expected, first) << "the row differs from " << reference;
    // Styles draw differently: style 1's raised frame is not style 0's face.
    EXPECT_NE(controls_test::PixelOf(first, 4, 4), controls_test::PixelOf(first, 4 + 3 * 17, 4));
  }
}

}  // namespace
