// The site bar's divider drawn on a memory device context filled with the
// bar's face colour.
#include "siteviews/window/etched_divider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"

namespace {

constexpr int kDividerTestWidth = 12;
constexpr int kDividerTestHeight = 20;

class EtchedDividerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    dc_.Attach(CreateCompatibleDC(nullptr));
    surface_ = CreateCompatibleBitmap(GetScreenDC(), kDividerTestWidth, kDividerTestHeight);
    old_ = ::SelectObject(dc_.m_hDC, surface_);
    dc_.FillSolidRect(0, 0, kDividerTestWidth, kDividerTestHeight, GetAppColor(0));
  }
  void TearDown() override {
    ::SelectObject(dc_.m_hDC, old_);
    ::DeleteObject(surface_);
    dc_.DeleteDC();
  }
  // One letter a pixel of column x from row 0 down: f face, d dark shadow,
  // h highlight, ? anything else.
  std::string Column(int x) {
    std::string column;
    for (int y = 0; y < kDividerTestHeight; ++y) {
      const COLORREF pixel = dc_.GetPixel(x, y);
      column += pixel == GetAppColor(0) ? 'f' : pixel == GetAppColor(2) ? 'd' : pixel == GetAppColor(3) ? 'h' : '?';
    }
    return column;
  }

  CDC dc_;
  HBITMAP surface_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(EtchedDividerTest, StyleOneDrawsTwoPixelsEtchedWithTheBottomLeftOut) {
  ASSERT_NE(GetAppColor(0), GetAppColor(2));
  ASSERT_NE(GetAppColor(0), GetAppColor(3));
  // The bottom point's x plays no part.
  DrawEtchedDivider(&dc_, POINT{4, 3}, POINT{40, 15}, 1);
  EXPECT_EQ(Column(4), "fffddddddddddddfffff");
  EXPECT_EQ(Column(5), "fffhhhhhhhhhhhhfffff");
  EXPECT_EQ(Column(3), std::string(kDividerTestHeight, 'f'));
  EXPECT_EQ(Column(6), std::string(kDividerTestHeight, 'f'));
}

TEST_F(EtchedDividerTest, AnyOtherStyleLeavesNothingAgainstTheFace) {
  for (int style : {0, 2, -1}) {
    DrawEtchedDivider(&dc_, POINT{4, 0}, POINT{4, kDividerTestHeight}, style);
    for (int x = 0; x < kDividerTestWidth; ++x)
      EXPECT_EQ(Column(x), std::string(kDividerTestHeight, 'f')) << "style " << style << ", column " << x;
  }
}

}  // namespace
