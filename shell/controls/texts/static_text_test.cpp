/*
 * Checks the label by the update region its setters leave and by the pixels it paints. Each test
 * gets a fresh 200 by 30 label on a parent that erases in one known colour. Grab gives the painted
 * picture, in which single pixels show the background and InkColumns shows where the text stands.
 */
#include "shell/controls/texts/static_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/testing/button_window.h"

namespace {

using controls_test::Grab;
using controls_test::PixelOf;

// Its qGray value is 113, above the limit of 100 in InkColumns, so the parent's background doesn't
// count as ink.
constexpr COLORREF kOwnerColor = RGB(200, 40, 160);

// A parent that paints its own background, as a toolbar with a gradient.
class PaintedParent : public CWnd {
 public:
  // The GUI application must exist before the window is created.
  PaintedParent() {
    gdi::EnsureGuiApplication();
    CreateEx(0, nullptr, u"painted", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr);
  }
  ~PaintedParent() override { DestroyWindow(); }

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, kOwnerColor);
    return TRUE;
  }
  void OnPaint() override {
    CPaintDC dc(this);
    // Painting goes through the same erase code that the label calls for its copy, so both show
    // the same background.
    OnEraseBkgnd(&dc);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedParent, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

class StaticTextTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(label_.Create(RECT{20, 10, 220, 40}, &parent_, 300)); }

  // The columns of the label that hold a pixel darker than half grey.
  static std::pair<int, int> InkColumns(const QImage& image) {
    // A picture without ink gives {-1, -1}.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) < 100) {
          if (first < 0) first = x;
          last = x;
          // One dark pixel is enough for a column, so the rest of it is skipped.
          break;
        }
      }
    }
    return {first, last};
  }

  // Declared before the label, so the label is destroyed first, while its parent still exists.
  PaintedParent parent_;
  CStaticText label_;
};

TEST_F(StaticTextTest, EverySetterInvalidatesTheWholeLabel) {
  const std::function<void()> setters[] = {
      [&] { label_.SetText(u"Size:"); },
      [&] { label_.SetFontKind(0); },
      [&] { label_.SetFormat(DT_RIGHT); },
      [&] { label_.SetTransparentOwner(parent_.m_hWnd); },
  };
  for (const auto& set : setters) {
    // Painting empties the update region, so what is found after the setter comes from the setter.
    Grab(label_.m_hWnd);
    RECT update{};
    ASSERT_FALSE(::GetUpdateRect(label_.m_hWnd, &update, FALSE));
    set();
    ASSERT_TRUE(::GetUpdateRect(label_.m_hWnd, &update, FALSE));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 200);
    EXPECT_EQ(update.bottom, 30);
  }
  // The last setter gave an owner to an existing window, which adds the transparent style bit
  // 0x20.
  EXPECT_NE(::GetWindowLongPtrW(label_.m_hWnd, GWL_EXSTYLE) & 0x20, 0);
}

TEST_F(StaticTextTest, ATransparentOwnersBackgroundShowsBehindTheText) {
  label_.SetText(u"Size:");
  // Column 195 lies to the right of this short, left-aligned text, so the pixel is pure
  // background.
  EXPECT_EQ(PixelOf(Grab(label_.m_hWnd), 195, 2), ::GetSysColor(COLOR_BTNFACE));
  label_.SetTransparentOwner(parent_.m_hWnd);
  const QImage shown = Grab(label_.m_hWnd);
  EXPECT_EQ(PixelOf(shown, 195, 2), kOwnerColor);
  // The bottom left corner lies in the side inset, which shows that the copy covers more than the
  // text area.
  EXPECT_EQ(PixelOf(shown, 0, 29), kOwnerColor);
  EXPECT_GE(InkColumns(shown).first, 2);  // the text is still drawn over it
}

TEST_F(StaticTextTest, KindsOtherThanZeroOneAndThreeDrawInFontTwo) {
  label_.SetText(u"Wide label text");
  // The label still has its default kind 2 here, so this is the picture the other kinds must
  // match.
  const QImage two = Grab(label_.m_hWnd);
  for (int kind : {-1, 4, 9}) {
    SCOPED_TRACE(kind);
    label_.SetFontKind(kind);
    EXPECT_EQ(Grab(label_.m_hWnd), two);
  }
}

TEST_F(StaticTextTest, ToolbarKindStandsAtTheRightEdgeWhenRightAligned) {
  label_.SetText(u"Size:");
  label_.SetFontKind(3);
  const auto [left, leftEnd] = InkColumns(Grab(label_.m_hWnd));
  EXPECT_GE(left, 2);
  EXPECT_LT(left, 10);
  label_.SetFormat(DT_RIGHT);
  const auto [right, rightEnd] = InkColumns(Grab(label_.m_hWnd));
  EXPECT_GT(right, 100);
  // The right inset of 2 ends the text area at 198.
  EXPECT_LE(rightEnd, 200 - 2);
  // An equal ink width shows that the text was moved as a whole and not cut off.
  EXPECT_EQ(rightEnd - right, leftEnd - left);
}

}  // namespace
