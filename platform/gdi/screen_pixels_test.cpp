/*
 * Checks pixel reads through a DISPLAY context: another driver name gives no context, a point on
 * the offscreen platform's screen reads white, and points beyond its edges read CLR_INVALID.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/gdi/display_dc.h"
#include "platform/gdi/gui_runtime.h"

namespace {

TEST(DisplayDC, ReadsTheScreenWhiteOffscreenAndInvalidOffEveryScreen) {
  // The application object has to exist before primaryScreen() is asked.
  gdi::EnsureGuiApplication();
  EXPECT_EQ(CreateDC(u"PRINTER", nullptr, nullptr, nullptr), nullptr);
  const HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(GetPixel(display, screen.left() + 5, screen.top() + 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(display, screen.right() + 10, screen.top()), CLR_INVALID);
  EXPECT_EQ(GetPixel(display, screen.left() - 1, screen.top() - 1), CLR_INVALID);
  EXPECT_TRUE(DeleteDC(display));
}

}  // namespace
