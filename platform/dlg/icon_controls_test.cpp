/*
 * Checks how icons are built from a colour and a mask bitmap, how they are freed, and how statics
 * and buttons show them. RedRightHalf makes the test icon and RedPixels counts pure red in a grab
 * of a control's widget, so a test can compare what is on screen with the icon's known opaque
 * area. The test that asks for an icon owns it and destroys it.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "platform/dlg/resource_icon.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/icons.h"

namespace {

// A 16 x 16 red icon whose left half is masked out.
HICON RedRightHalf() {
  // The top byte is zero in each pixel, so the alpha of 255 expected later has to come from the
  // mask.
  std::vector<DWORD> red(16 * 16, 0x00FF0000);
  std::vector<BYTE> mask(16 * 2);
  // A mask row takes two bytes for 16 pixels; the second stays zero, which keeps pixels 8 to 15
  // opaque.
  for (int row = 0; row < 16; ++row) mask[static_cast<size_t>(row) * 2] = 0xFF;  // left 8 pixels set: transparent
  const HBITMAP color = CreateBitmap(16, 16, 1, 32, red.data());
  const HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 1, mask.data());
  ICONINFO info{TRUE, 0, 0, maskBitmap, color};
  const HICON icon = CreateIconIndirect(&info);
  // The icon holds its own copies of both bitmaps, so these can go at once.
  DeleteObject(color);
  DeleteObject(maskBitmap);
  return icon;
}

int RedPixels(HWND control) {
  const QImage shot = pl::WidgetOf(control)->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) red += shot.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  }
  return red;
}

TEST(Icons, TheMaskMakesTransparencyAndAnIconIsFreedOnce) {
  gdi::EnsureGuiApplication();
  const HICON icon = RedRightHalf();
  ASSERT_NE(icon, nullptr);
  const QImage image = gdi::IconImage(icon);
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(image.pixel(15, 15), qRgba(255, 0, 0, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  // A second destroy must fail, and the stale handle must give a null image.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_TRUE(gdi::IconImage(icon).isNull());
  ICONINFO noMask{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
}

// The message icons differ from one another; other ids have none.
TEST(Icons, TheSystemsMessageIconsAreTheStylesOwn) {
  gdi::EnsureGuiApplication();
  const HICON error = LoadSystemIcon(IDI_HAND);
  const HICON warning = LoadSystemIcon(IDI_EXCLAMATION);
  ASSERT_NE(error, nullptr);
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(gdi::IconImage(error).isNull());
  EXPECT_NE(gdi::IconImage(error), gdi::IconImage(warning));
  EXPECT_EQ(LoadSystemIcon(1), nullptr);
  EXPECT_TRUE(DestroyIcon(error));
  EXPECT_TRUE(DestroyIcon(warning));
}

// The icon's opaque half is what an icon static and an icon button show.
TEST(Icons, IconStaticsAndButtonsShowTheirIcon) {
  dlgtest::Owner owner;
  const HICON icon = RedRightHalf();
  const HWND picture = owner.Make(u"Static", u"", SS_ICON, 300, 40, 40);
  const HWND button = owner.Make(u"Button", u"Go", BS_PUSHBUTTON | BS_ICON, 301, 60, 40);
  EXPECT_EQ(RedPixels(picture), 0);
  // The result is the icon shown before, here none.
  EXPECT_EQ(SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(SendMessageW(picture, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
  PumpUntilIdle();
  // The opaque half is 8 columns of 16 rows, 128 pixels.
  EXPECT_EQ(RedPixels(picture), 8 * 16);
  EXPECT_EQ(RedPixels(button), 8 * 16);
  SendMessageW(picture, STM_SETIMAGE, IMAGE_ICON, 0);
  EXPECT_EQ(RedPixels(picture), 0);
  DestroyIcon(icon);
}

}  // namespace
